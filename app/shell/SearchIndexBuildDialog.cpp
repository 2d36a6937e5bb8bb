/*
 * Shows a modal progress window while SearchIndex::build fills the search index. run() returns
 * true at once when the index is already ready and builds nothing. Otherwise it passes build a
 * callback that scales the progress, shows the window on first use, processes pending events,
 * calls the optional hook, and tells build whether to go on. The hook is one function-local
 * static, shared by every dialog.
 */
#include "SearchIndexBuildDialog.h"

#include "SearchIndex.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {
std::function<void(SearchIndexBuildDialog&)>& chunkHook() {
    static std::function<void(SearchIndexBuildDialog&)> hook;
    return hook;
}
} // namespace

SearchIndexBuildDialog::SearchIndexBuildDialog(QWidget* parent) : QProgressDialog(parent) {
    setObjectName(QStringLiteral("SearchIndexBuildDialog"));
    setWindowTitle(QStringLiteral("查找索引"));
    setLabelText(caption());
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BtCancel"));
    cancel->setAccessibleName(cancel->text());
    setCancelButton(cancel);
    setWindowModality(Qt::ApplicationModal);
    // With auto close and auto reset off, reaching the maximum neither hides nor resets the
    // window; minimum duration 0 lets it show straight away.
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(0);
    setMinimumWidth(360);
}

void SearchIndexBuildDialog::setChunkHook(std::function<void(SearchIndexBuildDialog&)> hook) {
    chunkHook() = std::move(hook);
}

bool SearchIndexBuildDialog::run(DatabaseConnection& connection, QWidget* parent) {
    if (SearchIndex::ready(connection))
        return true;
    SearchIndexBuildDialog dialog(parent);
    return SearchIndex::build(connection, [&dialog](qint64 done, qint64 total) {
        // Ranges of QProgressDialog are int: the records are shown in thousandths.
        dialog.setRange(0, 1000);
        // For example, done 250000 of total 1000000 gives 250. A total of 0 gives 0, and values
        // above 1000 are capped.
        dialog.setValue(total > 0 ? int(std::min<qint64>(1000, done * 1000 / total)) : 0);
        if (!dialog.isVisible())
            dialog.show();
        // Processing events here is what lets a click on 取消 register during the build.
        QCoreApplication::processEvents();
        if (chunkHook())
            chunkHook()(dialog);
        // Returning false asks build to stop; run returns whatever build returns.
        return !dialog.wasCanceled();
    });
}
