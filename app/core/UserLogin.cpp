/*
 * Checks a typed code and password against S_用户表 and records each attempt in the audit trail.
 * check seeds an empty table with "admin" and the hash of an empty password, then matches the code
 * exactly in C++ and the password through LoginRules; a stored password that is not yet a hash is
 * replaced by the hash of the one typed. logIn makes the accepted user the session's user and
 * loads the system parameters. logAttempt writes the audit row for both paths and turns a failure
 * to write into an error-log line.
 */
#include "UserLogin.h"

#include "AuditTrail.h"

#include "ErrorLog.h"
#include "LoginRules.h"
#include "PasswordHash.h"
#include "Session.h"
#include "SystemParams.h"
#include "UserAccounts.h"
#include "UserPasswords.h"

UserLogin::Result UserLogin::check(Session& session, const QString& code, const QString& password) {
    FreeQuery q = session.query();
    const QString select = QStringLiteral("Select 编号,用户代码,用户口令,用户姓名,类型 From S_用户表 ");
    q.setSql(select);
    q.open();
    // Only a table with no rows at all gets the seed row; the same select is opened again so the
    // loop below finds it.
    if (q.isEmpty()) {
        q.close();
        q.setSql(QStringLiteral("Insert into S_用户表 (用户代码,用户姓名,用户口令,类型) "
                                "values (:Code,:FullName,:Password,:Type)"));
        q.setParam(QStringLiteral("Code"), QStringLiteral("admin"));
        q.setParam(QStringLiteral("FullName"), QStringLiteral("ADMIN"));
        q.setParam(QStringLiteral("Password"), PasswordHash::hash(QString()));
        q.setParam(QStringLiteral("Type"), UserAccounts::administratorType());
        q.execute();
        q.setSql(select);
        q.open();
    }
    // Matched here, never in SQL: whole value, case and blanks as they are.
    for (q.first(); !q.eof(); q.next())
        if (q.text(QStringLiteral("用户代码")) == code)
            break;
    Result result;
    // The loop ran to the end without a match; the result still has its default outcome
    // NoSuchUser, and the log text is the same 登录失败 as for a wrong password.
    if (q.eof()) {
        logAttempt(session, QStringLiteral("登录失败"), code);
        return result;
    }
    if (!LoginRules::passwordMatches(q.text(QStringLiteral("用户口令")), password)) {
        result.outcome = Outcome::WrongPassword;
        logAttempt(session, QStringLiteral("登录失败"), code);
        return result;
    }
    result.outcome = Outcome::Accepted;
    TUser& u = result.user;
    u.UserId = q.value(QStringLiteral("编号")).toInt();
    u.UserCode = q.text(QStringLiteral("用户代码"));
    u.UserFullName = q.text(QStringLiteral("用户姓名"));
    u.UserType = q.text(QStringLiteral("类型"));
    u.UserPassword = q.text(QStringLiteral("用户口令"));
    // A stored value that is not a hash has just matched as plain text, so it is replaced by the
    // typed password's hash and the returned user carries that new stored value.
    if (!PasswordHash::isHash(u.UserPassword))
        u.UserPassword = StoreUserPassword(u.UserId, password);
    return result;
}

void UserLogin::logIn(Session& session, const TUser& user) {
    // The session's user and the error log's user code are set before the parameters are loaded
    // and the login row is written.
    session.CurrentUser = user;
    ErrorLog::setUserCode(user.UserCode);
    LoadSystemParams();
    logAttempt(session, QStringLiteral("登录"), user.UserCode);
}

void UserLogin::logAttempt(Session& session, const QString& action, const QString& code) {
    // The workstation goes into its own column; the typed code, never a password, into the text.
    try {
        // The typed code is cut to its first 20 characters, so a 25-character entry is logged as
        // its first 20.
        AuditTrail::event(session.ADOConnection1, QStringLiteral("系统登录"), action,
                          QStringLiteral("用户代码「%1」").arg(code.left(20)));
    } catch (const std::exception& e) {
        // A log row that cannot be written never keeps a user out.
        ErrorLog::write(QStringLiteral("TLoginWin"),
                        {action + QStringLiteral("未能记录"), QString::fromUtf8(e.what())});
    }
}
