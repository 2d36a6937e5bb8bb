/*
 * Shows one bill from a Report and a single record in the print preview window. Each of the
 * window's hooks passes on to the stored Report, and start runs only once both copies are in
 * place.
 */
#include "ReportPreviewDialog.h"

#include <QFileInfo>

ReportPreviewDialog::ReportPreviewDialog(const Report& report, const QVariantMap& record, QWidget* parent)
    : PrintPreviewWindow(parent), m_report(report), m_record(record) {
    start();
}

void ReportPreviewDialog::setUpPrinter(QPrinter& printer) const {
    m_report.setUpPrinter(printer);
}

void ReportPreviewDialog::paint(QPrinter& printer) const {
    m_report.print(printer, m_record);
}

// The bill's name and its number: "出租单-00000021".
QString ReportPreviewDialog::suggestedFileName() const {
    // With no bill number in the record, only the template file's base name is suggested.
    const QString bill = m_record.value(QStringLiteral("收件号")).toString();
    const QString name = QFileInfo(m_report.templatePath()).completeBaseName();
    return bill.isEmpty() ? name : name + u'-' + bill;
}
