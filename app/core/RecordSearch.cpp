#include "RecordSearch.h"

#include "DatabaseConnection.h"
#include "FreeQuery.h"
#include "RecordFamily.h"
#include "SearchIndex.h"
#include "SqlDialect.h"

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
    for (const RecordFamily* family : SearchIndex::families()) {
        const RecordFamily& f = *family;
        bool cut = false;
        const QList<qint64> ids = SearchIndex::find(connection, f, key, limit, cut);
        if (ids.isEmpty())
            continue;
        QList<SearchHit> hits = records(connection, f.searchCode, ids);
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
    QStringList marks;
    for (int i = 0; i < ids.size(); ++i)
        marks << QStringLiteral(":k%1").arg(i);
    QStringList columns{QStringLiteral("ID"), Bill, QStringLiteral("编辑人"), QStringLiteral("编辑日期")};
    columns << f.searchColumns;
    if (!f.stateColumn.isEmpty())
        columns << f.stateColumn;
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
        h.date = q.value(QStringLiteral("编辑日期")).toDate();
        out << h;
    }
    return out;
}
