/*
 * Keeps a result table's captions, column kinds and raw row values, and turns a value into its
 * shown text only when a view asks for it. setColumns empties the rows, so columns come first and
 * rows after. Both setters reset the whole model, so attached views and proxies rebuild. data()
 * answers the formatted text for display, the raw value under Qt::UserRole and right alignment for
 * numeric kinds, and headerData also gives each column's kind under ExportTable::KindRole.
 */
#include "ResultModel.h"

#include "DateText.h"
#include "ResultTable.h"

void ResultModel::setColumns(const QStringList& captions, const QList<ExportTable::Kind>& kinds) {
    beginResetModel();
    m_captions = captions;
    m_kinds = kinds;
    // Old rows are dropped because they were laid out for the previous columns.
    m_rows.clear();
    endResetModel();
}

void ResultModel::setRows(QList<QVariantList> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ResultModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a child level, and the table is flat, so it has no rows there.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_captions.size());
}

QString ResultModel::text(const QVariant& value, ExportTable::Kind kind) {
    switch (kind) {
    case ExportTable::Kind::Money:
        // A null money value would read as 0 and show "0.00", so it shows as empty text instead;
        // 1234.5 shows as "1234.50".
        return value.isNull() ? QString() : ResultTable::moneyText(value.toDouble());
    case ExportTable::Kind::Date:
        return DateText::format(value.toDate());
    case ExportTable::Kind::Text:
    case ExportTable::Kind::Number:
    case ExportTable::Kind::Picture:
        break;
    }
    // Text, numbers and pictures show the value's own string form, so the int 42 shows as "42".
    return value.toString();
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    // A row shorter than the column list still works: QList::value gives an empty QVariant past
    // its end, so the cell shows empty.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_kinds.size())
        return {};
    const ExportTable::Kind kind = m_kinds[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return text(m_rows[index.row()].value(index.column()), kind);
    case Qt::UserRole:
        // The raw value lets the proxy sort 9 before 10, where sorting by text would put "10"
        // first.
        return m_rows[index.row()].value(index.column());
    case Qt::TextAlignmentRole:
        if (kind == ExportTable::Kind::Number || kind == ExportTable::Kind::Money)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_captions.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_captions[section];
    // Readers of the header get the column's kind as an int.
    if (role == ExportTable::KindRole)
        return int(m_kinds[section]);
    return {};
}
