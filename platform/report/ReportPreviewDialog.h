#pragma once

#include "PrintPreviewWindow.h"
#include "Report.h"

#include <QVariantMap>

// The bill on screen. It keeps its own copy of the layout and the record, so later prints do not
// change what it shows.
class ReportPreviewDialog : public PrintPreviewWindow {
    Q_OBJECT
public:
    ReportPreviewDialog(const Report& report, const QVariantMap& record, QWidget* parent = nullptr);

    // The record shown.
    const QVariantMap& record() const { return m_record; }

protected:
    void setUpPrinter(QPrinter& printer) const override;
    void paint(QPrinter& printer) const override;
    QString suggestedFileName() const override;

private:
    Report m_report;
    QVariantMap m_record;
};
