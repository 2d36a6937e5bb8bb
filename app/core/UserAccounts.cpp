/*
 * Answers the user windows' questions about S_用户表 by reading every row and comparing in C++. Login
 * codes are compared after LoginRules::trimBlanks, and a row is an administrator only when its
 * type is exactly the administrator text. Each check opens its own pass through openUsers, which
 * closes and reopens the session's query with the full select.
 */
#include "UserAccounts.h"

#include "DbError.h"
#include "LoginRules.h"
#include "Session.h"
#include "TUser.h"

namespace {
FreeQuery openUsers() {
    FreeQuery q = Session::current().query();
    // Closed first, so a query left open by another caller is replaced rather than read on from.
    q.close();
    q.setSql(QStringLiteral("Select 编号,用户代码,类型 from S_用户表"));
    q.open();
    return q;
}
} // namespace

QString UserAccounts::administratorType() {
    return QStringLiteral("管理员");
}

QString UserAccounts::operatorType() {
    return QStringLiteral("操作员");
}

bool UserAccounts::isAdministrator(const QString& userType) {
    return userType == administratorType();
}

QString UserAccounts::duplicateCodeRefusal(const QString& code, int userId) {
    // Compared here, not in SQL, so every engine tells codes apart exactly as the login does.
    const QString wanted = LoginRules::trimBlanks(code);
    FreeQuery q = openUsers();
    for (q.first(); !q.eof(); q.next()) {
        if (q.value(QStringLiteral("编号")).toInt() == userId)
            continue;
        if (LoginRules::trimBlanks(q.text(QStringLiteral("用户代码"))) == wanted)
            return QStringLiteral("登录帐号\"%1\"已被其他用户使用,请换一个!!!").arg(wanted);
    }
    return QString();
}

QString UserAccounts::deleteRefusal(int userId, const QString& userType, const TUser& current) {
    // Checked before the type, so nobody, administrator or operator, deletes their own row.
    if (userId == current.UserId)
        return QStringLiteral("不能删除当前登录的用户!!!");
    if (!isAdministrator(userType))
        return QString();
    // Counts administrators other than the row to delete: with two administrators, deleting one
    // leaves others 1 and is allowed; with one, others is 0 and it is refused.
    int others = 0;
    FreeQuery q = openUsers();
    for (q.first(); !q.eof(); q.next())
        if (q.value(QStringLiteral("编号")).toInt() != userId &&
            isAdministrator(q.text(QStringLiteral("类型"))))
            ++others;
    return others == 0 ? QStringLiteral("不能删除最后一个管理员!!!") : QString();
}
