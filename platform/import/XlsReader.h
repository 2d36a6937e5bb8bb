#pragma once

#include "SpreadsheetReader.h"

// Old Excel workbooks (.xls, BIFF) through libfreexl, which gives dates already as dates.
class XlsReader {
public:
    static QStringList sheets(const QString& path);
    static void read(const QString& path, int sheet, const SpreadsheetReader::RowSink& sink);
};
