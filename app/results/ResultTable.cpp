#include "ResultTable.h"

#include "DateText.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

ResultTable::ResultTable(QWidget* parent) : QTableView(parent) {
    m_model = new QStandardItemModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(Qt::UserRole);
    setModel(m_proxy);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAlternatingRowColors(true);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setHighlightSections(false);
}

void ResultTable::setColumns(const QList<Column>& columns) {
    m_columns = columns;
    m_model->clear();
    m_model->setColumnCount(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        m_model->setHeaderData(c, Qt::Horizontal, columns[c].caption);
        m_model->setHeaderData(c, Qt::Horizontal, int(columns[c].kind), ExportTable::KindRole);
    }
}

void ResultTable::setSortable(bool sortable) {
    setSortingEnabled(sortable);
    if (!sortable)
        m_proxy->sort(-1);
}

void ResultTable::setRows(const QList<QVariantList>& rows) {
    m_model->removeRows(0, m_model->rowCount());
    QList<QList<QStandardItem*>> items;
    for (const QVariantList& values : rows) {
        QList<QStandardItem*> row;
        for (int c = 0; c < m_columns.size(); ++c) {
            const QVariant v = values.value(c);
            auto* item = new QStandardItem;
            const ExportTable::Kind kind = m_columns[c].kind;
            if (kind == ExportTable::Kind::Money)
                item->setText(v.isNull() ? QString() : moneyText(v.toDouble()));
            else if (kind == ExportTable::Kind::Date)
                item->setText(DateText::format(v.toDate()));
            else
                item->setText(v.toString());
            item->setData(v, Qt::UserRole);
            if (kind == ExportTable::Kind::Number || kind == ExportTable::Kind::Money)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row << item;
        }
        m_model->appendRow(row);
    }
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].width > 0)
            setColumnWidth(c, m_columns[c].width);
        else
            resizeColumnToContents(c);
    }
}

int ResultTable::rowCount() const {
    return m_proxy->rowCount();
}

QString ResultTable::cellText(int row, int column) const {
    return m_proxy->index(row, column).data().toString();
}
