/*
 * Keeps every row of one query in memory as packed BatchRow copies, lets the current row be edited
 * through a buffer, and collects posted edits, appended rows and deletions as pending changes
 * until applyBatch sends them to one table in a single transaction. open reads all rows through a
 * forward-only query and resets the item model. setValue starts an edit, and post moves the buffer
 * into the row's pending set; leaving the row or appending also posts it, or drops an appended row
 * left empty. applyBatch writes deletions first, then inserts and updates, tells the watchers
 * inside the transaction and replaces the stored rows only after the commit. cancelBatch undoes
 * everything pending instead, and the same rows serve Qt views as a read-only table model.
 */
#include "BatchDataSet.h"

#include "BatchChange.h"
#include "BatchColumn.h"
#include "BatchPendingRow.h"
#include "BatchRow.h"
#include "BatchWriter.h"
#include "DatabaseConnection.h"
#include "DbError.h"
#include "SqlDialect.h"
#include "SqlParameters.h"
#include "Transaction.h"

#include <QDate>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// An entry without a stored row is an appended one; pending stays null until something is posted,
// and Private::pendingEntries counts the entries where it is set.
struct Entry {
    BatchRow stored;                          // as read; invalid for a row not yet written
    std::unique_ptr<BatchPendingRow> pending; // posted changes
};

// A written row that was deleted, kept so applyBatch can delete it by its read values and
// cancelBatch can put it back.
struct DeletedEntry {
    Entry entry;
    int index; // where the row stood, to bring it back on discard
};

} // namespace

struct BatchDataSet::Private {
    explicit Private(DatabaseConnection& c) : connection(c) {}

    DatabaseConnection& connection;
    SqlParameters params;
    QString table;
    // The key column is ID until setKeyField names another.
    QString key = QStringLiteral("ID");
    bool open = false;
    std::vector<BatchColumn> columns;
    std::vector<Entry> rows;
    std::vector<DeletedEntry> deleted;
    int pendingEntries = 0; // rows with posted changes (deleted rows not counted)
    // -1 when there is no current row; otherwise an index into rows.
    int current = -1;
    State state = State::Inactive;
    // The current row's edit that is not posted yet.
    BatchPendingRow buffer;
    // True while the buffer belongs to a row that append just added and that has not been posted
    // yet.
    bool appending = false;
    // Set only by setNumbering, together with drawNumbers; empty means no numbering.
    QString numberColumn;
    std::function<QVariantList(int)> drawNumbers;
    std::vector<ChangeWatcher> watchers;
    std::vector<BatchWatcher> batchWatchers;
    // Built on first use from the column names and cleared whenever the columns are, so every
    // change of one open shares the same list.
    QStringList changeColumns;
    DisplayFilter displayFilter;
    RowMark rowMark;

    // An invalid row decodes to an empty list, which is how an insert's before and a delete's
    // after stay empty.
    QVariantList decodeAll(const BatchRow& row) const {
        QVariantList values;
        if (!row.isValid())
            return values;
        values.reserve(columnCount());
        for (int c = 0; c < columnCount(); ++c)
            values << columns[size_t(c)].decode(row, c);
        return values;
    }

    // Tells the change watchers, and keeps the change for the batch watchers.
    void tellWatchers(BatchChange::Kind kind, const BatchRow* before, const BatchRow* after,
                      QList<BatchChange>& batch) {
        // Nothing is decoded when no one listens.
        if (watchers.empty() && batchWatchers.empty())
            return;
        // One list of the names shared by every change (a long batch holds many changes).
        if (changeColumns.isEmpty())
            for (const BatchColumn& c : columns)
                changeColumns << c.name;
        BatchChange change;
        change.kind = kind;
        change.table = table;
        change.keyColumn = key;
        change.columns = changeColumns;
        if (before)
            change.before = decodeAll(*before);
        if (after)
            change.after = decodeAll(*after);
        // Called from applyBatch inside its transaction, so a watcher that throws rolls the whole
        // batch back.
        for (const ChangeWatcher& w : watchers)
            w(connection, change);
        // Kept only when there are batch watchers to hand the list to.
        if (!batchWatchers.empty())
            batch.append(std::move(change));
    }

    int columnCount() const { return int(columns.size()); }
    bool editing() const { return state == State::Edit || state == State::Insert; }

    // A cell is looked up in order: the unposted buffer when the row is the current one being
    // edited, then its posted changes, then the row as read; an untouched cell of an appended row
    // is null.
    QVariant valueAt(int row, int column) const {
        if (row < 0 || row >= int(rows.size()) || column < 0 || column >= columnCount())
            return {};
        if (editing() && row == current && buffer.has(column))
            return buffer.values[column];
        const Entry& e = rows[size_t(row)];
        if (e.pending && e.pending->has(column))
            return e.pending->values[column];
        if (e.stored.isValid())
            return columns[size_t(column)].decode(e.stored, column);
        return {};
    }

    // Unchanged cells of a read row are decoded straight to text; changed cells go through their
    // value and the column's textOf.
    QString textAt(int row, int column) const {
        if (row < 0 || row >= int(rows.size()) || column < 0 || column >= columnCount())
            return {};
        const Entry& e = rows[size_t(row)];
        const bool changed =
            (editing() && row == current && buffer.has(column)) || (e.pending && e.pending->has(column));
        if (!changed && e.stored.isValid())
            return columns[size_t(column)].decodeText(e.stored, column);
        return columns[size_t(column)].textOf(valueAt(row, column));
    }

    // Posted entries and deletions count one each; an edit that would become a new entry when
    // posted counts one more, either an appended row (even empty) or a typed value on a row with
    // nothing posted. Example: two posted rows, one deletion and a value typed on a third row give
    // 4.
    int pendingCount() const {
        int n = pendingEntries + int(deleted.size());
        if (editing() && current >= 0 && !rows[size_t(current)].pending && (appending || buffer.any()))
            ++n;
        return n;
    }

    void resetBuffer(bool isAppend) {
        // Sized to the current columns, so the buffer must be reset after the columns change, as
        // open does.
        buffer = BatchPendingRow(columnCount());
        appending = isAppend;
    }

    // Closed and empty: no rows, no columns, nothing pending.
    void clear() {
        open = false;
        state = State::Inactive;
        rows.clear();
        // shrink_to_fit hands back the memory of a large earlier read instead of keeping its
        // capacity.
        rows.shrink_to_fit();
        deleted.clear();
        pendingEntries = 0;
        current = -1;
        columns.clear();
        changeColumns.clear();
        resetBuffer(false);
    }
};

// The connection is held by reference and must outlive the data set.
BatchDataSet::BatchDataSet(DatabaseConnection& connection, QObject* parent)
    : QAbstractTableModel(parent), d(std::make_unique<Private>(connection)) {}

BatchDataSet::~BatchDataSet() = default;

// --- the query -----------------------------------------------------------------------------------

void BatchDataSet::setSql(const QString& sql) {
    d->params.setSql(sql);
}

QString BatchDataSet::sql() const {
    return d->params.sql();
}

// Dates and booleans are turned into the connection dialect's forms before binding; other values
// are bound as given.
void BatchDataSet::setParam(const QString& name, const QVariant& value) {
    const SqlDialect& dialect = d->connection.dialect();
    if (value.metaType().id() == QMetaType::QDate)
        d->params.setValue(name, dialect.dateValue(value.toDate()));
    else if (value.metaType().id() == QMetaType::Bool)
        d->params.setValue(name, dialect.boolValue(value.toBool()));
    else
        d->params.setValue(name, value);
}

void BatchDataSet::clearParams() {
    d->params.clearValues();
}

void BatchDataSet::setTableName(const QString& table) {
    d->table = table;
}

QString BatchDataSet::tableName() const {
    return d->table;
}

void BatchDataSet::setKeyField(const QString& column) {
    d->key = column;
}

QString BatchDataSet::keyField() const {
    return d->key;
}

// --- opening and closing -------------------------------------------------------------------------

void BatchDataSet::open() {
    // Re-reading drops every row, pending change and unposted edit before the query runs. The old
    // row, state and pending count only decide which signals are due. On any failure the set is
    // left closed and empty with the model reset ended, those signals are sent and the error is
    // thrown on.
    const int oldRow = d->current;
    const State oldState = d->state;
    const int oldPending = d->pendingCount();

    beginResetModel();
    d->clear();
    try {
        if (!d->connection.isOpen())
            throw DbError(QStringLiteral("数据库没有连接"));
        QSqlQuery query(d->connection.database());
        // Forward-only: the driver hands out each row once, the data set keeps its own packed copy.
        query.setForwardOnly(true);
        if (!query.prepare(d->params.positionalSql()))
            throw DbError::fromSqlError(query.lastError(), d->params.sql().trimmed());
        d->params.bindTo(query);
        if (!query.exec())
            throw DbError::fromSqlError(query.lastError(), d->params.sql().trimmed());
        const QSqlRecord record = query.record();
        const int n = record.count();
        d->changeColumns.clear();
        d->columns.reserve(size_t(n));
        for (int c = 0; c < n; ++c)
            d->columns.push_back(BatchColumn::fromField(record.field(c)));
        d->resetBuffer(false);
        // size() is -1 when the driver cannot tell, so space is reserved only for a known count.
        const int size = query.size();
        if (size > 0)
            d->rows.reserve(size_t(size));
        // One builder is restarted for every row.
        BatchRow::Builder builder;
        while (query.next()) {
            builder.start(n);
            for (int c = 0; c < n; ++c)
                d->columns[size_t(c)].encode(builder, query.value(c));
            d->rows.push_back(Entry{builder.finish(), nullptr});
        }
        // next() also returns false on a read error, so the end of the loop is checked for one.
        if (query.lastError().isValid())
            throw DbError::fromSqlError(query.lastError(), d->params.sql().trimmed());
        // Reading to the end and finishing releases the engine's read lock at once.
        query.finish();
    } catch (...) {
        d->rows.clear();
        d->columns.clear();
        d->changeColumns.clear();
        endResetModel();
        if (oldRow != d->current)
            emit currentRowChanged(d->current);
        if (oldState != d->state)
            emit stateChanged();
        if (oldPending != 0)
            emit pendingChanged();
        throw;
    }
    d->open = true;
    d->state = State::Browse;
    // The first row becomes current, or -1 for an empty result.
    d->current = d->rows.empty() ? -1 : 0;
    endResetModel();
    emit opened();
    // Sent even when the number is unchanged, since the rows behind it are new.
    emit currentRowChanged(d->current);
    if (oldState != d->state)
        emit stateChanged();
    if (oldPending != 0)
        emit pendingChanged();
}

void BatchDataSet::close() {
    // Closing a closed data set does nothing and sends no signals.
    if (!d->open)
        return;
    const int oldPending = d->pendingCount();
    beginResetModel();
    d->clear();
    endResetModel();
    emit currentRowChanged(-1);
    emit stateChanged();
    if (oldPending != 0)
        emit pendingChanged();
}

bool BatchDataSet::isOpen() const {
    return d->open;
}

// --- columns -------------------------------------------------------------------------------------

QStringList BatchDataSet::columnNames() const {
    QStringList names;
    names.reserve(d->columnCount());
    for (const BatchColumn& c : d->columns)
        names.append(c.name);
    return names;
}

// Names match case-insensitively; the first match wins and an unknown name gives -1.
int BatchDataSet::columnIndex(const QString& name) const {
    for (int c = 0; c < d->columnCount(); ++c)
        if (d->columns[size_t(c)].name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

BatchDataSet::ColumnKind BatchDataSet::columnKind(int column) const {
    // A column out of range reads as Other here and as a maximum length of 0 below.
    if (column < 0 || column >= d->columnCount())
        return ColumnKind::Other;
    return d->columns[size_t(column)].kind;
}

int BatchDataSet::maxLength(int column) const {
    if (column < 0 || column >= d->columnCount())
        return 0;
    return d->columns[size_t(column)].maxLength;
}

// --- the cursor ----------------------------------------------------------------------------------

int BatchDataSet::recordCount() const {
    return int(d->rows.size());
}

bool BatchDataSet::isEmpty() const {
    return d->rows.empty();
}

int BatchDataSet::currentRow() const {
    return d->current;
}

void BatchDataSet::setCurrentRow(int row) {
    // Ignored when closed, out of range or already current.
    if (!d->open || row < 0 || row >= int(d->rows.size()) || row == d->current)
        return;
    // An edit of a read row is posted even with nothing typed, which just ends the edit; an
    // appended row still empty is cancelled and removed.
    if (d->editing()) {
        // Leaving a row ends its edit: kept when something was typed, dropped otherwise.
        if (d->buffer.any() || !d->appending)
            post();
        else
            cancel();
    }
    // Cancelling an appended row has already moved and announced the cursor. Example: rows 0 to 4
    // plus an empty appended row 5; setCurrentRow(4) removes row 5, the cursor lands on 4, and
    // nothing more is sent.
    if (row == d->current)
        return;
    d->current = row;
    emit currentRowChanged(row);
}

void BatchDataSet::first() {
    setCurrentRow(0);
}

void BatchDataSet::prior() {
    // At row 0 prior asks for -1, and next past the end asks for the row count; both are ignored,
    // as is last on an empty set.
    setCurrentRow(d->current - 1);
}

void BatchDataSet::next() {
    setCurrentRow(d->current + 1);
}

void BatchDataSet::last() {
    setCurrentRow(int(d->rows.size()) - 1);
}

// --- fields of the current row -------------------------------------------------------------------

namespace {
int requireColumn(const BatchDataSet& set, const QString& column) {
    const int c = set.columnIndex(column);
    // An unknown name throws instead of giving an index of -1.
    if (c < 0)
        throw DbError(QStringLiteral("字段 %1 不存在").arg(column));
    return c;
}
} // namespace

QVariant BatchDataSet::value(const QString& column) const {
    // With no current row the result is a null QVariant.
    return d->valueAt(d->current, requireColumn(*this, column));
}

QString BatchDataSet::text(const QString& column) const {
    return d->textAt(d->current, requireColumn(*this, column));
}

void BatchDataSet::setDisplayFilter(DisplayFilter filter) {
    d->displayFilter = std::move(filter);
    // Every cell's display text is announced, since the filter may change any of them.
    if (!d->rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void BatchDataSet::setRowMark(RowMark mark) {
    d->rowMark = std::move(mark);
    if (!d->rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ToolTipRole});
}

QString BatchDataSet::displayTextAt(int row, int column) const {
    const QString text = d->textAt(row, column);
    // The filter gets the raw text and may return another text to show; rows out of range skip it.
    if (!d->displayFilter || row < 0 || row >= int(d->rows.size()))
        return text;
    return d->displayFilter(*this, row, column, text);
}

bool BatchDataSet::isChangedAt(int row, int column) const {
    if (row < 0 || row >= int(d->rows.size()) || column < 0 || column >= d->columnCount())
        return false;
    const auto& e = d->rows[size_t(row)];
    // Every cell of a row never written counts as changed, besides cells holding buffered or
    // posted values.
    return (d->editing() && row == d->current && d->buffer.has(column)) ||
           (e.pending && e.pending->has(column)) || !e.stored.isValid();
}

QString BatchDataSet::displayText(const QString& column) const {
    return displayTextAt(d->current, requireColumn(*this, column));
}

bool BatchDataSet::isMasked(const QString& column) const {
    if (!d->displayFilter || d->current < 0)
        return false;
    const int c = requireColumn(*this, column);
    // A cell is masked when the filter shows it differently from its raw text.
    return displayTextAt(d->current, c) != d->textAt(d->current, c);
}

bool BatchDataSet::isNull(const QString& column) const {
    return value(column).isNull();
}

void BatchDataSet::setValue(const QString& column, const QVariant& value) {
    const int c = requireColumn(*this, column);
    // Checked before anything changes, so a refused value leaves the row and the state as they were.
    const QVariant kept = d->columns[size_t(c)].normalize(value);
    edit();
    const int oldPending = d->pendingCount();
    d->buffer.put(c, kept);
    // Taken after edit(), which appends a row when the set is empty and so can move the current
    // row.
    const QModelIndex cell = index(d->current, c);
    emit dataChanged(cell, cell);
    // The count changes on the first typed value of a row with nothing posted.
    if (oldPending != d->pendingCount())
        emit pendingChanged();
}

void BatchDataSet::clearValue(const QString& column) {
    const int c = requireColumn(*this, column);
    // The column's cleared value goes through setValue, so it is normalized and starts an edit
    // like any typed value.
    setValue(d->columns[size_t(c)].name, d->columns[size_t(c)].clearedValue());
}

QVariant BatchDataSet::storedValue(int row, int column) const {
    if (row < 0 || row >= int(d->rows.size()) || column < 0 || column >= d->columnCount())
        return {};
    const Entry& e = d->rows[size_t(row)];
    // The value as read, ignoring buffer and posted changes; null for an appended row.
    return e.stored.isValid() ? d->columns[size_t(column)].decode(e.stored, column) : QVariant();
}

QVariant BatchDataSet::valueAt(int row, int column) const {
    return d->valueAt(row, column);
}

// --- editing -------------------------------------------------------------------------------------

BatchDataSet::State BatchDataSet::state() const {
    return d->state;
}

namespace {
void requireOpen(bool open) {
    if (!open)
        throw DbError(QStringLiteral("数据集没有打开"));
}
} // namespace

void BatchDataSet::edit() {
    requireOpen(d->open);
    // A second call during an edit keeps the buffer as it is.
    if (d->editing())
        return;
    if (d->rows.empty()) {
        // Typing into an empty list starts a new row, as the editors expect.
        append();
        return;
    }
    d->resetBuffer(false);
    d->state = State::Edit;
    emit stateChanged();
}

void BatchDataSet::append() {
    requireOpen(d->open);
    // Any edit in progress ends first, as when leaving its row. The new row goes to the end with
    // no stored row and an appending buffer, so it already counts as pending.
    if (d->editing()) {
        if (d->buffer.any() || !d->appending)
            post();
        else
            cancel();
    }
    const int oldPending = d->pendingCount();
    const int row = int(d->rows.size());
    beginInsertRows(QModelIndex(), row, row);
    d->rows.push_back(Entry{});
    endInsertRows();
    d->current = row;
    d->resetBuffer(true);
    d->state = State::Insert;
    emit currentRowChanged(row);
    emit stateChanged();
    if (oldPending != d->pendingCount())
        emit pendingChanged();
    emit rowAppended();
}

void BatchDataSet::post() {
    if (!d->editing())
        return;
    const int oldPending = d->pendingCount();
    Entry& e = d->rows[size_t(d->current)];
    // An appended row is posted even with nothing typed, so it still becomes an insert, and its
    // new pending row is marked as one. Typed columns are merged over those posted before, so
    // posting A and later B on a row keeps both unless B repeats a column.
    if (d->buffer.any() || d->appending) {
        if (!e.pending) {
            e.pending = std::make_unique<BatchPendingRow>(d->columnCount(), d->appending);
            ++d->pendingEntries;
        }
        for (int c = 0; c < d->columnCount(); ++c)
            if (d->buffer.has(c))
                e.pending->put(c, d->buffer.values[c]);
    }
    d->resetBuffer(false);
    d->state = State::Browse;
    emit stateChanged();
    if (oldPending != d->pendingCount())
        emit pendingChanged();
}

void BatchDataSet::cancel() {
    // Only the unposted buffer goes; values posted earlier stay pending.
    if (!d->editing())
        return;
    const int oldPending = d->pendingCount();
    // The appended row is removed and the cursor keeps its index or falls to the new last row, -1
    // when no row is left.
    if (d->appending) {
        const int row = d->current;
        d->resetBuffer(false);
        d->state = State::Browse;
        beginRemoveRows(QModelIndex(), row, row);
        d->rows.erase(d->rows.begin() + row);
        endRemoveRows();
        d->current = std::min(row, int(d->rows.size()) - 1);
        emit currentRowChanged(d->current);
    } else {
        const BatchPendingRow dropped = d->buffer;
        d->resetBuffer(false);
        d->state = State::Browse;
        // Each cell that held a buffered value is announced so views show the earlier value again.
        for (int c = 0; c < d->columnCount(); ++c)
            if (dropped.has(c)) {
                const QModelIndex cell = index(d->current, c);
                emit dataChanged(cell, cell);
            }
    }
    emit stateChanged();
    if (oldPending != d->pendingCount())
        emit pendingChanged();
}

void BatchDataSet::deleteCurrent() {
    requireOpen(d->open);
    if (d->state == State::Insert) {
        // Deleting a row that is being added just drops it.
        cancel();
        return;
    }
    // With no rows this throws; otherwise the edit is posted first so it leaves with the row.
    if (d->rows.empty() || d->current < 0)
        throw DbError(QStringLiteral("没有可删除的记录"));
    post();
    const int oldPending = d->pendingCount();
    const int row = d->current;
    Entry entry = std::move(d->rows[size_t(row)]);
    beginRemoveRows(QModelIndex(), row, row);
    d->rows.erase(d->rows.begin() + row);
    endRemoveRows();
    // A row never written just disappears, taking its pending count with it; a read row joins
    // deleted with its index.
    if (entry.pending)
        --d->pendingEntries;
    if (entry.stored.isValid()) {
        // Its edits no longer matter; the delete is checked against the values as read.
        entry.pending.reset();
        d->deleted.push_back(DeletedEntry{std::move(entry), row});
    }
    // The cursor keeps the same index, now the next row, or moves to the new last row.
    d->current = std::min(row, int(d->rows.size()) - 1);
    emit currentRowChanged(d->current);
    if (oldPending != d->pendingCount())
        emit pendingChanged();
}

// --- pending changes -----------------------------------------------------------------------------

bool BatchDataSet::hasPendingChanges() const {
    return d->pendingCount() > 0;
}

int BatchDataSet::pendingCount() const {
    return d->pendingCount();
}

BatchDataSet::RowStatus BatchDataSet::rowStatus(int row) const {
    if (row < 0 || row >= int(d->rows.size()))
        return RowStatus::Unchanged;
    const Entry& e = d->rows[size_t(row)];
    // Any row without a stored row reads Inserted, including one still being appended; a read row
    // is Modified when posted or typed values exist.
    if (!e.stored.isValid())
        return RowStatus::Inserted;
    if ((e.pending && e.pending->any()) || (d->editing() && row == d->current && d->buffer.any()))
        return RowStatus::Modified;
    return RowStatus::Unchanged;
}

void BatchDataSet::applyBatch() {
    requireOpen(d->open);
    // The current edit is posted first so it joins the batch; with nothing pending this returns
    // before the table name is checked.
    post();
    if (d->pendingCount() == 0)
        return;
    if (d->table.isEmpty())
        throw DbError(QStringLiteral("数据集没有指定保存的表"));
    // The key index may be -1; that is checked inside the transaction.
    const int key = columnIndex(d->key);
    BatchWriter writer(d->connection, d->table, d->columns, key);

    // Rows written, with the row the database now holds; applied only after the commit.
    std::vector<std::pair<int, BatchRow>> written;
    // Rows numbered in this batch, with what their pending row held there before.
    struct Numbered {
        int row;
        bool wasSet;
        QVariant was;
    };
    std::vector<Numbered> numbered;
    const int numberColumn = d->numberColumn.isEmpty() ? -1 : columnIndex(d->numberColumn);
    // A row needs a number when numbering is on, the row has pending changes or is an insert, and
    // its number column reads as empty text, which a null value also does.
    const auto needsNumber = [&](int r) {
        const Entry& e = d->rows[size_t(r)];
        return numberColumn >= 0 && e.pending && (e.pending->inserted || e.pending->any()) &&
               d->valueAt(r, numberColumn).toString().isEmpty();
    };
    QList<BatchChange> changes;
    try {
        // The guard rolls back unless commit is reached, so every throw below undoes the whole
        // batch.
        Transaction transaction(d->connection);
        if (key < 0 && (!d->deleted.empty() || d->pendingEntries > 0))
            throw DbError(QStringLiteral("数据集没有关键字段 %1").arg(d->key));
        if (!d->numberColumn.isEmpty() && numberColumn < 0)
            throw DbError(QStringLiteral("字段 %1 不存在").arg(d->numberColumn));
        // The numbers of the batch, drawn at once inside its transaction.
        QVariantList numbers;
        // All numbers are drawn in one call for the counted rows, and fewer than asked for throws.
        // Example: three new rows with empty numbers draw one list of three, handed out in row
        // order.
        if (numberColumn >= 0) {
            int count = 0;
            for (int r = 0; r < int(d->rows.size()); ++r)
                count += needsNumber(r) ? 1 : 0;
            if (count > 0)
                numbers = d->drawNumbers(count);
            if (numbers.size() < count)
                throw DbError(QStringLiteral("未能取得 %1 个编号").arg(count));
        }
        // Deletions go first, each matched against the row as read.
        for (const DeletedEntry& gone : d->deleted) {
            writer.remove(gone.entry.stored);
            d->tellWatchers(BatchChange::Kind::Deleted, &gone.entry.stored, nullptr, changes);
        }
        for (int r = 0; r < int(d->rows.size()); ++r) {
            const Entry& e = d->rows[size_t(r)];
            // Rows with nothing posted, or a read row whose pending set is empty, are skipped.
            if (!e.pending || (!e.pending->inserted && !e.pending->any()))
                continue;
            if (needsNumber(r)) {
                // The k-th numbered row takes numbers[k]; what its pending row held there is kept
                // so a failure can put it back.
                const QVariant number =
                    d->columns[size_t(numberColumn)].normalize(numbers[qsizetype(numbered.size())]);
                numbered.push_back({r, e.pending->has(numberColumn), e.pending->values[numberColumn]});
                e.pending->put(numberColumn, number);
            }
            QVariant newKey;
            // An insert returns its new key; an update keeps the stored key unless the posted
            // values changed it.
            if (e.pending->inserted) {
                newKey = writer.insert(*e.pending);
            } else {
                writer.update(e.stored, *e.pending);
                newKey = e.pending->has(key) ? e.pending->values[key]
                                             : d->columns[size_t(key)].decode(e.stored, key);
            }
            // The row read back waits here and becomes the stored row only after the commit.
            written.emplace_back(
                r, writer.readBack(newKey, e.stored.isValid() ? &e.stored : nullptr, *e.pending));
            d->tellWatchers(e.pending->inserted ? BatchChange::Kind::Inserted : BatchChange::Kind::Modified,
                            e.stored.isValid() ? &e.stored : nullptr, &written.back().second, changes);
        }
        // Batch watchers get all changes in one list, still inside the transaction and before the
        // commit.
        if (!changes.isEmpty())
            for (const BatchWatcher& w : d->batchWatchers)
                w(d->connection, changes);
        transaction.commit();
    } catch (...) {
        // The guard rolled back: the numbers went back with the counter, so the rows are
        // unnumbered again.
        for (const Numbered& n : numbered) {
            // Only the number column is restored; every other pending change and deletion stays,
            // so the batch can be sent again.
            BatchPendingRow& p = *d->rows[size_t(n.row)].pending;
            p.values[numberColumn] = n.was;
            p.set.setBit(numberColumn, n.wasSet);
            const QModelIndex cell = index(n.row, numberColumn);
            emit dataChanged(cell, cell);
        }
        throw;
    }

    // After the commit the deletions are forgotten, written rows take their read-back values and
    // every pending set is dropped.
    d->deleted.clear();
    for (auto& [row, stored] : written)
        d->rows[size_t(row)].stored = std::move(stored);
    for (Entry& e : d->rows)
        e.pending.reset();
    d->pendingEntries = 0;
    for (const auto& w : written)
        emit dataChanged(index(w.first, 0), index(w.first, d->columnCount() - 1));
    // Sent without comparing, since the count fell from above zero to zero.
    emit pendingChanged();
    emit batchSent();
}

void BatchDataSet::setNumbering(const QString& column, std::function<QVariant()> draw) {
    d->numberColumn = column;
    // A one-at-a-time drawer is wrapped so that a batch calls it count times in a row.
    d->drawNumbers = [draw = std::move(draw)](int count) {
        QVariantList numbers;
        for (int i = 0; i < count; ++i)
            numbers << draw();
        return numbers;
    };
}

void BatchDataSet::setNumbering(const QString& column, std::function<QVariantList(int count)> draw) {
    d->numberColumn = column;
    // The drawer gets the count and must return at least that many values, or applyBatch throws.
    d->drawNumbers = std::move(draw);
}

void BatchDataSet::addChangeWatcher(ChangeWatcher watcher) {
    d->watchers.push_back(std::move(watcher));
}

void BatchDataSet::addBatchWatcher(BatchWatcher watcher) {
    d->batchWatchers.push_back(std::move(watcher));
}

void BatchDataSet::cancelBatch() {
    requireOpen(d->open);
    // An unposted edit is dropped first; if nothing is pending then, nothing else changes.
    cancel();
    if (d->pendingCount() == 0)
        return;
    // Appended rows stand after every row that was read; they go first, then the deleted rows come
    // back in the reverse order of their deletion, each where it stood.
    int firstNew = int(d->rows.size());
    // Scanning back from the end stops at the last row that was read.
    while (firstNew > 0 && !d->rows[size_t(firstNew - 1)].stored.isValid())
        --firstNew;
    if (firstNew < int(d->rows.size())) {
        beginRemoveRows(QModelIndex(), firstNew, int(d->rows.size()) - 1);
        d->rows.erase(d->rows.begin() + firstNew, d->rows.end());
        endRemoveRows();
    }
    for (auto it = d->deleted.rbegin(); it != d->deleted.rend(); ++it) {
        // The index is clamped to the row count. Example: rows A B C D; deleting B (index 1) then
        // C (also index 1) keeps B at 1 and C at 1. In reverse C goes to 1, giving A C D, then B
        // to 1, giving A B C D.
        const int at = std::min(it->index, int(d->rows.size()));
        beginInsertRows(QModelIndex(), at, at);
        d->rows.insert(d->rows.begin() + at, std::move(it->entry));
        endInsertRows();
    }
    d->deleted.clear();
    // Posted changes on read rows are dropped and their rows repainted.
    for (int r = 0; r < int(d->rows.size()); ++r) {
        Entry& e = d->rows[size_t(r)];
        if (!e.pending)
            continue;
        e.pending.reset();
        emit dataChanged(index(r, 0), index(r, d->columnCount() - 1));
    }
    d->pendingEntries = 0;
    // The cursor is clamped into the rows, or -1 when none remain.
    if (d->current >= int(d->rows.size()))
        d->current = int(d->rows.size()) - 1;
    if (d->current < 0 && !d->rows.empty())
        d->current = 0;
    // Rows came and went: the row under the cursor may be another one even where its number is not.
    emit currentRowChanged(d->current);
    emit pendingChanged();
}

// --- the item model ------------------------------------------------------------------------------

int BatchDataSet::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(d->rows.size());
}

int BatchDataSet::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : d->columnCount();
}

QVariant BatchDataSet::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    const bool boolean = columnKind(column) == ColumnKind::Boolean;
    switch (role) {
    case Qt::DisplayRole:
        // A yes/no column shows its tick only.
        return boolean ? QVariant() : QVariant(displayTextAt(row, column));
    case Qt::EditRole:
        return d->valueAt(row, column);
    case Qt::CheckStateRole:
        if (boolean)
            return d->valueAt(row, column).toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        // The row mark gives a pair, background first and tooltip second; it is called once for
        // each of the two roles.
        return d->rowMark ? d->rowMark(*this, row).first : QVariant();
    case Qt::ToolTipRole:
        return d->rowMark ? QVariant(d->rowMark(*this, row).second) : QVariant();
    default:
        return {};
    }
}

QVariant BatchDataSet::headerData(int section, Qt::Orientation orientation, int role) const {
    // Horizontal headers show column names; every other request goes to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < d->columnCount())
        return d->columns[size_t(section)].name;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags BatchDataSet::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No editing in the cells: the detail editors write through setValue.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
