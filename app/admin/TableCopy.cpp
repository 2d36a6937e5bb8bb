/*
 * Copies every row of one table from one connection to another, matching columns by name. copy
 * looks up each source column in the target without regard to case, and takes the target column's
 * type as the kind that toColumnKind converts each read value into. It then streams the source
 * through a forward-only query and writes multi-row INSERT statements of up to perInsert rows,
 * with one shorter statement for any remainder. After each statement, rowsDone gets the running
 * count of rows written.
 */
#include "TableCopy.h"

#include "DatabaseConnection.h"
#include "DbError.h"
#include "FreeQuery.h"
#include "SqlDialect.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <vector>

namespace {

// Few enough parameters for every engine (SQLite allows 999 in one statement).
constexpr int kParametersPerInsert = 900;

// Converts a read value to the target column's kind and turns null into a typed null of that kind.
// All integer kinds widen to LongLong, and booleans go through the dialect. Date and datetime
// columns both reach dateValue as a QDate, where null becomes an invalid QDate.
QVariant toColumnKind(const QVariant& value, int type, const SqlDialect& dialect) {
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.isNull() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(value.toDouble());
    case QMetaType::Bool:
        return value.isNull() ? QVariant(QMetaType(QMetaType::Bool)) : dialect.boolValue(value.toBool());
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return dialect.dateValue(value.isNull() ? QDate() : value.toDate());
    case QMetaType::QByteArray: // photos: the bytes as they are, never through text
        return value.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(value.toByteArray());
    // Every other kind, strings included, is bound as text.
    default:
        return value.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(value.toString());
    }
}

// The columns of a table; PostgreSQL keeps unquoted names in lower case, and its driver looks names
// up as given unless they are quoted.
QSqlRecord columnsOf(DatabaseConnection& connection, const QString& table) {
    // The name is tried as given first; the quoted name is tried only when that lookup yields no
    // fields.
    QSqlRecord record = connection.database().record(table);
    if (record.isEmpty())
        record = connection.database().record(connection.dialect().quoteIdentifier(table));
    return record;
}

// One placeholder tuple per row; for columns a,b and rows 2 this gives "INSERT INTO t (a,b) VALUES
// (?,?),(?,?)". Table and column names go in unquoted, exactly as passed.
QString insertSql(const QString& table, const QStringList& columns, int rows) {
    const QString tuple = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(table, columns.join(u','), QStringList(rows, tuple).join(u','));
}

} // namespace

TableCopy::TableCopy(DatabaseConnection& from, DatabaseConnection& to) : m_from(from), m_to(to) {}

qint64 TableCopy::rowCount(DatabaseConnection& connection, const QString& table) {
    FreeQuery query(connection);
    // The total is read from the first column of the opened result.
    query.setSql(QStringLiteral("SELECT count(*) FROM %1").arg(table));
    query.open();
    return query.value(0).toLongLong();
}

void TableCopy::copy(const QString& table, const RowsDone& rowsDone) {
    const QSqlRecord source = columnsOf(m_from, table);
    // An empty record on either side means the table was not found, and the copy stops before
    // anything is read or written.
    const QSqlRecord target = columnsOf(m_to, table);
    if (source.isEmpty() || target.isEmpty())
        throw DbError(QStringLiteral("没有表 %1").arg(table));
    QStringList columns;
    std::vector<int> kinds;
    // Every source column must exist in the target. The first case-insensitive match wins, and the
    // source's spelling of the name is the one used in both statements.
    for (int i = 0; i < source.count(); ++i) {
        const QString name = source.fieldName(i);
        int at = -1;
        for (int j = 0; j < target.count() && at < 0; ++j)
            if (target.fieldName(j).compare(name, Qt::CaseInsensitive) == 0)
                at = j;
        if (at < 0)
            throw DbError(QStringLiteral("表 %1 缺少列 %2").arg(table, name));
        columns << name;
        // The conversion kind comes from the target column, not the source, so values are shaped
        // for the table being written.
        kinds.push_back(target.field(at).metaType().id());
    }

    QSqlQuery read(m_from.database());
    read.setForwardOnly(true);
    // The columns are listed explicitly in source order, so read.value(i) lines up with columns[i]
    // and kinds[i].
    if (!read.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), table)))
        throw DbError::fromSqlError(read.lastError(), QStringLiteral("读取表 %1 失败").arg(table));

    const SqlDialect& dialect = m_to.dialect();
    // Rows per statement keep the parameter count under the limit, with at least one row. For
    // example, 7 columns give 900 / 7 = 128 rows, which is 896 parameters.
    const int perInsert = std::max(1, kParametersPerInsert / int(columns.size()));
    // Prepared once and reused for every full batch.
    QSqlQuery fullInsert(m_to.database());
    if (!fullInsert.prepare(insertSql(table, columns, perInsert)))
        throw DbError::fromSqlError(fullInsert.lastError(), QStringLiteral("写入表 %1 失败").arg(table));

    QVariantList pending;
    pending.reserve(perInsert * columns.size());
    qint64 written = 0;
    // Binds the pending values in order and executes. It then adds the number of rows sent to
    // written, empties pending and reports the new total.
    auto send = [&](QSqlQuery& insert) {
        for (const QVariant& v : std::as_const(pending))
            insert.addBindValue(v);
        if (!insert.exec())
            throw DbError::fromSqlError(insert.lastError(), QStringLiteral("写入表 %1 失败").arg(table));
        written += pending.size() / columns.size();
        pending.clear();
        if (rowsDone)
            rowsDone(written);
    };
    while (read.next()) {
        for (int i = 0; i < columns.size(); ++i)
            pending.append(toColumnKind(read.value(i), kinds[size_t(i)], dialect));
        // A batch is sent as soon as it is full; with 7 columns that happens at 896 values.
        if (pending.size() == perInsert * columns.size())
            send(fullInsert);
    }
    // next() also returns false on a read failure, so lastError tells a broken read apart from the
    // end of the table.
    if (read.lastError().isValid())
        throw DbError::fromSqlError(read.lastError(), QStringLiteral("读取表 %1 失败").arg(table));
    // The remainder needs its own statement of the right size. For example, 300 rows at 128 per
    // insert give two full sends, then a 44-row statement. For an empty table, nothing is written
    // and rowsDone is never called.
    if (!pending.isEmpty()) {
        QSqlQuery lastInsert(m_to.database());
        if (!lastInsert.prepare(insertSql(table, columns, int(pending.size() / columns.size()))))
            throw DbError::fromSqlError(lastInsert.lastError(), QStringLiteral("写入表 %1 失败").arg(table));
        send(lastInsert);
    }
}
