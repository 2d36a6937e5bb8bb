#pragma once

#include "ExportTable.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

// The rows of a result table as plain values, held once: the text a cell shows is made when asked
// (money with two places, dates in the short format), the value itself answers Qt::UserRole so that
// numbers and dates sort by value. A hundred thousand deals fill it at the cost of the values alone.
class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setColumns(const QStringList& captions, const QList<ExportTable::Kind>& kinds);
    // Replaces the rows (values in column order: text, int, double, QDate or null).
    void setRows(QList<QVariantList> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text a value shows in a column of a kind.
    static QString text(const QVariant& value, ExportTable::Kind kind);

private:
    QStringList m_captions;
    QList<ExportTable::Kind> m_kinds;
    QList<QVariantList> m_rows;
};
