/*
 * Hashes a password and writes it to the row numbered userId with a parameterised update,
 * returning the hash so a caller can keep the stored value without reading it back.
 */
#include "UserPasswords.h"

#include "DbError.h"
#include "PasswordHash.h"
#include "Session.h"

QString StoreUserPassword(int userId, const QString& password) {
    const QString stored = PasswordHash::hash(password);
    FreeQuery q = Session::current().query();
    q.close();
    q.setSql(QStringLiteral("UpDate  S_用户表  Set 用户口令=:PassWd Where 编号=:UserID"));
    q.setParam(QStringLiteral("PassWd"), stored);
    q.setParam(QStringLiteral("UserID"), userId);
    q.execute();
    return stored;
}
