/*
 * Runs the one search over all record families for a text and shows its outcome. A message appears
 * when the search index is not ready or nothing matched; otherwise the results window opens
 * modally. The window gets openRecord to open a hit and search to run the query again after each
 * opening.
 */
#include "ShowSearchForm.h"

#include "LeaseFamily.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "OpenRecord.h"
#include "PurchaseFamily.h"
#include "RecordFamily.h"
#include "RecordSearch.h"
#include "RentFamily.h"
#include "SaleFamily.h"
#include "Session.h"
#include "TFrm_Search.h"

#include <QApplication>

namespace {
void openRecord(int family, qint64 id) {
    // Search codes 1 to 4 map to lease, sale, rent and purchase in that order; any other code
    // opens nothing.
    const QString tables[] = {LeaseFamily::get().table, SaleFamily::get().table, RentFamily::get().table,
                              PurchaseFamily::get().table};
    if (family >= 1 && family <= 4)
        OpenRecord(tables[family - 1], id, QApplication::activeWindow());
}

RecordSearch::Result search(const QString& text) {
    return RecordSearch::find(Session::current().ADOConnection1, text);
}
} // namespace

void ShowSearchForm(const QString& text) {
    const RecordSearch::Result result = search(text);
    if (result.unavailable) {
        MessageBoxService::inform(QApplication::activeWindow(),
                                  QStringLiteral("查找索引尚未建立完成，下次启动程序时继续建立。"));
        return;
    }
    if (result.isEmpty()) {
        MessageBoxService::inform(QApplication::activeWindow(),
                                  QStringLiteral("没有找到与“%1”相符的记录。").arg(text));
        return;
    }
    TFrm_Search form(&openRecord, &search);
    form.ShowResult(text, result);
    ModalSeam::exec(&form);
}
