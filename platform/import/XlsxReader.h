#pragma once

#include "SpreadsheetReader.h"

// Office Open XML workbooks (.xlsx): the zip read with libzip, each part streamed through Qt's
// XML stream reader, so a sheet is never held whole. Shared strings, inline strings, numbers, and
// dates told by their cells' number formats.
class XlsxReader {
public:
    static QStringList sheets(const QString& path);
    static void read(const QString& path, int sheet, const SpreadsheetReader::RowSink& sink);
};
