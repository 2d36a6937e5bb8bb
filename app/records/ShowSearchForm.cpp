#include "ShowSearchForm.h"

#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "RecordSearch.h"
#include "ShowLeaseForm.h"
#include "ShowPurchaseForm.h"
#include "ShowRentForm.h"
#include "ShowSaleForm.h"
#include "TFrm_Search.h"
#include "TUserDM.h"

#include <QApplication>

namespace {
void openRecord(int family, qint64 id) {
    switch (family) {
    case 1:
        ShowLeaseRecord(id);
        break;
    case 2:
        ShowSaleRecord(id);
        break;
    case 3:
        ShowRentRecord(id);
        break;
    case 4:
        ShowPurchaseRecord(id);
        break;
    default:
        break;
    }
}

RecordSearch::Result search(const QString& text) {
    return RecordSearch::find(UserDM->ADOConnection1, text);
}
} // namespace

void ShowSearchForm(const QString& text) {
    const RecordSearch::Result result = search(text);
    if (result.isEmpty()) {
        MessageBoxService::inform(QApplication::activeWindow(),
                                  QStringLiteral("没有找到与“%1”相符的记录。").arg(text));
        return;
    }
    TFrm_Search form(&openRecord, &search);
    form.ShowResult(text, result);
    ModalSeam::exec(&form);
}
