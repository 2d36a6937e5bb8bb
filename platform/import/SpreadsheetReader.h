#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Reads one sheet of a spreadsheet file (.xlsx, .xls or CSV, told apart by their contents) row by
// row as the texts a clerk sees: numbers without needless places, dates as "yyyy-MM-dd". Rows are
// handed on as they are read, so a sheet of any length costs only its row at a time. Errors throw
// std::runtime_error with a text for the user.
class SpreadsheetReader {
public:
    enum class Kind { Xlsx, Xls, Csv };
    // line: the row's number in the sheet, from 1; cells: from column A, trailing empties left off.
    // Returning false stops the reading.
    using RowSink = std::function<bool(int line, const QStringList& cells)>;

    static Kind kindOf(const QString& path);
    // The sheets' names in the workbook's order (a CSV file has one, its file name).
    static QStringList sheets(const QString& path);
    static void read(const QString& path, int sheet, const RowSink& sink);

    // The file dialog's filter of what can be read.
    static QString filter() { return QStringLiteral("电子表格 (*.xlsx *.xls *.csv *.txt);;所有文件 (*)"); }
};
