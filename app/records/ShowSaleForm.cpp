/*
 * Opens the sale listings list and its sale detail window through ShowRecordForm.
 */
#include "ShowSaleForm.h"

#include "ShowRecordForm.h"
#include "TFrm_Sale.h"
#include "TFrm_SaleDetail.h"

void ShowSaleForm() {
    ShowRecordForm<TFrm_Sale, TFrm_SaleDetail>();
}
