#pragma once

#include <QString>

class ExportTable;
class QTableView;
class QWidget;

// The 导出 command of every list, result and report: asks for the file (Excel workbook or CSV),
// writes what the view shows with a progress window on long exports, and tells the user how it
// went. Never throws.
class ExportCommand {
public:
    // suggested: the file name offered, without a suffix (the window's title).
    static bool run(QWidget* parent, const ExportTable& table, const QString& suggested);
    static bool run(QWidget* parent, const QTableView* view, const QString& suggested);

    static QString xlsxFilter() { return QStringLiteral("Excel 工作簿 (*.xlsx)"); }
    static QString csvFilter() { return QStringLiteral("CSV 文本文件 (*.csv)"); }
    // Exports of more rows than this show a progress window.
    static constexpr int LongExport = 5000;
};
