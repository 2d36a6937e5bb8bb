/*
 * Turns engine-neutral requests into the SQL text and bound values that each of three engines
 * (SqlCipher, SQL Server, PostgreSQL) accepts. forEngine hands out one shared, unchangeable
 * dialect per engine, and every other method branches only on that stored engine, so a caller
 * fetches the dialect once and asks it for literals, parameter values, key-counter statements,
 * locks, index statements and expression snippets. Statements are built by string formatting;
 * table and column names go in as given unless the method quotes them itself. An empty result
 * stands for "no statement on this engine".
 */
#include "SqlDialect.h"

#include <QRegularExpression>

#include <QDate>

// The function-local statics are built once on first call (thread-safe since C++11) and live until
// exit, so the returned references never dangle. SqlCipher, and any value outside the named cases,
// falls through to the cipher dialect.
const SqlDialect& SqlDialect::forEngine(SqlEngine engine) {
    static const SqlDialect cipher(SqlEngine::SqlCipher);
    static const SqlDialect server(SqlEngine::SqlServer);
    static const SqlDialect postgres(SqlEngine::PostgreSql);
    switch (engine) {
    case SqlEngine::SqlServer:
        return server;
    case SqlEngine::PostgreSql:
        return postgres;
    case SqlEngine::SqlCipher:
        break;
    }
    return cipher;
}

// PostgreSQL has the boolean keywords; SqlCipher and SQL Server both get the integers 1 and 0.
QString SqlDialect::trueLiteral() const {
    return m_engine == SqlEngine::PostgreSql ? QStringLiteral("true") : QStringLiteral("1");
}

QString SqlDialect::falseLiteral() const {
    return m_engine == SqlEngine::PostgreSql ? QStringLiteral("false") : QStringLiteral("0");
}

// A single left-to-right scan. Quoted spans are copied as they are, each whole run of letters,
// digits and underscores is compared as one word, and any other character is copied. Example on
// SQL Server: "flag=TRUE and name='true'" becomes "flag=1 and name='true'", while "is_true" stays
// because the whole word is compared.
QString SqlDialect::withBooleanLiterals(const QString& sql) const {
    QString out;
    out.reserve(sql.size());
    int i = 0;
    // isLetterOrNumber is Unicode-aware, so a Chinese column name counts as word characters and is
    // never split around a true or false inside it.
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            // Quoted text and quoted names pass unchanged.
            const QChar close = c == u'[' ? QChar(u']') : c;
            // A quote without a closing partner copies the rest of the text unchanged. In 'it''s'
            // the first span ends at the doubled quote and the next span starts right after it, so
            // the whole literal still passes untouched.
            const int end = sql.indexOf(close, i + 1);
            const int stop = end < 0 ? int(sql.size()) : end + 1;
            out += sql.mid(i, stop - i);
            i = stop;
        } else if (isWordChar(c)) {
            int j = i;
            while (j < sql.size() && isWordChar(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i);
            if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                out += trueLiteral();
            else if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                out += falseLiteral();
            else
                out += word;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// SqlCipher gets the integer 0 or 1, matching its literals; the servers get a QVariant of type
// bool.
QVariant SqlDialect::boolValue(bool value) const {
    if (m_engine == SqlEngine::SqlCipher)
        return QVariant(value ? 1 : 0);
    return QVariant(value);
}

// The text is trimmed only for parsing. When parsing fails, for example on a thirtieth of
// February, the original untrimmed text is returned.
QVariant SqlDialect::dateParam(const QString& text) const {
    const QString trimmed = text.trimmed();
    const QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return QVariant(text);
    return dateValue(date);
}

// An invalid date yields a null QVariant typed as QDate, so the column receives NULL. SqlCipher
// keeps dates as "yyyy-MM-dd" text, which compares in date order and is the layout monthOf's
// substr depends on.
QVariant SqlDialect::dateValue(const QDate& date) const {
    if (!date.isValid())
        return QVariant(QMetaType(QMetaType::QDate));
    if (m_engine == SqlEngine::SqlCipher)
        return QVariant(date.toString(QStringLiteral("yyyy-MM-dd")));
    return QVariant(date);
}

// For PostgreSQL the table goes in as a string literal with single quotes doubled, and the key
// column is lower-cased. Example: Orders with the default "ID" gives SELECT
// currval(pg_get_serial_sequence('Orders', 'id')). currval works only after the sequence has been
// advanced in this session.
QString SqlDialect::lastInsertIdSql(const QString& table, const QString& keyColumn) const {
    switch (m_engine) {
    case SqlEngine::SqlServer:
        // The session's last identity; a separate ODBC batch has no scope of its own.
        Q_UNUSED(table);
        return QStringLiteral("SELECT @@IDENTITY");
    case SqlEngine::PostgreSql: {
        // Unquoted names fold to lower case in PostgreSQL, so the key column is stored as "id".
        const QString quotedTable = QString(table).replace(u'\'', QStringLiteral("''"));
        return QStringLiteral("SELECT currval(pg_get_serial_sequence('%1', '%2'))")
            .arg(quotedTable, keyColumn.toLower());
    }
    case SqlEngine::SqlCipher:
        break;
    }
    return QStringLiteral("SELECT last_insert_rowid()");
}

// Each form yields the seven characters "yyyy-MM". On SQL Server, style 23 is yyyy-mm-dd and
// char(7) cuts it after the month.
QString SqlDialect::monthOf(const QString& dateColumn) const {
    switch (m_engine) {
    case SqlEngine::SqlCipher:
        return QStringLiteral("substr(%1, 1, 7)").arg(dateColumn);
    case SqlEngine::PostgreSql:
        return QStringLiteral("to_char(%1, 'YYYY-MM')").arg(dateColumn);
    case SqlEngine::SqlServer:
        return QStringLiteral("CONVERT(char(7), %1, 23)").arg(dateColumn);
    }
    return dateColumn;
}

// SQL Server gets brackets with any ']' doubled; the other engines get double quotes with any '"'
// doubled. Example: Orders becomes "orders" on PostgreSQL and "Orders" on SqlCipher.
QString SqlDialect::quoteIdentifier(const QString& name) const {
    if (m_engine == SqlEngine::SqlServer)
        return u'[' + QString(name).replace(u']', QStringLiteral("]]")) + u']';
    QString folded = name;
    if (m_engine == SqlEngine::PostgreSql) {
        // The schema is written with unquoted names, which PostgreSQL folds to lower case (ASCII only).
        for (QChar& c : folded)
            if (c.unicode() < 128)
                c = c.toLower();
    }
    return u'"' + folded.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// On SQL Server the count only serves as a vehicle: the TABLOCKX and HOLDLOCK hints take an
// exclusive table lock that lasts until the transaction ends. table is inserted as given.
QString SqlDialect::exclusiveLockSql(const QString& table) const {
    switch (m_engine) {
    case SqlEngine::PostgreSql:
        return QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(table);
    case SqlEngine::SqlServer:
        return QStringLiteral("SELECT COUNT(*) FROM %1 WITH (TABLOCKX, HOLDLOCK)").arg(table);
    case SqlEngine::SqlCipher:
        break;
    }
    return QString();
}

namespace {
// A standard single-quoted literal with embedded quotes doubled, for example O'Hare becomes
// 'O''Hare'. Unlike textLiteral it adds no N prefix.
QString sqlText(const QString& text) {
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}
} // namespace

// IDENT_CURRENT reads the table's identity regardless of session. pg_sequence_last_value is NULL
// for a sequence that has never been used. sqlite_sequence holds a row only for an AUTOINCREMENT
// table that has received inserts, so it returns no row otherwise.
QString SqlDialect::lastKeySql(const QString& table, const QString& keyColumn) const {
    switch (m_engine) {
    case SqlEngine::SqlServer:
        return QStringLiteral("SELECT IDENT_CURRENT(%1)").arg(sqlText(table));
    case SqlEngine::PostgreSql:
        return QStringLiteral(
                   "SELECT pg_sequence_last_value(CAST(pg_get_serial_sequence(%1, %2) AS regclass))")
            .arg(sqlText(table), sqlText(keyColumn.toLower()));
    case SqlEngine::SqlCipher:
        break;
    }
    return QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = %1").arg(sqlText(table));
}

// Example with last = 41: each branch leaves 42 as the next key. PostgreSQL's setval(seq, 41,
// true) marks 41 as used. With last 0 or below, setval(seq, 1, false) makes 1 the next value,
// since a serial sequence starts at 1. SqlCipher deletes before inserting so that the name keeps a
// single row.
QStringList SqlDialect::setLastKeySql(const QString& table, const QString& keyColumn, qint64 last) const {
    switch (m_engine) {
    case SqlEngine::SqlServer:
        return {QStringLiteral("DBCC CHECKIDENT (%1, RESEED, %2)").arg(sqlText(table)).arg(last)};
    case SqlEngine::PostgreSql: {
        const QString sequence = QStringLiteral("pg_get_serial_sequence(%1, %2)")
                                     .arg(sqlText(table), sqlText(keyColumn.toLower()));
        if (last > 0)
            return {QStringLiteral("SELECT setval(%1, %2, true)").arg(sequence).arg(last)};
        return {QStringLiteral("SELECT setval(%1, 1, false)").arg(sequence)};
    }
    case SqlEngine::SqlCipher:
        break;
    }
    return {QStringLiteral("DELETE FROM sqlite_sequence WHERE name = %1").arg(sqlText(table)),
            QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (%1, %2)")
                .arg(sqlText(table))
                .arg(last)};
}

// This is the only method here that quotes table itself. Issue it with on true before the inserts
// and with on false after; SQL Server lets one table per session have IDENTITY_INSERT on at a
// time.
QString SqlDialect::explicitKeysSql(const QString& table, bool on) const {
    if (m_engine != SqlEngine::SqlServer)
        return {};
    return QStringLiteral("SET IDENTITY_INSERT %1 %2")
        .arg(quoteIdentifier(table), on ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

// VACUUM on SQLite and on PostgreSQL cannot run inside a transaction block.
QString SqlDialect::maintenanceSql() const {
    switch (m_engine) {
    case SqlEngine::SqlServer:
        return QStringLiteral("EXEC sp_updatestats");
    case SqlEngine::PostgreSql:
        return QStringLiteral("VACUUM ANALYZE");
    case SqlEngine::SqlCipher:
        break;
    }
    return QStringLiteral("VACUUM");
}

// Precondition on SQL Server: the trimmed statement starts with a six-letter keyword such as
// "Select". Example: "Select a From t" with rows 5 gives "Select TOP 5 a From t". The other
// engines append " LIMIT 5".
QString SqlDialect::firstRows(const QString& select, int rows) const {
    if (m_engine == SqlEngine::SqlServer) {
        QString sql = select.trimmed();
        return sql.insert(6, QStringLiteral(" TOP %1").arg(rows)); // after "Select"
    }
    return select + QStringLiteral(" LIMIT %1").arg(rows);
}

// Only text that starts exactly with upper-case "CREATE INDEX name ON " and has no "IF " after
// INDEX is rewritten; anything else, such as CREATE UNIQUE INDEX, comes back unchanged. Example:
// "CREATE INDEX ix_a ON t (a)" becomes "CREATE INDEX IF NOT EXISTS ix_a ON t (a)". SQL Server
// instead checks sys.indexes by name alone.
QString SqlDialect::createIndexOnce(const QString& createIndex) const {
    static const QRegularExpression create(QStringLiteral("^CREATE INDEX (?!IF )(\\S+) ON "));
    const QRegularExpressionMatch m = create.match(createIndex);
    if (!m.hasMatch())
        return createIndex;
    QString sql = createIndex;
    if (m_engine == SqlEngine::SqlServer)
        return sql.prepend(QStringLiteral("IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'%1') ")
                               .arg(m.captured(1)));
    return sql.insert(QStringLiteral("CREATE INDEX ").size(), QStringLiteral("IF NOT EXISTS "));
}

// Example with expressions lower(name) and id: PostgreSQL gives "CREATE INDEX n ON t
// ((lower(name)), (id))", while SqlCipher gives "(lower(name), id)".
QString SqlDialect::expressionIndex(const QString& name, const QString& table,
                                    const QStringList& expressions) const {
    if (m_engine == SqlEngine::SqlServer)
        return {};
    QStringList parts = expressions;
    // PostgreSQL takes each expression in parentheses of its own.
    if (m_engine == SqlEngine::PostgreSql)
        for (QString& e : parts)
            e = QLatin1Char('(') + e + QLatin1Char(')');
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(name, table, parts.join(QStringLiteral(", ")));
}

QString SqlDialect::trimmed(const QString& expression) const {
    // SQL Server knows TRIM only from 2017 on.
    return m_engine == SqlEngine::SqlServer ? QStringLiteral("LTRIM(RTRIM(%1))").arg(expression)
                                            : QStringLiteral("TRIM(%1)").arg(expression);
}

// The N prefix makes SQL Server read the literal as Unicode text. Example: a'b becomes N'a''b'
// there and 'a''b' elsewhere.
QString SqlDialect::textLiteral(const QString& text) const {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString n = m_engine == SqlEngine::SqlServer ? QStringLiteral("N") : QString();
    return n + QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// In PostgreSQL, SET TRANSACTION must come before any query in the transaction and lapses when the
// transaction ends.
QString SqlDialect::snapshotReadSql() const {
    if (m_engine == SqlEngine::PostgreSql)
        return QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    return {};
}
