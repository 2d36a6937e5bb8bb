/*
 * Opens the rent demands list and its rent detail window through ShowRecordForm.
 */
#include "ShowRentForm.h"

#include "ShowRecordForm.h"
#include "TFrm_Rent.h"
#include "TFrm_RentDetail.h"

void ShowRentForm() {
    ShowRecordForm<TFrm_Rent, TFrm_RentDetail>();
}
