/*
 * Opens the purchase demands list and its purchase detail window through ShowRecordForm.
 */
#include "ShowPurchaseForm.h"

#include "ShowRecordForm.h"
#include "TFrm_Purchase.h"
#include "TFrm_PurchaseDetail.h"

void ShowPurchaseForm() {
    ShowRecordForm<TFrm_Purchase, TFrm_PurchaseDetail>();
}
