/*
 * Carries out one export from start to end: chooses the file, writes the table through
 * TableExporter with a progress callback, and reports the result in a message box. The view
 * overload first turns the view into an ExportTable. Any std::exception from the writer becomes a
 * refusal message and a false result.
 */
#include "ExportCommand.h"

#include "ExportTable.h"
#include "MessageBoxService.h"
#include "SaveFileChooser.h"
#include "TableExporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QProgressDialog>

#include <memory>

bool ExportCommand::run(QWidget* parent, const QTableView* view, const QString& suggested) {
    return run(parent, ExportTable::fromView(view, suggested), suggested);
}

bool ExportCommand::run(QWidget* parent, const ExportTable& table, const QString& suggested) {
    const SaveFileChooser::Choice choice =
        SaveFileChooser::choose(parent, QStringLiteral("ExportDialog"), QStringLiteral("导出"),
                                {xlsxFilter(), csvFilter()}, suggested);
    // An empty path means the chooser was cancelled, so nothing is written.
    if (choice.path.isEmpty())
        return false;

    const int rows = table.rowCount();
    std::unique_ptr<QProgressDialog> progress;
    if (rows > LongExport) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("正在导出..."), QStringLiteral("取消"), 0,
                                                     rows, parent);
        progress->setObjectName(QStringLiteral("ExportProgress"));
        progress->setWindowTitle(QStringLiteral("导出"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(300);
    }
    // Without a window every call continues. With one, processEvents repaints it and lets its
    // cancel button be pressed while the export runs on this thread, and a cancel returns false,
    // which stops the writer.
    const TableExporter::Progress step = [&](int done) {
        if (!progress)
            return true;
        progress->setValue(done);
        QCoreApplication::processEvents();
        return !progress->wasCanceled();
    };
    try {
        if (!TableExporter::write(table, choice.path, TableExporter::formatOf(choice.path), step))
            return false;
    } catch (const std::exception& e) {
        // The progress window is closed before the message box so the two never show together.
        progress.reset();
        MessageBoxService::refuse(parent, QString::fromStdString(e.what()));
        return false;
    }
    progress.reset();
    MessageBoxService::inform(
        parent, QStringLiteral("已导出 %1 行到文件 %2").arg(rows).arg(QDir::toNativeSeparators(choice.path)));
    return true;
}
