/*
 * Common base for print previews. The dialog's paintRequested goes through ErrorGuard to the
 * derived paint(), and an extra 导出PDF action on the dialog's own toolbar runs the same
 * setUpPrinter and paint on a high-resolution PDF printer. start() prepares the preview's printer;
 * it has to run after the derived constructor, because setUpPrinter is pure virtual here.
 */
#include "PrintPreviewWindow.h"

#include "ErrorGuard.h"
#include "MessageBoxService.h"
#include "ReportError.h"
#include "SaveFileChooser.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

PrintPreviewWindow::PrintPreviewWindow(QWidget* parent) : QPrintPreviewDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    setWindowTitle(QStringLiteral("打印预览"));
    connect(this, &QPrintPreviewDialog::paintRequested,
            ErrorGuard::wrap(this, [this](QPrinter* target) { paint(*target); }));
    m_exportPdf = new QAction(QStringLiteral("导出PDF"), this);
    m_exportPdf->setObjectName(QStringLiteral("ActExportPdf"));
    m_exportPdf->setToolTip(QStringLiteral("导出PDF"));
    connect(m_exportPdf, &QAction::triggered, this,
            ErrorGuard::wrap(this, [this](bool) { ExportPdfClick(); }));
    // The toolbar is the one QPrintPreviewDialog builds. If none is found, the action still exists
    // but has no button.
    if (auto* bar = findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addAction(m_exportPdf);
        if (QWidget* button = bar->widgetForAction(m_exportPdf))
            button->setAccessibleName(m_exportPdf->text());
    }
    // A whole A4 page readable at once on an ordinary screen.
    QSize size(900, 1000);
    // For example, an available area of 1280 × 800 gives 900 × 760.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.95);
    resize(size);
}

void PrintPreviewWindow::start() {
    setUpPrinter(*printer());
}

QPrintPreviewWidget* PrintPreviewWindow::previewWidget() const {
    return findChild<QPrintPreviewWidget*>();
}

int PrintPreviewWindow::pageCount() const {
    const QPrintPreviewWidget* w = previewWidget();
    return w ? w->pageCount() : 0;
}

void PrintPreviewWindow::exportPdf(const QString& path) {
    // A missing folder is reported before anything is drawn, with the path in native separators.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        throw ReportError(
            QStringLiteral("无法写入文件“%1”：文件夹不存在。").arg(QDir::toNativeSeparators(path)));
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    setUpPrinter(pdf);
    paint(pdf);
}

void PrintPreviewWindow::ExportPdfClick() {
    const SaveFileChooser::Choice choice =
        SaveFileChooser::choose(this, QStringLiteral("PdfDialog"), QStringLiteral("导出PDF"),
                                {QStringLiteral("PDF 文件 (*.pdf)")}, suggestedFileName());
    // An empty path means the chooser was dismissed.
    if (choice.path.isEmpty())
        return;
    // Any std::exception from the export, ReportError included, goes to a refusal box. The success
    // message is shown only when the export returned normally.
    try {
        exportPdf(choice.path);
    } catch (const std::exception& e) {
        MessageBoxService::refuse(this, QString::fromStdString(e.what()));
        return;
    }
    MessageBoxService::inform(this,
                              QStringLiteral("已导出到文件 %1").arg(QDir::toNativeSeparators(choice.path)));
}
