/*
 * Names the fixed list of rights as S_用户权限 stores them and works out which ones a user holds.
 * Administrators get every right. An operator starts from operatorDefault, and each stored row for
 * the code then adds the right (允许 "1") or removes it; names that match no right are skipped. held
 * and require ask the current session's rights. store replaces one row inside a transaction,
 * writes an audit row, then has the session forget its rights.
 */
#include "UserRights.h"

#include "AuditTrail.h"
#include "DatabaseConnection.h"
#include "FreeQuery.h"
#include "RightRefused.h"
#include "Session.h"
#include "TUser.h"
#include "Transaction.h"
#include "UserAccounts.h"

#include <QHash>

namespace {
// Any stored 允许 text other than "1" reads as withdrawn.
const QString kAllowed = QStringLiteral("1");
const QString kWithdrawn = QStringLiteral("0");
} // namespace

// Lets Right be a QSet and QHash key by hashing its integer value.
size_t qHash(UserRights::Right right, size_t seed) {
    return ::qHash(int(right), seed);
}

// Every right must be listed here: read hands administrators exactly this list, and operatorRights
// looks stored names up only among these.
QList<UserRights::Right> UserRights::all() {
    return {Right::SeeOthersPhones, Right::Export,     Right::Import,
            Right::DeleteRecords,   Right::AllFigures, Right::SystemConfig,
            Right::RestoreCompact,  Right::UserAdmin,  Right::AuditLog};
}

// These texts are the keys stored in S_用户权限; rows stored under a text no longer returned here are
// skipped by operatorRights.
QString UserRights::name(Right right) {
    switch (right) {
    case Right::SeeOthersPhones:
        return QStringLiteral("查看他人电话");
    case Right::Export:
        return QStringLiteral("导出");
    case Right::Import:
        return QStringLiteral("导入");
    case Right::DeleteRecords:
        return QStringLiteral("删除记录");
    case Right::AllFigures:
        return QStringLiteral("报表与全部业务统计");
    case Right::SystemConfig:
        return QStringLiteral("系统配置");
    case Right::RestoreCompact:
        return QStringLiteral("恢复与整理");
    case Right::UserAdmin:
        return QStringLiteral("用户管理");
    case Right::AuditLog:
        return QStringLiteral("操作日志");
    }
    // Reached only for a value outside the enum.
    return {};
}

bool UserRights::operatorDefault(Right right) {
    switch (right) {
    case Right::Export:
    case Right::Import:
    case Right::DeleteRecords:
    case Right::UserAdmin:
        return true;
    // Others' numbers stay masked, a restore destroys colleagues' work, the 业务联系电话 switch
    // decides for every workstation, and the figures and the log are the office's.
    case Right::SeeOthersPhones:
    case Right::AllFigures:
    case Right::SystemConfig:
    case Right::RestoreCompact:
    case Right::AuditLog:
        return false;
    }
    // Reached only for a value outside the enum.
    return false;
}

QSet<UserRights::Right> UserRights::operatorRights(DatabaseConnection& connection, const QString& userCode) {
    QSet<Right> held;
    for (Right r : all())
        if (operatorDefault(r))
            held.insert(r);
    FreeQuery q(connection);
    q.setSql(QStringLiteral("Select 权限,允许 from S_用户权限 where 用户代码=:Code"));
    q.setParam(QStringLiteral("Code"), userCode);
    q.open();
    // The reverse of name(), built on each call, to turn a stored text back into a right.
    QHash<QString, Right> byName;
    for (Right r : all())
        byName.insert(name(r), r);
    for (q.first(); !q.eof(); q.next()) {
        const auto it = byName.constFind(q.text(QStringLiteral("权限")));
        if (it == byName.constEnd())
            continue;
        // Example: Export is held by default; a row (导出, "0") removes it, and a row (操作日志, "1")
        // adds AuditLog. If one name had two rows, the one read last would win; store deletes
        // before it inserts, so it leaves one row per code and name.
        if (q.text(QStringLiteral("允许")) == kAllowed)
            held.insert(*it);
        else
            held.remove(*it);
    }
    return held;
}

QSet<UserRights::Right> UserRights::read(DatabaseConnection& connection, const TUser& user) {
    // Administrators never read the table, so rows stored under an administrator's code change
    // nothing.
    if (UserAccounts::isAdministrator(user.UserType)) {
        const QList<Right> every = all();
        return QSet<Right>(every.begin(), every.end());
    }
    return operatorRights(connection, user.UserCode);
}

bool UserRights::held(Right right) {
    Session* s = Session::find();
    // Without a session or a login every right reads as missing, so require refuses.
    if (!s || !s->loggedIn())
        return false;
    return s->rights().contains(right);
}

void UserRights::require(Right right) {
    if (!held(right))
        throw RightRefused(refusalText().toStdString());
}

void UserRights::store(const QString& userCode, Right right, bool allowed) {
    Session& s = Session::current();
    // Only the administrator test is made here; administrators hold every right, 用户管理 included.
    if (!s.isAdministrator())
        throw RightRefused(refusalText().toStdString());
    DatabaseConnection& c = s.ADOConnection1;
    // The delete, the insert and the audit row are committed together by t.commit().
    Transaction t(c);
    FreeQuery q(c);
    q.setSql(QStringLiteral("Delete from S_用户权限 where 用户代码=:Code and 权限=:Right"));
    q.setParam(QStringLiteral("Code"), userCode);
    q.setParam(QStringLiteral("Right"), name(right));
    q.execute();
    q.setSql(QStringLiteral("Insert into S_用户权限 (用户代码,权限,允许) values (:Code,:Right,:Allowed)"));
    q.setParam(QStringLiteral("Code"), userCode);
    q.setParam(QStringLiteral("Right"), name(right));
    q.setParam(QStringLiteral("Allowed"), allowed ? kAllowed : kWithdrawn);
    q.execute();
    AuditTrail::event(c, QStringLiteral("用户管理"),
                      allowed ? QStringLiteral("授予权限") : QStringLiteral("收回权限"),
                      QStringLiteral("用户代码「%1」；权限「%2」").arg(userCode, name(right)));
    t.commit();
    // Done only after the commit, so a write that throws leaves the session's rights as they were.
    s.forgetRights();
}
