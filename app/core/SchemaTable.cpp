/*
 * Produces the CREATE TABLE text of one table from its column list. The dialect is SqlCipher
 * (SQLite), PostgreSQL, or otherwise SQL Server. columnDefinition() maps each column kind to a
 * type for each engine; on SqlCipher it adds CHECK constraints so that SQLite's loose typing still
 * rejects values of the wrong kind. createStatement() joins the column lines and guards the
 * statement, so running it against an existing table does nothing.
 */
#include "SchemaTable.h"

SchemaTable::SchemaTable(const char* name, std::vector<Column> columns)
    : m_name(QString::fromUtf8(name)), m_columns(std::move(columns)) {}

QString SchemaTable::columnDefinition(SqlEngine engine, const QString& name, Kind kind, int width) {
    const bool lite = engine == SqlEngine::SqlCipher;
    const bool pg = engine == SqlEngine::PostgreSql;
    QString line;
    switch (kind) {
    case Kind::Auto:
        line = lite ? QStringLiteral("%1 INTEGER PRIMARY KEY AUTOINCREMENT")
               : pg ? QStringLiteral("%1 serial PRIMARY KEY")
                    : QStringLiteral("%1 int IDENTITY(1,1) PRIMARY KEY");
        break;
    case Kind::Int:
        // Without the typeof check, SQLite would store text or reals in an INTEGER column.
        line = lite ? QStringLiteral("%1 INTEGER CHECK (typeof(%1) IN ('integer', 'null'))")
               : pg ? QStringLiteral("%1 integer")
                    : QStringLiteral("%1 int");
        break;
    case Kind::Text:
        // The inner arg swaps %1 for the literal "%1" and %2 for the width, leaving the name for
        // the last arg. For example, width 20 on PostgreSQL goes from "%1 varchar(%2)" to "%1
        // varchar(20)" and then to "名称 varchar(20)".
        line = (lite ? QStringLiteral(
                           "%1 VARCHAR(%2) CHECK (typeof(%1) IN ('text', 'null') AND length(%1) <= %2)")
                : pg ? QStringLiteral("%1 varchar(%2)")
                     : QStringLiteral("%1 nvarchar(%2)"))
                   .arg(QStringLiteral("%1"), QString::number(width));
        break;
    case Kind::Money:
        // SQLite accepts integer or real amounts, PostgreSQL keeps four decimals, and SQL Server
        // uses its money type.
        line = lite ? QStringLiteral("%1 DECIMAL(19,4) CHECK (typeof(%1) IN ('integer', 'real', 'null'))")
               : pg ? QStringLiteral("%1 numeric(19,4)")
                    : QStringLiteral("%1 money");
        break;
    case Kind::Date:
        line =
            lite ? QStringLiteral("%1 DATE CHECK (%1 IS NULL OR (typeof(%1) = 'text' AND length(%1) = 10 AND "
                                  "date(%1, '+0 days') IS %1))")
                 : QStringLiteral("%1 date");
        break;
    case Kind::Bool:
        // On every engine a boolean column defaults to false. On SQLite it is limited to 0 and 1.
        line = lite ? QStringLiteral("%1 BOOLEAN DEFAULT 0 CHECK (%1 IN (0, 1))")
               : pg ? QStringLiteral("%1 boolean DEFAULT false")
                    : QStringLiteral("%1 bit DEFAULT 0");
        break;
    case Kind::Blob:
        line = lite ? QStringLiteral("%1 BLOB CHECK (typeof(%1) IN ('blob', 'null'))")
               : pg ? QStringLiteral("%1 bytea")
                    : QStringLiteral("%1 varbinary(max)");
        break;
    }
    // The name goes in unquoted, so every column name must be a valid bare identifier on each
    // engine.
    return line.arg(name);
}

QString SchemaTable::createStatement(SqlEngine engine) const {
    QStringList lines;
    for (const Column& c : m_columns)
        lines << QStringLiteral("    ") +
                     columnDefinition(engine, QString::fromUtf8(c.name), c.kind, c.width);
    // Gives the shared body, name (\n    column,\n    column\n), which the guard below prefixes.
    const QString create = QStringLiteral("%1 (\n%2\n)").arg(m_name, lines.join(QStringLiteral(",\n")));
    // SQL Server creates the table only when OBJECT_ID finds no user table of that name. The other
    // engines use CREATE TABLE IF NOT EXISTS.
    return engine == SqlEngine::SqlServer
               ? QStringLiteral("IF OBJECT_ID(N'%1', N'U') IS NULL CREATE TABLE ").arg(m_name) + create
               : QStringLiteral("CREATE TABLE IF NOT EXISTS ") + create;
}
