/*
 * Puts a ResultModel behind a QSortFilterProxyModel in a read-only table view that selects whole
 * rows. The proxy sorts by Qt::UserRole, so a header click orders rows by their raw values.
 * rowCount and cellText read through the proxy, so they follow the order on screen.
 */
#include "ResultTable.h"

#include "ResultModel.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>

ResultTable::ResultTable(QWidget* parent) : QTableView(parent) {
    m_model = new ResultModel(this);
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
    QStringList captions;
    QList<ExportTable::Kind> kinds;
    for (const Column& c : columns) {
        captions << c.caption;
        kinds << c.kind;
    }
    m_model->setColumns(captions, kinds);
}

void ResultTable::setSortable(bool sortable) {
    setSortingEnabled(sortable);
    if (!sortable)
        m_proxy->sort(-1);
}

void ResultTable::setRows(QList<QVariantList> rows) {
    m_model->setRows(std::move(rows));
    // Fitting a column measures the captions and a sample of the rows (the header's precision),
    // not every row.
    for (int c = 0; c < m_columns.size(); ++c) {
        // Widths are set after the rows are in, because fitting a column measures its contents. A
        // positive width is kept as given.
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
