/*
 * Prepares an administration test database on top of ShellTestDb and reads values back from it.
 * The constructor fills the session's program folder, company name and current user. addUser and
 * logIn create user rows and turn one into the session's CurrentUser. userValue, column and
 * shownTexts let tests check stored columns and shown message texts. Every query goes through
 * FreeQuery on dm().ADOConnection1.
 */
#include "AdminTestBed.h"

#include "LoginRules.h"

#include "DatabaseConnection.h"
#include "FreeQuery.h"
#include "MessageBoxService.h"
#include "Session.h"
#include "TSetValue.h"
#include "TUser.h"
#include "TUserDM.h"
#include "TestSupport.h"

#include <QTest>

// The program folder is set to the test program's own folder so that templates and pictures are
// found relative to it.
AdminTestBed::AdminTestBed(const QString& engine) : ShellTestDb(engine) {
    Session::current().AppGlobals.AppPath = TestSupport::programDir();
    Session::current().AppGlobals.CompanyName = QStringLiteral("恒信房屋中介服务有限公司");
    // The administration windows are an administrator's until a test logs another user in.
    Session::current().CurrentUser = LoginRules::maintenanceUser();
}

// Inserts the row and then selects its 编号 by user code, so the caller gets the id the database
// generated.
int AdminTestBed::addUser(const QString& code, const QString& storedPassword, const QString& name,
                          const QString& type) {
    FreeQuery q(dm().ADOConnection1);
    q.setSql(QStringLiteral("insert into S_用户表 (用户代码,用户口令,用户姓名,类型) values (:c,:p,:n,:t)"));
    q.setParam(QStringLiteral("c"), code);
    q.setParam(QStringLiteral("p"), storedPassword);
    q.setParam(QStringLiteral("n"), name);
    q.setParam(QStringLiteral("t"), type);
    q.execute();
    q.setSql(QStringLiteral("select 编号 from S_用户表 where 用户代码=:c"));
    q.setParam(QStringLiteral("c"), code);
    q.open();
    return q.value(0).toInt();
}

// CurrentUser is reset to a default TUser before filling, so no field from a previously logged-in
// user survives.
void AdminTestBed::logIn(int userId) {
    FreeQuery q(dm().ADOConnection1);
    q.setSql(QStringLiteral("select 编号,用户代码,用户口令,用户姓名,类型 from S_用户表 where 编号=:id"));
    q.setParam(QStringLiteral("id"), userId);
    q.open();
    Session::current().CurrentUser = TUser();
    Session::current().CurrentUser.UserId = q.value(QStringLiteral("编号")).toInt();
    Session::current().CurrentUser.UserCode = q.text(QStringLiteral("用户代码"));
    Session::current().CurrentUser.UserPassword = q.text(QStringLiteral("用户口令"));
    Session::current().CurrentUser.UserFullName = q.text(QStringLiteral("用户姓名"));
    Session::current().CurrentUser.UserType = q.text(QStringLiteral("类型"));
}

QString AdminTestBed::userValue(int userId, const QString& column) {
    FreeQuery q(dm().ADOConnection1);
    q.setSql(QStringLiteral("select %1 from S_用户表 where 编号=:id").arg(column));
    q.setParam(QStringLiteral("id"), userId);
    q.open();
    return q.isEmpty() ? QStringLiteral("<none>") : q.text(column);
}

// Collects the first column of each row from first to eof; two rows a and b give "a|b", and no
// rows give an empty string.
QString AdminTestBed::column(const QString& sql) {
    FreeQuery q(dm().ADOConnection1);
    q.setSql(sql);
    q.open();
    QStringList values;
    for (q.first(); !q.eof(); q.next())
        values << q.value(0).toString();
    return values.join(u'|');
}

QStringList AdminTestBed::shownTexts() {
    QStringList out;
    for (const ShownMessage& m : MessageBoxService::shown())
        out << m.text;
    return out;
}
