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
void open(List*& list, Detail*& detail, const RecordFamily& family, const QVariant& key, QWidget* parent) {
    if (list) {
        MessageBoxService::refuse(
            parent, QStringLiteral("“%1”窗口已经打开，请先关闭它再查看这条记录!").arg(family.listCaption));
        return;
    }
    ShowRecordForm(list, detail, key.toLongLong());
}
} // namespace

void OpenRecord(const QString& table, const QVariant& key, QWidget* parent) {
    const RecordFamily* family = FamilyRegistry::byTable(table);
    if (family == &LeaseFamily::get())
        open(frm_HouseLease, Frm_LeaseDetail, *family, key, parent);
    else if (family == &SaleFamily::get())
        open(Frm_Sale, Frm_SaleDetail, *family, key, parent);
    else if (family == &RentFamily::get())
        open(Frm_Rent, Frm_RentDetail, *family, key, parent);
    else if (family == &PurchaseFamily::get())
        open(Frm_Purchase, Frm_PurchaseDetail, *family, key, parent);
}
