/*
 * Captures an export's column choice, captions and kinds over a model it does not own. Cell texts
 * and the row count are read from the model when asked, so the model must outlive the table.
 * fromView chooses the columns and fromModel records them.
 */
#include "ExportTable.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

ExportTable ExportTable::fromView(const QTableView* view, const QString& title) {
    const QHeaderView* header = view->horizontalHeader();
    QList<int> columns;
    // Walking visual positions and mapping each to its logical index keeps the column order the
    // user dragged into place.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const QVariant kind = view->model()->headerData(logical, Qt::Horizontal, KindRole);
        if (!header->isSectionHidden(logical) && !(kind.isValid() && Kind(kind.toInt()) == Kind::Picture))
            columns << logical;
    }
    return fromModel(view->model(), columns, title);
}

ExportTable ExportTable::fromModel(const QAbstractItemModel* model, const QList<int>& columns,
                                   const QString& title) {
    ExportTable t;
    t.m_model = model;
    t.m_title = title;
    t.m_columns = columns;
    for (int c : columns) {
        t.m_captions << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const QVariant kind = model->headerData(c, Qt::Horizontal, KindRole);
        // A column whose header gives no kind is written as text.
        t.m_kinds << (kind.isValid() ? Kind(kind.toInt()) : Kind::Text);
    }
    return t;
}

int ExportTable::rowCount() const {
    return m_model ? m_model->rowCount() : 0;
}

QString ExportTable::text(int row, int column) const {
    const QModelIndex index = m_model->index(row, m_columns.value(column));
    const QVariant shown = index.data(Qt::DisplayRole);
    // A tick column has no display text, so its check state decides: Checked gives 是, and
    // unchecked or partially checked gives 否.
    if (shown.isNull()) {
        const QVariant check = index.data(Qt::CheckStateRole);
        if (check.isValid())
            return check.toInt() == Qt::Checked ? QStringLiteral("是") : QStringLiteral("否");
    }
    return shown.toString();
}
