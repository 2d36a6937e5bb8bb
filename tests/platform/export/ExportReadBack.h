#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

class QFileDialog;

// Reading exported files back the way another program would.
namespace ExportReadBack {

// The first sheet of a workbook, through the standard-library reader read_xlsx.py: rows of
// [type, value, number format] cells.
QJsonArray xlsx(const QString& path);
// The cells of an .xlsx sheet as texts: dates "yyyy-mm-dd", numbers as written (money with two places).
QList<QStringList> xlsxTexts(const QString& path);
// A CSV file: false in *bom when it lacks the UTF-8 byte order mark. Quoted fields with commas,
// quotes and line breaks are read back whole.
QList<QStringList> csv(const QString& path, bool* bom = nullptr);
// The text of a PDF file (pdftotext, layout kept).
QString pdfText(const QString& path);

// Answers a save dialog: the file name and the type whose filter contains suffix ("*.csv").
void answerSaveDialog(QFileDialog* dialog, const QString& path, const QString& suffix);

} // namespace ExportReadBack
