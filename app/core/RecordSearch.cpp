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
    QList<QList<SearchHit>> listed = records(connection, families, found);
    for (int i = 0; i < families.size(); ++i) {
        QList<SearchHit>& hits = listed[i];
        if (hits.isEmpty())
            continue;
        // Private numbers match only on what the viewer sees of them.
        SearchVisibility::filter(hits, key);
        std::sort(hits.begin(), hits.end(),
                  [](const SearchHit& a, const SearchHit& b) { return a.id > b.id; });
        if (found[i].cut)
            result.cutFamilies << families[i]->searchCode;
        result.hits << hits;
    }
    return result;
}

QList<QList<SearchHit>> RecordSearch::records(DatabaseConnection& connection,
                                              const QList<const RecordFamily*>& families,
                                              const QList<SearchIndex::Keys>& found) {
    // Every family's records in one statement (a server answers each in a round trip), read
    // straight, the columns by position: a family's own in fixed places, NULL where it has none.
    // The keys are written in: a server's driver would prepare, run and free a statement with
    // values bound, three round trips instead of one.
    constexpr int Texts = 6; // address, person, phone, phone2, party, party's phone
    constexpr int First = 6; // the columns before the searched texts
    QStringList selects;
    for (int i = 0; i < families.size(); ++i) {
        const QList<qint64>& ids = found[i].ids;
        if (ids.isEmpty())
            continue;
        const RecordFamily& f = *families[i];
        const QString none = QStringLiteral("NULL");
        QStringList columns{QString::number(i),
                            QStringLiteral("ID"),
                            Bill,
                            QStringLiteral("编辑人"),
                            QStringLiteral("编辑日期"),
                            f.stateColumn.isEmpty() ? none : f.stateColumn};
        for (int t = 0; t < Texts; ++t)
            columns << (t < f.searchColumns.size() ? f.searchColumns[t] : none);
        // After the searched texts, the codes of the phone numbers' owners, for what the viewer sees.
        for (const int phone : {2, 5}) {
            const QString owner =
                phone < f.searchColumns.size() ? f.phoneOwner(f.searchColumns[phone]) : QString();
            columns << (owner.isEmpty() ? none : owner);
        }
        QStringList keys;
        keys.reserve(ids.size());
        for (const qint64 id : ids)
            keys << QString::number(id);
        selects << QStringLiteral("Select %1 from %2 where ID in (%3)")
                       .arg(columns.join(QStringLiteral(", ")), f.table, keys.join(u','));
    }
    QList<QList<SearchHit>> out(families.size());
    if (selects.isEmpty())
        return out;
    const QString sql = selects.join(QStringLiteral(" union all "));
    QSqlQuery q(connection.database());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw DbError::fromSqlError(q.lastError(), sql);
    const auto text = [&q](int column) {
        const QVariant v = q.value(column);
        return v.isNull() ? QString() : v.toString();
    };
    while (q.next()) {
        const int i = q.value(0).toInt();
        SearchHit h;
        h.family = families[i]->searchCode;
        h.id = q.value(1).toLongLong();
        h.bill = text(2);
        h.registeredBy = text(3);
        h.date = q.value(4).toDate();
        h.state = text(5);
        h.address = text(First);
        h.person = text(First + 1);
        h.phone = text(First + 2);
        h.phone2 = text(First + 3);
        h.party = text(First + 4);
        h.partyPhone = text(First + 5);
        h.phoneOwner = text(First + Texts);
        h.partyPhoneOwner = text(First + Texts + 1);
        out[i] << h;
    }
    if (q.lastError().isValid())
        throw DbError::fromSqlError(q.lastError(), sql);
    return out;
}
