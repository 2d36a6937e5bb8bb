/*
 * Tests TLoginWin, the login window. A table of cases covers how typed codes and passwords are
 * matched against S_用户表, the maintenance code, and the empty-table rule that creates an admin row.
 * It also checks the upgrade of plain stored passwords to hashes and the loading of system
 * parameters on success. Other cases cover a closed connection, database and parameter errors, the
 * Enter keys, the cancel confirmation, the look of the window, where the banner comes from, the
 * date-format restart and the login log rows. init swaps the program starter for a stub so no real
 * process starts, and cleanup restores it.
 */
#include "DateText.h"
#include "FreeQuery.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "PasswordHash.h"
#include "ProgramEnd.h"
#include "ProgramLauncher.h"
#include "Session.h"
#include "ShellTestDb.h"
#include "TLoginWin.h"
#include "TSetValue.h"
#include "TUser.h"
#include "TUserDM.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace {
// "code|password|name|type" per row.
void addUsers(ShellTestDb& db, const QStringList& users) {
    // Each "code|password|name|type" row is inserted through bound parameters, so quotes are
    // stored as literal text. A missing field becomes an empty string through value().
    for (const QString& u : users) {
        const QStringList f = u.split(u'|');
        FreeQuery q(db.dm().ADOConnection1);
        q.setSql(
            QStringLiteral("insert into S_用户表 (用户代码,用户口令,用户姓名,类型) values (:c,:p,:n,:t)"));
        q.setParam(QStringLiteral("c"), f.value(0));
        q.setParam(QStringLiteral("p"), f.value(1));
        q.setParam(QStringLiteral("n"), f.value(2));
        q.setParam(QStringLiteral("t"), f.value(3));
        q.execute();
    }
}

// Clears the edit first so the result holds exactly the given text.
void type(QLineEdit* edit, const QString& text) {
    edit->clear();
    // A character below 0x20 (a tab, for example) is a control character that typed keys would not
    // enter as text, so such strings and very long ones are set directly.
    const bool control = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
    if (text.size() > 200 || control)
        edit->setText(text); // ten thousand keys or a tab typed prove nothing more
    else
        ShellTestDb::typeText(edit, text);
}
} // namespace

class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // The stub reports success without starting anything. It is needed because show() may run
        // the date test and restart the program.
        ProgramLauncher::setStarter([](const QString&, const QStringList&) { return true; });
    }
    void cleanup() { ProgramLauncher::resetStarter(); }

    void cases_data() {
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        // An empty message means the login must succeed. userCode, fullName and storedPassword
        // describe the expected current user; usersAfter is the row count of S_用户表 afterwards.
        QTest::addColumn<QString>("message"); // empty: logged in
        QTest::addColumn<QString>("userCode");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<int>("usersAfter");

        // li's stored password has blanks around it, Zhao has mixed case, and o'brien has quotes
        // in both fields.
        const QStringList staff{"admin|secret|王经理|管理员", "li| pw |李文|操作员", "Zhao|Key9|赵敏|操作员",
                                "o'brien|p'w|欧布|操作员"};
        const QString none = "没有该用户!!!";
        const QString wrong = "错误的密码!!!";
        QTest::newRow("exact") << staff << "admin"
                               << "secret"
                               << ""
                               << "admin"
                               << "王经理"
                               << "secret" << 4;
        // Blanks and a tab around the code, and blanks around the typed password, are ignored.
        QTest::newRow("code with blanks around") << staff << " admin "
                                                 << "secret"
                                                 << ""
                                                 << "admin"
                                                 << "王经理"
                                                 << "secret" << 4;
        QTest::newRow("code with tab") << staff << "\tadmin"
                                       << "secret"
                                       << ""
                                       << "admin"
                                       << "王经理"
                                       << "secret" << 4;
        QTest::newRow("typed password with blanks") << staff << "admin"
                                                    << "  secret "
                                                    << ""
                                                    << "admin"
                                                    << "王经理"
                                                    << "secret" << 4;
        QTest::newRow("stored password with blanks") << staff << "li"
                                                     << "pw"
                                                     << ""
                                                     << "li"
                                                     << "李文"
                                                     << " pw " << 4;
        // A trailing U+3000 full-width blank is not removed, so the code no longer matches and the
        // user is unknown.
        QTest::newRow("full-width blank is text") << staff << QString("admin\u3000") << "secret" << none << ""
                                                  << ""
                                                  << "" << 4;
        // Codes and passwords both compare case-sensitively.
        QTest::newRow("code in other case") << staff << "zhao"
                                            << "Key9" << none << ""
                                            << ""
                                            << "" << 4;
        QTest::newRow("password in other case") << staff << "Zhao"
                                                << "key9" << wrong << ""
                                                << ""
                                                << "" << 4;
        // A code must match whole; a prefix finds nobody.
        QTest::newRow("part of a code") << staff << "adm"
                                        << "secret" << none << ""
                                        << ""
                                        << "" << 4;
        QTest::newRow("wrong password") << staff << "admin"
                                        << "secrets" << wrong << ""
                                        << ""
                                        << "" << 4;
        QTest::newRow("empty password for a set one") << staff << "admin"
                                                      << "" << wrong << ""
                                                      << ""
                                                      << "" << 4;
        QTest::newRow("unknown user") << staff << "zhang"
                                      << "x" << none << ""
                                      << ""
                                      << "" << 4;
        QTest::newRow("empty code") << staff << ""
                                    << "" << none << ""
                                    << ""
                                    << "" << 4;
        QTest::newRow("quotes are text") << staff << "o'brien"
                                         << "p'w"
                                         << ""
                                         << "o'brien"
                                         << "欧布"
                                         << "p'w" << 4;
        // The SQL rows log in nobody and leave all four rows in place, so typed text is never run
        // as SQL.
        QTest::newRow("SQL in the code") << staff << "admin' --"
                                         << "" << none << ""
                                         << ""
                                         << "" << 4;
        QTest::newRow("SQL in the password") << staff << "admin"
                                             << "' or '1'='1" << wrong << ""
                                             << ""
                                             << "" << 4;
        QTest::newRow("SQL statement in the code") << staff << "x'; delete from S_用户表; --"
                                                   << "x" << none << ""
                                                   << ""
                                                   << "" << 4;
        QTest::newRow("very long code") << staff << QString(10000, u'码') << "x" << none << ""
                                        << ""
                                        << "" << 4;
        QTest::newRow("very long password") << staff << "admin" << QString(10000, u'x') << wrong << ""
                                            << ""
                                            << "" << 4;
        QTest::newRow("maintenance, any password") << staff << "甄维序2047"
                                                   << "whatever"
                                                   << ""
                                                   << "甄维序2047"
                                                   << "甄维序"
                                                   << "" << 4;
        // The maintenance login works on an empty table and adds no row, so usersAfter stays 0.
        QTest::newRow("maintenance on an empty table adds nobody") << QStringList() << "甄维序2047"
                                                                   << ""
                                                                   << ""
                                                                   << "甄维序2047"
                                                                   << "甄维序"
                                                                   << "" << 0;
        QTest::newRow("maintenance with a trailing blank is an ordinary code") << staff << "甄维序2047 "
                                                                               << "" << none << ""
                                                                               << ""
                                                                               << "" << 4;
        QTest::newRow("maintenance switched off is an ordinary code") << staff << "甄维序2047"
                                                                      << "" << none << ""
                                                                      << ""
                                                                      << "" << 4;
        // With the switch off, the empty-table rule still adds the admin row (usersAfter 1), but
        // the maintenance code itself is refused.
        QTest::newRow("maintenance switched off on an empty table") << QStringList() << "甄维序2047"
                                                                    << "" << none << ""
                                                                    << ""
                                                                    << "" << 1;
        // On an empty table, "admin" with an empty password creates the admin row with full name
        // "ADMIN" and logs in as it.
        QTest::newRow("empty table: admin with empty password") << QStringList() << "admin"
                                                                << ""
                                                                << ""
                                                                << "admin"
                                                                << "ADMIN"
                                                                << "" << 1;
        QTest::newRow("empty table: another code") << QStringList() << "boss"
                                                   << "x" << none << ""
                                                   << ""
                                                   << "" << 1;
        // The admin row is still created, but its password is empty, so "x" is a wrong password.
        QTest::newRow("empty table: admin, a password") << QStringList() << "admin"
                                                        << "x" << wrong << ""
                                                        << ""
                                                        << "" << 1;
    }
    void cases() {
        QFETCH(QStringList, users);
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, userCode);
        QFETCH(QString, fullName);
        QFETCH(QString, storedPassword);
        QFETCH(int, usersAfter);
        GuiTestScope scope;
        ShellTestDb db;
        // This workstation allows the maintenance login (MyConnect.ini), except where a row says off.
        Session::current().AppGlobals.MaintenanceLogin =
            !QByteArray(QTest::currentDataTag()).contains("switched off");
        addUsers(db, users);
        TLoginWin login;
        QSignalSpy loggedIn(&login, &TLoginWin::loggedIn);
        login.show();
        QVERIFY(MessageBoxService::shown().isEmpty());

        type(login.LoginName_Edit, code);
        type(login.Password_Edit, password);
        // Return in the password edit submits the login.
        QTest::keyClick(login.Password_Edit, Qt::Key_Return);

        // The row count is checked on both outcomes, so a failed login may still have created the
        // admin row.
        QCOMPARE(db.count(QStringLiteral("select count(*) from S_用户表")), usersAfter);
        if (message.isEmpty()) {
            QVERIFY(MessageBoxService::shown().isEmpty());
            QCOMPARE(loggedIn.count(), 1);
            QVERIFY(!login.isVisible());
            QCOMPARE(Session::current().CurrentUser.UserCode, userCode);
            QCOMPARE(Session::current().CurrentUser.UserFullName, fullName);
            // The maintenance user does not come from the table: the test expects id 9999, type
            // 管理员 and the expected stored password, which these rows leave empty.
            if (userCode == "甄维序2047") {
                QCOMPARE(Session::current().CurrentUser.UserPassword, storedPassword);
                QCOMPARE(Session::current().CurrentUser.UserId, 9999);
                QCOMPARE(Session::current().CurrentUser.UserType, QStringLiteral("管理员"));
            } else {
                FreeQuery q(db.dm().ADOConnection1);
                q.setSql(QStringLiteral("select 编号, 类型, 用户口令 from S_用户表 where 用户代码=:c"));
                q.setParam(QStringLiteral("c"), userCode);
                q.open();
                // Reads the row back by code. Its id and type must match the user in memory.
                QCOMPARE(Session::current().CurrentUser.UserId, q.value(0).toInt());
                QCOMPARE(Session::current().CurrentUser.UserType, q.text(QStringLiteral("类型")));
                // A password stored as typed is a hash from this login on, in the table and in memory.
                QCOMPARE(Session::current().CurrentUser.UserPassword, q.text(QStringLiteral("用户口令")));
                // For the " pw " row, verifying against the trimmed "pw" shows that the hash is
                // made from the trimmed stored text.
                QVERIFY(PasswordHash::isHash(Session::current().CurrentUser.UserPassword));
                QVERIFY(PasswordHash::verify(Session::current().CurrentUser.UserPassword,
                                             storedPassword.trimmed()));
            }
            // The system parameters are loaded as part of the login.
            QCOMPARE(Session::current().AppGlobals.LeaseCommission, 50);
            QCOMPARE(Session::current().AppGlobals.CompanyName, QStringLiteral("恒信房屋中介服务有限公司"));
        } else {
            QCOMPARE(MessageBoxService::shown().size(), 1);
            QCOMPARE(MessageBoxService::last().text, message);
            QCOMPARE(MessageBoxService::last().caption, QStringLiteral("提示"));
            QCOMPARE(MessageBoxService::last().icon, MsgIcon::Critical);
            QCOMPARE(loggedIn.count(), 0);
            QVERIFY(login.isVisible());
            // After a failure the edits keep exactly what was typed, and no current user is set.
            QCOMPARE(login.LoginName_Edit->text(), code);
            QCOMPARE(login.Password_Edit->text(), password);
            QCOMPARE(Session::current().CurrentUser.UserCode, QString());
        }
        // Only when the empty-table rule created the admin row: its password is stored as the hash
        // of an empty string.
        if (usersAfter == 1 && users.isEmpty()) {
            FreeQuery q(db.dm().ADOConnection1);
            q.setSql(QStringLiteral("select 用户代码,用户姓名,用户口令,类型 from S_用户表"));
            q.open();
            QCOMPARE(q.text(QStringLiteral("用户代码")), QStringLiteral("admin"));
            QCOMPARE(q.text(QStringLiteral("用户姓名")), QStringLiteral("ADMIN"));
            QVERIFY(PasswordHash::isHash(q.text(QStringLiteral("用户口令"))));
            QVERIFY(PasswordHash::verify(q.text(QStringLiteral("用户口令")), QString()));
            QCOMPARE(q.text(QStringLiteral("类型")), QStringLiteral("管理员"));
        }
    }

    void withoutAConnectionNothingHappens() {
        GuiTestScope scope;
        ShellTestDb db;
        Session::current().AppGlobals.MaintenanceLogin = true;
        // With the connection closed, submitting does nothing at all: no box, no login, and the
        // window stays.
        db.dm().ADOConnection1.close();
        TLoginWin login;
        QSignalSpy loggedIn(&login, &TLoginWin::loggedIn);
        login.show();
        ShellTestDb::typeText(login.LoginName_Edit, QStringLiteral("甄维序2047"));
        QTest::mouseClick(login.BtOK, Qt::LeftButton);
        QCOMPARE(loggedIn.count(), 0);
        QVERIFY(login.isVisible());
        QVERIFY(MessageBoxService::shown().isEmpty());
    }

    // A database error shows the error box; the window stays and works once the database does.
    void databaseErrorLeavesTheWindowUsable() {
        GuiTestScope scope;
        ShellTestDb db;
        // Renaming the table makes the lookup fail. The error box names the table, and the window
        // stays open.
        db.exec(QStringLiteral("alter table S_用户表 rename to S_用户表_x"));
        TLoginWin login;
        QSignalSpy loggedIn(&login, &TLoginWin::loggedIn);
        login.show();
        ShellTestDb::typeText(login.LoginName_Edit, QStringLiteral("admin"));
        QTest::mouseClick(login.BtOK, Qt::LeftButton);
        QCOMPARE(MessageBoxService::shown().size(), 1);
        QCOMPARE(MessageBoxService::last().icon, MsgIcon::Critical);
        QVERIFY(MessageBoxService::last().text.contains(QStringLiteral("S_用户表")));
        QVERIFY(login.isVisible());
        QCOMPARE(loggedIn.count(), 0);

        // After the rename back the table is empty, so the same window now logs in "admin" with an
        // empty password through the empty-table rule.
        db.exec(QStringLiteral("alter table S_用户表_x rename to S_用户表"));
        QTest::mouseClick(login.BtOK, Qt::LeftButton);
        QCOMPARE(loggedIn.count(), 1);
        QCOMPARE(Session::current().CurrentUser.UserCode, QStringLiteral("admin"));
    }

    void parametersFailingKeepTheLoginWindow() {
        GuiTestScope scope;
        ShellTestDb db;
        Session::current().AppGlobals.MaintenanceLogin = true;
        // The credentials pass, but loading the parameters fails. The failure shows one box and
        // keeps the window instead of logging in.
        db.exec(QStringLiteral("alter table S_企业信息 rename to S_企业信息_x"));
        TLoginWin login;
        QSignalSpy loggedIn(&login, &TLoginWin::loggedIn);
        login.show();
        ShellTestDb::typeText(login.LoginName_Edit, QStringLiteral("甄维序2047"));
        QTest::mouseClick(login.BtOK, Qt::LeftButton);
        QCOMPARE(MessageBoxService::shown().size(), 1);
        QVERIFY(login.isVisible());
        QCOMPARE(loggedIn.count(), 0);
    }

    void enterKeys() {
        GuiTestScope scope;
        ShellTestDb db;
        addUsers(db, {"admin|a|王经理|管理员"});
        TLoginWin login;
        QSignalSpy loggedIn(&login, &TLoginWin::loggedIn);
        login.show();
        // The window must be active for focus changes to happen, and the focus check depends on
        // that.
        QApplication::setActiveWindow(&login);
        QVERIFY(QTest::qWaitForWindowActive(&login));
        login.LoginName_Edit->setFocus();
        ShellTestDb::typeText(login.LoginName_Edit, QStringLiteral("admin"));
        // Return in the code edit only moves focus to the password edit; it does not submit.
        QTest::keyClick(login.LoginName_Edit, Qt::Key_Return);
        QVERIFY(login.Password_Edit->hasFocus());
        QCOMPARE(loggedIn.count(), 0);
        ShellTestDb::typeText(login.Password_Edit, QStringLiteral("a"));
        // The keypad Enter key submits just like Return does.
        QTest::keyClick(login.Password_Edit, Qt::Key_Enter);
        QCOMPARE(loggedIn.count(), 1);
    }

    void cancelAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no keeps the window") << false;
        QTest::newRow("yes ends the program") << true;
    }
    void cancelAsksFirst() {
        QFETCH(bool, yes);
        GuiTestScope scope;
        ShellTestDb db;
        TLoginWin login;
        login.show();
        // The queued answer is used by the confirmation box that the cancel click raises.
        MessageBoxService::queueAnswer(yes ? MsgAnswer::Yes : MsgAnswer::No);
        QTest::mouseClick(login.BtCanCel, Qt::LeftButton);
        QCOMPARE(MessageBoxService::last().text, QStringLiteral("真的要退出吗？"));
        QCOMPARE(MessageBoxService::last().icon, MsgIcon::Question);
        QCOMPARE(MessageBoxService::last().buttons, MsgButtons::YesNo);
        QCOMPARE(login.isVisible(), !yes);
        QCOMPARE(ProgramEnd::requested(), yes);
    }

    void looksAsDesigned() {
        ShellTestDb db;
        // A short format set before construction is replaced: after construction the format is
        // "yyyy-MM-dd".
        DateText::setShortFormat(QStringLiteral("d/M/yy"));
        TLoginWin login;
        QCOMPARE(DateText::shortFormat(), QStringLiteral("yyyy-MM-dd"));
        login.show();
        QCOMPARE(login.windowTitle(), QStringLiteral("登录窗口"));
        QCOMPARE(login.size(), QSize(300, 190));
        QVERIFY(!(login.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(login.Image1->height(), 62);
        QVERIFY(!login.Image1->pixmap().isNull());
        // The password edit is expected to show its text in the clear (echo mode Normal).
        QCOMPARE(login.Password_Edit->echoMode(), QLineEdit::Normal);
        QCOMPARE(login.BtOK->text(), QStringLiteral("确定"));
        QCOMPARE(login.BtCanCel->text(), QStringLiteral("取消"));
    }

    // The banner comes from the working directory first, else from the program folder.
    void bannerFromTheWorkingDirectory() {
        ShellTestDb db;
        QTemporaryDir work;
        QImage red(300, 62, QImage::Format_RGB32);
        red.fill(Qt::red);
        // The banner is written as image/star.bmp under a temporary working directory, filled red
        // so the test can tell it apart from the program folder's banner.
        QDir(work.path()).mkpath(QStringLiteral("image"));
        QVERIFY(red.save(work.filePath(QStringLiteral("image/star.bmp")), "BMP"));
        const QString before = QDir::currentPath();
        QDir::setCurrent(work.path());
        TLoginWin login;
        login.show();
        // The old directory is restored before comparing, so a failed check cannot leave the
        // working directory changed.
        QDir::setCurrent(before);
        QCOMPARE(login.Image1->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    }

    // No banner anywhere: the error box, the window still shows, and the date test is skipped.
    void missingBannerSkipsTheRestOfTheShow() {
        GuiTestScope scope;
        ShellTestDb db;
        // The banner is removed from the program folder. Together with an ordinary working
        // directory, this leaves no banner anywhere.
        QFile::remove(db.programDir() + QStringLiteral("/image/star.bmp"));
        int started = 0;
        ProgramLauncher::setStarter([&](const QString&, const QStringList&) { return ++started, true; });
        TLoginWin login;
        // The format is set after construction, because the constructor forces it to ISO. A short
        // format like this would normally start the restart.
        DateText::setShortFormat(QStringLiteral("M/d/yy")); // always under ten characters
        login.show();
        QVERIFY(login.isVisible());
        QCOMPARE(MessageBoxService::shown().size(), 1);
        QVERIFY(MessageBoxService::last().text.contains(QStringLiteral("image/star.bmp")));
        // The starter was not called and no end was requested, so the date test was skipped after
        // the banner error.
        QCOMPARE(started, 0);
        QVERIFY(!ProgramEnd::requested());
    }

    // A running instance with a short date format starts itself again, once.
    void dateTestRestartsOnce_data() {
        QTest::addColumn<bool>("alreadyRestarted");
        QTest::newRow("first start") << false;
        QTest::newRow("the restarted instance") << true;
    }
    void dateTestRestartsOnce() {
        QFETCH(bool, alreadyRestarted);
        GuiTestScope scope;
        ShellTestDb db;
        QStringList started;
        QByteArray markerSeen;
        // The stub records the program and its arguments, plus the marker variable as it is at
        // start time, so the test can see what the new instance would inherit.
        ProgramLauncher::setStarter([&](const QString& program, const QStringList& args) {
            started << program << args;
            markerSeen = qgetenv(TLoginWin::restartMarker());
            return true;
        });
        if (alreadyRestarted)
            qputenv(TLoginWin::restartMarker(), "1");
        TLoginWin login;
        // The constructor reads and removes the marker, so programs started later do not inherit
        // it.
        QVERIFY(!qEnvironmentVariableIsSet(TLoginWin::restartMarker())); // not passed on to other programs
        DateText::setShortFormat(QStringLiteral("M/d/yy"));              // always under ten characters
        login.show();
        // Restores the ISO format right after show(), so that later cases start with it.
        DateText::setShortFormat(QString::fromLatin1(DateText::Iso));
        QVERIFY(login.isVisible());
        QVERIFY(MessageBoxService::shown().isEmpty());
        if (alreadyRestarted) {
            QVERIFY(started.isEmpty());
            QVERIFY(!ProgramEnd::requested());
        } else {
            // The program starts itself with no arguments, the marker is "1" during the start and
            // removed afterwards, and the program end is requested.
            QCOMPARE(started, QStringList{QCoreApplication::applicationFilePath()});
            QCOMPARE(markerSeen, QByteArray("1"));
            QVERIFY(ProgramEnd::requested());
            QVERIFY(!qEnvironmentVariableIsSet(TLoginWin::restartMarker()));
        }
    }

    // The constructor forces the ISO format, which is ten characters long, so show() starts
    // nothing. Today's date text comes out in ISO form too.
    void forcedFormatNeedsNoRestart() {
        GuiTestScope scope;
        ShellTestDb db;
        int started = 0;
        ProgramLauncher::setStarter([&](const QString&, const QStringList&) { return ++started, true; });
        TLoginWin login;
        login.show();
        QCOMPARE(started, 0);
        QVERIFY(!ProgramEnd::requested());
        QCOMPARE(DateText::today(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }

    void loginsLogged_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("action");
        QTest::newRow("accepted") << "li"
                                  << "pw"
                                  << "登录";
        QTest::newRow("wrong password") << "li"
                                        << "px"
                                        << "登录失败";
        QTest::newRow("no such user") << "nobody"
                                      << "pw"
                                      << "登录失败";
    }
    // Every login and failed login leaves a row: the code typed and the workstation, never the
    // password.
    void loginsLogged() {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, action);
        GuiTestScope scope;
        ShellTestDb db;
        // The stored password is already a hash, so a successful login has nothing to upgrade.
        addUsers(db, {QStringLiteral("li|%1|李文|操作员").arg(PasswordHash::hash(QStringLiteral("pw")))});
        TLoginWin login;
        login.show();
        type(login.LoginName_Edit, code);
        type(login.Password_Edit, password);
        QTest::keyClick(login.Password_Edit, Qt::Key_Return);
        FreeQuery q(db.dm().ADOConnection1);
        q.setSql(QStringLiteral("select 操作, 变更内容, 工作站 from S_操作日志"));
        q.open();
        // Exactly one row per attempt. It holds the code as typed and the host name cut to 64
        // characters.
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.text(QStringLiteral("操作")), action);
        QCOMPARE(q.text(QStringLiteral("变更内容")), QStringLiteral("用户代码「%1」").arg(code));
        QCOMPARE(q.text(QStringLiteral("工作站")), QSysInfo::machineHostName().left(64));
    }
};

QTEST_MAIN(TestLogin)
#include "tst_Login.moc"
