#include "RecordSearch.h"

#include "DatabaseConnection.h"
#include "FreeQuery.h"
#include "RecordFamily.h"
#include "SearchIndex.h"
#include "SearchVisibility.h"
#include "SqlDialect.h"

#include <QSet>

#include <algorithm>

namespace {

const QString Bill = QStringLiteral("收件号");

// Whether the record really holds the query: the index finds by the query's first characters.
bool holds(const SearchHit& h, const QString& key) {
    if (SearchIndex::normalize(h.bill).startsWith(key))
        return true;
    for (const QString* t : {&h.address, &h.person, &h.phone, &h.phone2, &h.party, &h.partyPhone})
        if (SearchIndex::normalize(*t).contains(key))
            return true;
    return false;
}

} // namespace

RecordSearch::Result RecordSearch::find(DatabaseConnection& connection, const QString& query, int limit) {
    Result result;
    const QString key = SearchIndex::normalize(query);
    if (key.isEmpty())
        return result;
    for (const RecordFamily* family : SearchIndex::families()) {
        const RecordFamily& f = *family;
        bool cut = false;
        const QList<qint64> ids = candidates(connection, f.searchCode, key, limit, cut);
        if (ids.isEmpty())
            continue;
        QList<SearchHit> hits = records(connection, f.searchCode, ids);
        hits.removeIf([&key](const SearchHit& h) { return !holds(h, key); });
        // Private numbers match only on what the viewer sees of them.
        SearchVisibility::filter(hits, key);
        std::sort(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) {
            return a.date != b.date ? a.date > b.date : a.id > b.id;
        });
        if (cut)
            result.cutFamilies << f.searchCode;
        result.hits << hits;
    }
    return result;
}

QList<qint64> RecordSearch::candidates(DatabaseConnection& connection, int family, const QString& key,
                                       int limit, bool& cut) {
    // Every ending starting with the key: from the key itself up to the key followed by the
    // highest character of the plane, which no kept text contains.
    const QString from = key.left(SearchIndex::TokenLength);
    const QString to = from + QChar(0xFFFF);
    // A record may start several of its endings alike ("1" in a phone number): rows are read
    // beyond the limit so that enough different records come back.
    const int rows = limit * 4 + 1;
    FreeQuery q(connection);
    q.setSql(connection.dialect().firstRows(
        QStringLiteral("Select 记录ID from %1 where 类别=:Family and 检索词>=:From and 检索词<:To")
            .arg(SearchIndex::table()),
        rows));
    q.setParam(QStringLiteral("Family"), family);
    q.setParam(QStringLiteral("From"), from);
    q.setParam(QStringLiteral("To"), to);
    q.open();
    QList<qint64> ids;
    QSet<qint64> seen;
    for (q.first(); !q.eof(); q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (seen.contains(id))
            continue;
        if (ids.size() == limit) {
            cut = true;
            break;
        }
        seen.insert(id);
        ids << id;
    }
    cut = cut || q.recordCount() == rows;
    return ids;
}

QList<SearchHit> RecordSearch::records(DatabaseConnection& connection, int family, const QList<qint64>& ids) {
    const RecordFamily& f = *SearchIndex::family(family);
    QStringList marks;
    for (int i = 0; i < ids.size(); ++i)
        marks << QStringLiteral(":k%1").arg(i);
    QStringList columns{QStringLiteral("ID"), Bill, QStringLiteral("编辑人"), QStringLiteral("编辑日期")};
    columns << f.searchColumns;
    if (!f.stateColumn.isEmpty())
        columns << f.stateColumn;
    const auto ownerOf = [&f](int column) {
        return column < f.searchColumns.size() ? f.phoneOwner(f.searchColumns[column]) : QString();
    };
    for (const QString& owner : {ownerOf(2), ownerOf(5)})
        if (!owner.isEmpty() && !columns.contains(owner))
            columns << owner;
    FreeQuery q(connection);
    q.setSql(QStringLiteral("Select %1 from %2 where ID in (%3)")
                 .arg(columns.join(QStringLiteral(", ")), f.table, marks.join(QStringLiteral(", "))));
    for (int i = 0; i < ids.size(); ++i)
        q.setParam(QStringLiteral("k%1").arg(i), ids[i]);
    q.open();
    const auto text = [&q, &f](int column) {
        return column < f.searchColumns.size() ? q.text(f.searchColumns[column]) : QString();
    };
    QList<SearchHit> out;
    for (q.first(); !q.eof(); q.next()) {
        SearchHit h;
        h.family = family;
        h.id = q.value(QStringLiteral("ID")).toLongLong();
        h.bill = q.text(Bill);
        h.state = f.stateColumn.isEmpty() ? QString() : q.text(f.stateColumn);
        h.address = text(0);
        h.person = text(1);
        h.phone = text(2);
        h.phone2 = text(3);
        h.party = text(4);
        h.partyPhone = text(5);
        h.registeredBy = q.text(QStringLiteral("编辑人"));
        if (const QString owner = ownerOf(2); !owner.isEmpty())
            h.phoneOwner = q.text(owner);
        if (const QString owner = ownerOf(5); !owner.isEmpty())
            h.partyPhoneOwner = q.text(owner);
        h.date = q.value(QStringLiteral("编辑日期")).toDate();
        out << h;
    }
    return out;
}
