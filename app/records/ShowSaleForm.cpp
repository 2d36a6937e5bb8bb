#include "ShowSaleForm.h"

#include "ShowRecordForm.h"
#include "TFrm_Sale.h"
#include "TFrm_SaleDetail.h"

void ShowSaleForm(qint64 focusId) {
    ShowRecordForm(Frm_Sale, Frm_SaleDetail, focusId);
}
