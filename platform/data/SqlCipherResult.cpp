/*
 * Implements QSqlResult over one SQLCipher prepared statement. prepare compiles exactly one
 * statement and derives each column's Kind and Qt type from its declared type. exec resets, binds
 * boundValues and takes the first step, which leaves a row pending. Fetches then walk the
 * statement forward or, for a scrollable result, fill a flat row-major cache that fetch and data
 * index. Each result registers in its driver's m_results and reads the connection handle through
 * the driver. Values are converted by column Kind and fall back to text when the stored data does
 * not match.
 */
#include "SqlCipherResult.h"

#include "SqlCipherDriver.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlField>

#include <sqlcipher/sqlite3.h>

#include <limits>

namespace {

// The number(s) in a declared type such as "VARCHAR(20)" or "DECIMAL(19,4)".
void sizesOf(const QByteArray& declared, int* first, int* second) {
    // Missing or unparsable numbers leave the outputs untouched so the callers' -1 stands:
    // "DECIMAL(19,4)" sets 19 and 4, "VARCHAR(20)" sets 20, "VARCHAR(MAX)" neither.
    const qsizetype open = declared.indexOf('(');
    const qsizetype close = declared.indexOf(')', open);
    if (open < 0 || close < 0)
        return;
    const QList<QByteArray> parts = declared.mid(open + 1, close - open - 1).split(',');
    bool ok = false;
    const int a = parts.value(0).trimmed().toInt(&ok);
    if (ok && first)
        *first = a;
    if (parts.size() > 1) {
        const int b = parts.value(1).trimmed().toInt(&ok);
        if (ok && second)
            *second = b;
    }
}

// Declared kinds map to fixed Qt types; Dynamic uses the storage class of an actual value, and
// SQLITE_NULL (passed from prepare before any row) or TEXT give QString. Integer reports Int
// though columnValue can hand out qlonglong for values beyond 32 bits.
QMetaType metaTypeOf(SqlCipherResult::Kind kind, int dynamicType) {
    switch (kind) {
    case SqlCipherResult::Kind::Integer:
        return QMetaType(QMetaType::Int);
    case SqlCipherResult::Kind::Real:
        return QMetaType(QMetaType::Double);
    case SqlCipherResult::Kind::Text:
        return QMetaType(QMetaType::QString);
    case SqlCipherResult::Kind::Date:
        return QMetaType(QMetaType::QDate);
    case SqlCipherResult::Kind::Boolean:
        return QMetaType(QMetaType::Bool);
    case SqlCipherResult::Kind::Blob:
        return QMetaType(QMetaType::QByteArray);
    case SqlCipherResult::Kind::Dynamic:
        break;
    }
    switch (dynamicType) {
    case SQLITE_INTEGER:
        return QMetaType(QMetaType::LongLong);
    case SQLITE_FLOAT:
        return QMetaType(QMetaType::Double);
    case SQLITE_BLOB:
        return QMetaType(QMetaType::QByteArray);
    default:
        return QMetaType(QMetaType::QString);
    }
}

// "yyyy-MM-dd" without going through the general date parser (date columns are read a lot).
QDate isoDate(const unsigned char* s, int n) {
    // Only exactly ten bytes with dashes at 4 and 7 pass; a value with a time part is 19 bytes and
    // falls back to text. QDate leaves impossible days such as month 13 invalid.
    if (n != 10 || s[4] != '-' || s[7] != '-')
        return QDate();
    // Returns -1 on any non-digit, which the check below turns into an invalid date.
    auto digits = [s](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            if (s[i] < '0' || s[i] > '9')
                return -1;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    const int y = digits(0, 4);
    const int m = digits(5, 2);
    const int d = digits(8, 2);
    if (y < 0 || m < 0 || d < 0)
        return QDate();
    return QDate(y, m, d);
}

} // namespace

// QSqlResult is built from a const driver, but registering changes the driver's m_results, hence
// the cast.
SqlCipherResult::SqlCipherResult(const SqlCipherDriver* driver)
    : QSqlResult(driver), m_driver(const_cast<SqlCipherDriver*>(driver)) {
    m_driver->m_results.append(this);
}

// Frees the statement first, then leaves the driver's list when the driver is still set.
SqlCipherResult::~SqlCipherResult() {
    finalize();
    if (m_driver)
        m_driver->m_results.removeOne(this);
}

sqlite3* SqlCipherResult::connection() const {
    return m_driver ? m_driver->connectionHandle() : nullptr;
}

// Rules run in order and the first match wins: "BOOLEAN" is Boolean before the INT test, "BIGINT"
// and even "POINT" are Integer, "DATETIME" and "TIMESTAMP" are Date. Only Text gets a length, and
// only Real gets length and precision.
SqlCipherResult::Kind SqlCipherResult::kindOf(const QByteArray& declaredType, int* length, int* precision) {
    const QByteArray t = declaredType.trimmed().toUpper();
    if (length)
        *length = -1;
    if (precision)
        *precision = -1;
    if (t.isEmpty())
        return Kind::Dynamic;
    if (t.startsWith("BOOL") || t == "BIT")
        return Kind::Boolean;
    if (t.contains("INT"))
        return Kind::Integer;
    if (t.startsWith("DATE") || t.startsWith("TIME"))
        return Kind::Date;
    if (t.contains("CHAR") || t.contains("TEXT") || t.contains("CLOB")) {
        sizesOf(t, length, nullptr);
        return Kind::Text;
    }
    if (t.contains("BLOB"))
        return Kind::Blob;
    if (t.startsWith("DEC") || t.startsWith("NUM") || t.contains("MONEY") || t.contains("REAL") ||
        t.contains("FLOA") || t.contains("DOUB")) {
        sizesOf(t, length, precision);
        return Kind::Real;
    }
    return Kind::Dynamic;
}

// Also marks the result exhausted, so step returns false until a new first step.
void SqlCipherResult::finalize() {
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    m_rowPending = false;
    m_done = true;
}

// Drops cached rows and the outcome of the last run but keeps statement, record and kinds, so exec
// can run again; caching follows the forward-only flag at this moment.
void SqlCipherResult::clearResult() {
    m_cache.clear();
    m_cachedRows = 0;
    m_cacheBase = 0;
    m_rowPending = false;
    m_done = true;
    m_useCache = !isForwardOnly();
    m_rowsAffected = -1;
    m_hasInsertId = false;
    setAt(QSql::BeforeFirstRow);
    setSelect(false);
    setActive(false);
}

void SqlCipherResult::setError(const QString& text, int code) {
    sqlite3* db = connection();
    const QString engine =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    setLastError(QSqlError(text, engine, QSqlError::StatementError, QString::number(code)));
}

bool SqlCipherResult::reset(const QString& query) {
    if (!prepare(query))
        return false;
    return exec();
}

bool SqlCipherResult::prepare(const QString& query) {
    // Everything of a previous statement goes first, so a failed prepare leaves an inactive result
    // with no statement.
    finalize();
    clearResult();
    m_record = QSqlRecord();
    m_kinds.clear();
    m_types.clear();
    m_columns = 0;
    sqlite3* db = connection();
    if (!db) {
        setLastError(QSqlError(QStringLiteral("数据库没有打开"), QString(), QSqlError::ConnectionError));
        return false;
    }
    const char16_t* tail = nullptr;
    // The length is in bytes; tail points just past the compiled statement.
    const int rc = sqlite3_prepare16_v2(db, query.utf16(), int(query.size() * sizeof(char16_t)), &m_stmt,
                                        reinterpret_cast<const void**>(&tail));
    if (rc != SQLITE_OK) {
        setError(QStringLiteral("语句无法执行"), rc);
        finalize();
        return false;
    }
    // More than one statement would silently run only the first.
    if (tail) {
        const QString rest = QString::fromUtf16(tail).trimmed();
        if (!rest.isEmpty() && rest != QStringLiteral(";")) {
            setLastError(QSqlError(QStringLiteral("语句无法执行"), QStringLiteral("一次只能执行一条语句"),
                                   QSqlError::StatementError));
            finalize();
            return false;
        }
    }
    // m_stmt is null for input of only whitespace or comments, giving zero columns.
    m_columns = m_stmt ? sqlite3_column_count(m_stmt) : 0;
    m_kinds.resize(m_columns);
    m_types.resize(m_columns);
    for (int i = 0; i < m_columns; ++i) {
        int length = -1;
        int precision = -1;
        // Expression columns have no declared type, so the empty text makes them Dynamic.
        const char* declared = sqlite3_column_decltype(m_stmt, i);
        m_kinds[i] = kindOf(QByteArray(declared ? declared : ""), &length, &precision);
        // Dynamic columns count as QString until firstStep sees a row.
        m_types[i] = metaTypeOf(m_kinds[i], SQLITE_NULL);
        QSqlField field(QString::fromUtf8(sqlite3_column_name(m_stmt, i)), m_types[i]);
        if (const char* table = sqlite3_column_table_name(m_stmt, i))
            field.setTableName(QString::fromUtf8(table));
        field.setLength(length);
        field.setPrecision(precision);
        // sqlType carries the Kind as an int, not a SQLite type code.
        field.setSqlType(int(m_kinds[i]));
        m_record.append(field);
    }
    return true;
}

// Positional binding only: boundValues go in order to parameters 1..n and the counts must match,
// so two "?" with three values fail before anything is bound.
bool SqlCipherResult::bindAll() {
    const QVariantList values = boundValues();
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (int(values.size()) != expected) {
        setLastError(
            QSqlError(QStringLiteral("参数个数不符"),
                      QStringLiteral("语句需要 %1 个参数，给了 %2 个").arg(expected).arg(values.size()),
                      QSqlError::StatementError));
        return false;
    }
    for (int i = 0; i < expected; ++i) {
        const QVariant& v = values.at(i);
        const int index = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, index);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(m_stmt, index, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                // Every integer type widens to 64 bits.
                rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                rc = sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate: {
                // Dates live in the file as "yyyy-MM-dd" texts, so they compare and sort as dates.
                // ISO text is the same for four-digit years and much cheaper than a format.
                const QDate d = v.toDate();
                const QByteArray text =
                    (d.year() >= 1000 && d.year() <= 9999 ? d.toString(Qt::ISODate)
                                                          : d.toString(QStringLiteral("yyyy-MM-dd")))
                        .toUtf8();
                rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime: {
                // Second precision, no time zone: milliseconds are dropped.
                const QByteArray text =
                    v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
                rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            // Anything else binds as its QString form in UTF-16.
            default: {
                const QString text = v.toString();
                rc = sqlite3_bind_text16(m_stmt, index, text.utf16(), int(text.size() * sizeof(char16_t)),
                                         SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            setError(QStringLiteral("参数无法绑定"), rc);
            return false;
        }
    }
    return true;
}

bool SqlCipherResult::exec() {
    if (!m_stmt) {
        setLastError(QSqlError(QStringLiteral("语句没有准备"), QString(), QSqlError::StatementError));
        return false;
    }
    // Reset and clear let one prepared statement run again with new values.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    clearResult();
    if (!bindAll())
        return false;
    return firstStep();
}

bool SqlCipherResult::firstStep() {
    sqlite3* db = connection();
    int rc = sqlite3_step(m_stmt);
    // Only writing statements outside an explicit transaction get the retry below.
    if (rc == SQLITE_BUSY && sqlite3_get_autocommit(db) && !sqlite3_stmt_readonly(m_stmt)) {
        // Two writers outside a transaction can each hold what the other waits for; SQLite then
        // answers "busy" at once instead of waiting. Our statement has let go of its locks, so the
        // other writer finishes and we try again, within the busy time-out.
        QElapsedTimer waited;
        waited.start();
        // Retries every 10 ms until the driver's busy time-out passes; a 5000 ms time-out allows
        // about 500 tries.
        while (rc == SQLITE_BUSY && waited.elapsed() < m_driver->busyTimeout()) {
            sqlite3_reset(m_stmt);
            sqlite3_sleep(10);
            rc = sqlite3_step(m_stmt);
        }
    }
    if (rc == SQLITE_ROW) {
        // The first row stays in the statement as pending, so fetchNext or fetch take it without
        // stepping again.
        m_rowPending = true;
        m_done = false;
        // Expression columns take their type from the first row.
        for (int i = 0; i < m_columns; ++i)
            if (m_kinds[i] == Kind::Dynamic) {
                m_types[i] = metaTypeOf(Kind::Dynamic, sqlite3_column_type(m_stmt, i));
                QSqlField field = m_record.field(i);
                field.setMetaType(m_types[i]);
                m_record.replace(i, field);
            }
    } else if (rc == SQLITE_DONE) {
        m_done = true;
        // Only statements without columns record changes and rowid; an empty SELECT leaves them at
        // -1 and unset.
        if (m_columns == 0) {
            m_rowsAffected = sqlite3_changes(db);
            m_lastInsertId = sqlite3_last_insert_rowid(db);
            m_hasInsertId = true;
        }
        // Release the statement's locks at once.
        sqlite3_reset(m_stmt);
    } else {
        setError(QStringLiteral("语句执行失败"), rc);
        sqlite3_reset(m_stmt);
        return false;
    }
    // An empty SELECT is still a select, so later fetches just return false.
    setSelect(m_columns > 0);
    setActive(true);
    return true;
}

// At the end or on an error the result is marked done and the statement reset, which releases its
// read lock; an error goes to lastError.
bool SqlCipherResult::step() {
    if (m_done || !m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    m_done = true;
    if (rc != SQLITE_DONE)
        setError(QStringLiteral("读取记录失败"), rc);
    sqlite3_reset(m_stmt);
    return false;
}

// Valid only while the statement sits on a row. NULL becomes a null QVariant of the column's type,
// so the type still shows.
QVariant SqlCipherResult::columnValue(int i) const {
    const int type = sqlite3_column_type(m_stmt, i);
    if (type == SQLITE_NULL)
        return QVariant(m_types[i]);
    switch (m_kinds[i]) {
    case Kind::Text:
        break;
    case Kind::Integer:
        // Values that fit int come back as int, larger ones as qlonglong.
        if (type == SQLITE_INTEGER) {
            const qint64 v = sqlite3_column_int64(m_stmt, i);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return QVariant(int(v));
            return QVariant(qlonglong(v));
        }
        break;
    case Kind::Real:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(m_stmt, i));
        break;
    case Kind::Boolean:
        // A REAL is read as int64, so 0.5 becomes 0 and thus false.
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return QVariant(sqlite3_column_int64(m_stmt, i) != 0);
        break;
    case Kind::Date:
        // Only valid yyyy-MM-dd text becomes a QDate; any other text falls to the text return
        // below.
        if (type == SQLITE_TEXT) {
            const unsigned char* text = sqlite3_column_text(m_stmt, i);
            const QDate date = isoDate(text, sqlite3_column_bytes(m_stmt, i));
            if (date.isValid())
                return QVariant(date);
        }
        break;
    case Kind::Blob:
        if (type == SQLITE_BLOB)
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, i)),
                                       sqlite3_column_bytes(m_stmt, i)));
        break;
    case Kind::Dynamic:
        if (type == SQLITE_INTEGER)
            return QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
        if (type == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(m_stmt, i));
        if (type == SQLITE_BLOB)
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, i)),
                                       sqlite3_column_bytes(m_stmt, i)));
        break;
    }
    // Text, or a value that does not fit its column's declared kind: hand it out as the text it is.
    const unsigned char* text = sqlite3_column_text(m_stmt, i);
    return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(text), sqlite3_column_bytes(m_stmt, i)));
}

// Appends one row to the flat cache; row r's column c sits at (r − m_cacheBase) × m_columns + c.
void SqlCipherResult::cacheCurrentRow() {
    for (int i = 0; i < m_columns; ++i)
        m_cache.push_back(columnValue(i));
    ++m_cachedRows;
}

bool SqlCipherResult::fetchFirst() {
    return fetch(0);
}

// Scrollable results go through fetch. Forward-only ones take the pending row as position 0, then
// step one row at a time.
bool SqlCipherResult::fetchNext() {
    if (m_useCache)
        return fetch(at() < 0 ? 0 : at() + 1);
    if (at() == QSql::BeforeFirstRow && m_rowPending) {
        m_rowPending = false;
        setAt(0);
        return true;
    }
    // A negative at() here is AfterLastRow, so an exhausted result stays exhausted.
    if (at() < 0 || !step()) {
        setAt(QSql::AfterLastRow);
        return false;
    }
    setAt(at() + 1);
    return true;
}

// Forward-only results accept only the current or the next row. Scrollable ones step and cache
// until row i is held: fetch(5) on an empty cache caches rows 0 to 5, the first from the pending
// row. A row past the end returns false and leaves at() unchanged.
bool SqlCipherResult::fetch(int i) {
    if (i < 0 || !isActive() || !isSelect())
        return false;
    if (!m_useCache) {
        if (i == at())
            return true;
        if (i == at() + 1 || (at() == QSql::BeforeFirstRow && i == 0))
            return fetchNext();
        return false; // a forward-only result cannot go back or jump
    }
    while (m_cachedRows + m_cacheBase <= i) {
        if (m_rowPending) {
            m_rowPending = false;
            cacheCurrentRow();
        } else if (step()) {
            cacheCurrentRow();
        } else {
            return false;
        }
    }
    setAt(i);
    return true;
}

// Forward-only: runs to the end keeping only the newest row, then switches to cache mode with that
// one row at m_cacheBase so data() can read it after the statement is done. From row 2 with rows 3
// and 4 left, row goes 2, 3, 4 and the cache holds row 4.
bool SqlCipherResult::fetchLast() {
    if (!isActive() || !isSelect())
        return false;
    if (!m_useCache) {
        // Keep only the last row: a forward-only result never holds more.
        bool have = m_rowPending || (at() >= 0 && !m_done);
        int row = at() < 0 ? 0 : at();
        m_rowPending = false;
        std::vector<QVariant> last;
        auto keep = [&] {
            last.clear();
            for (int c = 0; c < m_columns; ++c)
                last.push_back(columnValue(c));
        };
        if (have)
            keep();
        while (step()) {
            row = have ? row + 1 : row;
            have = true;
            keep();
        }
        if (!have)
            return false;
        m_cache = std::move(last);
        m_cachedRows = 1;
        m_cacheBase = row;
        m_useCache = true; // data() now reads the kept row
        setAt(row);
        return true;
    }
    // Scrollable: caches every remaining row, then moves to the last cached one.
    while (true) {
        if (m_rowPending) {
            m_rowPending = false;
            cacheCurrentRow();
        } else if (step()) {
            cacheCurrentRow();
        } else {
            break;
        }
    }
    if (m_cachedRows == 0)
        return false;
    setAt(m_cachedRows - 1);
    return true;
}

// In cache mode the index is relative to m_cacheBase, which is nonzero only after a forward-only
// fetchLast; an index outside the cache gives a null QVariant.
QVariant SqlCipherResult::data(int i) {
    if (i < 0 || i >= m_columns || at() < 0)
        return QVariant();
    if (m_useCache) {
        const size_t index = size_t(at() - m_cacheBase) * size_t(m_columns) + size_t(i);
        return index < m_cache.size() ? m_cache[index] : QVariant();
    }
    // Once the statement is done its row is gone, so nothing is read.
    if (m_done)
        return QVariant();
    return columnValue(i);
}

bool SqlCipherResult::isNull(int i) {
    if (i < 0 || i >= m_columns || at() < 0)
        return true;
    if (m_useCache) {
        const size_t index = size_t(at() - m_cacheBase) * size_t(m_columns) + size_t(i);
        return index >= m_cache.size() || m_cache[index].isNull();
    }
    return m_done || sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
}

QSqlRecord SqlCipherResult::record() const {
    return m_record;
}

// Set only by a statement without result columns that ran to completion.
QVariant SqlCipherResult::lastInsertId() const {
    if (!m_hasInsertId)
        return QVariant();
    return QVariant(qlonglong(m_lastInsertId));
}

// The raw statement pointer, null when nothing is prepared; this result still owns it.
QVariant SqlCipherResult::handle() const {
    return QVariant::fromValue(static_cast<void*>(m_stmt));
}

void SqlCipherResult::detachFromResultSet() {
    // finish(): the rows are no longer wanted; free the read lock.
    if (m_stmt)
        sqlite3_reset(m_stmt);
    // Cached rows are kept and stay readable.
    m_rowPending = false;
    m_done = true;
}

// Also toggles caching; clearResult sets m_useCache from the flag again, so the setting fully
// applies from the next exec.
void SqlCipherResult::setForwardOnly(bool forward) {
    QSqlResult::setForwardOnly(forward);
    m_useCache = !forward;
}
