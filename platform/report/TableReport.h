#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ExportTable;
class QPainter;
class QPrinter;

// A printed list: a title, a line under it (the period, the agent), the column captions repeated
// on every page, the rows, and the page number at the foot. It keeps its own copy of the texts, so
// a preview stays as it was when opened.
class TableReport {
public:
    TableReport() = default;
    TableReport(const ExportTable& table, const QString& title, const QString& subtitle);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    int rowCount() const { return int(m_rows.size()); }

    // A4, landscape when the columns need the width.
    void setUpPrinter(QPrinter& printer) const;
    // Throws ReportError when the printer cannot be started.
    void print(QPrinter& printer) const;

private:
    QList<double> columnShares() const;

    QString m_title;
    QString m_subtitle;
    QStringList m_captions;
    QList<bool> m_rightAligned;
    QList<QStringList> m_rows;
};
