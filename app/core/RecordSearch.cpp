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

// The searched texts a hit shows: address, person, phone, phone2, party, party's phone.
constexpr int Texts = 6;

// The read of a family's hits: the family's code, the ID, then what the line shows
// (SearchIndex::shownColumns).
QString hitsSelect(const RecordFamily& f) {
    return QStringLiteral("Select %1, ID, %2 from %3")
        .arg(QString::number(f.searchCode), SearchIndex::shownColumns(f).join(QStringLiteral(", ")), f.table);
}

// A hit from what its line shows: value(i) gives the i-th of SearchIndex::shownColumns.
template <typename Value> SearchHit hitOf(int family, qint64 id, const Value& value) {
    SearchHit h;
    h.family = family;
    h.id = id;
    h.bill = value(0).toString();
    h.registeredBy = value(1).toString();
    h.date = value(2).toDate();
    h.state = value(3).toString();
    h.phoneOwner = value(4).toString();
    h.partyPhoneOwner = value(5).toString();
    QString* const texts[Texts] = {&h.address, &h.person, &h.phone, &h.phone2, &h.party, &h.partyPhone};
    for (int i = 0; i < Texts; ++i)
        *texts[i] = value(6 + i).toString();
    return h;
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
    QList<SearchHit> hits;
    if (connection.engine() == SqlEngine::PostgreSql) {
        // The index's entries hold what the lines show.
        for (int i = 0; i < families.size(); ++i)
            for (int j = 0; j < found[i].ids.size(); ++j)
                hits << hitOf(families[i]->searchCode, found[i].ids[j],
                              [shown = SearchIndex::shownValues(found[i].shown[j])](int k) {
                                  return QVariant(shown.value(k)); // the date as yyyy-MM-dd
                              });
    } else {
        QList<QList<qint64>> ids;
        for (const SearchIndex::Keys& k : found)
            ids << k.ids;
        hits = records(connection, ids);
    }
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
    const QList<const RecordFamily*> families = SearchIndex::families();
    // Read straight, the keys written in: a server's driver would prepare, run and free a statement
    // with values bound, three round trips instead of one. A search lists up to four hundred records.
    QSqlQuery q(connection.database());
    q.setForwardOnly(true);
    for (int i = 0; i < families.size(); ++i) {
        if (ids[i].isEmpty())
            continue;
        const QString sql =
            hitsSelect(*families[i]) + QStringLiteral(" where ID in (%1)").arg(keyList(ids[i]));
        if (!q.exec(sql))
            throw DbError::fromSqlError(q.lastError(), sql);
        while (q.next())
            out << hitOf(q.value(0).toInt(), q.value(1).toLongLong(), [&q](int k) { return q.value(2 + k); });
        if (q.lastError().isValid())
            throw DbError::fromSqlError(q.lastError(), sql);
    }
    return out;
}
