#pragma once

#include <QString>

class ExportTable;
class QWidget;

// 导出 of an administration list as the record and results lists do it: only for a holder of the
// right 导出 (refused in a "提示" box otherwise), and every export written is logged with what was
// exported and how many rows.
class RightfulExport {
public:
    // Asks for the file and writes table to it; what names the list in the dialog and in the log.
    // Returns whether a file was written.
    static bool run(QWidget* window, const ExportTable& table, const QString& what);
};
