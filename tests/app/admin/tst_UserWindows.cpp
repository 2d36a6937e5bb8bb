/*
 * Drives the user administration screens through simulated clicks and keys, then checks what
 * reached the database, the message boxes and the current session. The screens are the user list,
 * its add and password dialog, the rights dialog and the login window. Each test runs once per
 * engine row, builds an AdminTestBed holding a few users and logs one of them in. It then opens
 * the list through withUserWindow and nests withDialog or withModal for each window the list
 * opens. Work for a modal window is handed over before the click that opens it, and answers to
 * confirmations are queued in MessageBoxService before the key or click that asks. Texts shown to
 * the user are read back through AdminTestBed::shownTexts.
 */
#include "AdminTestBed.h"
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "DbEdit.h"
#include "ExportReadBack.h"
#include "FreeQuery.h"
#include "GuiTestScope.h"
#include "LoginRules.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "PasswordHash.h"
#include "Session.h"
#include "TLoginWin.h"
#include "TSetValue.h"
#include "TUser.h"
#include "TUserDM.h"
#include "TUserRightsFrm.h"
#include "TestSupport.h"
#include "Tuser_Form.h"
#include "TuseraddForm.h"
#include "UserRights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {
// The two user types the tests create and compare against. Role checks rely on exact equality: the
// roles row with a trailing blank expects that value to get the same treatment as any other
// non-administrator type.
const QString kAdmin = QStringLiteral("管理员");
const QString kOperator = QStringLiteral("操作员");

// Opens the user list through ShowUserForm and runs body against it while it is modal. The body is
// handed over before the opening call, so it is in place when the window blocks.
void withUserWindow(const std::function<void(Tuser_Form*)>& body) {
    AdminTestBed::withModal<Tuser_Form>(body, [] { ShowUserForm(); });
}

// Queues the user dialog's driver, then presses the button that opens it.
void withDialog(QToolButton* button, const std::function<void(TuseraddForm*)>& body) {
    AdminTestBed::withModal<TuseraddForm>(body, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

// Replaces a field's contents rather than adding to them. Select-all plus Delete clears what the
// dialog prefilled from the row, such as the current name or stored password, before the new text
// is typed.
void retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    ShellTestDb::typeText(edit, text);
}

} // namespace

// Every slot with a _data twin is run once per data row and once per engine row, each time against
// a fresh AdminTestBed and GuiTestScope, so no row sees another row's users or messages.
class TestUserWindows : public QObject {
    Q_OBJECT
private slots:
    // Supplies the global engine rows that each test reads back with QFETCH_GLOBAL(engine).
    void initTestCase_data() { SessionTestBed::addEngineRows(); }

    // Who sees which rows, and who may register and delete.
    void roles_data() {
        // rows is how many users the logged-in user sees: an administrator sees all three, any
        // other type only its own row. refused says whether 新增 and 删除 answer with the no-rights
        // message.
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("refused");
        QTest::newRow("administrator") << kAdmin << 3 << false;
        QTest::newRow("operator") << kOperator << 1 << true;
        QTest::newRow("any other type") << QStringLiteral("经理") << 1 << true;
        QTest::newRow("administrator with a blank") << QStringLiteral("管理员 ") << 1 << true;
    }
    void roles() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, type);
        QFETCH(int, rows);
        QFETCH(bool, refused);
        // Three users: an administrator with a hashed password, zhao the operator, and me with the
        // type under test, who is the one logged in.
        AdminTestBed bed(engine);
        GuiTestScope scope;
        bed.addUser(QStringLiteral("admin"), PasswordHash::hash(QStringLiteral("a")),
                    QStringLiteral("王经理"), kAdmin);
        const int zhao =
            bed.addUser(QStringLiteral("zhao"), QStringLiteral("z"), QStringLiteral("赵敏"), kOperator);
        const int me = bed.addUser(QStringLiteral("me"), QStringLiteral("m"), QStringLiteral("我"), type);
        bed.logIn(me);
        withUserWindow([&](Tuser_Form* form) {
            QCOMPARE(form->windowTitle(), QStringLiteral("用户信息管理"));
            QCOMPARE(form->dxDBGrid1->viewRowCount(), rows);
            // With one visible row it must be the logged-in user's own row, not simply the first
            // in the table.
            if (rows == 1)
                QCOMPARE(form->QryData->text(QStringLiteral("用户代码")), QStringLiteral("me"));
            QCOMPARE(form->dxDBGrid1->shownColumns(),
                     (QStringList{"用户代码", "用户姓名", "用户口令", "类型"}));
            // The password column never shows what is stored.
            const int pw = form->QryData->columnIndex(QStringLiteral("用户口令"));
            // The delegate's display text for the first row's stored password must be eight
            // asterisks whatever is stored, so the grid never renders the value itself.
            const QModelIndex cell = form->dxDBGrid1->model()->index(0, pw);
            auto* delegate = qobject_cast<QStyledItemDelegate*>(form->dxDBGrid1->itemDelegateForIndex(cell));
            QVERIFY(delegate);
            QCOMPARE(delegate->displayText(cell.data(), QLocale()), QStringLiteral("********"));

            // Counting unattended modals shows whether 新增 opened its dialog. Refused users leave
            // the count as it was. An administrator adds one, because the dialog opens with no
            // driver queued and is closed at once.
            const int before = ModalSeam::unattended();
            QTest::mouseClick(form->ToolButton1, Qt::LeftButton); // 新增 (no driver: closed at once)
            if (!refused) {
                // zhao is selected and No is queued so the confirmation names 赵敏 and the delete is
                // then declined.
                QVERIFY(form->dxDBGrid1->locate(zhao));
                MessageBoxService::queueAnswer(MsgAnswer::No);
            }
            QTest::mouseClick(form->ToolButton2, Qt::LeftButton); // 删除
            if (refused) {
                // Refused users get one no-rights message per button, 新增 and 删除, both with the
                // critical icon.
                QCOMPARE(AdminTestBed::shownTexts(),
                         (QStringList{"无权限,请找管理员!!!", "无权限,请找管理员!!!"}));
                QCOMPARE(MessageBoxService::last().icon, MsgIcon::Critical);
                QCOMPARE(ModalSeam::unattended(), before);
            } else {
                QCOMPARE(AdminTestBed::shownTexts(), QStringList{"确认要删除赵敏用户吗?"});
                QCOMPARE(ModalSeam::unattended(), before + 1);
            }
            // 改密 is open to everyone on the rows they see.
            withDialog(form->ToolButton5, [&](TuseraddForm* dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("用户密码修改"));
                QVERIFY(!dialog->DBEdit1->isEnabled());
                QVERIFY(!dialog->DBComboBox1->isEnabled());
                QTest::mouseClick(dialog->Button2, Qt::LeftButton);
            });
        });
        // Three users remain for every row: the refusals and the declined delete removed nothing.
        QCOMPARE(bed.count(QStringLiteral("select count(*) from S_用户表")), 3);
    }

    // 新增 as the clerk works it; the new user logs in with the password, stored only as a hash.
    void registerAndLogIn() {
        QFETCH_GLOBAL(QString, engine);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        // The administrator's password is the hash of an empty string, so the test needs no
        // password to log in.
        bed.logIn(bed.addUser(QStringLiteral("admin"), PasswordHash::hash(QString()),
                              QStringLiteral("王经理"), kAdmin));
        withUserWindow([&](Tuser_Form* form) {
            withDialog(form->ToolButton1, [&](TuseraddForm* d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("用户新增信息"));
                QCOMPARE(d->Button1->text(), QStringLiteral("保存"));
                // A new user defaults to the operator type; one Down key below moves the combo to
                // administrator.
                QCOMPARE(d->DBComboBox1->currentText(), kOperator);
                // Focus is checked only when the dialog is the active window, since a test run may
                // leave it inactive.
                QVERIFY(d->DBEdit1->hasFocus() || !d->isActiveWindow());
                ShellTestDb::typeText(d->DBEdit1, QStringLiteral("zhao"));
                QTest::keyClick(d->DBEdit1, Qt::Key_Return);
                ShellTestDb::typeText(d->DBEdit2, QStringLiteral("赵敏"));
                // The password and confirmation are typed with blanks around them. The login at
                // the end succeeds with unpadded Key9, so those blanks do not become part of the
                // password.
                ShellTestDb::typeText(d->DBEdit3, QStringLiteral(" Key9 "));
                ShellTestDb::typeText(d->MaskEdit1, QStringLiteral(" Key9 "));
                QTest::keyClick(d->DBComboBox1, Qt::Key_Down);
                QCOMPARE(d->DBComboBox1->currentText(), kAdmin);
                QTest::mouseClick(d->Button1, Qt::LeftButton);
                QVERIFY(!d->isVisible());
            });
            // The list refreshes after the save and shows the administrator and zhao.
            QCOMPARE(form->dxDBGrid1->viewRowCount(), 2);
        });
        QVERIFY(AdminTestBed::shownTexts().isEmpty());
        const QString stored =
            bed.column(QStringLiteral("select 用户口令 from S_用户表 where 用户代码='zhao'"));
        // The stored value must be a hash, and the typed text must not appear in it in any form.
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(!stored.contains(QStringLiteral("Key9")));
        QCOMPARE(bed.column(QStringLiteral("select 类型 from S_用户表 where 用户代码='zhao'")), kAdmin);
        QCOMPARE(bed.column(QStringLiteral("select 用户姓名 from S_用户表 where 用户代码='zhao'")),
                 QStringLiteral("赵敏"));

        // Logging in as zhao must emit loggedIn exactly once and make the session's user an
        // administrator, the type picked in the combo.
        TLoginWin login;
        QSignalSpy loggedIn(&login, &TLoginWin::loggedIn);
        login.show();
        ShellTestDb::typeText(login.LoginName_Edit, QStringLiteral("zhao"));
        ShellTestDb::typeText(login.Password_Edit, QStringLiteral("Key9"));
        QTest::mouseClick(login.BtOK, Qt::LeftButton);
        QCOMPARE(loggedIn.count(), 1);
        QCOMPARE(Session::current().CurrentUser.UserType, kAdmin);
    }

    // What the save refuses, with the dialog left open and nothing written.
    void saveChecks_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        // Each row types code, password and confirmation into an empty 新增 dialog, with the name
        // fixed. An empty message means the save goes through.
        QTest::addColumn<QString>("message"); // empty: saved
        const QString taken = QStringLiteral("登录帐号\"li\"已被其他用户使用,请换一个!!!");
        QTest::newRow("empty code") << ""
                                    << "a"
                                    << "a"
                                    << "录入帐员不能为空!!";
        // A code of only blanks is trimmed to nothing and refused like an empty one.
        QTest::newRow("blank code") << "   "
                                    << "a"
                                    << "a"
                                    << "录入帐员不能为空!!";
        QTest::newRow("confirmation differs") << "zhao"
                                              << "abc"
                                              << "abd"
                                              << "确认密码不正确!!";
        // The confirmation is compared case-sensitively, so abc against ABC is refused.
        QTest::newRow("confirmation in other case") << "zhao"
                                                    << "abc"
                                                    << "ABC"
                                                    << "确认密码不正确!!";
        QTest::newRow("code taken") << "li"
                                    << "a"
                                    << "a" << taken;
        // The taken-code check trims blanks first, so " li " collides with li, and the message
        // quotes the trimmed code.
        QTest::newRow("code taken, blanks around") << " li "
                                                   << "a"
                                                   << "a" << taken;
        // Twenty characters is the limit: 21 is refused and exactly 20 is saved.
        QTest::newRow("password too long")
            << "zhao" << QString(21, u'p') << QString(21, u'p') << "登录密码不能超过20个字符!!!";
        QTest::newRow("longest password") << "zhao" << QString(20, u'p') << QString(20, u'p') << "";
        QTest::newRow("empty password and confirmation") << "zhao"
                                                         << ""
                                                         << ""
                                                         << "";
        // Codes are compared case-sensitively, so LI is a new code beside li.
        QTest::newRow("code in other case is another code") << "LI"
                                                            << "a"
                                                            << "a"
                                                            << "";
        // Quotes and SQL text in the code and password must be stored verbatim, with no error and
        // no effect on other rows.
        QTest::newRow("quotes are text") << "o'brien"
                                         << "p'w"
                                         << "p'w"
                                         << "";
        QTest::newRow("SQL is text") << "a';delete from S_用户表"
                                     << "' or '1'='1"
                                     << "' or '1'='1"
                                     << "";
    }
    void saveChecks() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        bed.logIn(bed.addUser(QStringLiteral("admin"), PasswordHash::hash(QString()),
                              QStringLiteral("王经理"), kAdmin));
        // li exists before the dialog opens, so the table holds two users before and three after a
        // successful save.
        bed.addUser(QStringLiteral("li"), QStringLiteral("x"), QStringLiteral("李文"), kOperator);
        withUserWindow([&](Tuser_Form* form) {
            withDialog(form->ToolButton1, [&](TuseraddForm* d) {
                ShellTestDb::typeText(d->DBEdit1, code);
                ShellTestDb::typeText(d->DBEdit2, QStringLiteral("新人"));
                ShellTestDb::typeText(d->DBEdit3, password);
                ShellTestDb::typeText(d->MaskEdit1, confirm);
                QTest::mouseClick(d->Button1, Qt::LeftButton);
                if (message.isEmpty()) {
                    QVERIFY(AdminTestBed::shownTexts().isEmpty());
                    QVERIFY(!d->isVisible());
                } else {
                    QCOMPARE(AdminTestBed::shownTexts(), QStringList{message});
                    QVERIFY(d->isVisible());
                    // After a refusal Button2 cancels, so the dialog is closed when the body
                    // returns and nothing has been saved.
                    QTest::mouseClick(d->Button2, Qt::LeftButton);
                }
            });
        });
        if (message.isEmpty()) {
            QCOMPARE(bed.count(QStringLiteral("select count(*) from S_用户表")), 3);
            // The row is looked up by the trimmed code through a bound parameter, so codes such as
            // o'brien or the SQL row do not break the lookup. The stored hash must then verify
            // against the password exactly as typed.
            const QString stored = LoginRules::trimBlanks(code);
            FreeQuery q(bed.dm().ADOConnection1);
            q.setSql(QStringLiteral("select 用户口令 from S_用户表 where 用户代码=:c"));
            q.setParam(QStringLiteral("c"), stored);
            q.open();
            QCOMPARE(q.recordCount(), 1);
            QVERIFY(PasswordHash::verify(q.text(QStringLiteral("用户口令")), password));
        } else {
            // A refusal writes nothing: only admin and li remain.
            QCOMPARE(bed.count(QStringLiteral("select count(*) from S_用户表")), 2);
        }
    }

    // 改密: an untouched password stays exactly as stored; a new one is hashed; the own row's new
    // password counts at once in memory.
    void passwordChange_data() {
        // Each row edits li's row through 改密, touching either the name or the password. For
        // own-row rows li is an administrator and is the one logged in; otherwise the
        // administrator edits li.
        QTest::addColumn<QString>("stored");   // "hash" or the password stored as typed
        QTest::addColumn<QString>("newName");  // empty: name untouched
        QTest::addColumn<QString>("password"); // null: password untouched
        QTest::addColumn<bool>("ownRow");
        QTest::newRow("name only, hashed password kept") << "hash"
                                                         << "李文华" << QString() << false;
        QTest::newRow("name only, typed password kept") << "old"
                                                        << "李文华" << QString() << false;
        QTest::newRow("new password for another user") << "old"
                                                       << ""
                                                       << "n3w" << false;
        QTest::newRow("new password with blanks, own row") << "hash"
                                                           << ""
                                                           << " n3w " << true;
        // An empty password is not a null one: the fields are cleared and the empty password is
        // saved and hashed.
        QTest::newRow("empty password, own row") << "hash"
                                                 << ""
                                                 << "" << true;
    }
    void passwordChange() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, stored);
        QFETCH(QString, newName);
        QFETCH(QString, password);
        QFETCH(bool, ownRow);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        const QString before =
            stored == QLatin1String("hash") ? PasswordHash::hash(QStringLiteral("old")) : stored;
        const int admin = bed.addUser(QStringLiteral("admin"), PasswordHash::hash(QString()),
                                      QStringLiteral("王经理"), kAdmin);
        const int li =
            bed.addUser(QStringLiteral("li"), before, QStringLiteral("李文"), ownRow ? kAdmin : kOperator);
        bed.logIn(ownRow ? li : admin);
        withUserWindow([&](Tuser_Form* form) {
            QVERIFY(form->dxDBGrid1->locate(li));
            withDialog(form->ToolButton5, [&](TuseraddForm* d) {
                // The confirmation field opens holding the stored value, hash or text, so a save
                // that leaves the password alone must store that value unchanged rather than hash
                // it again.
                QCOMPARE(d->MaskEdit1->text(), before);
                if (!newName.isEmpty())
                    retype(d->DBEdit2, newName);
                // A null QString means the password is left alone; an empty one is typed as a
                // change.
                if (!password.isNull()) {
                    retype(d->DBEdit3, password);
                    retype(d->MaskEdit1, password);
                }
                QTest::mouseClick(d->Button1, Qt::LeftButton);
                QVERIFY(!d->isVisible());
            });
        });
        QVERIFY(AdminTestBed::shownTexts().isEmpty());
        const QString now = bed.userValue(li, QStringLiteral("用户口令"));
        if (password.isNull()) {
            QCOMPARE(now, before);
        } else {
            QVERIFY(PasswordHash::isHash(now));
            // Blanks around the new password are dropped before hashing: " n3w " must verify as
            // "n3w".
            QVERIFY(PasswordHash::verify(now, password.trimmed()));
        }
        if (!newName.isEmpty())
            QCOMPARE(bed.userValue(li, QStringLiteral("用户姓名")), newName);
        // Editing through 改密 never changes the user's code.
        QCOMPARE(bed.userValue(li, QStringLiteral("用户代码")), QStringLiteral("li"));
        // When li edits his own row, the session's copy of his password must already equal the new
        // stored value. An unlock with the password as typed must also be accepted, which shows as
        // an empty refusal text.
        if (ownRow) {
            QCOMPARE(Session::current().CurrentUser.UserPassword, now);
            QCOMPARE(
                LoginRules::unlockRefusal(Session::current().CurrentUser, QStringLiteral("li"), password),
                QString());
        }
    }

    // A database error on save: "保存失败!!!", the dialog stays with what was typed, and a corrected
    // save goes through.
    void saveFailureKeepsTheDialog() {
        QFETCH_GLOBAL(QString, engine);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        bed.logIn(bed.addUser(QStringLiteral("admin"), PasswordHash::hash(QString()),
                              QStringLiteral("王经理"), kAdmin));
        // A unique index on the name makes a second 王经理 fail in the database itself, after the
        // dialog's own checks have passed.
        bed.exec(QStringLiteral("create unique index ux_用户姓名 on S_用户表 (用户姓名)"));
        withUserWindow([&](Tuser_Form* form) {
            withDialog(form->ToolButton1, [&](TuseraddForm* d) {
                ShellTestDb::typeText(d->DBEdit1, QStringLiteral("wang2"));
                ShellTestDb::typeText(d->DBEdit2, QStringLiteral("王经理"));
                ShellTestDb::typeText(d->DBEdit3, QStringLiteral("pw"));
                ShellTestDb::typeText(d->MaskEdit1, QStringLiteral("pw"));
                QTest::mouseClick(d->Button1, Qt::LeftButton);
                // The failure shows 保存失败!!!, keeps the dialog open and keeps the typed password.
                // After renaming to 王二 the same dialog saves.
                QCOMPARE(AdminTestBed::shownTexts(), QStringList{"保存失败!!!"});
                QVERIFY(d->isVisible());
                QCOMPARE(d->DBEdit3->text(), QStringLiteral("pw"));
                retype(d->DBEdit2, QStringLiteral("王二"));
                QTest::mouseClick(d->Button1, Qt::LeftButton);
                QVERIFY(!d->isVisible());
            });
        });
        // The second, successful save adds no message: the list still holds only the one failure
        // text.
        QCOMPARE(AdminTestBed::shownTexts(), QStringList{"保存失败!!!"});
        QVERIFY(PasswordHash::verify(
            bed.column(QStringLiteral("select 用户口令 from S_用户表 where 用户代码='wang2'")),
            QStringLiteral("pw")));
    }

    // target picks the row to delete. maintenance logs in as the maintenance user, who has no row,
    // which leaves boss as the only administrator in the table. yes is the answer to the
    // confirmation, and message is a refusal shown instead of asking.
    void deleting_data() {
        QTest::addColumn<QString>("target"); // me, boss, li
        QTest::addColumn<bool>("maintenance");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("own row") << "me" << false << true << "不能删除当前登录的用户!!!" << false;
        QTest::newRow("the other administrator") << "boss" << false << true << "" << true;
        QTest::newRow("the last administrator")
            << "boss" << true << true << "不能删除最后一个管理员!!!" << false;
        QTest::newRow("an operator, No") << "li" << false << false << "" << false;
        QTest::newRow("an operator, Yes") << "li" << false << true << "" << true;
    }
    void deleting() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, target);
        QFETCH(bool, maintenance);
        QFETCH(bool, yes);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        const int boss =
            bed.addUser(QStringLiteral("boss"), QStringLiteral("b"), QStringLiteral("老板"), kAdmin);
        const int li =
            bed.addUser(QStringLiteral("li"), QStringLiteral("l"), QStringLiteral("李文"), kOperator);
        // me stays 0 under maintenance; only the own-row data row uses it, and that row is not run
        // under maintenance.
        int me = 0;
        if (maintenance) {
            Session::current().AppGlobals.MaintenanceLogin = true;
            Session::current().CurrentUser = LoginRules::maintenanceUser();
        } else {
            me = bed.addUser(QStringLiteral("me"), QStringLiteral("m"), QStringLiteral("我"), kAdmin);
            bed.logIn(me);
        }
        const int id = target == QLatin1String("me") ? me : target == QLatin1String("boss") ? boss : li;
        withUserWindow([&](Tuser_Form* form) {
            QVERIFY(form->dxDBGrid1->locate(id));
            const QString name = form->QryData->text(QStringLiteral("用户姓名"));
            // The answer is queued before F4, the grid's delete key, so it is waiting when the
            // confirmation comes up.
            MessageBoxService::queueAnswer(yes ? MsgAnswer::Yes : MsgAnswer::No);
            QTest::keyClick(form->dxDBGrid1, Qt::Key_F4);
            // When allowed, exactly one box is shown: a warning with Yes and No naming the user. A
            // refusal shows only its own text.
            if (message.isEmpty()) {
                QCOMPARE(MessageBoxService::shown().size(), 1);
                QCOMPARE(MessageBoxService::last().text,
                         QStringLiteral("确认要删除") + name + QStringLiteral("用户吗?"));
                QCOMPARE(MessageBoxService::last().icon, MsgIcon::Warning);
                QCOMPARE(MessageBoxService::last().buttons, MsgButtons::YesNo);
            } else {
                QCOMPARE(AdminTestBed::shownTexts(), QStringList{message});
            }
            // The grid reloads after each delete, so its row count always matches the table.
            QCOMPARE(form->dxDBGrid1->viewRowCount(),
                     bed.count(QStringLiteral("select count(*) from S_用户表")));
        });
        QCOMPARE(bed.userValue(id, QStringLiteral("编号")) == QLatin1String("<none>"), deleted);
    }

    // An administrator's export holds the header plus two users; an operator's holds the header
    // plus its own row only.
    void exportLeavesPasswordsOut_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("administrator") << kAdmin;
        QTest::newRow("operator") << kOperator;
    }
    // 导出 of the users writes codes, names and types, never the password column: neither a hash
    // nor a password an older program stored as typed. The export is logged with its rows.
    void exportLeavesPasswordsOut() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, type);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        // me's password is a hash and zhao's is stored as typed. The file must contain neither
        // value nor the grid's asterisk mask.
        const QString hash = PasswordHash::hash(QStringLiteral("a"));
        const int me = bed.addUser(QStringLiteral("me"), hash, QStringLiteral("王经理"), type);
        bed.addUser(QStringLiteral("zhao"), QStringLiteral("typed-secret"), QStringLiteral("赵敏"),
                    kOperator);
        bed.logIn(me);
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("users"));
        withUserWindow([&](Tuser_Form* form) {
            // The save dialog's driver is queued before the click. It answers with the base path
            // and the csv filter, and the file is read back with .csv appended.
            ModalSeam::drive([&](QWidget* w) {
                ExportReadBack::answerSaveDialog(qobject_cast<QFileDialog*>(w), base, "*.csv");
            });
            QTest::mouseClick(form->TbExport, Qt::LeftButton);
        });
        const QList<QStringList> rows = ExportReadBack::csv(base + QStringLiteral(".csv"));
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.first(), (QStringList{"用户代码", "用户姓名", "类型"}));
        QCOMPARE(rows.size(), type == kAdmin ? 3 : 2);
        QFile file(base + QStringLiteral(".csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        QVERIFY(!written.contains(QStringLiteral("typed-secret")));
        QVERIFY(!written.contains(hash));
        QVERIFY(!written.contains(QStringLiteral("********")));
        // The export log row records the data rows without the header: an administrator's three
        // lines give "2 行".
        QCOMPARE(bed.column(QStringLiteral("select 变更内容 from S_操作日志 where 操作='导出'")),
                 QStringLiteral("%1 行").arg(rows.size() - 1));
    }

    // An administrator edits li's rights, while an operator is refused before any rights window
    // opens.
    void grantingRights_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("refused");
        QTest::newRow("administrator") << kAdmin << false;
        QTest::newRow("operator") << kOperator << true;
    }
    // 权限 in 用户管理: an administrator grants an operator 查看他人电话 and withdraws 导出; the
    // choice is kept in the database and logged; an operator is refused.
    void grantingRights() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, type);
        QFETCH(bool, refused);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        // Both users have empty passwords; only their types matter here.
        const int me = bed.addUser(QStringLiteral("me"), QString(), QStringLiteral("王经理"), type);
        const int li = bed.addUser(QStringLiteral("li"), QString(), QStringLiteral("李四"), kOperator);
        bed.logIn(me);
        withUserWindow([&](Tuser_Form* form) {
            // Screenshots are taken only when the environment variable names a directory and do
            // not change the outcome.
            if (const QString dir = qEnvironmentVariable("LINTARA_GRAB_DIR"); !dir.isEmpty())
                form->grab().save(dir + QStringLiteral("/user-window.png"));
            if (!refused)
                QVERIFY(form->dxDBGrid1->locate(li));
            if (refused) {
                // An operator's click shows the refusal and opens nothing, so the test leaves the
                // window and checks the message after it closes.
                QTest::mouseClick(form->TbRights, Qt::LeftButton);
                return;
            }
            AdminTestBed::withModal<TUserRightsFrm>(
                [&](TUserRightsFrm* d) {
                    // li starts with the operator defaults: 查看他人电话 off and 导出 on. Each click below
                    // flips one of them.
                    QVERIFY(!d->box(UserRights::Right::SeeOthersPhones)->isChecked());
                    QVERIFY(d->box(UserRights::Right::Export)->isChecked());
                    QCOMPARE(d->box(UserRights::Right::Export)->accessibleName(), QStringLiteral("导出"));
                    if (const QString dir = qEnvironmentVariable("LINTARA_GRAB_DIR"); !dir.isEmpty())
                        d->grab().save(dir + QStringLiteral("/user-rights.png"));
                    d->box(UserRights::Right::SeeOthersPhones)->click();
                    d->box(UserRights::Right::Export)->click();
                    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
                },
                [&] { QTest::mouseClick(form->TbRights, Qt::LeftButton); });
        });
        if (refused) {
            QCOMPARE(AdminTestBed::shownTexts(), QStringList{"无权限,请找管理员!!!"});
            // A refusal writes no row to S_用户权限.
            QCOMPARE(bed.count(QStringLiteral("select count(*) from S_用户权限")), 0);
            return;
        }
        QCOMPARE(AdminTestBed::shownTexts(), QStringList{"保存成功！"});
        TUser liUser;
        liUser.UserCode = QStringLiteral("li");
        liUser.UserType = kOperator;
        // Rights are read back from the database for li as an operator. The two changes hold, and
        // 删除记录, which was never touched, is still held.
        const QSet<UserRights::Right> held = UserRights::read(Session::current().ADOConnection1, liUser);
        QVERIFY(held.contains(UserRights::Right::SeeOthersPhones));
        QVERIFY(!held.contains(UserRights::Right::Export));
        QVERIFY(held.contains(UserRights::Right::DeleteRecords));
        // Each change is logged under 用户管理 with the code and the right. bed.column returns both
        // rows in 变更内容 order, joined by |.
        QCOMPARE(bed.column(QStringLiteral(
                     "select 变更内容 from S_操作日志 where 业务='用户管理' order by 变更内容")),
                 QStringLiteral("用户代码「li」；权限「导出」|用户代码「li」；权限「查看他人电话」"));
        // Withdrawn, 导出 is refused to li in the user list too.
        bed.logIn(li);
        withUserWindow([&](Tuser_Form* form) { QTest::mouseClick(form->TbExport, Qt::LeftButton); });
        QCOMPARE(MessageBoxService::last().text, QStringLiteral("无权限,请找管理员!!!"));
    }
};

// Expands to the main function that runs every slot above, each once per engine row.
QTEST_MAIN(TestUserWindows)
#include "tst_UserWindows.moc"
