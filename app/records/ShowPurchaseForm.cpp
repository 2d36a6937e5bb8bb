#include "ShowPurchaseForm.h"

#include "ShowRecordForm.h"
#include "TFrm_Purchase.h"
#include "TFrm_PurchaseDetail.h"

void ShowPurchaseForm() {
    ShowRecordForm(Frm_Purchase, Frm_PurchaseDetail);
}

void ShowPurchaseRecord(qint64 id) {
    ShowRecordForm(Frm_Purchase, Frm_PurchaseDetail, id);
}
