/*
 * Builds the purchase demand detail on the purchase family, taking its two check lists from the
 * base by object name.
 */
#include "TFrm_PurchaseDetail.h"

#include "PurchaseFamily.h"

TFrm_PurchaseDetail::TFrm_PurchaseDetail(QWidget* parent)
    : RecordDetailWindow(PurchaseFamily::get(), parent) {
    setObjectName(QStringLiteral("Frm_PurchaseDetail"));
    CLBZW = checkList(QStringLiteral("CLBZW"));
    CLBXS = checkList(QStringLiteral("CLBXS"));
}
