#pragma once

#include <QPrintPreviewDialog>

class QAction;
class QPrintPreviewWidget;

// What every preview of the programs shares: not modal, frees itself when closed, the preview's
// own print button, and 导出PDF, which writes the same pages to a PDF file the user chooses.
// A derived preview sets up the paper and draws its pages.
class PrintPreviewWindow : public QPrintPreviewDialog {
    Q_OBJECT
public:
    explicit PrintPreviewWindow(QWidget* parent = nullptr);

    QPrintPreviewWidget* previewWidget() const;
    int pageCount() const;
    QAction* exportPdfAction() const { return m_exportPdf; }

    // Writes the pages into a PDF file; throws ReportError when the file cannot be written.
    void exportPdf(const QString& path);
    // 导出PDF: asks for the file and writes it; failures are shown in a message box.
    void ExportPdfClick();

protected:
    // Call at the end of the derived constructor: paper of the preview's printer, first pages.
    void start();
    virtual void setUpPrinter(QPrinter& printer) const = 0;
    virtual void paint(QPrinter& printer) const = 0;
    virtual QString suggestedFileName() const = 0;

private:
    QAction* m_exportPdf = nullptr;
};
