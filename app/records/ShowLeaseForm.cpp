/*
 * Opens the lease listings list and its lease detail window through ShowRecordForm.
 */
#include "ShowLeaseForm.h"

#include "ShowRecordForm.h"
#include "TFrm_LeaseDetail.h"
#include "Tfrm_HouseLease.h"

void ShowLeaseForm() {
    ShowRecordForm<Tfrm_HouseLease, TFrm_LeaseDetail>();
}
