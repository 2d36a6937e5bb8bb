/*
 * Finds rows of a record family that share a phone or an address with the record being saved, and
 * words the question asking whether to save it anyway. Values are compared as CompareKeys keys:
 * the typed value's key is bound as a parameter against the SQL form of the same key, built for
 * the connection's engine. billsOf then drops rows whose state does not count and returns the bill
 * numbers in key order.
 */
#include "DuplicateCheck.h"

#include "CompareKeys.h"
#include "DatabaseConnection.h"
#include "FreeQuery.h"
#include "RecordFamily.h"

namespace {
// The bills of the rows found whose state counts (the state is compared here, so the database
// looks the rows up by the key's index alone).
QStringList billsOf(FreeQuery& q, const RecordFamily& family) {
    QStringList bills;
    for (q.first(); !q.eof(); q.next()) {
        // An empty duplicateState lets every row count; otherwise only rows whose trimmed state
        // equals it do.
        if (!family.duplicateState.isEmpty() && q.text(family.stateColumn).trimmed() != family.duplicateState)
            continue;
        bills << q.text(family.billColumn);
    }
    return bills;
}

QString question(const QString& what, const QString& noun, const QStringList& bills) {
    // A long list names the first ten.
    const int shown = 10;
    // With 12 bills, the first ten are joined by 、 and " 等12条" follows, giving the total count
    // rather than the number left out.
    QString list = bills.mid(0, shown).join(QStringLiteral("、"));
    if (bills.size() > shown)
        list += QStringLiteral(" 等%1条").arg(bills.size());
    return QStringLiteral("已有相同%1的%2: %3, 仍要保存吗？").arg(what, noun, list);
}
} // namespace

QStringList DuplicateCheck::samePhone(DatabaseConnection& connection, const RecordFamily& family,
                                      const QStringList& phones) {
    QStringList keys;
    // Phones whose key is empty are dropped and equal keys are kept once, so two spellings of one
    // number bind a single parameter.
    for (const QString& p : phones)
        if (const QString k = CompareKeys::phoneKey(p); !k.isEmpty() && !keys.contains(k))
            keys << k;
    // With nothing to look for, or a family that checks no phone columns, no query runs.
    if (keys.isEmpty() || family.duplicatePhones.isEmpty())
        return {};
    QStringList places;
    // One named placeholder per key (:P0, :P1, ...), repeated in every column's IN list, so the
    // keys are bound and never written into the SQL.
    for (int i = 0; i < keys.size(); ++i)
        places << QStringLiteral(":P%1").arg(i);
    QStringList conditions;
    // With two columns A and B and two keys, the condition reads key(A) IN (:P0, :P1) or key(B) IN
    // (:P0, :P1).
    for (const QString& column : family.duplicatePhones)
        conditions << QStringLiteral("%1 IN (%2)")
                          .arg(CompareKeys::phoneKeySql(column, connection.engine()),
                               places.join(QStringLiteral(", ")));
    QString columns = family.billColumn;
    // The state column is selected only when billsOf will compare it.
    if (!family.duplicateState.isEmpty())
        columns += QStringLiteral(", ") + family.stateColumn;
    FreeQuery q(connection);
    q.setSql(QStringLiteral("Select %1 from %2 where %3 Order by %4")
                 .arg(columns, family.table, conditions.join(QStringLiteral(" or ")), family.keyField));
    for (int i = 0; i < keys.size(); ++i)
        q.setParam(QStringLiteral("P%1").arg(i), keys[i]);
    q.open();
    return billsOf(q, family);
}

QStringList DuplicateCheck::sameAddress(DatabaseConnection& connection, const RecordFamily& family,
                                        const QString& address) {
    const QString key = CompareKeys::addressKey(address);
    if (key.isEmpty() || !family.duplicateAddress)
        return {};
    QString columns = family.billColumn;
    if (!family.duplicateState.isEmpty())
        columns += QStringLiteral(", ") + family.stateColumn;
    FreeQuery q(connection);
    // The address column is 房屋地址 for every family; only families with duplicateAddress get this
    // far.
    q.setSql(QStringLiteral("Select %1 from %2 where %3 = :Address Order by %4")
                 .arg(columns, family.table,
                      CompareKeys::addressKeySql(QStringLiteral("房屋地址"), connection.engine()),
                      family.keyField));
    q.setParam(QStringLiteral("Address"), key);
    q.open();
    return billsOf(q, family);
}

QString DuplicateCheck::phoneQuestion(const QString& noun, const QStringList& bills) {
    return question(QStringLiteral("电话"), noun, bills);
}

QString DuplicateCheck::addressQuestion(const QString& noun, const QStringList& bills) {
    return question(QStringLiteral("地址"), noun, bills);
}
