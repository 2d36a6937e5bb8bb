/*
 * Drives the database-settings dialog through ShowSetConfigForm and checks what it shows, what it
 * writes to MyConnect.ini in a temporary application directory, and which message boxes it raises.
 * Each case first writes the settings file. It then hands ModalSeam::drive a callback that
 * receives the dialog once it is shown modally and types and clicks inside it. Finally it checks
 * the result of ShowSetConfigForm, which tells whether the dialog was confirmed. MessageBoxService
 * records the boxes and can be given queued answers, so texts, icons and buttons are checked after
 * the call. init clears the file and the globals before each case.
 */
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "ProfileFile.h"
#include "Session.h"
#include "ShellTestDb.h"
#include "TSetConfigFrm.h"
#include "TSetValue.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// Each private slot is a QtTest case; init runs before every one, and each *_data slot feeds rows
// to the case of the same name.
class TestSetConfigFrm : public QObject {
    Q_OBJECT
    // The session the program has before a login (a case with a database makes its own).
    Session m_session;

private:
    // One temporary directory lives as long as the test object, so all cases share it; init
    // removes only MyConnect.ini, which is why the dated-copy case deletes its own copy at the
    // end.
    QTemporaryDir m_dir;

    // Truncates and rewrites the settings file with exactly these bytes; an empty array still
    // leaves a present, empty file. A failing QVERIFY here only returns from this helper, but the
    // failure is recorded for the case.
    void writeIni(const QByteArray& text) {
        QFile f(m_dir.filePath(QStringLiteral("MyConnect.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Opens a new ProfileFile over the settings file each time, for reading what the dialog wrote
    // to disk.
    ProfileFile ini() { return ProfileFile(m_dir.filePath(QStringLiteral("MyConnect.ini"))); }

private slots:
    // The file is removed so that a missing file is each case's starting point; AppPath is set
    // after resetGlobals so the reset cannot undo it, and it is what puts the dialog's
    // MyConnect.ini into the temporary directory.
    void init() {
        QFile::remove(m_dir.filePath(QStringLiteral("MyConnect.ini")));
        ShellTestDb::resetGlobals();
        Session::current().AppGlobals.AppPath = m_dir.path();
    }

    // Checks the built dialog without running it: titles, sizes, button texts, a password editor
    // with Normal echo so the password is visible, a close box but no minimise box, and the
    // file-dialog filter.
    void looksAsDesigned() {
        TSetConfigFrm form;
        // The trailing blank is part of the expected title.
        QCOMPARE(form.windowTitle(), QStringLiteral("系统参数设置 "));
        QCOMPARE(form.size(), QSize(310, 189));
        QCOMPARE(form.GroupBox1->title(), QStringLiteral("数据库路径"));
        QCOMPARE(form.GroupBox1->height(), 105);
        QCOMPARE(form.GroupBox2->title(), QStringLiteral("数据库参数设置"));
        QCOMPARE(form.EdtPath->width(), 265);
        QCOMPARE(form.TBData->text(), QStringLiteral("..."));
        QCOMPARE(form.BtnOK->text(), QStringLiteral("确定"));
        QCOMPARE(form.BtnExit->text(), QStringLiteral("退出"));
        QCOMPARE(form.EdtPassword->echoMode(), QLineEdit::Normal);
        QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(form.windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(TSetConfigFrm::fileFilter(), QStringLiteral("数据库文件 (*.HDB *.hdb)"));
    }

    // Enter moves to the next control in tab order and never confirms.
    void enterMovesOn_data() {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("file mode") << false << QStringList{"EdtPath", "TBData", "BtnOK", "BtnExit"};
        QTest::newRow("server mode") << true << QStringList{"EdtServerName", "EdtDataBaseName", "EdtUserName",
                                                            "EdtPassword",   "BtnOK",           "BtnExit"};
    }
    // seen records the focused control before each Return, so its first entry is the control
    // focused by hand and each later one is where the previous Return moved focus.
    void enterMovesOn() {
        QFETCH(bool, server);
        QFETCH(QStringList, order);
        GuiTestScope scope;
        // ConnectOption=0 starts the dialog in server mode; the empty file leaves it in file mode,
        // where the path editor comes first.
        writeIni(server ? "[Connect]\nConnectOption=0\n" : "");
        QStringList seen;
        ModalSeam::drive([&](QWidget* w) {
            // The dialog must be the active window before focus changes and key clicks reach it;
            // qWaitForWindowActive waits until the window system reports it active.
            QApplication::setActiveWindow(w);
            QVERIFY(QTest::qWaitForWindowActive(w));
            auto* first = w->findChild<QWidget*>(order.first());
            first->setFocus();
            for (int i = 0; i < order.size(); ++i) {
                seen << QApplication::focusWidget()->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            QVERIFY(w->isVisible());
        });
        QVERIFY(!ShowSetConfigForm());
        QCOMPARE(seen, order);
        // No box at all, so Return on BtnOK started no validation and no success message.
        QVERIFY(MessageBoxService::shown().isEmpty());
    }

    // With no settings file the path editor starts empty; OK must raise exactly one critical box
    // and leave the dialog open, after which 退出 ends it unconfirmed.
    void emptyPathIsRefusedAndTheDialogStays() {
        GuiTestScope scope;
        bool stillOpen = false;
        ModalSeam::drive([&](QWidget* w) {
            auto* form = static_cast<TSetConfigFrm*>(w);
            QTest::mouseClick(form->BtnOK, Qt::LeftButton);
            // Read between the two clicks, because after 退出 the dialog is hidden.
            stillOpen = form->isVisible();
            QTest::mouseClick(form->BtnExit, Qt::LeftButton);
        });
        QVERIFY(!ShowSetConfigForm());
        QVERIFY(stillOpen);
        QCOMPARE(MessageBoxService::shown().size(), 1);
        QCOMPARE(MessageBoxService::last().text, QStringLiteral("数据库路径不能为空!"));
        QCOMPARE(MessageBoxService::last().caption, QStringLiteral("提示"));
        QCOMPARE(MessageBoxService::last().icon, MsgIcon::Critical);
        // A refused OK writes nothing, not even an empty settings file.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("MyConnect.ini"))));
    }

    // The inner drive is registered before TBData is clicked, so it is waiting when the file
    // dialog opens from inside the settings dialog; it checks the filter, selects the file and
    // accepts, and then OK confirms.
    void fileDialogPutsTheChosenFileIntoThePath() {
        GuiTestScope scope;
        writeIni("[LocalDB]\nDBnames=/old/House.HDB\n");
        // An empty file under a non-ASCII name is what the file dialog selects; the same path must
        // reach the settings file unchanged.
        const QString chosen = m_dir.filePath(QStringLiteral("分店.HDB"));
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QString filter, shownPath;
        ModalSeam::drive([&](QWidget* w) {
            auto* form = static_cast<TSetConfigFrm*>(w);
            // The path from [LocalDB] DBnames is read before the file dialog replaces it.
            shownPath = form->EdtPath->text();
            ModalSeam::drive([&](QWidget* d) {
                auto* dialog = qobject_cast<QFileDialog*>(d);
                QVERIFY(dialog);
                // All name filters are joined with '|', so one compare also catches any extra
                // filter.
                filter = dialog->nameFilters().join(u'|');
                dialog->selectFile(chosen);
                static_cast<QDialog*>(dialog)->accept();
            });
            QTest::mouseClick(form->TBData, Qt::LeftButton);
            QTest::mouseClick(form->BtnOK, Qt::LeftButton);
        });
        QVERIFY(ShowSetConfigForm());
        QCOMPARE(shownPath, QStringLiteral("/old/House.HDB"));
        QCOMPARE(filter, QStringLiteral("数据库文件 (*.HDB *.hdb)"));
        // Confirming replaced the old DBnames value with the chosen file's full path.
        QCOMPARE(ini().readString(QStringLiteral("LocalDB"), QStringLiteral("DBnames")), chosen);
        QCOMPARE(MessageBoxService::last().text, QStringLiteral("配置成功!"));
        QCOMPARE(MessageBoxService::last().icon, MsgIcon::Information);
    }

    // ConnectOption=2 is also server mode: only the server group is visible and it moves to the
    // top. Editors with no value in the file show empty, except the user name, which shows sa.
    void serverModeShowsAndWritesTheServerKeys() {
        GuiTestScope scope;
        writeIni(
            "; agency settings\n[Connect]\nConnectOption=2\n[DataBase]\nServerName=old\nDriver=PostgreSQL\n");
        QStringList shown;
        ModalSeam::drive([&](QWidget* w) {
            auto* form = static_cast<TSetConfigFrm*>(w);
            QVERIFY(form->GroupBox2->isVisible());
            QVERIFY(!form->GroupBox1->isVisible());
            // GroupBox2 sits right under the layout's top margin, so the hidden GroupBox1 leaves
            // no gap above it.
            QCOMPARE(form->GroupBox2->y(), form->layout()->contentsMargins().top()); // at the top
            shown << form->EdtServerName->text() << form->EdtDataBaseName->text() << form->EdtUserName->text()
                  << form->EdtPassword->text();
            // Editors that already show text are cleared before typing; the empty ones are typed
            // into as they are.
            form->EdtServerName->clear();
            ShellTestDb::typeText(form->EdtServerName, QStringLiteral("db.agency.lan"));
            ShellTestDb::typeText(form->EdtDataBaseName, QStringLiteral("house"));
            form->EdtUserName->clear();
            ShellTestDb::typeText(form->EdtUserName, QStringLiteral("agent"));
            ShellTestDb::typeText(form->EdtPassword, QStringLiteral("p=w;1"));
            QTest::mouseClick(form->BtnOK, Qt::LeftButton); // no path needed here
        });
        QVERIFY(ShowSetConfigForm());
        QCOMPARE(shown, (QStringList{"old", "", "sa", ""}));
        ProfileFile f = ini();
        // Existing keys keep their order and the new ones follow; Driver, which the dialog has no
        // editor for, is kept.
        QCOMPARE(f.keys(QStringLiteral("DataBase")),
                 (QStringList{"ServerName", "Driver", "DataBaseName", "UserName", "Password"}));
        QCOMPARE(f.readString(QStringLiteral("DataBase"), QStringLiteral("ServerName")),
                 QStringLiteral("db.agency.lan"));
        QCOMPARE(f.readString(QStringLiteral("DataBase"), QStringLiteral("Password")),
                 QStringLiteral("p=w;1"));
        // ConnectOption stays 2; confirming in server mode does not rewrite it.
        QCOMPARE(f.readInteger(QStringLiteral("Connect"), QStringLiteral("ConnectOption"), 0), 2);
        QCOMPARE(f.readString(QStringLiteral("DataBase"), QStringLiteral("Driver")),
                 QStringLiteral("PostgreSQL"));
        // Server mode adds no LocalDB section.
        QVERIFY(!f.hasSection(QStringLiteral("LocalDB")));
    }

    // Text is typed into the path and the dialog is left by 退出: the file keeps its old path and no
    // box is shown.
    void leftDialogWritesNothing() {
        GuiTestScope scope;
        writeIni("[LocalDB]\nDBnames=/a/House.HDB\n");
        ModalSeam::drive([](QWidget* w) {
            auto* form = static_cast<TSetConfigFrm*>(w);
            ShellTestDb::typeText(form->EdtPath, QStringLiteral("x"));
            QTest::mouseClick(form->BtnExit, Qt::LeftButton);
        });
        QVERIFY(!ShowSetConfigForm());
        QCOMPARE(ini().readString(QStringLiteral("LocalDB"), QStringLiteral("DBnames")),
                 QStringLiteral("/a/House.HDB"));
        QVERIFY(MessageBoxService::shown().isEmpty());
    }

    // A settings file that is no UTF-8 text is never rewritten: confirming the dialog keeps it as
    // a dated copy beside it, byte for byte, and writes a fresh file holding the typed values.
    void unreadableFileIsKeptAndAFreshOneWritten_data() {
        // Each row's bytes go to disk unchanged through writeIni.
        QTest::addColumn<QByteArray>("junk");
        QTest::newRow("GBK text") << QByteArray("[LocalDB]\nDBnames=D:\\\xb7\xbf\xce\xdd\\House.HDB\n"
                                                "[DataBase]\nServerName=\xd6\xf7\xbb\xfa\n");
        // The explicit length keeps the embedded zero bytes, which the C-string constructor would
        // cut off at the first zero.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    }
    void unreadableFileIsKeptAndAFreshOneWritten() {
        QFETCH(QByteArray, junk);
        GuiTestScope scope;
        writeIni(junk);
        // Starts as a non-empty marker, so the later compare proves the editor was read and was
        // empty.
        QString pathShown = QStringLiteral("unset");
        ModalSeam::drive([&](QWidget* w) {
            auto* form = static_cast<TSetConfigFrm*>(w);
            pathShown = form->EdtPath->text();
            ShellTestDb::typeText(form->EdtPath, QStringLiteral("/srv/房屋/House.HDB"));
            QTest::mouseClick(form->BtnOK, Qt::LeftButton);
        });
        QVERIFY(ShowSetConfigForm());
        QCOMPARE(pathShown, QString()); // nothing misread into the dialog
        const QStringList copies =
            QDir(m_dir.path()).entryList({QStringLiteral("MyConnect.ini.*")}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        // The suffix must be eight digits, a dash and six digits; the name goes into the failure
        // message.
        QVERIFY2(QRegularExpression(QStringLiteral("^MyConnect\\.ini\\.\\d{8}-\\d{6}$"))
                     .match(copies[0])
                     .hasMatch(),
                 qPrintable(copies[0]));
        QFile copy(m_dir.filePath(copies[0]));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // Byte-for-byte compare with what was written before the dialog opened.
        QCOMPARE(copy.readAll(), junk);
        QFile fresh(m_dir.filePath(QStringLiteral("MyConnect.ini")));
        QVERIFY(fresh.open(QIODevice::ReadOnly));
        // The fresh file holds only the LocalDB section with the typed path, in UTF-8 with a
        // trailing newline.
        QCOMPARE(QString::fromUtf8(fresh.readAll()),
                 QStringLiteral("[LocalDB]\nDBnames=/srv/房屋/House.HDB\n"));
        // The first box names the copy and the last is the success box; since the success text
        // does not contain the copy's name, at least two boxes were shown.
        QVERIFY(MessageBoxService::shown().first().text.contains(copies[0]));
        QCOMPARE(MessageBoxService::last().text, QStringLiteral("配置成功!"));
        // Removed here because init deletes only MyConnect.ini, and a leftover copy would make the
        // next row count two.
        QFile::remove(m_dir.filePath(copies[0]));
    }

    // What is typed reads back exactly as typed, blanks and quotes included; a line break (a
    // pasted password) is refused at the editor and nothing is written.
    void valuesReadBackAsTyped_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("refused");
        // Blanks at either end, quotes and a leading semicolon are kept as typed; line feed,
        // carriage return and tab are refused.
        QTest::newRow("plain") << "p=w;1" << false;
        QTest::newRow("blanks at both ends") << "  secret " << false;
        QTest::newRow("quoted") << "\"quoted\"" << false;
        QTest::newRow("single quotes") << "'x'" << false;
        QTest::newRow("only quotes") << "\"\"" << false;
        QTest::newRow("semicolon first") << ";not a comment" << false;
        QTest::newRow("section in a line break") << "pw\n[Connect]\nConnectOption=1" << true;
        QTest::newRow("carriage return") << "pw\rServerName=evil" << true;
        QTest::newRow("tab") << "a\tb" << true;
    }
    // setText puts in characters that typing could not, as a paste would. A refused value must
    // keep focus on the password editor and leave the file byte for byte as before. An accepted
    // value must read back equal to the QString, with the other keys unchanged.
    void valuesReadBackAsTyped() {
        QFETCH(QString, password);
        QFETCH(bool, refused);
        GuiTestScope scope;
        // Server mode with an existing password, so the password editor is the one shown and
        // Password gets overwritten.
        const QByteArray before = "[Connect]\nConnectOption=2\n[DataBase]\nServerName=db\nPassword=old\n";
        writeIni(before);
        bool stayedOpen = false;
        ModalSeam::drive([&](QWidget* w) {
            auto* form = static_cast<TSetConfigFrm*>(w);
            form->EdtPassword->setText(password); // as pasted
            QTest::mouseClick(form->BtnOK, Qt::LeftButton);
            stayedOpen = form->isVisible();
            if (stayedOpen) {
                // The refusal returns focus to the password editor.
                QCOMPARE(form->focusWidget(), form->EdtPassword);
                QTest::mouseClick(form->BtnExit, Qt::LeftButton);
            }
        });
        const bool confirmed = ShowSetConfigForm();
        QCOMPARE(confirmed, !refused);
        QCOMPARE(stayedOpen, refused);
        if (refused) {
            QCOMPARE(MessageBoxService::last().text, QStringLiteral("密码不能含有换行或控制字符!"));
            QFile f(m_dir.filePath(QStringLiteral("MyConnect.ini")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Raw bytes are compared, so any rewrite of the file, even one keeping the same
            // values, would fail.
            QCOMPARE(f.readAll(), before);
            return;
        }
        ProfileFile f = ini();
        QCOMPARE(f.readString(QStringLiteral("DataBase"), QStringLiteral("Password")), password);
        // Exactly the two starting sections remain, in their order.
        QCOMPARE(f.sections(), (QStringList{"Connect", "DataBase"}));
        QCOMPARE(f.readString(QStringLiteral("DataBase"), QStringLiteral("ServerName")),
                 QStringLiteral("db"));
        QCOMPARE(f.readInteger(QStringLiteral("Connect"), QStringLiteral("ConnectOption"), 0), 2);
    }

    // Esc and the close box leave the dialog unconfirmed, as 退出 does, but at start-up they first
    // say what follows; No keeps the dialog open. 退出 itself is a plain choice.
    void escAndCloseBoxStateTheConsequence_data() {
        // leaving travels as int and is cast back, so the enum needs no meta-type registration for
        // QFETCH.
        QTest::addColumn<int>("leaving");
        QTest::addColumn<bool>("byEsc");
        QTest::addColumn<QString>("consequence");
        const QString ends = QStringLiteral("不保存连接设置,程序将退出。\n确定要关闭吗？");
        const QString unconnected =
            QStringLiteral("不保存连接设置,数据库将不能连接,无法登录系统。\n确定要关闭吗？");
        QTest::newRow("settings missing, Esc") << int(SetConfigLeaving::EndsProgram) << true << ends;
        QTest::newRow("settings missing, close box") << int(SetConfigLeaving::EndsProgram) << false << ends;
        QTest::newRow("recovery, Esc") << int(SetConfigLeaving::Unconnected) << true << unconnected;
        QTest::newRow("recovery, close box") << int(SetConfigLeaving::Unconnected) << false << unconnected;
    }
    // Each way of leaving is tried twice: a queued No must keep the dialog visible, then a queued
    // Yes lets it close unconfirmed. Both questions carry the text that belongs to the given
    // SetConfigLeaving value.
    void escAndCloseBoxStateTheConsequence() {
        QFETCH(int, leaving);
        QFETCH(bool, byEsc);
        QFETCH(QString, consequence);
        GuiTestScope scope;
        writeIni("[LocalDB]\nDBnames=/a/House.HDB\n");
        bool openAfterNo = false;
        ModalSeam::drive([&](QWidget* w) {
            auto* form = static_cast<TSetConfigFrm*>(w);
            auto leave = [&] {
                if (byEsc)
                    QTest::keyClick(form->EdtPath, Qt::Key_Escape);
                else
                    form->close();
            };
            // Queued before leave(), so the question that leave() raises takes this answer.
            MessageBoxService::queueAnswer(MsgAnswer::No);
            leave();
            openAfterNo = form->isVisible();
            MessageBoxService::queueAnswer(MsgAnswer::Yes);
            leave();
        });
        // The SetConfigLeaving argument picks the question text; the other cases call
        // ShowSetConfigForm without it.
        QVERIFY(!ShowSetConfigForm(SetConfigLeaving(leaving)));
        QVERIFY(openAfterNo);
        const auto shown = MessageBoxService::shown();
        QCOMPARE(shown.size(), 2);
        for (const ShownMessage& m : shown) {
            QCOMPARE(m.text, consequence);
            QCOMPARE(m.icon, MsgIcon::Question);
            QCOMPARE(m.buttons, MsgButtons::YesNo);
        }
        // Neither answer wrote anything: DBnames keeps its starting value.
        QCOMPARE(ini().readString(QStringLiteral("LocalDB"), QStringLiteral("DBnames")),
                 QStringLiteral("/a/House.HDB"));
    }
};

QTEST_MAIN(TestSetConfigFrm)
#include "tst_SetConfigFrm.moc"
