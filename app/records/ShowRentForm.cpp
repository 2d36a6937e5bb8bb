#include "ShowRentForm.h"

#include "ShowRecordForm.h"
#include "TFrm_Rent.h"
#include "TFrm_RentDetail.h"

void ShowRentForm(qint64 focusId) {
    ShowRecordForm(Frm_Rent, Frm_RentDetail, focusId);
}
