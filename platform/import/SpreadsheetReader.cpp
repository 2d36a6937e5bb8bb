/*
 * Picks a reader by the file's first bytes and forwards sheet listing and row reading to it. Each
 * call opens the file twice: once here to sniff it, and again in the chosen reader.
 */
#include "SpreadsheetReader.h"

#include "CsvReader.h"
#include "XlsReader.h"
#include "XlsxReader.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

SpreadsheetReader::Kind SpreadsheetReader::kindOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("无法打开文件 %1：%2")
                                     .arg(QDir::toNativeSeparators(path), f.errorString())
                                     .toStdString());
    // A zip local-header signature means .xlsx and the compound-document signature means .xls.
    // Anything else, an empty or short file included, is read as CSV.
    const QByteArray head = f.read(8);
    if (head.startsWith("PK\x03\x04"))
        return Kind::Xlsx;
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        return Kind::Xls;
    return Kind::Csv;
}

QStringList SpreadsheetReader::sheets(const QString& path) {
    switch (kindOf(path)) {
    case Kind::Xlsx:
        return XlsxReader::sheets(path);
    case Kind::Xls:
        return XlsReader::sheets(path);
    case Kind::Csv:
        break;
    }
    return CsvReader::sheets(path);
}

void SpreadsheetReader::read(const QString& path, int sheet, const RowSink& sink) {
    switch (kindOf(path)) {
    case Kind::Xlsx:
        return XlsxReader::read(path, sheet, sink);
    case Kind::Xls:
        return XlsReader::read(path, sheet, sink);
    case Kind::Csv:
        break;
    }
    // A CSV file has a single sheet, so the sheet index is not passed on.
    CsvReader::read(path, sink);
}
