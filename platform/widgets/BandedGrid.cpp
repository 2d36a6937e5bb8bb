/*
 * A table view over a BatchDataSet, seen through a GridProxyModel that sorts and filters. It
 * carries a banded header, an indicator column marking the current row's edit state, a footer
 * counting rows and a filter popup. Bands, columns, filter fields and the picture column are kept
 * by field name and replayed onto the header and proxy by applyLayout() whenever they or the data
 * set change. The current row is kept in step in both directions: followDataSet() moves the view
 * to the data set's row under m_syncing, and pushCurrent() moves the data set when the clerk moves
 * the view. Sort and filter entries are matched case-insensitively by field and mapped to logical
 * columns each time they are applied.
 */
#include "BandedGrid.h"

#include "BandedHeaderView.h"
#include "BatchDataSet.h"
#include "ErrorGuard.h"
#include "GridCellDelegate.h"
#include "GridFilterPopup.h"
#include "GridIndicatorHeader.h"
#include "GridProxyModel.h"

#include <QEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollBar>

BandedGrid::BandedGrid(QWidget* parent) : QTableView(parent) {
    m_proxy = new GridProxyModel(this);
    m_header = new BandedHeaderView(this);
    m_indicator = new GridIndicatorHeader(this);
    setHorizontalHeader(m_header);
    setVerticalHeader(m_indicator);
    setItemDelegate(new GridCellDelegate(this));
    // While the rows change under the view, its current index moves by itself; such a move is
    // not the clerk's and must not move the data set. These run before the selection model's
    // handlers, the ones clearing the flag (below) after them.
    auto changing = [this] { m_modelChanging = true; };
    connect(m_proxy, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
    connect(m_proxy, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
    connect(m_proxy, &QAbstractItemModel::layoutAboutToBeChanged, this, changing);
    connect(m_proxy, &QAbstractItemModel::modelAboutToBeReset, this, changing);
    // setModel() must stay between the two groups of connects: Qt calls slots in connection order,
    // and this is where the selection model hooks itself to the proxy.
    setModel(m_proxy);
    auto changed = [this] { m_modelChanging = false; };
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, changed);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, changed);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, changed);

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_header->setStretchLastSection(false);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    // Indicator rows take the same height as the grid's rows, which includes any picture height.
    m_indicator->setDefaultSectionSize(rowHeight());

    // The footer is a plain child of the view and is not in any layout; updateGeometries() places
    // it in the bottom viewport margin.
    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("gridFooter"));
    m_footer->setAutoFillBackground(true);
    m_footer->setContentsMargins(6, 0, 6, 0);
    m_footer->setFrameShape(QFrame::NoFrame);
    m_footer->setBackgroundRole(QPalette::Button);
    m_footer->setForegroundRole(QPalette::ButtonText);

    m_popup = new GridFilterPopup(this);
    m_popup->hide();

    connect(m_header, &BandedHeaderView::sortRequested, this, &BandedGrid::onHeaderSort);
    connect(m_header, &BandedHeaderView::filterButtonClicked, this, &BandedGrid::onFilterButton);
    // The popup reports a logical column; it is turned back into a field name, and any index
    // outside the data set is ignored.
    connect(m_popup, &GridFilterPopup::allChosen, this, [this](int logical) {
        if (m_dataSet && logical >= 0 && logical < m_dataSet->columnCount())
            clearFilter(m_dataSet->columnNames().value(logical));
    });
    connect(m_popup, &GridFilterPopup::valueChosen, this, [this](int logical, const QString& value) {
        if (m_dataSet && logical >= 0 && logical < m_dataSet->columnCount())
            setFilter(m_dataSet->columnNames().value(logical), value);
    });
    // selectionModel() exists only after setModel(), so this connect cannot move above it.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &BandedGrid::onViewCurrentChanged);
    // After a reset the header may have a different number of sections, so the layout is replayed
    // before the view re-selects the data set's row.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        applyLayout();
        followDataSet();
        updateFooter();
    });
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &BandedGrid::updateFooter);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &BandedGrid::updateFooter);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &BandedGrid::updateFooter);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double click on empty space gives an invalid index and emits nothing.
        if (index.isValid())
            emit gridDoubleClicked();
    });
    // With no data set, shown and all are both 0, so the footer reads "共 0 条记录".
    updateFooter();
}

BandedGrid::~BandedGrid() = default;

void BandedGrid::setDataSet(BatchDataSet* dataSet) {
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    m_proxy->setDataSet(dataSet);
    if (dataSet) {
        connect(dataSet, &BatchDataSet::currentRowChanged, this, &BandedGrid::followDataSet);
        connect(dataSet, &BatchDataSet::stateChanged, this, &BandedGrid::updateIndicator);
        // Clearing both pointers on destruction means later calls see no data set instead of a
        // dangling one.
        connect(dataSet, &QObject::destroyed, this, [this] {
            m_dataSet = nullptr;
            m_proxy->setDataSet(nullptr);
        });
    }
    applyLayout();
    followDataSet();
    updateFooter();
}

// Layout ------------------------------------------------------------------------------------

int BandedGrid::addBand(const QString& caption) {
    m_bands.append(caption);
    applyLayout();
    // Returns the new band's index; columns added from now on go into this band.
    return int(m_bands.size()) - 1;
}

void BandedGrid::addColumn(const QString& field, const QString& caption, int width) {
    if (m_bands.isEmpty())
        m_bands.append(QString());
    m_columns.append({field, caption, width, int(m_bands.size()) - 1});
    applyLayout();
}

void BandedGrid::setPictureColumn(const QString& field, int rowHeight,
                                  std::function<QVariant(int row)> picture) {
    m_pictureField = field;
    // An empty field sets the picture height to 0, so rowHeight() falls back to the font height
    // alone.
    m_pictureHeight = field.isEmpty() ? 0 : rowHeight;
    m_picture = std::move(picture);
    // The icon is 4:3 and 4 px shorter than the row; a 60 px row gives an 80×56 icon.
    setIconSize(QSize(m_pictureHeight * 4 / 3, m_pictureHeight - 4));
    m_indicator->setDefaultSectionSize(this->rowHeight());
    applyLayout();
}

int BandedGrid::rowHeight() const {
    // With a 14 px font and a 60 px picture this gives max(20, 60) = 60.
    return std::max(fontMetrics().height() + 6, m_pictureHeight);
}

void BandedGrid::clearLayout() {
    m_bands.clear();
    m_columns.clear();
    m_filterFields.clear();
    applyLayout();
}

void BandedGrid::setFilterColumns(const QStringList& fields) {
    m_filterFields = fields;
    // A filter left on a column that no longer offers one would hide rows with no way back.
    for (qsizetype i = m_filters.size() - 1; i >= 0; --i)
        if (!m_filterFields.contains(m_filters[i].first, Qt::CaseInsensitive))
            m_filters.removeAt(i);
    applyLayout();
    applyFilters();
}

QStringList BandedGrid::bandCaptions() const {
    return m_bands;
}

QStringList BandedGrid::shownColumns() const {
    // Fields come in visual order with hidden columns skipped; the list is empty without a data
    // set.
    QStringList fields;
    if (!m_dataSet)
        return fields;
    const QStringList names = m_dataSet->columnNames();
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical))
            fields.append(names.value(logical));
    }
    return fields;
}

bool BandedGrid::isColumnShown(const QString& field) const {
    const int logical = logicalOf(field);
    // An unknown field gives -1 and is reported as not shown.
    return logical >= 0 && logical < m_header->count() && !m_header->isSectionHidden(logical);
}

QString BandedGrid::caption(const QString& field) const {
    const int logical = logicalOf(field);
    return logical >= 0 ? m_proxy->headerData(logical, Qt::Horizontal).toString() : QString();
}

int BandedGrid::logicalOf(const QString& field) const {
    return m_dataSet ? m_dataSet->columnIndex(field) : -1;
}

void BandedGrid::applyLayout() {
    // Captions are cleared and set again from m_columns on each pass, so a column dropped from the
    // layout loses its caption.
    m_proxy->clearCaptions();
    const int count = m_header->count();
    if (!m_dataSet || count == 0) {
        m_header->setBands({});
        return;
    }
    QList<BandedHeaderView::Band> bands;
    for (const QString& caption : m_bands)
        bands.append({caption, {}});
    // shown marks the logical columns the layout placed. A field listed twice is placed only the
    // first time.
    QList<bool> shown(count, false);
    int visual = 0;
    for (const Column& column : m_columns) {
        const int logical = logicalOf(column.field);
        if (logical < 0 || logical >= count || shown[logical])
            continue;
        shown[logical] = true;
        // Placed columns are moved to visual 0, 1, 2 … in the order they were added; visual counts
        // only placed columns.
        m_header->moveSection(m_header->visualIndex(logical), visual++);
        bands[column.band].columns.append(logical);
        if (!column.caption.isEmpty())
            m_proxy->setCaption(logical, column.caption);
        const QString text = column.caption.isEmpty() ? column.field : column.caption;
        const int width =
            column.width > 0 ? column.width : m_header->fontMetrics().horizontalAdvance(text) + 40;
        m_header->resizeSection(logical, width);
    }
    for (int logical = 0; logical < count; ++logical)
        m_header->setSectionHidden(logical, !shown[logical]);
    m_header->setBands(bands);
    const int picture = m_pictureField.isEmpty() ? -1 : logicalOf(m_pictureField);
    // The picture column is handed to the proxy only when its field exists in the data set;
    // otherwise the proxy gets -1 and no function.
    m_proxy->setPictureColumn(picture, picture >= 0 ? m_picture : nullptr);

    QSet<int> filterable;
    // Filter buttons appear only on columns that are both listed as filterable and shown.
    for (const QString& field : m_filterFields) {
        const int logical = logicalOf(field);
        if (logical >= 0 && logical < count && shown[logical])
            filterable.insert(logical);
    }
    m_header->setFilterColumns(filterable);
    // Sort and filters are re-mapped because logical indexes may differ after a new data set or
    // layout.
    applySort();
    applyFilters();
    updateGeometries();
}

// Sorting -----------------------------------------------------------------------------------

void BandedGrid::sortOn(const QString& field, Qt::SortOrder order, bool addToSort) {
    if (!addToSort)
        m_sort.clear();
    bool found = false;
    for (auto& entry : m_sort)
        if (entry.first.compare(field, Qt::CaseInsensitive) == 0) {
            entry.second = order;
            found = true;
        }
    if (!found)
        m_sort.append({field, order});
    applySort();
    // Sorting can move the current row, so the view is put back on it.
    keepCurrentInView();
}

void BandedGrid::clearSort() {
    m_sort.clear();
    applySort();
    keepCurrentInView();
}

// Take m_sort = [A asc, B asc]. A plain click on B finds B, so order starts as desc, but B is not
// alone, so order is reset to asc and the sort becomes [B asc]. A second plain click gives [B
// desc]. A click with addToSort gives [A asc, B desc].
void BandedGrid::onHeaderSort(int logical, bool addToSort) {
    if (!m_dataSet || logical < 0 || logical >= m_dataSet->columnCount())
        return;
    const QString field = m_dataSet->columnNames().value(logical);
    // A picture stands in the column's place: there is nothing shown to sort by.
    if (!m_pictureField.isEmpty() && field.compare(m_pictureField, Qt::CaseInsensitive) == 0)
        return;
    Qt::SortOrder order = Qt::AscendingOrder;
    for (const auto& entry : m_sort)
        if (entry.first.compare(field, Qt::CaseInsensitive) == 0)
            // A second click on a sorted column turns it round; alone it stays alone.
            order = entry.second == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    const bool aloneAlready =
        m_sort.size() == 1 && m_sort.first().first.compare(field, Qt::CaseInsensitive) == 0;
    if (!addToSort && !aloneAlready)
        order = Qt::AscendingOrder;
    sortOn(field, order, addToSort);
}

void BandedGrid::applySort() {
    QList<GridProxyModel::SortKey> keys;
    QHash<int, Qt::SortOrder> marks;
    for (const auto& entry : m_sort) {
        const int logical = logicalOf(entry.first);
        // Unknown fields are skipped, and so is any later entry for a logical column already seen.
        if (logical < 0 || marks.contains(logical))
            continue;
        keys.append({logical, entry.second});
        marks.insert(logical, entry.second);
    }
    m_header->setSortMarks(marks);
    // The proxy is given the keys only when they differ from what it already has.
    if (keys != m_proxy->sortKeys())
        m_proxy->setSortKeys(keys);
}

// Filters -----------------------------------------------------------------------------------

bool BandedGrid::setFilter(const QString& field, const QString& value) {
    // Returns false and changes nothing for a field that offers no filter.
    if (!m_filterFields.contains(field, Qt::CaseInsensitive))
        return false;
    bool found = false;
    for (auto& entry : m_filters)
        if (entry.first.compare(field, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            found = true;
        }
    if (!found)
        m_filters.append({field, value});
    applyFilters();
    keepCurrentInView();
    return true;
}

void BandedGrid::clearFilter(const QString& field) {
    for (qsizetype i = m_filters.size() - 1; i >= 0; --i)
        if (m_filters[i].first.compare(field, Qt::CaseInsensitive) == 0)
            m_filters.removeAt(i);
    applyFilters();
    keepCurrentInView();
}

void BandedGrid::clearFilters() {
    m_filters.clear();
    applyFilters();
    keepCurrentInView();
}

bool BandedGrid::isFiltered(const QString& field) const {
    for (const auto& entry : m_filters)
        if (entry.first.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString BandedGrid::filterValue(const QString& field) const {
    for (const auto& entry : m_filters)
        if (entry.first.compare(field, Qt::CaseInsensitive) == 0)
            return entry.second;
    return {};
}

QStringList BandedGrid::filterValues(const QString& field) const {
    if (!m_filterFields.contains(field, Qt::CaseInsensitive))
        return {};
    return m_proxy->distinctTexts(logicalOf(field));
}

void BandedGrid::applyFilters() {
    QHash<int, QString> wanted;
    // One filter per logical column; if two entries map to the same column, the later one wins.
    for (const auto& entry : m_filters) {
        const int logical = logicalOf(entry.first);
        if (logical >= 0)
            wanted.insert(logical, entry.second);
    }
    // The header marks are refreshed even when the proxy's filters are already equal.
    m_header->setFilteredColumns(QSet<int>(wanted.keyBegin(), wanted.keyEnd()));
    // With no change in filters the rows are unchanged, so the footer needs no update.
    if (wanted == m_proxy->columnFilters())
        return;
    const QHash<int, QString> old = m_proxy->columnFilters();
    // Filters no longer wanted are cleared first, then new or changed ones are set; unchanged ones
    // are not touched.
    for (auto it = old.cbegin(); it != old.cend(); ++it)
        if (!wanted.contains(it.key()))
            m_proxy->clearColumnFilter(it.key());
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (!m_proxy->hasColumnFilter(it.key()) || m_proxy->columnFilter(it.key()) != it.value())
            m_proxy->setColumnFilter(it.key(), it.value());
    updateFooter();
}

void BandedGrid::onFilterButton(int logical) {
    if (!m_dataSet || logical < 0 || logical >= m_dataSet->columnCount())
        return;
    openFilterPopup(m_dataSet->columnNames().value(logical));
}

void BandedGrid::openFilterPopup(const QString& field) {
    const int logical = logicalOf(field);
    // A column without a filter button never opens the popup, even when called by field name.
    if (logical < 0 || !m_header->hasFilterButton(logical))
        return;
    const QRect cell = m_header->captionRect(logical);
    // The popup opens over the caption cell, in screen coordinates.
    const QRect global(m_header->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    m_popup->setFont(font());
    m_popup->open(logical, filterValues(field), filterValue(field), isFiltered(field), global);
}

// Current row -------------------------------------------------------------------------------

int BandedGrid::focusColumn() const {
    // Returns the current column if it is visible, else the first visible column in visual order,
    // else 0.
    const int current = currentIndex().column();
    if (current >= 0 && !m_header->isSectionHidden(current))
        return current;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical))
            return logical;
    }
    return 0;
}

void BandedGrid::onViewCurrentChanged(const QModelIndex&, const QModelIndex&) {
    // Only moves made by the clerk reach the data set; moves during followDataSet() or while rows
    // change do not.
    if (!m_syncing && !m_modelChanging)
        pushCurrent();
    updateIndicator();
}

void BandedGrid::pushCurrent() {
    const QModelIndex current = currentIndex();
    if (!m_dataSet || !current.isValid())
        return;
    // The view row is mapped back to the data set's row through the proxy.
    const int row = m_proxy->mapToSource(current).row();
    if (row == m_dataSet->currentRow())
        return;
    // A throw from setCurrentRow() is shown by ErrorGuard and gives false. Either then, or when
    // the data set stayed on another row, the view is moved back to the data set's row.
    const bool moved = ErrorGuard::run(this, [&] { m_dataSet->setCurrentRow(row); });
    if (!moved || m_dataSet->currentRow() != row)
        followDataSet();
}

void BandedGrid::followDataSet() {
    // m_syncing stays true for the whole call, so the currentChanged raised by setCurrentIndex()
    // below does not push back into the data set.
    const QScopedValueRollback guard(m_syncing, true);
    const int row = m_dataSet ? m_dataSet->currentRow() : -1;
    QModelIndex index;
    // Row -1, a row out of range, or a row hidden by a filter leaves the index invalid, and the
    // selection is cleared.
    if (row >= 0 && row < m_dataSet->rowCount())
        index = m_proxy->mapFromSource(m_dataSet->index(row, focusColumn()));
    if (index.isValid()) {
        const auto flags = QItemSelectionModel::ClearAndSelect |
                           (m_rowSelect ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
        selectionModel()->setCurrentIndex(index, flags);
        scrollTo(index);
    } else {
        selectionModel()->clear();
    }
    updateIndicator();
}

void BandedGrid::keepCurrentInView() {
    if (!m_dataSet)
        return;
    const int row = m_dataSet->currentRow();
    // shown is true when the data set's current row passes the filters.
    const bool shown =
        row >= 0 && row < m_dataSet->rowCount() && m_proxy->mapFromSource(m_dataSet->index(row, 0)).isValid();
    if (shown)
        followDataSet();
    else if (m_proxy->rowCount() > 0)
        // The current row went out of view: the first row shown becomes current.
        focusViewRow(0);
    else
        followDataSet();
}

void BandedGrid::focusViewRow(int viewRow) {
    if (viewRow < 0 || viewRow >= m_proxy->rowCount())
        return;
    const QModelIndex index = m_proxy->index(viewRow, focusColumn());
    const auto flags = QItemSelectionModel::ClearAndSelect |
                       (m_rowSelect ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
    selectionModel()->setCurrentIndex(index, flags);
    scrollTo(index);
    // The view may have stood on this row already while the data set stood elsewhere.
    pushCurrent();
    updateIndicator();
}

void BandedGrid::focusFirst() {
    focusViewRow(0);
}

void BandedGrid::focusPrior() {
    const int row = currentViewRow();
    // With no current row this goes to row 0; from row 0 it stays at 0.
    focusViewRow(row < 0 ? 0 : qMax(0, row - 1));
}

void BandedGrid::focusNext() {
    const int row = currentViewRow();
    // On the last row this stays there. On an empty view it asks for row -1, which focusViewRow()
    // ignores.
    focusViewRow(row < 0 ? 0 : qMin(viewRowCount() - 1, row + 1));
}

void BandedGrid::focusLast() {
    // An empty view gives -1 and nothing happens.
    focusViewRow(viewRowCount() - 1);
}

int BandedGrid::currentViewRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int BandedGrid::viewRowCount() const {
    return m_proxy->rowCount();
}

int BandedGrid::sourceRow(int viewRow) const {
    if (viewRow < 0 || viewRow >= m_proxy->rowCount())
        return -1;
    // Column 0 is enough here, because a proxy row maps to the same source row in every column.
    return m_proxy->mapToSource(m_proxy->index(viewRow, 0)).row();
}

QVariant BandedGrid::currentKey() const {
    // Null when there is no current row or m_keyField is not a data set column.
    if (!m_dataSet || m_dataSet->currentRow() < 0)
        return {};
    const int column = logicalOf(m_keyField);
    return column >= 0 ? m_dataSet->valueAt(m_dataSet->currentRow(), column) : QVariant();
}

bool BandedGrid::locate(const QVariant& key) {
    const int column = logicalOf(m_keyField);
    // A null key never matches, even if the key column holds nulls.
    if (column < 0 || key.isNull())
        return false;
    // Only rows that pass the filters are searched, so a filtered-out row is not found. Values are
    // compared with QVariant equality.
    for (int viewRow = 0; viewRow < m_proxy->rowCount(); ++viewRow)
        if (m_dataSet->valueAt(sourceRow(viewRow), column) == key) {
            focusViewRow(viewRow);
            return true;
        }
    return false;
}

void BandedGrid::updateIndicator() {
    // The mark follows the view row; with no current row the indicator shows none.
    const int row = currentViewRow();
    auto mark = GridIndicatorHeader::Mark::None;
    if (row >= 0 && m_dataSet) {
        switch (m_dataSet->state()) {
        case BatchDataSet::State::Edit:
            mark = GridIndicatorHeader::Mark::Editing;
            break;
        case BatchDataSet::State::Insert:
            mark = GridIndicatorHeader::Mark::Inserting;
            break;
        default:
            mark = GridIndicatorHeader::Mark::Current;
            break;
        }
    }
    m_indicator->setMark(row, mark);
}

// Look --------------------------------------------------------------------------------------

void BandedGrid::setBandFont(const QFont& font) {
    m_header->setBandFont(font);
    updateGeometries();
}

void BandedGrid::setBandColor(const QColor& color) {
    m_header->setBandColor(color);
}

void BandedGrid::setRowSelect(bool rowSelect) {
    m_rowSelect = rowSelect;
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // The current row is re-selected so the selection takes the new behaviour at once.
    followDataSet();
}

void BandedGrid::setCellsCentred(bool centred) {
    m_proxy->setCentred(centred);
}

void BandedGrid::setHint(const QString& hint) {
    m_hint = hint;
    m_proxy->setHint(hint);
    setToolTip(hint);
}

void BandedGrid::setFooterVisible(bool visible) {
    m_footerVisible = visible;
    m_footer->setVisible(visible);
    updateGeometries();
}

QString BandedGrid::footerText() const {
    return m_footer->text();
}

void BandedGrid::updateFooter() {
    const int shown = m_proxy->rowCount();
    const int all = m_dataSet ? m_dataSet->rowCount() : 0;
    // 10 of 25 rows shown reads "共 10 条记录（筛选自 25 条）"; with no filter it is just "共 25 条记录".
    m_footer->setText(shown == all ? QStringLiteral("共 %1 条记录").arg(shown)
                                   : QStringLiteral("共 %1 条记录（筛选自 %2 条）").arg(shown).arg(all));
}

void BandedGrid::updateGeometries() {
    // The flag stops re-entry while the margins are being changed below.
    if (m_inGeometry)
        return;
    const QScopedValueRollback guard(m_inGeometry, true);
    QTableView::updateGeometries();
    // Calls made during construction, before the footer exists, stop after the table's own layout.
    if (!m_footer)
        return;
    // The table sets its own margins for the headers; the footer takes a strip below the rows.
    const int footer = m_footerVisible ? fontMetrics().height() + 8 : 0;
    const QMargins margins = viewportMargins();
    if (margins.bottom() != footer)
        setViewportMargins(margins.left(), margins.top(), margins.right(), footer);
    const QRect vp = viewport()->geometry();
    // The footer starts at the view's left edge, under the row indicator as well, and sits
    // directly below the viewport.
    m_footer->setGeometry(vp.left() - margins.left(), vp.bottom() + 1, vp.width() + margins.left(), footer);
}

void BandedGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // Band captions sit in the visible part of their band, so they move on every scroll.
    if (dx != 0)
        m_header->viewport()->update();
}

void BandedGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // A new font changes rowHeight(), so the indicator's row size follows before the layout is
        // redone.
        m_indicator->setDefaultSectionSize(rowHeight());
        updateGeometries();
    }
    QTableView::changeEvent(event);
}
