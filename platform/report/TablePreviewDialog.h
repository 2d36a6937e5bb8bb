/*
 * Preview window for a list printed by TableReport. It keeps its own copy of the report and hands
 * page setup, painting and the suggested file name to that copy.
 */
#pragma once

#include "PrintPreviewWindow.h"
#include "TableReport.h"

// A printed list on screen, with print and 导出PDF.
class TablePreviewDialog : public PrintPreviewWindow {
    Q_OBJECT
public:
    explicit TablePreviewDialog(const TableReport& report, QWidget* parent = nullptr);
    const TableReport& report() const { return m_report; }

protected:
    void setUpPrinter(QPrinter& printer) const override;
    void paint(QPrinter& printer) const override;
    QString suggestedFileName() const override;

private:
    TableReport m_report;
};
