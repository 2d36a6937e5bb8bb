/*
 * Builds and runs the SQL for each pending row of a batch. A delete or update carries a WHERE
 * clause that repeats the row's read values, an insert names only the columns the row sets, and a
 * select reads the written row back. Every statement text goes through statement(), which prepares
 * it once and keeps the query for the writer's whole life, so a long batch reuses a few prepared
 * statements. run() binds values by position, executes, and turns a failed execution or an
 * unexpected affected-row count into a DbError. Values pass through bindable() first, so dates,
 * yes/no and money reach the driver in the dialect's form.
 */
#include "BatchWriter.h"

#include "BatchColumn.h"
#include "BatchPendingRow.h"
#include "BatchRow.h"
#include "DatabaseConnection.h"
#include "DbError.h"
#include "FailureReason.h"
#include "SqlDialect.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// m_columns is held by reference, so the column vector must outlive the writer. A negative
// keyColumn means no key: insert then returns a null key, and readBack keeps what was written.
BatchWriter::BatchWriter(DatabaseConnection& connection, const QString& table,
                         const std::vector<BatchColumn>& columns, int keyColumn)
    : m_connection(connection), m_table(table), m_columns(columns), m_key(keyColumn) {}

QString BatchWriter::conflictMessage() {
    return FailureReason::text(FailureKind::Conflict);
}

QString BatchWriter::columnSql(int column) const {
    // Filled for all columns on the first call and then indexed by column number; the vector is
    // mutable so this const method can cache it.
    if (m_columnSql.empty()) {
        // The name exactly as the driver reported it, quoted the driver's way (which also holds on an
        // ODBC source whose server is not the one the dialect expects).
        const QSqlDatabase db = m_connection.database();
        for (const BatchColumn& c : m_columns)
            m_columnSql.push_back(db.driver()->escapeIdentifier(c.name, QSqlDriver::FieldName));
    }
    return m_columnSql[size_t(column)];
}

QVariant BatchWriter::bindable(int column, const QVariant& kept) const {
    const BatchColumn& c = m_columns[size_t(column)];
    const SqlDialect& dialect = m_connection.dialect();
    // A null becomes a typed null so the driver knows what to bind: a date gets the dialect's form
    // of a null QDate, any other column a null of its own type, or of QString when the type is
    // unknown.
    if (kept.isNull()) {
        if (c.kind == BatchColumn::Kind::Date)
            return dialect.dateValue(QDate());
        return QVariant(c.type.isValid() ? c.type : QMetaType(QMetaType::QString));
    }
    switch (c.kind) {
    case BatchColumn::Kind::Date:
        return dialect.dateValue(kept.toDate());
    case BatchColumn::Kind::Boolean:
        return dialect.boolValue(kept.toBool());
    // Money is bound as a double; the four-place rounding in appendStoredCheck recovers the exact
    // amount when comparing.
    case BatchColumn::Kind::Money:
        return QVariant(kept.toDouble());
    default:
        return kept;
    }
}

// Appends one condition per comparable column, joined with AND, and appends the binds in the order
// of their marks, after any binds already in the list. Example: Name "Li", Amount 12.5 and a null
// date Due give: Name = ? AND ROUND(Amount, 4) = CAST(? AS DECIMAL(19,4)) AND Due IS NULL, with
// the binds "Li" and 12.5.
void BatchWriter::appendStoredCheck(QString& sql, QVariantList& binds, const BatchRow& stored) const {
    sql += QStringLiteral(" WHERE ");
    bool first = true;
    for (int c = 0; c < int(m_columns.size()); ++c) {
        const BatchColumn& column = m_columns[size_t(c)];
        // Long free-form values (memo, binary) are not comparable on every engine; the key and the
        // typed columns decide.
        if (column.kind == BatchColumn::Kind::Other && c != m_key)
            continue;
        if (!first)
            sql += QStringLiteral(" AND ");
        first = false;
        // Null-safe on every engine: a null read is checked with IS NULL, anything else with "=".
        if (stored.isNull(c)) {
            sql += columnSql(c) + QStringLiteral(" IS NULL");
        } else if (column.kind == BatchColumn::Kind::Money) {
            // Money travels as a binary fraction; rounded back to four places it is the stored amount.
            // The column is rounded too: an amount with more places (written by another tool) was
            // read as its four-place value and must still match it.
            sql +=
                QStringLiteral("ROUND(") + columnSql(c) + QStringLiteral(", 4) = CAST(? AS DECIMAL(19,4))");
            binds.append(bindable(c, column.decode(stored, c)));
        } else {
            sql += columnSql(c) + QStringLiteral(" = ?");
            binds.append(bindable(c, column.decode(stored, c)));
        }
    }
}

QSqlQuery& BatchWriter::statement(const QString& sql) {
    // Keyed by the exact SQL text; m_statements owns the queries and m_prepared only points into
    // it. When prepare fails, the query stays owned but is not registered, so the same text is
    // prepared again on its next use.
    if (QSqlQuery* known = m_prepared.value(sql))
        return *known;
    m_statements.push_back(std::make_unique<QSqlQuery>(m_connection.database()));
    QSqlQuery& query = *m_statements.back();
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError::fromSqlError(query.lastError(), sql);
    m_prepared.insert(sql, &query);
    return query;
}

QSqlQuery& BatchWriter::run(const QString& sql, const QVariantList& binds, int expectAffected) {
    QSqlQuery& query = statement(sql);
    for (int i = 0; i < binds.size(); ++i)
        query.bindValue(i, binds[i]);
    if (!query.exec())
        throw DbError::fromSqlError(query.lastError(), sql);
    // A negative expectAffected skips the count check. remove and update pass 1, so a row that was
    // changed or deleted elsewhere (0 rows matched) is refused as a conflict, and so are 2
    // matching rows; the detail gives both counts and the SQL.
    if (expectAffected >= 0 && query.numRowsAffected() != expectAffected)
        throw DbError(conflictMessage(), FailureKind::Conflict,
                      QStringLiteral("%1 rows changed, %2 expected: %3")
                          .arg(query.numRowsAffected())
                          .arg(expectAffected)
                          .arg(sql));
    return query;
}

void BatchWriter::remove(const BatchRow& stored) {
    QString sql = QStringLiteral("DELETE FROM ") + m_table;
    QVariantList binds;
    appendStoredCheck(sql, binds, stored);
    run(sql, binds, 1);
}

// SET lists only the columns the pending row has set, in column order, and the check's binds
// follow the SET binds, matching the order of the marks.
void BatchWriter::update(const BatchRow& stored, const BatchPendingRow& changes) {
    QString sql = QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ");
    QVariantList binds;
    bool first = true;
    for (int c = 0; c < int(m_columns.size()); ++c) {
        if (!changes.has(c))
            continue;
        if (!first)
            sql += QStringLiteral(", ");
        first = false;
        sql += columnSql(c) + QStringLiteral(" = ?");
        binds.append(bindable(c, changes.values[c]));
    }
    // A pending row that sets nothing issues no statement at all.
    if (first)
        return;
    appendStoredCheck(sql, binds, stored);
    run(sql, binds, 1);
}

// The binds are built on every call, but the statement text is cached by the bitset of set
// columns, so rows that set the same columns share both the text and its prepared statement.
QVariant BatchWriter::insert(const BatchPendingRow& values) {
    QVariantList binds;
    binds.reserve(values.set.count(true));
    for (int c = 0; c < int(m_columns.size()); ++c)
        if (values.has(c))
            binds.append(bindable(c, values.values[c]));
    // The rows of a batch set a few column sets: the text of each is made once.
    QString& sql = m_insertSql[values.set];
    if (sql.isEmpty()) {
        QString names;
        QString marks;
        for (int c = 0; c < int(m_columns.size()); ++c) {
            if (!values.has(c))
                continue;
            if (!names.isEmpty()) {
                names += QStringLiteral(", ");
                marks += QStringLiteral(", ");
            }
            names += columnSql(c);
            marks += u'?';
        }
        sql = QStringLiteral("INSERT INTO ") + m_table;
        // A row that sets no column at all is inserted with the table's defaults.
        if (binds.isEmpty())
            sql += QStringLiteral(" DEFAULT VALUES");
        else
            sql += QStringLiteral(" (") + names + QStringLiteral(") VALUES (") + marks + u')';
    }
    run(sql, binds, -1);

    // A row that set its own key returns that value without a query. Without a key column the
    // result is null. Otherwise the dialect's last-insert-id query runs on the same connection,
    // and its text is made once.
    if (m_key >= 0 && values.has(m_key))
        return values.values[m_key];
    if (m_key < 0)
        return {};
    if (m_idSql.isEmpty())
        m_idSql = m_connection.dialect().lastInsertIdSql(m_table, m_columns[size_t(m_key)].name);
    const QString& idSql = m_idSql;
    QSqlQuery& query = statement(idSql);
    if (!query.exec())
        throw DbError::fromSqlError(query.lastError(), idSql);
    if (!query.next())
        throw DbError(QStringLiteral("读取新记录的编号失败: %1").arg(idSql));
    const QVariant key = query.value(0);
    // Releases the result so the prepared statement can run again for the next insert.
    query.finish();
    return key;
}

// expected holds, per column, the pending value, else the value as read, else null for an insert.
// Rows with the key are compared only in the columns the changes set. The first row that matches
// is returned; otherwise the first row read. With no row or no key, the row is built from
// expected.
BatchRow BatchWriter::readBack(const QVariant& key, const BatchRow* stored, const BatchPendingRow& changes) {
    const int n = int(m_columns.size());
    QVariantList expected;
    expected.reserve(n);
    for (int c = 0; c < n; ++c)
        expected.append(changes.has(c) ? changes.values[c]
                                       : (stored ? m_columns[size_t(c)].decode(*stored, c) : QVariant()));

    BatchRow::Builder builder;
    if (m_key >= 0 && !key.isNull()) {
        QString& sql = m_readBackSql;
        if (sql.isEmpty()) {
            sql = QStringLiteral("SELECT ");
            for (int c = 0; c < n; ++c)
                sql += (c ? QStringLiteral(", ") : QString()) + columnSql(c);
            sql += QStringLiteral(" FROM ") + m_table + QStringLiteral(" WHERE ") + columnSql(m_key) +
                   QStringLiteral(" = ?");
        }
        QSqlQuery& query = statement(sql);
        // The key is normalized to the column's form before binding, so it compares like the
        // stored values.
        query.bindValue(0, bindable(m_key, m_columns[size_t(m_key)].normalize(key)));
        if (!query.exec())
            throw DbError::fromSqlError(query.lastError(), sql);
        // A key that is not unique (a dictionary value of several types) picks the row just written.
        BatchRow fallback;
        while (query.next()) {
            builder.start(n);
            for (int c = 0; c < n; ++c)
                m_columns[size_t(c)].encode(builder, query.value(c));
            BatchRow row = builder.finish();
            bool same = true;
            // Example: key 7 finds two rows and the changes set Name to "Li"; the row whose Name
            // decodes to "Li" is returned, and if neither does, the first one read.
            for (int c = 0; c < n && same; ++c)
                if (changes.has(c) && m_columns[size_t(c)].decode(row, c) != expected[c])
                    same = false;
            if (same) {
                query.finish();
                return row;
            }
            if (!fallback.isValid())
                fallback = std::move(row);
        }
        query.finish();
        if (fallback.isValid())
            return fallback;
    }
    // Nothing to read back by: keep what was written.
    builder.start(n);
    for (int c = 0; c < n; ++c) {
        QVariant v = expected[c];
        // A key drawn by insert replaces the expected value, which for a new row is null.
        if (c == m_key && !key.isNull())
            v = key;
        m_columns[size_t(c)].encodeKept(builder, v);
    }
    return builder.finish();
}
