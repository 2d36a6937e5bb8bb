/*
 * Sorts and filters a batch data set for the grid. setSortKeys stores the columns and orders and
 * triggers one sort; lessThan then compares rows through ColumnKeys, built per column on first use
 * by keysFor and dropped whenever the data set's rows or values change, so a sort never reads keys
 * of old data. Filters are exact display-text matches per column that a row must all pass,
 * re-applied as one invalidate. data and headerData supply captions, alignment, the hint tooltip,
 * picture and tick columns and the export kind; no cell is editable.
 */
#include "GridProxyModel.h"

#include "ExportTable.h"

#include "BatchDataSet.h"
#include "DateText.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDate>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <vector>

// The values of one column in a form that compares fast: numbers and dates as doubles, texts as
// their rank among the column's distinct texts (Chinese in pinyin order), so each distinct text
// is collated once however often it occurs. An empty value sorts before every other.
class GridProxyModel::ColumnKeys {
public:
    // Every row gets an entry in both vectors, so compare can index by source row; a text column
    // ranks its texts, any other kind reads numbers.
    ColumnKeys(const BatchDataSet& ds, int column) {
        const int rows = ds.rowCount();
        const auto kind = ds.columnKind(column);
        m_null.assign(size_t(rows), false);
        m_numbers.resize(size_t(rows));
        if (kind == BatchDataSet::ColumnKind::Text || kind == BatchDataSet::ColumnKind::Other)
            rankTexts(ds, column);
        else
            readNumbers(ds, column, kind == BatchDataSet::ColumnKind::Date);
    }

    int compare(int a, int b) const {
        // Rows outside the table built compare equal instead of indexing past the end.
        if (a < 0 || b < 0 || a >= int(m_null.size()) || b >= int(m_null.size()))
            return 0;
        // Empty sorts first: a null a and a filled b give 0 - 1 = -1, the reverse gives 1, two
        // nulls give 0.
        if (m_null[size_t(a)] || m_null[size_t(b)])
            return int(!m_null[size_t(a)]) - int(!m_null[size_t(b)]);
        const double x = m_numbers[size_t(a)];
        const double y = m_numbers[size_t(b)];
        return x < y ? -1 : (y < x ? 1 : 0);
    }

private:
    void readNumbers(const BatchDataSet& ds, int column, bool date) {
        for (int row = 0; row < int(m_numbers.size()); ++row) {
            const QVariant v = ds.valueAt(row, column);
            bool ok = false;
            double n = 0;
            // A date may come as QDate or as text; either becomes its Julian day, so a later date
            // compares greater. A value that does not convert counts as empty.
            if (date) {
                const QDate d =
                    v.metaType().id() == QMetaType::QDate ? v.toDate() : DateText::parse(v.toString());
                ok = d.isValid();
                n = ok ? double(d.toJulianDay()) : 0;
            } else if (!v.isNull()) {
                n = v.toDouble(&ok);
            }
            m_null[size_t(row)] = !ok;
            m_numbers[size_t(row)] = n;
        }
    }

    void rankTexts(const BatchDataSet& ds, int column) {
        QHash<QString, int> ids;
        QStringList distinct;
        // Each row first gets the id of its text in first-seen order; only the distinct texts are
        // sorted afterwards.
        std::vector<int> idOfRow(m_numbers.size());
        for (int row = 0; row < int(idOfRow.size()); ++row) {
            const QString text = ds.data(ds.index(row, column), Qt::DisplayRole).toString();
            auto it = ids.constFind(text);
            if (it == ids.constEnd()) {
                it = ids.insert(text, int(distinct.size()));
                distinct.append(text);
            }
            idOfRow[size_t(row)] = it.value();
        }
        std::vector<int> order(size_t(distinct.size()));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::vector<QCollatorSortKey> keys;
        // Bill numbers and the like: digits only collate in code order, no collation needed.
        const bool digitsOnly = std::all_of(distinct.cbegin(), distinct.cend(), [](const QString& t) {
            return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        });
        // Equality follows the same rule as the sort, so the rank steps exactly where the sort saw
        // a difference.
        auto equal = [&](int a, int b) {
            return digitsOnly ? distinct[a] == distinct[b] : keys[size_t(a)].compare(keys[size_t(b)]) == 0;
        };
        if (digitsOnly) {
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return QString::compare(distinct[a], distinct[b]) < 0; });
        } else {
            // One sort key per distinct text, so the collator is not run on every comparison.
            const QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
            keys.reserve(size_t(distinct.size()));
            for (const QString& text : std::as_const(distinct))
                keys.push_back(collator.sortKey(text));
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
        }
        // Example: texts b, a, b in rows 0 to 2 get ids 0, 1, 0; the sorted order is [1, 0], so a
        // ranks 0 and b ranks 1, and the rows hold 1, 0, 1.
        std::vector<int> rank(order.size());
        int r = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            // Texts the collation holds equal share a rank, so the next sort key decides.
            if (i > 0 && !equal(order[i - 1], order[i]))
                ++r;
            rank[size_t(order[i])] = r;
        }
        for (size_t row = 0; row < idOfRow.size(); ++row)
            m_numbers[row] = rank[size_t(idOfRow[row])];
    }

    std::vector<bool> m_null;
    std::vector<double> m_numbers;
};

GridProxyModel::GridProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {
    // The proxy does not re-sort or re-filter by itself when the data set changes; order and
    // filtering change only through setSortKeys and the filter calls.
    setDynamicSortFilter(false);
}

GridProxyModel::~GridProxyModel() = default;

void GridProxyModel::setDataSet(BatchDataSet* dataSet) {
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    dropKeys();
    // Connected before the proxy's own handlers, so a re-sort after a re-query never reads
    // keys of the rows that were.
    if (dataSet) {
        connect(dataSet, &QAbstractItemModel::modelAboutToBeReset, this, &GridProxyModel::dropKeys);
        connect(dataSet, &QAbstractItemModel::layoutAboutToBeChanged, this, &GridProxyModel::dropKeys);
        connect(dataSet, &QAbstractItemModel::rowsInserted, this, &GridProxyModel::dropKeys);
        connect(dataSet, &QAbstractItemModel::rowsRemoved, this, &GridProxyModel::dropKeys);
        connect(dataSet, &QAbstractItemModel::dataChanged, this, &GridProxyModel::dropKeys);
    }
    setSourceModel(dataSet);
}

void GridProxyModel::dropKeys() {
    m_keys.clear();
}

// One ColumnKeys per column is cached until the next drop; building it needs m_dataSet, which each
// caller checks first.
const GridProxyModel::ColumnKeys& GridProxyModel::keysFor(int column) const {
    auto& keys = m_keys[column];
    if (!keys)
        keys = std::make_shared<ColumnKeys>(*m_dataSet, column);
    return *keys;
}

void GridProxyModel::setSortKeys(const QList<SortKey>& keys) {
    m_sortKeys.clear();
    // Keys naming a column the data set lacks are left out, and with no data set all of them are.
    for (const SortKey& key : keys)
        if (m_dataSet && key.column >= 0 && key.column < m_dataSet->columnCount())
            m_sortKeys.append(key);
    // Dropped before the sort so it reads current values, and after it so no keys outlive the
    // sort.
    dropKeys();
    // The order lives in the keys; the proxy is always told "ascending" on the first of them.
    sort(m_sortKeys.isEmpty() ? -1 : m_sortKeys.first().column, Qt::AscendingOrder);
    dropKeys();
}

bool GridProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    if (!m_dataSet)
        return false;
    // Keys are tried in order; the first that tells the rows apart decides, a descending key
    // reversing its result. Example: keys (A ascending, B descending) and rows equal on A: the row
    // with the larger B comes first.
    for (const SortKey& key : m_sortKeys) {
        const int c = keysFor(key.column).compare(left.row(), right.row());
        if (c != 0)
            return key.order == Qt::AscendingOrder ? c < 0 : c > 0;
    }
    // Equal rows keep the data set's order, whatever the grid showed before.
    return left.row() < right.row();
}

void GridProxyModel::setColumnFilter(int column, const QString& value) {
    // Setting a column again replaces its value.
    m_filters.insert(column, value);
    refilter();
}

void GridProxyModel::clearColumnFilter(int column) {
    // Nothing is re-filtered when the column had no filter.
    if (m_filters.remove(column))
        refilter();
}

void GridProxyModel::clearColumnFilters() {
    if (m_filters.isEmpty())
        return;
    m_filters.clear();
    refilter();
}

void GridProxyModel::refilter() {
    // One layout change for the whole grid: row by row removal of scattered rows would make the
    // views walk their rows once per gap.
    invalidate();
}

bool GridProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (m_filters.isEmpty() || !m_dataSet)
        return true;
    // A row just inserted stays shown whatever the filters, so it does not vanish while being
    // filled in.
    if (m_dataSet->rowStatus(sourceRow) == BatchDataSet::RowStatus::Inserted)
        return true;
    // Every filter must match the cell's display text exactly; one mismatch hides the row.
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
        const QString text =
            m_dataSet->data(m_dataSet->index(sourceRow, it.key()), Qt::DisplayRole).toString();
        if (text != it.value())
            return false;
    }
    return true;
}

QStringList GridProxyModel::distinctTexts(int column) const {
    QStringList texts;
    if (!m_dataSet || column < 0 || column >= m_dataSet->columnCount())
        return texts;
    QSet<QString> seen;
    // The first row holding each distinct text stands for it, so the list is sorted by the same
    // keys the grid sorts by, empty values first.
    QList<int> rows;
    const int count = m_dataSet->rowCount();
    for (int row = 0; row < count; ++row) {
        const QString text = m_dataSet->data(m_dataSet->index(row, column), Qt::DisplayRole).toString();
        if (!seen.contains(text)) {
            seen.insert(text);
            rows.append(row);
        }
    }
    const ColumnKeys& keys = keysFor(column);
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return keys.compare(a, b) < 0; });
    for (int row : rows)
        texts.append(m_dataSet->data(m_dataSet->index(row, column), Qt::DisplayRole).toString());
    return texts;
}

void GridProxyModel::setCaption(int column, const QString& caption) {
    m_captions.insert(column, caption);
    // Announces every column so the view redraws the changed caption.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void GridProxyModel::clearCaptions() {
    // Emits no header signal.
    m_captions.clear();
}

void GridProxyModel::setCentred(bool centred) {
    m_centred = centred;
    // Only the alignment role is announced; skipped on an empty model, where index(0, 0) would be
    // invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::TextAlignmentRole});
}

bool GridProxyModel::isCheckColumn(int column) const {
    return m_dataSet && m_dataSet->columnKind(column) == BatchDataSet::ColumnKind::Boolean;
}

void GridProxyModel::setPictureColumn(int column, std::function<QVariant(int sourceRow)> picture) {
    // An empty function turns the picture column off.
    m_pictureColumn = picture ? column : -1;
    m_picture = std::move(picture);
}

QVariant GridProxyModel::data(const QModelIndex& index, int role) const {
    if (m_pictureColumn >= 0 && (role == Qt::DisplayRole || role == Qt::DecorationRole)) {
        const QModelIndex source = mapToSource(index);
        // The picture column shows the function's result for the source row as decoration and no
        // text.
        if (source.column() == m_pictureColumn)
            return role == Qt::DecorationRole ? m_picture(source.row()) : QVariant();
    }
    switch (role) {
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_centred ? Qt::Alignment(Qt::AlignCenter)
                                             : (Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::ToolTipRole:
        // The grid's hint, else what the row says of itself (a mark).
        if (!m_hint.isEmpty())
            return m_hint;
        break;
    case Qt::DisplayRole:
        // A tick column shows no text; its other roles still pass through below.
        if (isCheckColumn(mapToSource(index).column()))
            return {};
        break;
    default:
        break;
    }
    return QSortFilterProxyModel::data(index, role);
}

QVariant GridProxyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Rows have no header captions.
    if (orientation == Qt::Vertical)
        return {};
    if (role == Qt::DisplayRole && m_captions.contains(section))
        return m_captions.value(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    // The picture column exports as a picture whatever its data kind.
    if (role == ExportTable::KindRole)
        return int(section == m_pictureColumn ? ExportTable::Kind::Picture : exportKind(section));
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

ExportTable::Kind GridProxyModel::exportKind(int column) const {
    // Boolean, text and any other kind export as text, as does a column the data set lacks.
    if (!m_dataSet || column < 0 || column >= m_dataSet->columnCount())
        return ExportTable::Kind::Text;
    switch (m_dataSet->columnKind(column)) {
    case BatchDataSet::ColumnKind::Integer:
        return ExportTable::Kind::Number;
    case BatchDataSet::ColumnKind::Money:
        return ExportTable::Kind::Money;
    case BatchDataSet::ColumnKind::Date:
        return ExportTable::Kind::Date;
    default:
        return ExportTable::Kind::Text;
    }
}

Qt::ItemFlags GridProxyModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No editing in the cells, and a tick column is not toggled by a click either.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
