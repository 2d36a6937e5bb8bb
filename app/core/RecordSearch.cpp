#include "RecordSearch.h"

#include "DatabaseConnection.h"
#include "DbError.h"
#include "FreeQuery.h"
#include "RecordFamily.h"
#include "SearchIndex.h"
#include "SearchVisibility.h"
#include "SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {
const QString Bill = QStringLiteral("收件号");
} // namespace

RecordSearch::Result RecordSearch::find(DatabaseConnection& connection, const QString& query, int limit) {
    Result result;
    const QString key = SearchIndex::normalize(query);
    if (key.isEmpty())
        return result;
    if (!SearchIndex::ready(connection)) {
        result.unavailable = true;
        return result;
    }
    const QList<const RecordFamily*> families = SearchIndex::families();
    const QList<SearchIndex::Keys> found = SearchIndex::findAll(connection, key, limit);
    for (int i = 0; i < families.size(); ++i) {
        const RecordFamily& f = *families[i];
        const bool cut = found[i].cut;
        const QList<qint64>& ids = found[i].ids;
        if (ids.isEmpty())
            continue;
        QList<SearchHit> hits = records(connection, f.searchCode, ids);
        // Private numbers match only on what the viewer sees of them.
        SearchVisibility::filter(hits, key);
        std::sort(hits.begin(), hits.end(),
                  [](const SearchHit& a, const SearchHit& b) { return a.id > b.id; });
        if (cut)
            result.cutFamilies << f.searchCode;
        result.hits << hits;
    }
    return result;
}

QList<SearchHit> RecordSearch::records(DatabaseConnection& connection, int family, const QList<qint64>& ids) {
    const RecordFamily& f = *SearchIndex::family(family);
    // Read straight, the columns by position: a search lists up to four hundred records.
    QStringList columns{QStringLiteral("ID"), Bill, QStringLiteral("编辑人"), QStringLiteral("编辑日期"),
                        f.stateColumn.isEmpty() ? QStringLiteral("NULL") : f.stateColumn};
    columns << f.searchColumns;
    // After the searched texts, the codes of the phone numbers' owners, for what the viewer sees.
    const auto ownerOf = [&f](int column) {
        return column < f.searchColumns.size() ? f.phoneOwner(f.searchColumns[column]) : QString();
    };
    QList<int> ownerAt; // position of each owner's column, -1: none
    for (const QString& owner : {ownerOf(2), ownerOf(5)}) {
        if (owner.isEmpty()) {
            ownerAt << -1;
            continue;
        }
        const qsizetype at = columns.indexOf(owner);
        ownerAt << int(at >= 0 ? at : columns.size());
        if (at < 0)
            columns << owner;
    }
    // The keys written in: a server's driver would prepare, run and free a statement with values
    // bound, three round trips instead of one.
    QStringList keys;
    keys.reserve(ids.size());
    for (const qint64 id : ids)
        keys << QString::number(id);
    const QString list = columns.join(QStringLiteral(", "));
    QSqlQuery q(connection.database());
    q.setForwardOnly(true);
    if (connection.engine() == SqlEngine::PostgreSql) {
        // PostgreSQL would plan the read of a wide table with its many indexes anew for every list
        // of keys, which costs as much as the read: it is prepared once a session, by name in SQL
        // (still one round trip a search), and run with the keys as one array.
        const QString name = QStringLiteral("lintara_hits_%1").arg(family);
        const auto prepare = [&] {
            const QString sql =
                QStringLiteral("PREPARE %1 (integer[]) AS Select %2 from %3 where ID = ANY($1)")
                    .arg(name, list, f.table);
            if (!q.exec(sql))
                throw DbError::fromSqlError(q.lastError(), sql);
            connection.setPrepared(name);
        };
        if (!connection.isPrepared(name))
            prepare();
        const QString sql = QStringLiteral("EXECUTE %1 ('{%2}')").arg(name, keys.join(u','));
        if (!q.exec(sql)) {
            // A session the server began anew (the connection opened again elsewhere) no longer
            // knows the statement (26000): prepared again, once.
            if (q.lastError().nativeErrorCode() != QLatin1String("26000") || connection.inTransaction())
                throw DbError::fromSqlError(q.lastError(), sql);
            prepare();
            if (!q.exec(sql))
                throw DbError::fromSqlError(q.lastError(), sql);
        }
    } else {
        const QString sql =
            QStringLiteral("Select %1 from %2 where ID in (%3)").arg(list, f.table, keys.join(u','));
        if (!q.exec(sql))
            throw DbError::fromSqlError(q.lastError(), sql);
    }
    constexpr int Texts = 5; // the columns before the searched texts
    const auto text = [&q, &f](int column) {
        return column < f.searchColumns.size() ? q.value(Texts + column).toString() : QString();
    };
    QList<SearchHit> out;
    out.reserve(ids.size());
    while (q.next()) {
        SearchHit h;
        h.family = family;
        h.id = q.value(0).toLongLong();
        h.bill = q.value(1).toString();
        h.registeredBy = q.value(2).toString();
        h.date = q.value(3).toDate();
        h.state = q.value(4).toString();
        h.address = text(0);
        h.person = text(1);
        h.phone = text(2);
        h.phone2 = text(3);
        h.party = text(4);
        h.partyPhone = text(5);
        if (ownerAt[0] >= 0)
            h.phoneOwner = q.value(ownerAt[0]).toString();
        if (ownerAt[1] >= 0)
            h.partyPhoneOwner = q.value(ownerAt[1]).toString();
        out << h;
    }
    return out;
}
