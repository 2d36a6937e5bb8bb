#include "RecordSearch.h"

#include "DatabaseConnection.h"
#include "DbError.h"
#include "RecordFamily.h"
#include "SearchIndex.h"
#include "SearchVisibility.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

const QString Bill = QStringLiteral("收件号");

// The searched texts a hit shows: address, person, phone, phone2, party, party's phone.
constexpr int Texts = 6;

// The read of a family's hits, its columns by position and the same for every family (so the
// families go in one statement): the family's code, ID, bill, who registered the record and when,
// its state, the searched texts (NULL where the family has fewer), then the codes of the phone
// numbers' owners, for what the viewer sees.
QString hitsSelect(const RecordFamily& f) {
    const QString none = QStringLiteral("NULL");
    QStringList columns{QString::number(f.searchCode),
                        QStringLiteral("ID"),
                        Bill,
                        QStringLiteral("编辑人"),
                        QStringLiteral("编辑日期"),
                        f.stateColumn.isEmpty() ? none : f.stateColumn};
    for (int i = 0; i < Texts; ++i)
        columns << (i < f.searchColumns.size() ? f.searchColumns[i] : none);
    for (const int phone : {2, 5})
        columns << (phone < f.searchColumns.size() ? f.phoneOwner(f.searchColumns[phone]) : none);
    return QStringLiteral("Select %1 from %2").arg(columns.join(QStringLiteral(", ")), f.table);
}

QString keyList(const QList<qint64>& ids) {
    QString out;
    out.reserve(ids.size() * 8);
    for (const qint64 id : ids) {
        if (!out.isEmpty())
            out += u',';
        out += QString::number(id);
    }
    return out;
}

void exec(QSqlQuery& q, const QString& sql) {
    if (!q.exec(sql))
        throw DbError::fromSqlError(q.lastError(), sql);
}

void readHits(QSqlQuery& q, const QString& sql, QList<SearchHit>& out) {
    while (q.next()) {
        SearchHit h;
        h.family = q.value(0).toInt();
        h.id = q.value(1).toLongLong();
        h.bill = q.value(2).toString();
        h.registeredBy = q.value(3).toString();
        h.date = q.value(4).toDate();
        h.state = q.value(5).toString();
        h.address = q.value(6).toString();
        h.person = q.value(7).toString();
        h.phone = q.value(8).toString();
        h.phone2 = q.value(9).toString();
        h.party = q.value(10).toString();
        h.partyPhone = q.value(11).toString();
        h.phoneOwner = q.value(12).toString();
        h.partyPhoneOwner = q.value(13).toString();
        out << std::move(h);
    }
    if (q.lastError().isValid())
        throw DbError::fromSqlError(q.lastError(), sql);
}

} // namespace

RecordSearch::Result RecordSearch::find(DatabaseConnection& connection, const QString& query, int limit) {
    Result result;
    const QString key = SearchIndex::normalize(query);
    if (key.isEmpty())
        return result;
    bool whole = true;
    const QList<SearchIndex::Keys> found = SearchIndex::findAll(connection, key, limit, &whole);
    if (!whole) {
        result.unavailable = true;
        return result;
    }
    const QList<const RecordFamily*> families = SearchIndex::families();
    QList<QList<qint64>> ids;
    for (const SearchIndex::Keys& k : found)
        ids << k.ids;
    QList<SearchHit> hits = records(connection, ids);
    // Private numbers match only on what the viewer sees of them.
    SearchVisibility::filter(hits, key);
    const auto rank = [&families](int code) {
        int i = 0;
        while (i < families.size() && families[i]->searchCode != code)
            ++i;
        return i;
    };
    std::sort(hits.begin(), hits.end(), [&rank](const SearchHit& a, const SearchHit& b) {
        const int ra = rank(a.family);
        const int rb = rank(b.family);
        return ra != rb ? ra < rb : a.id > b.id;
    });
    for (int i = 0; i < families.size(); ++i)
        if (found[i].cut && !found[i].ids.isEmpty())
            result.cutFamilies << families[i]->searchCode;
    result.hits = std::move(hits);
    return result;
}

QList<SearchHit> RecordSearch::records(DatabaseConnection& connection, const QList<QList<qint64>>& ids) {
    QList<SearchHit> out;
    qsizetype total = 0;
    for (const QList<qint64>& keys : ids)
        total += keys.size();
    if (total == 0)
        return out;
    out.reserve(total);
    const QList<const RecordFamily*> families = SearchIndex::families();
    // Read straight, the keys written in: a server's driver would prepare, run and free a statement
    // with values bound, three round trips instead of one. A search lists up to four hundred records.
    QSqlQuery q(connection.database());
    q.setForwardOnly(true);
    if (connection.engine() != SqlEngine::PostgreSql) {
        for (int i = 0; i < families.size(); ++i) {
            if (ids[i].isEmpty())
                continue;
            const QString sql =
                hitsSelect(*families[i]) + QStringLiteral(" where ID in (%1)").arg(keyList(ids[i]));
            exec(q, sql);
            readHits(q, sql, out);
        }
        return out;
    }
    // PostgreSQL would plan the read of the wide tables with their many indexes anew for every list
    // of keys, which costs as much as the read: it is prepared once a session, by name in SQL, and
    // run with each family's keys as one array, all families in one round trip. Each array is
    // read through a subquery the planner does not look into, so every plan reckons with a few
    // keys a family and stays a plain walk of each primary key: the true count of a few hundred
    // could draw a parallel plan, several times slower than the read.
    const QString name = QStringLiteral("lintara_hits");
    const auto prepare = [&] {
        QStringList types;
        QStringList reads;
        for (int i = 0; i < families.size(); ++i) {
            types << QStringLiteral("integer[]");
            reads << hitsSelect(*families[i]) +
                         QStringLiteral(" where ID = ANY((SELECT $%1)::integer[])").arg(i + 1);
        }
        exec(q, QStringLiteral("PREPARE %1 (%2) AS %3")
                    .arg(name, types.join(QStringLiteral(", ")), reads.join(QStringLiteral(" UNION ALL "))));
        connection.setPrepared(name);
    };
    if (!connection.isPrepared(name))
        prepare();
    QStringList arrays;
    for (const QList<qint64>& keys : ids)
        arrays << QStringLiteral("'{%1}'").arg(keyList(keys));
    const QString sql = QStringLiteral("EXECUTE %1 (%2)").arg(name, arrays.join(QStringLiteral(", ")));
    if (!q.exec(sql)) {
        // A session the server began anew (the connection opened again elsewhere) no longer knows
        // the statement (26000): prepared again, once.
        if (q.lastError().nativeErrorCode() != QLatin1String("26000") || connection.inTransaction())
            throw DbError::fromSqlError(q.lastError(), sql);
        prepare();
        exec(q, sql);
    }
    readHits(q, sql, out);
    return out;
}
