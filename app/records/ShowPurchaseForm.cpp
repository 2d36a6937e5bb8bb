#include "ShowPurchaseForm.h"

#include "ShowRecordForm.h"
#include "TFrm_Purchase.h"
#include "TFrm_PurchaseDetail.h"

void ShowPurchaseForm(qint64 focusId) {
    ShowRecordForm(Frm_Purchase, Frm_PurchaseDetail, focusId);
}
