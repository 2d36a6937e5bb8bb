#include "BillNumbers.h"

#include "DatabaseConnection.h"
#include "DbError.h"
#include "FreeQuery.h"
#include "Session.h"
#include "Transaction.h"

QString BillNoText(qint64 number) {
    QString text = QString::number(number);
    while (text.size() < 8)
        text.prepend(QLatin1Char('0'));
    return text;
}

QString NextBillNo(const QString& billType) {
    Session& session = Session::current();
    FreeQuery q = session.query();
    return NextBillNo(session.ADOConnection1, q, billType);
}

namespace {
// The counter after issuing number: one on, or back to 1 once past eight digits.
qint64 following(qint64 number) {
    return number <= 99999999 ? number + 1 : 1;
}
} // namespace

QString NextBillNo(DatabaseConnection& connection, FreeQuery& q, const QString& billType) {
    return NextBillNos(connection, q, billType, 1).value(0);
}

QStringList NextBillNos(DatabaseConnection& connection, const QString& billType, int count) {
    FreeQuery q(connection);
    return NextBillNos(connection, q, billType, count);
}

QStringList NextBillNos(DatabaseConnection& connection, FreeQuery& q, const QString& billType, int count) {
    QStringList numbers;
    if (count <= 0)
        return numbers;
    const QString param = QStringLiteral("Billtype");
    // Inside a caller's transaction the statements simply join it.
    Transaction transaction(connection);
    // Touching the row first takes its write lock (the file's write lock on the local engine), so
    // another workstation waits here until this one has advanced the counter.
    q.close();
    q.setSql(QStringLiteral(" Update S_收件单号 set BillNo=BillNo where Billtype=:Billtype"));
    q.setParam(param, billType);
    q.execute();

    q.close();
    q.setSql(QStringLiteral(" Select BillNo from S_收件单号 where Billtype=:Billtype"));
    q.setParam(param, billType);
    q.open();
    // A type without a counter row (or with an empty counter) gives zeros every time.
    const QVariant stored = q.isEmpty() ? QVariant() : q.value(QStringLiteral("BillNo"));
    const bool counting = !stored.isNull();
    qint64 number = stored.toLongLong();
    q.close();

    numbers.reserve(count);
    for (int i = 0; i < count; ++i) {
        numbers << BillNoText(number);
        if (counting)
            number = following(number);
    }
    if (counting) {
        q.setSql(QStringLiteral(" Update S_收件单号 set BillNo=:BillNo where Billtype=:Billtype"));
        q.setParam(QStringLiteral("BillNo"), number);
        q.setParam(param, billType);
        q.execute();
    }
    transaction.commit();
    return numbers;
}
