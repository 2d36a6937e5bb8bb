#pragma once

#include "ExportTable.h"

#include <QList>
#include <QTableView>
#include <QVariant>

class QSortFilterProxyModel;
class ResultModel;

// A grid of figures: columns with a caption and a kind (text, whole numbers, money with two
// places, dates), rows filled from plain values. Sortable by a header click where asked, numbers
// by value; what it shows is what 导出 and 打印 take.
class ResultTable : public QTableView {
    Q_OBJECT
public:
    struct Column {
        QString caption;
        ExportTable::Kind kind = ExportTable::Kind::Text;
        int width = 0; // 0: fitted to the contents
    };

    explicit ResultTable(QWidget* parent = nullptr);

    void setColumns(const QList<Column>& columns);
    void setSortable(bool sortable);
    // Replaces the rows (values in column order: text, int, double or QDate).
    void setRows(QList<QVariantList> rows);
    int rowCount() const;
    // The text a cell shows, in the order shown.
    QString cellText(int row, int column) const;
    ResultModel* sourceModel() const { return m_model; }

    static QString moneyText(double value) { return QString::number(value, 'f', 2); }

private:
    ResultModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QList<Column> m_columns;
};
