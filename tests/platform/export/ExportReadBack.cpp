/*
 * Reads exported files back the way other programs would, so tests can compare what reached disk
 * with what a view showed. xlsx runs a Python script and parses its JSON, xlsxTexts turns those
 * cells into texts, csv parses the file itself, pdfText runs pdftotext, and answerSaveDialog fills
 * in a save dialog.
 */
#include "ExportReadBack.h"

#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

namespace ExportReadBack {

QJsonArray xlsx(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral(READ_XLSX_SCRIPT), path});
    // A timeout after 60 s or a nonzero exit gives an empty array and a warning with the script's
    // errors; output that is not a JSON array also gives an empty one.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("read_xlsx.py failed: %s", p.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

QList<QStringList> xlsxTexts(const QString& path) {
    QList<QStringList> out;
    for (const QJsonValue& row : xlsx(path)) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray()) {
            const QJsonArray c = cell.toArray();
            const QString type = c.at(0).toString();
            // Numbers whose format contains 0.00 get two places, and the rest get up to 15
            // significant digits: 1234.5 with #,##0.00 becomes 1234.50, while 120.25 stays 120.25.
            // Every other cell type gives its value as text.
            if (type == QLatin1String("n"))
                cells << (c.at(2).toString().contains(QLatin1String("0.00"))
                              ? QString::number(c.at(1).toDouble(), 'f', 2)
                              : QString::number(c.at(1).toDouble(), 'g', 15));
            else
                cells << c.at(1).toString();
        }
        out << cells;
    }
    return out;
}

QList<QStringList> csv(const QString& path, bool* bom) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = f.readAll();
    // The BOM is reported, then removed so it does not join the first caption.
    const bool hasBom = data.startsWith("\xEF\xBB\xBF");
    if (bom)
        *bom = hasBom;
    if (hasBom)
        data.remove(0, 3);
    const QString text = QString::fromUtf8(data);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // Inside quotes, a doubled quote is one quote, and commas and line breaks belong to the field.
    // Outside quotes, a comma ends a field, \n ends a row and \r is dropped, so CRLF files read
    // the same as LF files.
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            row << field;
            field.clear();
        } else if (ch == u'\r') {
        } else if (ch == u'\n') {
            row << field;
            field.clear();
            rows << row;
            row.clear();
        } else {
            field += ch;
        }
    }
    // A last row without a final line break is still kept, while a trailing \n adds no empty row.
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

void answerSaveDialog(QFileDialog* dialog, const QString& path, const QString& suffix) {
    // QVERIFY returns from this function when dialog is null, before anything dereferences it.
    QVERIFY(dialog);
    // Each matching filter is selected in turn, so the last match stays chosen.
    for (const QString& f : dialog->nameFilters())
        if (f.contains(suffix))
            dialog->selectNameFilter(f);
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept checks the name, as the OK button does
}

} // namespace ExportReadBack
