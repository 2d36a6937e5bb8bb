#include "OpenRecord.h"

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
    if (table == LeaseFamily::get().table)
        open(frm_HouseLease, Frm_LeaseDetail, LeaseFamily::get(), key, parent);
    else if (table == SaleFamily::get().table)
        open(Frm_Sale, Frm_SaleDetail, SaleFamily::get(), key, parent);
    else if (table == RentFamily::get().table)
        open(Frm_Rent, Frm_RentDetail, RentFamily::get(), key, parent);
    else if (table == PurchaseFamily::get().table)
        open(Frm_Purchase, Frm_PurchaseDetail, PurchaseFamily::get(), key, parent);
}
