/*
 * Opens a record by its table name. The family registered for the table is compared by identity
 * with each family's singleton, and that match picks the list and detail window types the template
 * open() uses. A table matching none of the four families does nothing.
 */
#include "OpenRecord.h"

#include "FamilyRegistry.h"
#include "LeaseFamily.h"
#include "MessageBoxService.h"
#include "PurchaseFamily.h"
#include "RentFamily.h"
#include "SaleFamily.h"
#include "ShowRecordForm.h"
#include "TFrm_LeaseDetail.h"
#include "TFrm_Purchase.h"
#include "TFrm_PurchaseDetail.h"
#include "TFrm_Rent.h"
#include "TFrm_RentDetail.h"
#include "TFrm_Sale.h"
#include "TFrm_SaleDetail.h"
#include "Tfrm_HouseLease.h"

namespace {
template <class List, class Detail>
void open(const RecordFamily& family, const QVariant& key, QWidget* parent) {
    // Refuses when a list window of this type is already open, naming the family's list caption,
    // instead of showing a second one.
    if (OpenWindow<List>()) {
        MessageBoxService::refuse(
            parent, QStringLiteral("“%1”窗口已经打开，请先关闭它再查看这条记录!").arg(family.listCaption));
        return;
    }
    ShowRecordForm<List, Detail>(key.toLongLong());
}
} // namespace

void OpenRecord(const QString& table, const QVariant& key, QWidget* parent) {
    const RecordFamily* family = FamilyRegistry::byTable(table);
    if (family == &LeaseFamily::get())
        open<Tfrm_HouseLease, TFrm_LeaseDetail>(*family, key, parent);
    else if (family == &SaleFamily::get())
        open<TFrm_Sale, TFrm_SaleDetail>(*family, key, parent);
    else if (family == &RentFamily::get())
        open<TFrm_Rent, TFrm_RentDetail>(*family, key, parent);
    else if (family == &PurchaseFamily::get())
        open<TFrm_Purchase, TFrm_PurchaseDetail>(*family, key, parent);
}
