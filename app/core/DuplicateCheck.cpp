#include "DuplicateCheck.h"

#include "CompareKeys.h"
#include "DatabaseConnection.h"
#include "FreeQuery.h"
#include "RecordFamily.h"

#include <QMap>

namespace {
// The bill number, and the state where only rows in one state count.
QString selected(const RecordFamily& family) {
    return family.duplicateState.isEmpty() ? family.billColumn
                                           : family.billColumn + QStringLiteral(", ") + family.stateColumn;
}

// The state is compared here rather than in the statement, so the database looks the rows up by
// the key's index alone.
bool counts(const FreeQuery& q, const RecordFamily& family) {
    return family.duplicateState.isEmpty() || q.text(family.stateColumn).trimmed() == family.duplicateState;
}

QString question(const QString& what, const QString& noun, const QStringList& bills) {
    // A long list names the first ten.
    const int shown = 10;
    QString list = bills.mid(0, shown).join(QStringLiteral("、"));
    if (bills.size() > shown)
        list += QStringLiteral(" 等%1条").arg(bills.size());
    return QStringLiteral("已有相同%1的%2: %3, 仍要保存吗？").arg(what, noun, list);
}
} // namespace

QStringList DuplicateCheck::samePhone(DatabaseConnection& connection, const RecordFamily& family,
                                      const QStringList& phones) {
    QStringList keys;
    for (const QString& p : phones)
        if (const QString k = CompareKeys::phoneKey(p); !k.isEmpty() && !keys.contains(k))
            keys << k;
    if (keys.isEmpty())
        return {};
    QStringList places;
    for (int i = 0; i < keys.size(); ++i)
        places << QStringLiteral(":P%1").arg(i);
    // One statement per column: the file engine's SQLite finds nothing when two expression
    // indexes are joined by "or".
    QMap<qint64, QString> found; // in the order of registration
    for (const QString& column : family.duplicatePhones) {
        FreeQuery q(connection);
        q.setSql(QStringLiteral("Select %1 as K, %2 from %3 where %4 IN (%5)")
                     .arg(family.keyField, selected(family), family.table,
                          CompareKeys::phoneKeySql(column, connection.engine()),
                          places.join(QStringLiteral(", "))));
        for (int i = 0; i < keys.size(); ++i)
            q.setParam(QStringLiteral("P%1").arg(i), keys[i]);
        q.open();
        for (q.first(); !q.eof(); q.next())
            if (counts(q, family))
                found.insert(q.value(QStringLiteral("K")).toLongLong(), q.text(family.billColumn));
    }
    return found.values();
}

QStringList DuplicateCheck::sameAddress(DatabaseConnection& connection, const RecordFamily& family,
                                        const QString& address) {
    const QString key = CompareKeys::addressKey(address);
    if (key.isEmpty() || !family.duplicateAddress)
        return {};
    FreeQuery q(connection);
    q.setSql(QStringLiteral("Select %1 from %2 where %3 = :Address Order by %4")
                 .arg(selected(family), family.table,
                      CompareKeys::addressKeySql(QStringLiteral("房屋地址"), connection.engine()),
                      family.keyField));
    q.setParam(QStringLiteral("Address"), key);
    q.open();
    QStringList bills;
    for (q.first(); !q.eof(); q.next())
        if (counts(q, family))
            bills << q.text(family.billColumn);
    return bills;
}

QString DuplicateCheck::phoneQuestion(const QString& noun, const QStringList& bills) {
    return question(QStringLiteral("电话"), noun, bills);
}

QString DuplicateCheck::addressQuestion(const QString& noun, const QStringList& bills) {
    return question(QStringLiteral("地址"), noun, bills);
}
