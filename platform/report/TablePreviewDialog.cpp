/*
 * Shows a TableReport in the print preview window, passing page setup and painting on to the
 * stored copy.
 */
#include "TablePreviewDialog.h"

TablePreviewDialog::TablePreviewDialog(const TableReport& report, QWidget* parent)
    : PrintPreviewWindow(parent), m_report(report) {
    start();
}

void TablePreviewDialog::setUpPrinter(QPrinter& printer) const {
    m_report.setUpPrinter(printer);
}

void TablePreviewDialog::paint(QPrinter& printer) const {
    m_report.print(printer);
}

// The list's title becomes the suggested name for export.
QString TablePreviewDialog::suggestedFileName() const {
    return m_report.title();
}
