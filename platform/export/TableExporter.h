#pragma once

#include <QString>

#include <functional>

class ExportTable;

// Writes an export table to a spreadsheet file. The file appears whole or not at all: it is
// written beside its target and renamed into place. Errors throw std::runtime_error with a text
// for the user.
class TableExporter {
public:
    enum class Format { Xlsx, Csv };
    // Called now and then with the rows written so far; returning false stops the export (the
    // target is left as it was, and write() returns false).
    using Progress = std::function<bool(int rowsDone)>;

    // .xlsx: captions bold in the first row, numbers as numbers, dates as dates, money with two
    // places. .csv: UTF-8 with a byte order mark, captions first, fields quoted where needed.
    static bool write(const ExportTable& table, const QString& path, Format format,
                      const Progress& progress = {});
    // The format a file name asks for (.csv; anything else is a workbook).
    static Format formatOf(const QString& path);

    // A displayed text read as a number ("1,234.5" too); false when it is none.
    static bool readNumber(const QString& text, double* value);
};
