/*
 * Builds the rent demand detail on the rent family, taking its two check lists from the base by
 * object name.
 */
#include "TFrm_RentDetail.h"

#include "RentFamily.h"

TFrm_RentDetail::TFrm_RentDetail(QWidget* parent) : RecordDetailWindow(RentFamily::get(), parent) {
    setObjectName(QStringLiteral("Frm_RentDetail"));
    CLBZW = checkList(QStringLiteral("CLBZW"));
    CLBXS = checkList(QStringLiteral("CLBXS"));
}
