/*
 * Builds the purchase demands list on the purchase family; detail() returns the base's detail
 * window cast to the purchase detail type.
 */
#include "TFrm_Purchase.h"

#include "PurchaseFamily.h"
#include "TFrm_PurchaseDetail.h"

TFrm_Purchase::TFrm_Purchase(QWidget* parent) : RecordListWindow(PurchaseFamily::get(), parent) {
    setObjectName(QStringLiteral("Frm_Purchase"));
}

TFrm_PurchaseDetail* TFrm_Purchase::detail() const {
    return static_cast<TFrm_PurchaseDetail*>(detailWindow());
}
