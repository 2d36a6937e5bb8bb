/*
 * Tests the backup-and-restore window through its opening routine, with ModalSeam handing each
 * modal window to a handler. Each case gets a fresh ShellTestDb from init, HOME pointing to a
 * temporary folder, and a cleared message record. Cases check captions and default names, backup
 * results including a full disk, file dialogs, restores, compaction, and rights by role with
 * change-log rows. Confirmation answers are queued in MessageBoxService before the window opens,
 * and shown messages are compared afterwards.
 */
#include "AdminTestData.h"
#include "BackupNames.h"
#include "DatabaseConnection.h"
#include "ErrorLogScope.h"
#include "FailureReason.h"
#include "FileMaintenance.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "OpenWindow.h"
#include "Session.h"
#include "ShellTestDb.h"
#include "SmallDisk.h"
#include "TSetValue.h"
#include "TUserDM.h"
#include "Tbr_Form.h"
#include "TestSupport.h"

#include "FreeQuery.h"
#include "LoginRules.h"
#include "TUser.h"
#include "UserRights.h"
#include <QApplication>

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace AdminTestData;

class TestBackupWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Made new in init and dropped in cleanup, so no case sees another's rows or files.
    std::unique_ptr<ShellTestDb> m_db;

    DatabaseConnection& connection() { return m_db->dm().ADOConnection1; }
    // The scratch database's file, used for byte comparisons and as AppGlobals.DBPath.
    QString dbPath() const { return m_db->scratch().settings().filePath; }

    // Opens the window through its opening routine and works it with work.
    static void withWindow(const std::function<void(Tbr_Form*)>& work) {
        // driven proves the handler ran, meaning the window really opened. OpenWindow must find
        // this form while it is open and nothing once ShowBackupForm has returned.
        bool driven = false;
        ModalSeam::drive([&](QWidget* w) {
            auto* form = qobject_cast<Tbr_Form*>(w);
            QVERIFY(form);
            QCOMPARE(OpenWindow<Tbr_Form>(), form);
            driven = true;
            work(form);
        });
        ShowBackupForm();
        QVERIFY(driven);
        QVERIFY(!OpenWindow<Tbr_Form>()); // gone with its routine
    }

    // Compares every shown text in order, so an extra or missing message box fails.
    static void expectOnly(const QStringList& texts) {
        QStringList shown;
        for (const ShownMessage& m : MessageBoxService::shown())
            shown << m.text;
        QCOMPARE(shown, texts);
    }

    // Checks text, caption and icon of the last box only.
    static void expectLast(const QString& text, MsgIcon icon) {
        const ShownMessage m = MessageBoxService::last();
        QCOMPARE(m.text, text);
        QCOMPARE(m.caption, QStringLiteral("提示"));
        QCOMPARE(m.icon, icon);
    }

    // Seed 100 makes the numbers start at 00000101. The backup goes to good.bak in the temporary
    // home, with default options.
    QString backupWithRows(int rows) {
        insertLeases(connection(), rows, 100);
        const QString file = m_home.filePath(QStringLiteral("good.bak"));
        FileMaintenance(connection()).backup(file, {});
        return file;
    }

private slots:
    // Setting HOME puts BackupNames' default folder under the temporary directory, never under the
    // real home.
    void initTestCase() { qputenv("HOME", QFile::encodeName(m_home.path())); }

    // ConnectOption 1 and DBPath point the program at the scratch file; the message record is
    // cleared so each case sees only its own boxes.
    void init() {
        m_db = std::make_unique<ShellTestDb>();
        Session::current().AppGlobals.ConnectOption = 1;
        Session::current().AppGlobals.DBPath = dbPath();
        // An administrator restores and compacts unless a case logs someone else in.
        Session::current().CurrentUser = LoginRules::maintenanceUser();
        MessageBoxService::clearShown();
    }
    void cleanup() { m_db.reset(); }

    // rmdir removes data only if it is empty. Its return afterwards shows that the window creates
    // the default folder when it is missing.
    void pagesTextsAndNames() {
        GuiTestScope scope;
        QDir(m_home.path()).rmdir(QStringLiteral("data"));
        // The default is data/backup followed by the current yyMM, with no extension until a
        // backup is made.
        const QString expected = m_home.path() + QStringLiteral("/data/backup") +
                                 QDate::currentDate().toString(QStringLiteral("yyMM"));
        withWindow([&](Tbr_Form* f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("系统备份－恢复"));
            QCOMPARE(f->LbTitle->text(), QStringLiteral("系统备份与恢复"));
            QStringList tabs;
            for (int i = 0; i < f->PageControl1->count(); ++i)
                tabs << f->PageControl1->tabText(i);
            QCOMPARE(tabs, QStringList({"备份", "恢复", "数据库整理"}));
            // The backup page proposes this month's default, its folder made when missing.
            QCOMPARE(f->PageControl1->currentIndex(), 0);
            QCOMPARE(f->Edit1->text(), expected);
            QVERIFY(QFileInfo(m_home.path() + QStringLiteral("/data")).isDir());
            // Leaving the backup page and returning restores the default, overwriting what was
            // typed.
            f->Edit1->setText(QStringLiteral("/elsewhere/x"));
            f->PageControl1->setCurrentIndex(1);
            f->PageControl1->setCurrentIndex(0);
            QCOMPARE(f->Edit1->text(), expected);

            QCOMPARE(f->Edit1->accessibleName(), QStringLiteral("请输入备份的文件名及路径"));
            QCOMPARE(f->Edit2->accessibleName(), QStringLiteral("请输入恢复的文件名及路径"));
            // Each edit must be the buddy of some label.
            for (QLineEdit* edit : {f->Edit1, f->Edit2}) {
                bool buddy = false;
                for (QLabel* label : f->findChildren<QLabel*>())
                    buddy = buddy || label->buddy() == edit;
                QVERIFY(buddy);
            }
            const QList<QPair<QPushButton*, QString>> buttons{
                {f->FlatButton3, "备份"},  {f->FlatButton5, " 退出"},      {f->FlatButton1, "恢复"},
                {f->FlatButton2, " 退出"}, {f->FlatButton4, "修复及压缩"}, {f->FlatButton6, " 退出"}};
            // Accessible names are the captions without their leading blank.
            for (const auto& [button, caption] : buttons) {
                QCOMPARE(button->text(), caption);
                QCOMPARE(button->accessibleName(), caption.trimmed());
            }
            QCOMPARE(f->LbDefault->text(), QStringLiteral("默认"));
            QStringList labels;
            for (QLabel* label : f->findChildren<QLabel*>())
                labels << label->text();
            for (const char* text : {"说明：备份后的文件名请记住。", "说明：恢复操作一般只适应系统重装后用。",
                                     "在进行修复及空间压缩前，最后先备份当前数据库。"})
                QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
        });
        // Opening and checking the window must show no message box.
        QVERIFY(MessageBoxService::shown().isEmpty());
    }

    void exitButtonsClose_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("备份") << 0;
        QTest::newRow("恢复") << 1;
        QTest::newRow("数据库整理") << 2;
    }
    void exitButtonsClose() {
        QFETCH(int, page);
        GuiTestScope scope;
        withWindow([&](Tbr_Form* f) {
            f->PageControl1->setCurrentIndex(page);
            // The exit buttons in page order; each one hides the window.
            QPushButton* exit = QList<QPushButton*>{f->FlatButton5, f->FlatButton2, f->FlatButton6}.at(page);
            QTest::mouseClick(exit, Qt::LeftButton);
            QVERIFY(!f->isVisible());
        });
    }

    // Name rules: without an extension, .bak is added; the name is cut at the first dot, so
    // b.tar.gz gives b.bak; trailing blanks are dropped. A missing folder makes the backup fail.
    void backupByButton_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written"); // empty: the backup fails
        QTest::newRow("plain name") << "月底备份"
                                    << "月底备份.bak";
        QTest::newRow("chosen .bak") << "a.bak"
                                     << "a.bak";
        QTest::newRow("cut at the first dot") << "b.tar.gz"
                                              << "b.bak";
        QTest::newRow("blanks") << "c  "
                                << "c.bak";
        QTest::newRow("folder missing") << "missing/d"
                                        << "";
    }
    void backupByButton() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        GuiTestScope scope;
        QTemporaryDir out;
        const QString prefix = out.path() + u'/';
        QString edit1;
        withWindow([&](Tbr_Form* f) {
            f->Edit1->clear();
            ShellTestDb::typeText(f->Edit1, prefix + typed);
            QTest::mouseClick(f->FlatButton3, Qt::LeftButton);
            edit1 = f->Edit1->text();
        });
        // After the click, Edit1 holds the name BackupNames computes from what was typed, whether
        // or not the backup worked.
        QCOMPARE(edit1, BackupNames::backupFileName(prefix + typed));
        if (written.isEmpty()) {
            expectLast(QStringLiteral("备份失败!!"), MsgIcon::Critical);
            // A failed backup must leave the folder completely empty, hidden files included.
            QVERIFY(folderEntries(out.path()).isEmpty());
        } else {
            expectLast(QStringLiteral("备份成功!!"), MsgIcon::Information);
            QCOMPARE(folderEntries(out.path()), QStringList({written}));
            DatabaseMaintenance::checkBackupFile(prefix + written);
        }
        QCOMPARE(MessageBoxService::shown().size(), 1);
        // The program's connection stays open after a backup.
        QVERIFY(connection().isOpen());
    }

    // A home folder with a dot in its name: the proposed backup lands where it is proposed.
    void defaultBackupUnderADottedHome() {
        GuiTestScope scope;
        const QString home = m_home.filePath(QStringLiteral("zhang.san"));
        QDir().mkpath(home);
        qputenv("HOME", QFile::encodeName(home));
        const QString expected = home + QStringLiteral("/data/backup") +
                                 QDate::currentDate().toString(QStringLiteral("yyMM")) +
                                 QStringLiteral(".bak");
        QString edit1;
        withWindow([&](Tbr_Form* f) {
            QTest::mouseClick(f->FlatButton3, Qt::LeftButton);
            edit1 = f->Edit1->text();
        });
        // HOME is restored before the checks, because a failing QCOMPARE returns at once and would
        // leave it pointing at the dotted folder.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QCOMPARE(edit1, expected);
        expectLast(QStringLiteral("备份成功!!"), MsgIcon::Information);
        DatabaseMaintenance::checkBackupFile(expected);
    }

    // A backup onto a disk without room: the failure says so, the log holds the file and the
    // system's text, and no partial backup is left behind.
    void backupOntoAFullDisk() {
        // A 16 KB disk is too small for the database, so the backup runs out of space.
        const SmallDisk disk(QStringLiteral("16k"));
        if (!disk.isReady())
            QSKIP("a size-limited folder needs mount rights (run as root)");
        GuiTestScope scope;
        ErrorLogScope log;
        const QString target = disk.path() + QStringLiteral("/full.bak");
        withWindow([&](Tbr_Form* f) {
            f->Edit1->clear();
            ShellTestDb::typeText(f->Edit1, target);
            QTest::mouseClick(f->FlatButton3, Qt::LeftButton);
        });
        expectLast(QStringLiteral("备份失败!!\n") + FailureReason::text(FailureKind::DiskFull),
                   MsgIcon::Critical);
        QVERIFY(folderEntries(disk.path()).isEmpty());
        const QString logged = log.text();
        QVERIFY2(logged.contains(QStringLiteral("窗口 Tbr_Form")), qPrintable(logged));
        // The write goes to a dot-prefixed file beside the target. It must not be left behind,
        // which the empty-folder check above covers, since hidden entries are listed.
        QVERIFY2(logged.contains(disk.path() + QStringLiteral("/.full.bak")), qPrintable(logged));
        QVERIFY(logged.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))));
    }

    // A backup file exists so the restore dialog has a real file to pick.
    void fileDialogs() {
        GuiTestScope scope;
        const QString existing = backupWithRows(3);
        const QString chosen = m_home.filePath(QStringLiteral("data/chosen.bak"));
        QStringList filters;
        QString folder;
        QList<QFileDialog::AcceptMode> modes;
        auto answer = [&](const QString& file) {
            // file is captured by value because the handler runs after answer returns; the lists
            // are outer locals that outlive the dialogs.
            ModalSeam::drive([&, file](QWidget* w) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                QVERIFY(dialog);
                filters << dialog->nameFilters();
                folder = dialog->directory().absolutePath();
                modes << dialog->acceptMode();
                dialog->selectFile(file);
                static_cast<QDialog*>(dialog)->accept();
            });
        };
        withWindow([&](Tbr_Form* f) {
            answer(chosen);
            QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
            QCOMPARE(f->Edit1->text(), chosen);
            f->PageControl1->setCurrentIndex(1);
            answer(existing);
            QTest::mouseClick(f->SpeedButton2, Qt::LeftButton);
            QCOMPARE(f->Edit2->text(), existing);
        });
        // Both dialogs offer the same filter. folder holds the last dialog's folder, the default
        // one, and the modes are save for the backup and then open for the restore.
        QCOMPARE(filters, QStringList({"dataname (*.bak)", "dataname (*.bak)"}));
        QCOMPARE(folder, BackupNames::defaultFolder());
        QCOMPARE(modes, (QList<QFileDialog::AcceptMode>{QFileDialog::AcceptSave, QFileDialog::AcceptOpen}));
    }

    // Seven cases: each gives a database path, a source, an answer, the expected boxes and whether
    // data comes back.
    void restoreCases_data() {
        QTest::addColumn<QString>("appDbPath"); // empty: the real one
        QTest::addColumn<QString>("source");    // "good", "bad", "" or "in use"
        QTest::addColumn<int>("answer");        // to the question
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("restored");
        const QStringList question{"确定要恢复数据吗"};
        // Network paths, in either slash style, are refused before any question is asked.
        QTest::newRow("network path")
            << "//server/share/House.HDB"
            << "good" << int(MsgAnswer::Yes) << QStringList{"不允许网络恢复，请到服务器上去!!"} << false;
        QTest::newRow("windows network path")
            << "\\\\server\\share\\House.HDB"
            << "good" << int(MsgAnswer::Yes) << QStringList{"不允许网络恢复，请到服务器上去!!"} << false;
        QTest::newRow("answered no") << ""
                                     << "good" << int(MsgAnswer::No) << question << false;
        QTest::newRow("nothing chosen") << ""
                                        << "" << int(MsgAnswer::Yes) << question << false;
        QTest::newRow("not a backup")
            << ""
            << "bad" << int(MsgAnswer::Yes) << (question + QStringList{"恢复失败!!!"}) << false;
        QTest::newRow("in use elsewhere")
            << ""
            << "in use" << int(MsgAnswer::Yes)
            << (question + QStringList{"其他工作站正在使用数据库，请先关闭其他工作站上的程序!!"}) << false;
        QTest::newRow("good backup") << ""
                                     << "good" << int(MsgAnswer::Yes)
                                     << (question + QStringList{"恢复成功!!"}) << true;
    }
    // The company name is set before the backup and changed after it, and the rows are deleted. A
    // real restore therefore shows up as 25 rows and the earlier name.
    void restoreCases() {
        QFETCH(QString, appDbPath);
        QFETCH(QString, source);
        QFETCH(int, answer);
        QFETCH(QStringList, shown);
        QFETCH(bool, restored);
        GuiTestScope scope;
        m_db->exec(QStringLiteral("UPDATE S_企业信息 SET 企业名称 = '备份时的公司'"));
        QString file = backupWithRows(25);
        m_db->exec(QStringLiteral("DELETE FROM H_出租表"));
        m_db->exec(QStringLiteral("UPDATE S_企业信息 SET 企业名称 = '后来的公司'"));
        // "bad" is a file with plain text, not a database. An empty source clears the name, so
        // nothing is chosen.
        if (source == "bad") {
            file = m_home.filePath(QStringLiteral("bad.bak"));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("no database at all");
        } else if (source.isEmpty()) {
            file.clear();
        }
        std::unique_ptr<DatabaseConnection> other;
        // A second connection on the same file stands for another workstation using the database.
        if (source == "in use") {
            other = std::make_unique<DatabaseConnection>(QStringLiteral("other workstation"));
            other->open(m_db->scratch().settings());
        }
        if (!appDbPath.isEmpty())
            Session::current().AppGlobals.DBPath = appDbPath;
        // The bytes before the restore must survive unchanged on every refusal or failure, and
        // after success in the kept copy.
        const QByteArray before = fileBytes(dbPath());
        // The answer queued here goes to the confirmation question, when one is asked.
        MessageBoxService::queueAnswer(MsgAnswer(answer));
        QString edit2;
        withWindow([&](Tbr_Form* f) {
            f->PageControl1->setCurrentIndex(1);
            f->Edit2->setText(file);
            QTest::mouseClick(f->FlatButton1, Qt::LeftButton);
            edit2 = f->Edit2->text();
        });
        if (restored) {
            // The success names the copy of the database as it was before the restore.
            QVERIFY(MessageBoxService::last().text.startsWith(QStringLiteral("恢复成功!!\n")));
            const QStringList lines = MessageBoxService::last().text.split(u'\n');
            QCOMPARE(lines.size(), 2);
            // The kept copy's path follows the full-width colon. It must sit in the database's
            // folder and hold the old bytes.
            const QString kept = lines[1].section(QStringLiteral("："), 1);
            QCOMPARE(QFileInfo(kept).absolutePath(), QFileInfo(dbPath()).absolutePath());
            QCOMPARE(fileBytes(kept), before);
            QStringList texts = shown;
            // The last expected text is replaced by the actual one, because the kept path varies
            // from run to run.
            texts.last() = MessageBoxService::last().text;
            expectOnly(texts);
        } else {
            expectOnly(shown);
        }
        // When more than one box showed, the first is the question and carries the asking caption.
        if (shown.size() > 1)
            QCOMPARE(MessageBoxService::shown().first().caption, QStringLiteral("询问"));
        QVERIFY(connection().isOpen());
        if (restored) {
            QCOMPARE(count(connection(), QStringLiteral("H_出租表")), qint64(25));
            QCOMPARE(Session::current().AppGlobals.CompanyName, QStringLiteral("备份时的公司"));
            QCOMPARE(MessageBoxService::last().caption, QStringLiteral("提示"));
            QCOMPARE(MessageBoxService::last().icon, MsgIcon::Information);
        } else {
            QCOMPARE(fileBytes(dbPath()), before);
            QCOMPARE(count(connection(), QStringLiteral("H_出租表")), qint64(0));
        }
        // Edit2 is emptied once a restore has been tried.
        QCOMPARE(edit2.isEmpty(), shown.size() > 1 || file.isEmpty());
    }

    // Three cases: a No answer, the database in use elsewhere, and a completed compaction.
    void compactionCases_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<QStringList>("shown");
        const QString question = QStringLiteral("确定要进行数据库修复及压缩吗？");
        QTest::newRow("answered no") << int(MsgAnswer::No) << false << QStringList{question};
        QTest::newRow("in use elsewhere")
            << int(MsgAnswer::Yes) << true
            << QStringList{question, "其他工作站正在使用数据库，请先关闭其他工作站上的程序!!"};
        QTest::newRow("compacted") << int(MsgAnswer::Yes) << false
                                   << QStringList{question, "修复及压缩成功!!"};
    }
    void compactionCases() {
        QFETCH(int, answer);
        QFETCH(bool, inUse);
        QFETCH(QStringList, shown);
        GuiTestScope scope;
        // 1000 rows with 990 deleted leave free space in the file, so a real compaction shrinks
        // it; 10 rows must remain in every case.
        insertLeases(connection(), 1000);
        m_db->exec(QStringLiteral("DELETE FROM H_出租表 WHERE ID > 10"));
        const qint64 sizeBefore = QFileInfo(dbPath()).size();
        std::unique_ptr<DatabaseConnection> other;
        if (inUse) {
            other = std::make_unique<DatabaseConnection>(QStringLiteral("other workstation"));
            other->open(m_db->scratch().settings());
        }
        MessageBoxService::queueAnswer(MsgAnswer(answer));
        withWindow([&](Tbr_Form* f) {
            f->PageControl1->setCurrentIndex(2);
            QTest::mouseClick(f->FlatButton4, Qt::LeftButton);
        });
        expectOnly(shown);
        QCOMPARE(MessageBoxService::shown().first().caption, QStringLiteral("询问"));
        QVERIFY(connection().isOpen());
        QCOMPARE(count(connection(), QStringLiteral("H_出租表")), qint64(10));
        const bool compacted = shown.last() == QStringLiteral("修复及压缩成功!!");
        // The file is smaller exactly when success was reported; a refused or declined compaction
        // leaves its size.
        QCOMPARE(QFileInfo(dbPath()).size() < sizeBefore, compacted);
    }

    // Three rows per button, nine in all. An operator without the grant gets only the backup; a
    // granted operator and an administrator get all three.
    void rightsByRole_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("granted"); // 恢复与整理 granted to the operator
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("done");
        for (const char* button : {"恢复", "修复及压缩", "备份"}) {
            const bool backup = QByteArray(button) == "备份";
            QTest::addRow("operator: %s", button) << "操作员" << false << button << backup;
            QTest::addRow("operator granted: %s", button) << "操作员" << true << button << true;
            QTest::addRow("administrator: %s", button) << "管理员" << false << button << true;
        }
    }
    // A restore replaces colleagues' work saved since the backup, the change log with it: it and
    // the compaction are refused to an operator without the right; a backup stays open to all.
    // What is done leaves a row in the change log.
    void rightsByRole() {
        // The right is stored for code li, and the session user is built directly with that code
        // and id 7, not read from a row.
        QFETCH(QString, type);
        QFETCH(bool, granted);
        QFETCH(QString, button);
        QFETCH(bool, done);
        GuiTestScope scope;
        const QString file = backupWithRows(3);
        m_db->exec(QStringLiteral("DELETE FROM H_出租表"));
        if (granted)
            UserRights::store(QStringLiteral("li"), UserRights::Right::RestoreCompact, true);
        Session::current().CurrentUser = TUser{};
        Session::current().CurrentUser.UserId = 7;
        Session::current().CurrentUser.UserCode = QStringLiteral("li");
        Session::current().CurrentUser.UserFullName = QStringLiteral("李四");
        Session::current().CurrentUser.UserType = type;
        const QByteArray before = fileBytes(dbPath());
        // Yes is queued only for a restore or compaction that goes ahead. A refusal shows the
        // refusal box without asking, and a backup asks nothing.
        if (done && button != QStringLiteral("备份"))
            MessageBoxService::queueAnswer(MsgAnswer::Yes); // to the question asked first
        withWindow([&](Tbr_Form* f) {
            if (button == QStringLiteral("备份")) {
                f->Edit1->setText(m_home.filePath(QStringLiteral("again.bak")));
                QTest::mouseClick(f->FlatButton3, Qt::LeftButton);
            } else if (button == QStringLiteral("恢复")) {
                f->PageControl1->setCurrentIndex(1);
                f->Edit2->setText(file);
                QTest::mouseClick(f->FlatButton1, Qt::LeftButton);
            } else {
                QTest::mouseClick(f->FlatButton4, Qt::LeftButton);
            }
        });
        const QString refusal = QStringLiteral("无权限,请找管理员!!!");
        QCOMPARE(MessageBoxService::last().text == refusal, !done);
        QCOMPARE(MessageBoxService::last().caption, QStringLiteral("提示"));
        // The operation name expected in the change log: backup and restore keep their names,
        // compaction is logged as 整理.
        const QString action = button == QStringLiteral("备份")   ? QStringLiteral("备份")
                               : button == QStringLiteral("恢复") ? QStringLiteral("恢复")
                                                                  : QStringLiteral("整理");
        // A refused action leaves the file's bytes and its empty lease table as they were.
        if (!done) {
            QCOMPARE(fileBytes(dbPath()), before);
            QCOMPARE(count(connection(), QStringLiteral("H_出租表")), qint64(0));
        }
        if (button == QStringLiteral("恢复"))
            QCOMPARE(count(connection(), QStringLiteral("H_出租表")), qint64(done ? 3 : 0));
        // Exactly one change-log row for li with that operation when it was done, none when
        // refused.
        FreeQuery q(connection());
        q.setSql(QStringLiteral("select count(*) from S_操作日志 where 操作=:Action and 用户代码='li'"));
        q.setParam(QStringLiteral("Action"), action);
        q.open();
        QCOMPARE(q.value(0).toInt(), done ? 1 : 0);
    }
};

QTEST_MAIN(TestBackupWindow)
#include "tst_BackupWindow.moc"
