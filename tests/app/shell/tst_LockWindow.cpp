/*
 * Tests TsyssdForm, the lock window, which stays modal until the locked user proves who they are
 * or leaves the program. ModalSeam::drive queues a callback that runs inside the modal loop
 * started by ModalSeam::exec, so keys and clicks reach the open form. MessageBoxService records
 * every box shown and hands out queued answers. The cases cover the look of the window, which code
 * and password pairs unlock it, that Escape and close cannot dismiss it, that the edits start
 * empty on each showing, and the exit confirmation. A last case covers the waits that grow after
 * three wrong passwords and the change-log rows each failure leaves. cleanup resets the shared
 * globals after each case.
 */
#include "FreeQuery.h"
#include "GuiTestScope.h"
#include "LoginRules.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "PasswordHash.h"
#include "ProgramEnd.h"
#include "Session.h"
#include "ShellTestDb.h"
#include "TSetValue.h"
#include "TUser.h"
#include "TUserDM.h"
#include "TestSupport.h"
#include "TsyssdForm.h"
#include "UnlockAttempts.h"

#include <QDateTime>
#include <QTimeZone>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// The stored password " pw " has blanks and is not hashed. The "with blanks, by button" row shows
// a typed "  pw" still matches, so both sides are trimmed before comparing.
TUser clerk() {
    TUser u;
    u.UserId = 7;
    u.UserCode = QStringLiteral("li");
    u.UserFullName = QStringLiteral("李文");
    u.UserPassword = QStringLiteral(" pw ");
    u.UserType = QStringLiteral("操作员");
    return u;
}
} // namespace

class TestLockWindow : public QObject {
    Q_OBJECT
    // The session the program has before a login (a case with a database makes its own).
    Session m_session;
private slots:
    void cleanup() { ShellTestDb::resetGlobals(); }

    void looksAsDesigned() {
        TsyssdForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("系统锁定"));
        QCOMPARE(form.size(), QSize(269, 132));
        // The window offers no close button, so the only ways out are unlocking and the exit
        // button.
        QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(form.Password_Edit->echoMode(), QLineEdit::Password);
        QCOMPARE(form.Username_Edit->echoMode(), QLineEdit::Normal);
        QVERIFY(form.OKButton1->isDefault());
        QCOMPARE(form.CancelButton2->text(), QStringLiteral("退出系统"));
    }

    // Only the logged-in user's code and password return, compared as the login compares them.
    void returning_data() {
        // maintenance selects which user is locked: the maintenance user, or the clerk.
        QTest::addColumn<bool>("maintenance");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enter"); // Enter in the password edit, else the button
        QTest::addColumn<QString>("message");
        const QString none = "没有该用户!!!";
        const QString wrong = "错误的密码!!!";
        QTest::newRow("own code and password") << false << "li"
                                               << "pw" << true << "";
        QTest::newRow("with blanks, by button") << false << " li "
                                                << "  pw" << false << "";
        QTest::newRow("empty edits") << false << ""
                                     << "" << true << none;
        QTest::newRow("another user's code") << false << "admin"
                                             << "pw" << true << none;
        QTest::newRow("code in other case") << false << "LI"
                                            << "pw" << true << none;
        QTest::newRow("wrong password") << false << "li"
                                        << "px" << true << wrong;
        QTest::newRow("password in other case") << false << "li"
                                                << "PW" << true << wrong;
        QTest::newRow("SQL in the password") << false << "li"
                                             << "' or '1'='1" << true << wrong;
        // Hashed rows store the hash of "pw". Typing " pw " unlocks, but typing the hash string
        // itself fails, so the check verifies against the hash instead of comparing strings.
        QTest::newRow("hashed: own code and password") << false << " li "
                                                       << " pw " << true << "";
        QTest::newRow("hashed: password in other case") << false << "li"
                                                        << "PW" << true << wrong;
        QTest::newRow("hashed: the hash typed")
            << false << "li" << PasswordHash::hash(QStringLiteral("pw")) << true << wrong;
        // The maintenance code only opens the lock when the maintenance user is the one locked. A
        // trailing blank makes it fail, unlike the blanks around an ordinary code.
        QTest::newRow("maintenance code for a clerk") << false << "甄维序2047"
                                                      << "" << true << none;
        QTest::newRow("maintenance, any password") << true << "甄维序2047"
                                                   << "随便" << true << "";
        QTest::newRow("maintenance with a blank") << true << "甄维序2047 "
                                                  << "" << true << none;
        QTest::newRow("maintenance user, another code") << true << "admin"
                                                        << "" << true << none;
    }
    void returning() {
        QFETCH(bool, maintenance);
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(bool, enter);
        QFETCH(QString, message);
        GuiTestScope scope;
        // The maintenance switch is on in every row, so a refused maintenance code for the clerk
        // depends on who is locked, not on the switch.
        Session::current().AppGlobals.MaintenanceLogin = true;
        Session::current().CurrentUser = maintenance ? LoginRules::maintenanceUser() : clerk();
        // Since the login stores hashes, the password in memory is one.
        if (QByteArray(QTest::currentDataTag()).startsWith("hashed"))
            Session::current().CurrentUser.UserPassword = PasswordHash::hash(QStringLiteral("pw"));
        TsyssdForm form;
        QSignalSpy unlocked(&form, &TsyssdForm::unlocked);
        bool openAfter = false;
        // The callback runs while the form is shown modally. openAfter records visibility before
        // the modal loop ends, since after exec returns the form is closed either way.
        ModalSeam::drive([&](QWidget*) {
            ShellTestDb::typeText(form.Username_Edit, code);
            ShellTestDb::typeText(form.Password_Edit, password);
            if (enter)
                QTest::keyClick(form.Password_Edit, Qt::Key_Return);
            else
                QTest::mouseClick(form.OKButton1, Qt::LeftButton);
            openAfter = form.isVisible();
        });
        const int result = ModalSeam::exec(&form);
        // An empty message means success: no box, the form closed, Accepted returned, and one
        // unlocked signal. Any failure shows exactly one critical "提示" box and leaves the form
        // open.
        if (message.isEmpty()) {
            QVERIFY(MessageBoxService::shown().isEmpty());
            QVERIFY(!openAfter);
            QCOMPARE(result, int(QDialog::Accepted));
            QCOMPARE(unlocked.count(), 1);
        } else {
            QCOMPARE(MessageBoxService::shown().size(), 1);
            QCOMPARE(MessageBoxService::last().text, message);
            QCOMPARE(MessageBoxService::last().caption, QStringLiteral("提示"));
            QCOMPARE(MessageBoxService::last().icon, MsgIcon::Critical);
            QVERIFY(openAfter);
            QCOMPARE(unlocked.count(), 0);
            QCOMPARE(result, int(QDialog::Rejected));
        }
    }

    // Neither Escape nor a close request hides the form, and nothing signals unlocked.
    void escapeDoesNotUnlock() {
        GuiTestScope scope;
        Session::current().CurrentUser = clerk();
        TsyssdForm form;
        QSignalSpy unlocked(&form, &TsyssdForm::unlocked);
        bool openAfter = false;
        ModalSeam::drive([&](QWidget*) {
            QTest::keyClick(form.Username_Edit, Qt::Key_Escape);
            form.close();
            openAfter = form.isVisible();
        });
        ModalSeam::exec(&form);
        QVERIFY(openAfter);
        QCOMPARE(unlocked.count(), 0);
    }

    // The password that opened the lock last time is not waiting in the edit next time.
    void editsAreEmptyEachTime() {
        GuiTestScope scope;
        Session::current().CurrentUser = clerk();
        TsyssdForm form;
        ModalSeam::drive([&](QWidget*) {
            ShellTestDb::typeText(form.Username_Edit, QStringLiteral("li"));
            ShellTestDb::typeText(form.Password_Edit, QStringLiteral("pw"));
            QTest::mouseClick(form.OKButton1, Qt::LeftButton);
        });
        QCOMPARE(ModalSeam::exec(&form), int(QDialog::Accepted));
        QString code, password;
        ModalSeam::drive([&](QWidget*) {
            code = form.Username_Edit->text();
            password = form.Password_Edit->text();
            QTest::keyClick(form.Password_Edit, Qt::Key_Return);
        });
        QCOMPARE(ModalSeam::exec(&form), int(QDialog::Rejected));
        QCOMPARE(code, QString());
        QCOMPARE(password, QString());
        QCOMPARE(MessageBoxService::last().text, QStringLiteral("没有该用户!!!"));
    }

    void leavingTheProgram_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no stays") << false;
        QTest::newRow("yes ends") << true;
    }
    // The exit button asks for confirmation. Yes requests the program end and closes the database
    // connection; No keeps the window open and the connection open.
    void leavingTheProgram() {
        QFETCH(bool, yes);
        GuiTestScope scope;
        ShellTestDb db;
        Session::current().CurrentUser = clerk();
        TsyssdForm form;
        QSignalSpy unlocked(&form, &TsyssdForm::unlocked);
        bool openAfter = false;
        MessageBoxService::queueAnswer(yes ? MsgAnswer::Yes : MsgAnswer::No);
        ModalSeam::drive([&](QWidget*) {
            QTest::mouseClick(form.CancelButton2, Qt::LeftButton);
            openAfter = form.isVisible();
            if (yes)
                QTRY_VERIFY(!form.isVisible()); // the end request closes the modal window
        });
        ModalSeam::exec(&form);
        QCOMPARE(MessageBoxService::last().text, QStringLiteral("真的要退出系统吗？"));
        QVERIFY(openAfter);
        QCOMPARE(ProgramEnd::requested(), yes);
        QCOMPARE(db.dm().ADOConnection1.isOpen(), !yes);
        QCOMPARE(unlocked.count(), 0);
    }

    // Three wrong passwords, then every attempt waits, twice as long each time, the right password
    // too; each wrong one is in the change log with the code typed, never the password.
    void wrongPasswordsWait() {
        GuiTestScope scope;
        ShellTestDb db;
        Session::current().CurrentUser = clerk();
        QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
        TsyssdForm form;
        // The replacement UnlockAttempts reads the clock through this lambda. It captures now by
        // reference, so advancing now moves the clock the form sees.
        form.attempts() = UnlockAttempts([&now] { return now; });
        QSignalSpy unlocked(&form, &TsyssdForm::unlocked);
        const auto attempt = [&](const QString& password) {
            form.Username_Edit->clear();
            form.Password_Edit->clear();
            ShellTestDb::typeText(form.Username_Edit, QStringLiteral("li"));
            ShellTestDb::typeText(form.Password_Edit, password);
            QTest::mouseClick(form.OKButton1, Qt::LeftButton);
            // Returns "unlocked" once the signal has fired, else the text of the latest box.
            return unlocked.isEmpty() ? MessageBoxService::last().text : QStringLiteral("unlocked");
        };
        struct Step {
            int secondsLater;
            const char* password;
            const char* outcome;
        };
        // Trace: three wrong passwords count failures 1 to 3. Right away even "pw" is blocked for
        // 30 s, and 29 s later 1 s remains. At 30 s "pq" is allowed and becomes failure 4, which
        // doubles the wait to 60 s from then. 30 s later 30 s remain, and after 30 more "pw"
        // unlocks.
        const Step steps[] = {
            {0, "px", "错误的密码!!!"},
            {0, "py", "错误的密码!!!"},
            {0, "pz", "错误的密码!!!"},
            {0, "pw", "密码错误次数过多,请30秒后再试!!!"},
            {29, "pw", "密码错误次数过多,请1秒后再试!!!"},
            {1, "pq", "错误的密码!!!"},
            {30, "pw", "密码错误次数过多,请30秒后再试!!!"},
            {30, "pw", "unlocked"},
        };
        ModalSeam::drive([&](QWidget*) {
            for (const Step& step : steps) {
                now = now.addSecs(step.secondsLater);
                QCOMPARE(attempt(QString::fromUtf8(step.password)), QString::fromUtf8(step.outcome));
            }
        });
        // The last step unlocked the form, so the modal run ends Accepted.
        QCOMPARE(ModalSeam::exec(&form), int(QDialog::Accepted));
        FreeQuery q(db.dm().ADOConnection1);
        // Only real failures are logged, numbered 1 to 4. Attempts refused by the wait leave no
        // row, as the expected list shows.
        q.setSql(QStringLiteral("select 变更内容 from S_操作日志 where 操作='解锁失败' order by 编号"));
        q.open();
        QStringList logged;
        for (q.first(); !q.eof(); q.next())
            logged << q.text(QStringLiteral("变更内容"));
        QCOMPARE(logged.join(u'|'),
                 QStringLiteral("用户代码「li」；第1次|用户代码「li」；第2次|用户代码「li」；第3次|"
                                "用户代码「li」；第4次"));
        // Neither the right password nor a wrong one may appear in any log text.
        QCOMPARE(db.count(QStringLiteral("select count(*) from S_操作日志 where 变更内容 like '%pw%' or "
                                         "变更内容 like '%px%'")),
                 0);
    }
};

QTEST_MAIN(TestLockWindow)
#include "tst_LockWindow.moc"
