/*
 * Builds and writes the rows of S_操作日志. action() classifies a BatchChange, and describe() renders
 * the values that differ, each one passed through shown(). The batch write() prepares a single
 * insert lazily and runs it once for each change that has an action. The single-change write() and
 * the watcher that watch() registers both pass through the batch write(), so every record change
 * is classified and formatted the same way. event() writes a row tied to no record, with table,
 * key and bill left blank. Most bound texts are cut to a fixed width first.
 */
#include "AuditTrail.h"

#include "BatchChange.h"
#include "BatchDataSet.h"
#include "DatabaseConnection.h"
#include "DbError.h"
#include "FreeQuery.h"
#include "Session.h"
#include "TUser.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include <optional>

namespace {
// action() reports stateChanged() instead of modified() when this column is among the changed
// ones, matched case-insensitively.
const QString kStateColumn = QStringLiteral("状态位");
// Read from the before values of a deleted row and from the after values otherwise, to fill the
// log's bill number.
const QString kBillColumn = QStringLiteral("收件号");
// describe() cuts longer text to this length with an ellipsis as the last character; event() cuts
// its details to it with no ellipsis.
const int kDescribeLimit = 4000; // the width of 变更内容

// An exact, case-sensitive match; this is the only column shown() masks.
bool secret(const QString& column) {
    return column == QStringLiteral("用户口令");
}

// Null gives an empty text and the masked column gives asterisks whatever its value. Dates are
// shown as ISO, booleans as 是/否, and doubles with trailing zeros trimmed.
QString shown(const QString& column, const QVariant& v) {
    if (v.isNull())
        return {};
    if (secret(column))
        return QStringLiteral("******");
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::Double: {
        // Four decimals, then trailing zeros dropped: 12.5 gives "12.5000" and then "12.5"; 3.0
        // gives "3.0000", then "3.", then "3".
        QString t = QString::number(v.toDouble(), 'f', 4);
        while (t.endsWith(u'0'))
            t.chop(1);
        // The point is removed only after the zeros, so whole numbers end without a dangling dot.
        if (t.endsWith(u'.'))
            t.chop(1);
        return t;
    }
    default:
        // One change is one line in the log window.
        return v.toString().replace(u'\n', u' ').remove(u'\r');
    }
}

} // namespace

// Inserts and deletes are named by kind alone. A modification with no changed column gives an
// empty text, which write() skips, so it leaves no log row.
QString AuditTrail::action(const BatchChange& change) {
    switch (change.kind) {
    case BatchChange::Kind::Inserted:
        return inserted();
    case BatchChange::Kind::Deleted:
        return deleted();
    case BatchChange::Kind::Modified:
        break;
    }
    const QStringList changed = change.changedColumns();
    if (changed.isEmpty())
        return {};
    // State takes precedence: a change to 状态位 together with other columns is logged as 状态变更.
    return changed.contains(kStateColumn, Qt::CaseInsensitive) ? stateChanged() : modified();
}

QString AuditTrail::describe(const BatchChange& change) {
    // Column by column in the change's order (what changedColumns() lists, without looking each
    // value up by its name again), written into one text: a long batch describes many rows.
    const auto blank = [](const QVariant& v) {
        // Null and an empty string count as the same blank, so a column going from null to "" is
        // not reported.
        return v.isNull() ||
               (v.typeId() == QMetaType::QString && static_cast<const QString*>(v.constData())->isEmpty());
    };
    // When before or after is shorter than columns, the missing entries read as this null value.
    const QVariant none;
    const auto quote = [](QString& into, const QString& text) {
        into += u'「';
        into += text;
        into += u'」';
    };
    QString text;
    for (qsizetype c = 0; c < change.columns.size(); ++c) {
        const QString& column = change.columns[c];
        const QVariant& before = c < change.before.size() ? change.before.at(c) : none;
        const QVariant& after = c < change.after.size() ? change.after.at(c) : none;
        const bool blankBefore = blank(before);
        // A column is skipped when both sides are blank, or both are non-blank and equal; a move
        // between blank and a value is always written.
        if (blankBefore == blank(after) && (blankBefore || before == after))
            continue;
        // The key column is left out because write() logs it separately as the record number.
        if (column.compare(change.keyColumn, Qt::CaseInsensitive) == 0)
            continue;
        if (!text.isEmpty())
            text += u'；';
        text += column;
        switch (change.kind) {
        case BatchChange::Kind::Inserted:
            quote(text, shown(column, after));
            break;
        case BatchChange::Kind::Deleted:
            quote(text, shown(column, before));
            break;
        // A price going from 100.0 to 120.5 is written as 价格「100」→「120.5」.
        case BatchChange::Kind::Modified:
            quote(text, shown(column, before));
            text += u'→';
            quote(text, shown(column, after));
            break;
        }
    }
    // A 4500-character text becomes its first 3999 characters plus "…", which keeps it at exactly
    // 4000.
    if (text.size() > kDescribeLimit)
        text = text.left(kDescribeLimit - 1) + QStringLiteral("…");
    return text;
}

// Wraps the change in a one-element list, so a single change follows the same path as a batch.
void AuditTrail::write(DatabaseConnection& connection, const BatchChange& change, const QString& business) {
    write(connection, QList<BatchChange>{change}, business);
}

void AuditTrail::write(DatabaseConnection& connection, const QList<BatchChange>& changes,
                       const QString& business) {
    const QString sql =
        QStringLiteral("Insert into S_操作日志 (操作时间,用户代码,操作人,工作站,业务,表名,记录号,收件号,操作,"
                       "变更内容) values (?,?,?,?,?,?,?,?,?,?)");
    // The statement is prepared only at the first change that has an action, so a batch with
    // nothing to log never touches the database.
    std::optional<QSqlQuery> q;
    const Session& session = Session::current();
    const QString code = session.CurrentUser.UserCode.left(20);
    const QString name = session.CurrentUser.UserFullName.left(20);
    const QString host = QSysInfo::machineHostName().left(64);
    const QString shortBusiness = business.left(20);
    // The changes of one batch commit together: one moment for all of them (and the clock read
    // once, not a time-zone conversion a row).
    const QString at = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (const BatchChange& change : changes) {
        const QString what = action(change);
        if (what.isEmpty())
            continue;
        if (!q) {
            q.emplace(connection.database());
            // A failed prepare or exec throws DbError, so the changes after the failing one are
            // not logged.
            if (!q->prepare(sql))
                throw DbError::fromSqlError(q->lastError(), sql);
        }
        // A deleted row no longer has after values, so its bill number comes from before.
        const QVariant bill = change.kind == BatchChange::Kind::Deleted ? change.beforeValue(kBillColumn)
                                                                        : change.afterValue(kBillColumn);
        q->bindValue(0, at);
        q->bindValue(1, code);
        q->bindValue(2, name);
        q->bindValue(3, host);
        q->bindValue(4, shortBusiness);
        q->bindValue(5, change.table.left(20));
        // The record number is formatted like a logged value and cut to 60 characters.
        q->bindValue(6, shown(change.keyColumn, change.key()).left(60));
        q->bindValue(7, bill.toString().left(10));
        q->bindValue(8, what);
        q->bindValue(9, describe(change));
        if (!q->exec())
            throw DbError::fromSqlError(q->lastError(), sql);
    }
}

// When Session::find() gives no session, the user code and name are bound empty.
void AuditTrail::event(DatabaseConnection& connection, const QString& business, const QString& action,
                       const QString& details) {
    const Session* s = Session::find();
    FreeQuery q(connection);
    q.setSql(
        QStringLiteral("Insert into S_操作日志 (操作时间,用户代码,操作人,工作站,业务,表名,记录号,收件号,操作,"
                       "变更内容) values (:At,:Code,:Name,:Host,:Business,'','','',:Action,:Changes)"));
    q.setParam(QStringLiteral("At"),
               QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    q.setParam(QStringLiteral("Code"), s ? s->CurrentUser.UserCode.left(20) : QString());
    q.setParam(QStringLiteral("Name"), s ? s->CurrentUser.UserFullName.left(20) : QString());
    q.setParam(QStringLiteral("Host"), QSysInfo::machineHostName().left(64));
    q.setParam(QStringLiteral("Business"), business.left(20));
    q.setParam(QStringLiteral("Action"), action.left(10));
    // Details are cut to the limit without the ellipsis that describe() adds.
    q.setParam(QStringLiteral("Changes"), details.left(kDescribeLimit));
    q.execute();
}

// The lambda holds its own copy of business, so every later batch of data is logged under the
// caption given here.
void AuditTrail::watch(BatchDataSet& data, const QString& business) {
    data.addBatchWatcher([business](DatabaseConnection& connection, const QList<BatchChange>& changes) {
        write(connection, changes, business);
    });
}
