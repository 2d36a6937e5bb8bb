#pragma once

#include "SpreadsheetReader.h"

#include <QStringConverter>

// CSV text files as spreadsheets: UTF-8 with or without a byte order mark, or GB18030 (which
// holds GBK) where the bytes are no UTF-8; fields separated by the comma, semicolon or tab the
// first line uses most; quoted fields may hold separators, quotes ("") and line breaks.
class CsvReader {
public:
    static QStringList sheets(const QString& path);
    static void read(const QString& path, const SpreadsheetReader::RowSink& sink);

    // What the file is written in: "UTF-8" or "GB18030".
    static QByteArray encodingOf(const QString& path);
    static QChar separatorOf(const QString& firstLine);
};
