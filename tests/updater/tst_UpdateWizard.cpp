/*
 * Drives the TForm_Update wizard from the outside and checks what it shows and what it leaves on
 * disk. Each test case gets a fresh temporary directory holding a program folder (m_app) and a
 * server folder (m_www). It writes or publishes an update list and its files there, runs a pass by
 * clicking the wizard's buttons, and then compares table cells, log lines, message boxes and file
 * contents. init starts nginx and writes vexa.ini pointing at it, and it swaps the program starter
 * so restarts are only recorded in m_started; cleanup undoes these in reverse. A pass runs on its
 * own thread, so lambdas connected to UpdatePass signals are how a test acts in the middle of a
 * download.
 */
#include "FailureReason.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "NginxServer.h"
#include "ProgramEnd.h"
#include "ProgramLauncher.h"
#include "ReleasePublisher.h"
#include "ReleaseSignature.h"
#include "ResumableDownload.h"
#include "ScriptServer.h"
#include "SmallDisk.h"
#include "TForm_Update.h"
#include "TestSupport.h"
#include "UpdateInstaller.h"
#include "UpdateList.h"
#include "UpdatePass.h"
#include "UpdateSettings.h"
#include "UpdaterPictures.h"
#include "UpdaterTestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace UpdaterTestFiles;

namespace {
// Role under which the file table keeps each row's state picture; rowImage reads it and tests
// compare it with UpdaterPictures values. UserRole + 1 stays clear of Qt's own roles.
const int StateRole = Qt::UserRole + 1;
} // namespace

// The wizard against nginx on loopback: a program folder of its own, a server folder with the
// update list and the release files.
class TestUpdateWizard : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_tmp;
    // Replaced by useSlowServer in some tests. cleanup resets it before m_tmp, so the server stops
    // before the folder it serves is deleted.
    std::unique_ptr<NginxServer> m_nginx;
    // Ends with "/" (filePath of "program/"), so file names are appended to it directly, as in
    // m_app + "vexa.ini".
    QString m_app;
    // Has no trailing slash, so every server file path is built as m_www + "/name".
    QString m_www;
    // Programs that ProgramLauncher was asked to start during this test case, in order; filled by
    // the starter installed in init and cleared there.
    QStringList m_started;

    // QVERIFY returns from the enclosing function and cannot be used where a pointer must be
    // returned, so a missing widget ends the whole run with qFatal instead.
    template <class T> static T* part(QWidget& w, const char* name) {
        T* p = w.findChild<T*>(QLatin1String(name));
        if (!p)
            qFatal("no %s", name);
        return p;
    }
    // A disabled button fails the test case and skips the click. Because the check sits in a
    // helper, the calling test keeps running after it.
    static void click(QWidget& w, const char* name) {
        QPushButton* b = part<QPushButton>(w, name);
        QVERIFY2(b->isEnabled(), name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Reads column 0 of the given row; row indexes follow the order of rows in the update list.
    static int rowImage(QWidget& w, int row) {
        return part<QTableWidget>(w, "ListView_files")->item(row, 0)->data(StateRole).toInt();
    }
    static QString cell(QWidget& w, int row, int column) {
        return part<QTableWidget>(w, "ListView_files")->item(row, column)->text();
    }
    // Split on single newlines, so tests must match whole log lines exactly with contains().
    static QStringList logLines(QWidget& w) {
        return part<QPlainTextEdit>(w, "Memo1")->toPlainText().split(QLatin1Char('\n'));
    }
    // Screenshots are written only when CORVANE_GRAB_DIR is set, so ordinary runs write nothing
    // and the name only labels the PNG.
    void grab(QWidget& w, const QString& name) {
        const QString dir = qEnvironmentVariable("CORVANE_GRAB_DIR");
        if (!dir.isEmpty())
            w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // Hand-written lists are unsigned (the settings allow it), but still say which release they are
    // and until when they hold.
    static QByteArray releaseHead(qint64 release = 1) {
        // Builds the [/release] section: release number, SubSys matching the settings, and an
        // expiry far in the future. It ends with a blank line so the file rows that follow start a
        // new section.
        return "[/release]\nrelease=" + QByteArray::number(release) +
               "\nSubSys=Lintara\nexpires=2099-01-01T00:00:00Z\n\n";
    }
    // The head is added only when the text has no "[/release]" of its own. Published, tampered or
    // hand-made heads therefore go to the server untouched, while short row-only lists get release
    // 1.
    void writeList(const QByteArray& text) {
        writeFile(m_www + QStringLiteral("/Lintara.htm"),
                  text.contains("[/release]") ? text : releaseHead() + text);
    }
    // Without a key the tests' hand-written lists are unsigned, which the settings must allow.
    void writeSettings(const QString& firstUrl, const QString& publicKey = QString(),
                       const QString& extra = QString()) {
        // An empty key writes AllowUnsigned=1; otherwise PublicKey is written. extra lands inside
        // the [vexa] section after it, and the two [update] entries give the server list its two
        // rows in file order.
        const QString key = publicKey.isEmpty() ? QStringLiteral("AllowUnsigned=1\n")
                                                : QStringLiteral("PublicKey=") + publicKey + '\n';
        // Written as UTF-8 because the [update] keys are Chinese server names that the server page
        // must show back.
        writeFile(m_app + QStringLiteral("vexa.ini"),
                  ("[vexa]\nSubSys=Lintara\nexe=Lintara\n" + key + extra +
                   "\n[update]\n本店升级服务器=" + firstUrl + "\n总部升级服务器=http://10.255.255.1/up/\n")
                      .toUtf8());
    }
    // The pass runs on its own thread: a click on 下一步 or 继续下载 returns at once.
    static void runPass(TForm_Update& w) {
        // QTRY_VERIFY keeps processing events while it polls, so progress signals, hooks and
        // widget updates from the pass all run before this returns. A pass that takes longer than
        // 60 s fails the test.
        click(w, "btn_next");
        QTRY_VERIFY_WITH_TIMEOUT(!w.pass().running(), 60000);
    }
    // A server slow enough that the test can act while a download runs.
    void useSlowServer() {
        // The assignment destroys the server started in init and starts one that serves slowly
        // enough for mid-download hooks to fire. The settings are rewritten because the new server
        // has its own base URL, given here with its trailing slash.
        m_nginx = std::make_unique<NginxServer>();
        m_nginx->setRateLimit(100000);
        QVERIFY2(m_nginx->start(m_www), qPrintable(m_nginx->errorText()));
        writeSettings(m_nginx->baseUrl());
    }
    static void setTime(const QString& path, const QDateTime& when) {
        // setFileTime works on an open file, hence the ReadWrite open. Tests use this to give
        // local files an old modification time.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    // Where the wizard downloads a row's file.
    QString staged(const QString& name) const { return UpdateInstaller::stagedCopy(m_app, name); }
    // Returns an empty string unless backup/ holds exactly one folder. A single non-empty check
    // then proves both that one backup was made and where it is.
    QString onlyBackupFolder() const {
        const QStringList folders =
            QDir(m_app + QStringLiteral("backup")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return folders.size() == 1 ? m_app + QStringLiteral("backup/") + folders.first() + '/' : QString();
    }

private slots:
    // Closing the wizard during a test must not end the application's event loop, which the later
    // test cases still need.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() {
        // Every test case starts from empty folders; assigning a new QTemporaryDir deletes the
        // previous one.
        m_tmp = std::make_unique<QTemporaryDir>();
        m_app = m_tmp->filePath(QStringLiteral("program/"));
        m_www = m_tmp->filePath(QStringLiteral("www"));
        QDir().mkpath(m_app);
        QDir().mkpath(m_www);
        m_nginx = std::make_unique<NginxServer>();
        QVERIFY2(m_nginx->start(m_www), qPrintable(m_nginx->errorText()));
        // Because the URL is written without its trailing slash,
        // serverPageShowsTheServersInFileOrder expects the edit box to show it that way.
        // failedListFetchStaysOnThePlaceholder then expects it with the slash after a pass.
        writeSettings(m_nginx->baseUrl().chopped(1)); // typed without the trailing "/"
        m_started.clear();
        // No real program is ever launched: the starter only records the path and reports success,
        // which lets tests compare m_started after an install.
        ProgramLauncher::setStarter([this](const QString& program, const QStringList&) {
            m_started << program;
            return true;
        });
    }
    void cleanup() {
        // The launcher is restored first, then the server is stopped, then the folders are
        // deleted, so nothing is still serving or writing into a deleted directory.
        ProgramLauncher::resetStarter();
        m_nginx.reset();
        m_tmp.reset();
    }

    // The first server in the settings fills the URL box while the list has no selection. Clicking
    // the second entry must put that server's URL in the box.
    void serverPageShowsTheServersInFileOrder() {
        GuiTestScope scope;
        TForm_Update w(m_app);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("软件在线升级 程序版本：1.01"));
        auto* servers = part<QListWidget>(w, "ListBox_servers");
        QCOMPARE(servers->count(), 2);
        QCOMPARE(servers->item(0)->text(), QStringLiteral("本店升级服务器"));
        QCOMPARE(servers->item(1)->text(), QStringLiteral("总部升级服务器"));
        // No row is selected at start even though the URL box already holds the first server's
        // address.
        QCOMPARE(servers->currentRow(), -1);
        QCOMPARE(part<QLineEdit>(w, "Edt_url")->text(), m_nginx->baseUrl().chopped(1));
        QVERIFY(!part<QPushButton>(w, "btn_pre")->isEnabled());
        // Button2 is the interrupt button; it stays disabled until a pass is running.
        QVERIFY(!part<QPushButton>(w, "Button2")->isEnabled());
        QVERIFY(part<QPushButton>(w, "btn_next")->hasFocus());
        grab(w, QStringLiteral("1-server-page"));
        // The click is sent to the list's viewport at the centre of the second item's rectangle,
        // both in viewport coordinates, so it selects that item the way a mouse would.
        QTest::mouseClick(servers->viewport(), Qt::LeftButton, {},
                          servers->visualItemRect(servers->item(1)).center());
        QCOMPARE(part<QLineEdit>(w, "Edt_url")->text(), QStringLiteral("http://10.255.255.1/up/"));
    }

    void logButtonShowsAndHidesTheLog() {
        GuiTestScope scope;
        TForm_Update w(m_app);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The collapsed height is 280 and the height with the log shown is 438. Button1 toggles
        // between the two.
        QCOMPARE(w.height(), 280);
        click(w, "Button1");
        QCOMPARE(w.height(), 438);
        QVERIFY(part<QPlainTextEdit>(w, "Memo1")->isVisible());
        click(w, "Button1");
        QCOMPARE(w.height(), 280);
        // The third click shows the log again; the window activation event sent next must collapse
        // it back to 280.
        click(w, "Button1");
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&w, &activate);
        QCOMPARE(w.height(), 280);
    }

    void failedListFetchStaysOnThePlaceholder() {
        GuiTestScope scope;
        // Nothing has been written to m_www yet, so the list request gets a 404 from the server.
        TForm_Update w(m_app); // no Lintara.htm on the server: 404
        w.show();
        runPass(w);
        const ShownMessage box = MessageBoxService::last();
        QCOMPARE(box.caption, QStringLiteral("错误提示"));
        QCOMPARE(box.text, QStringLiteral("取得升级信息出错！"));
        QCOMPARE(box.icon, MsgIcon::Critical);
        // The wizard stays on its second page with only the placeholder row, marked as working
        // rather than failed. btn_next still says 下一步, so the same button can retry.
        QCOMPARE(part<QStackedWidget>(w, "Notebook_step")->currentIndex(), 1);
        QCOMPARE(part<QTableWidget>(w, "ListView_files")->rowCount(), 1);
        QCOMPARE(cell(w, 0, 0), QStringLiteral("分析文件升级信息..."));
        QCOMPARE(rowImage(w, 0), int(UpdaterPictures::Working));
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("下一步"));
        // After the pass the box shows the base URL with its trailing slash, unlike the slash-less
        // text written by init.
        QCOMPARE(part<QLineEdit>(w, "Edt_url")->text(), m_nginx->baseUrl());
        // Retrying once the list is there goes through.
        writeList("[one.txt]\ndatetime=2030-01-01\nPaths=\n");
        writeFile(m_www + QStringLiteral("/one.txt"), "1");
        runPass(w);
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("完成升级"));
        QCOMPARE(readFile(staged(QStringLiteral("one.txt"))), QByteArray("1"));
    }

    // A full pass over three rows that need an update, a create and nothing, followed by the
    // install, backups, restart and close.
    void wholePassComparesDownloadsAndInstalls() {
        GuiTestScope scope;
        useSlowServer();
        // randomBytes is called with a size and a second number. signedLists re-creates the same
        // bytes with the same arguments at its end, so equal arguments must give equal bytes.
        const QByteArray newProgram = randomBytes(200000, 1);
        const QByteArray newPicture = randomBytes(30000, 2);
        writeFile(m_www + QStringLiteral("/Lintara"), newProgram);
        writeFile(m_www + QStringLiteral("/main.bmp"), newPicture);
        writeFile(m_www + QStringLiteral("/readme.txt"), "server readme");
        // CRLF line ends, two date spellings, and a Paths value with spaces around image/. The
        // picture still must land in image/main.bmp. readme.txt carries an old date, and the test
        // expects it to be left alone.
        writeList("[Lintara]\r\ndatetime=2030-01-02 03:04:05\r\nPaths=\r\n"
                  "[main.bmp]\r\ndatetime=2030/1/2 3:04:05\r\nPaths= image/ \r\n"
                  "[readme.txt]\r\ndatetime=2001-01-01\r\nPaths=\r\n");
        writeFile(m_app + QStringLiteral("Lintara"), "old program");
        // The old program is executable by its owner. The installed replacement must be executable
        // as well (checked after the install).
        QFile::setPermissions(m_app + QStringLiteral("Lintara"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(m_app + QStringLiteral("readme.txt"), "local readme");
        // A newer file of the same name in the working folder must not stand in for the
        // installed one in image/.
        const QString cwd = QDir::currentPath();
        // The working directory is moved to the temporary root, so a file named main.bmp exists
        // relative to it, but not under image/.
        QDir::setCurrent(m_tmp->path());
        writeFile(m_tmp->filePath(QStringLiteral("main.bmp")), "elsewhere");

        TForm_Update w(m_app);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        click(w, "Button1");
        bool grabbed = false;
        // Checks the mid-download state once, at the first report past half of a download that has
        // not finished. For example, announced 200000 and received 120000 gives 240000 > 200000
        // with 120000 < 200000. The first such report comes from the 200000-byte program, so the
        // expected maximum and label match it.
        connect(&w.pass(), &UpdatePass::progress, this, [&](qint64 announced, qint64 received) {
            if (!grabbed && received * 2 > announced && received < announced) {
                grabbed = true;
                QVERIFY(part<QPushButton>(w, "Button2")->isEnabled());
                QVERIFY(!part<QPushButton>(w, "btn_next")->isEnabled());
                QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("正下载文件.."));
                QVERIFY(
                    part<QLabel>(w, "Label4")->text().startsWith(QStringLiteral("共 200,000 字节，已下载 ")));
                QCOMPARE(part<QProgressBar>(w, "Gauge_process")->maximum(), 200000);
                grab(w, QStringLiteral("2-during-pass"));
            }
        });
        runPass(w);
        // The working directory is restored right after the pass, before the checks, so a failing
        // check cannot leave it changed.
        QDir::setCurrent(cwd);
        QVERIFY(grabbed);
        grab(w, QStringLiteral("3-after-pass"));

        // Rows follow the list order: Lintara existed locally and is to be replaced, main.bmp is
        // new in image/, and readme.txt is up to date. Column 1 shows the date exactly as written
        // in the list.
        QCOMPARE(cell(w, 0, 3), QStringLiteral("需要升级"));
        QCOMPARE(cell(w, 1, 3), QStringLiteral("需要创建"));
        QCOMPARE(cell(w, 1, 1), QStringLiteral("2030/1/2 3:04:05"));
        QCOMPARE(cell(w, 2, 3), QStringLiteral("不需更新"));
        QCOMPARE(rowImage(w, 0), int(UpdaterPictures::Downloaded));
        QCOMPARE(rowImage(w, 1), int(UpdaterPictures::Downloaded));
        QCOMPARE(rowImage(w, 2), int(UpdaterPictures::UpToDate));
        const QStringList log = logLines(w);
        QVERIFY(
            log.contains(QStringLiteral("连接远程文件：") + m_nginx->baseUrl() + QStringLiteral("main.bmp")));
        QVERIFY(log.contains(staged(QStringLiteral("Lintara")) + QStringLiteral("文件下载完成")));
        QVERIFY(log.contains(QStringLiteral("readme.txt文件不需要更新，跳过下载")));
        QVERIFY(log.contains(QStringLiteral("注意：升级信息没有发布者签名，文件来源未经确认")));
        // The list kept under update/ must end with the last row's CRLF text followed by one more
        // newline.
        QVERIFY(readFile(m_app + QStringLiteral("update/update.ini")).endsWith("Paths=\r\n\n"));
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("完成升级"));
        QVERIFY(part<QPushButton>(w, "btn_pre")->isEnabled());
        QVERIFY(!part<QPushButton>(w, "Button2")->isEnabled());

        // The install overwrites the program and adds the picture, but leaves readme.txt alone.
        // Before that, it backs up both files that existed, and it removes the staged copies.
        click(w, "btn_next");
        QCOMPARE(readFile(m_app + QStringLiteral("Lintara")), newProgram);
        QVERIFY(QFile::permissions(m_app + QStringLiteral("Lintara")) & QFile::ExeOwner);
        QCOMPARE(readFile(m_app + QStringLiteral("image/main.bmp")), newPicture);
        QCOMPARE(readFile(m_app + QStringLiteral("readme.txt")), QByteArray("local readme"));
        const QString backup = onlyBackupFolder();
        QVERIFY(!backup.isEmpty());
        QCOMPARE(readFile(backup + QStringLiteral("Lintara")), QByteArray("old program"));
        QCOMPARE(readFile(backup + QStringLiteral("readme.txt")), QByteArray("local readme"));
        // main.bmp had no old copy, so the backup folder must not contain one.
        QVERIFY(!QFile::exists(backup + QStringLiteral("image/main.bmp"))); // nothing was there
        QVERIFY(!QFile::exists(staged(QStringLiteral("Lintara"))));
        QVERIFY(!QFile::exists(staged(QStringLiteral("main.bmp"))));
        // After the install, the program named by exe in vexa.ini is started from the program
        // folder, an end of the program is requested, and the wizard is hidden.
        QCOMPARE(m_started, QStringList{m_app + QStringLiteral("Lintara")});
        QVERIFY(ProgramEnd::requested());
        QVERIFY(!w.isVisible());
    }

    // The pass goes on past a row it cannot judge, but the release is then not whole: nothing is
    // offered for installing.
    void unreadableDateFailsItsRowAndThePassGoesOn() {
        // The date 明天 cannot be read, so that row fails. b.dll still downloads, but with one row
        // failed the wizard offers 继续下载, and both local files keep their old contents.
        GuiTestScope scope;
        writeFile(m_www + QStringLiteral("/a.dll"), "AAAA");
        writeFile(m_www + QStringLiteral("/b.dll"), "BBBB");
        writeList("[a.dll]\ndatetime=明天\nPaths=\n[b.dll]\ndatetime=2030-01-01 00:00:00\nPaths=\n");
        writeFile(m_app + QStringLiteral("a.dll"), "old a");
        writeFile(m_app + QStringLiteral("b.dll"), "old b");
        TForm_Update w(m_app);
        w.show();
        runPass(w);
        // Row 0 is the unreadable one: the test expects Failed for it and Downloaded for the row
        // after it.
        QCOMPARE(rowImage(w, 0), int(UpdaterPictures::Failed));
        QCOMPARE(rowImage(w, 1), int(UpdaterPictures::Downloaded));
        QVERIFY(logLines(w).contains(QStringLiteral("a.dll修改日期无法识别，跳过下载")));
        QVERIFY(part<QPushButton>(w, "btn_next")->isEnabled());
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("继续下载"));
        QCOMPARE(part<QLabel>(w, "Label4")->text(),
                 QStringLiteral("有文件未能下载或校验，程序文件未作任何改动；可按“继续下载”再试"));
        QCOMPARE(readFile(m_app + QStringLiteral("a.dll")), QByteArray("old a"));
        QCOMPARE(readFile(m_app + QStringLiteral("b.dll")), QByteArray("old b"));
    }

    // One row that may not be installed refuses the whole release before anything is downloaded.
    void rowsOutsideTheProgramFolderAreRefused_data() {
        // Each data row adds one extra list row after good.txt. The whole list must be refused
        // with the given reason before anything is staged.
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("climbs out") << QByteArray("[evil.sh]\ndatetime=2030-01-01\nPaths=../\n")
                                    << QStringLiteral("evil.sh文件路径不在程序目录内");
        // Paths "vexa" joined with the name ".ini" gives vexa.ini, the settings file itself.
        QTest::newRow("folder and name joined into vexa.ini")
            << QByteArray("[.ini]\ndatetime=2030-01-01\nPaths=vexa\n") << QStringLiteral(".ini是设置文件");
        QTest::newRow("the database folder") << QByteArray("[House.HDB]\ndatetime=2030-01-01\nPaths=Data/\n")
                                             << QStringLiteral("House.HDB文件在数据库文件夹内");
        // plugins is made a symbolic link to a folder outside the program folder (see below), so a
        // path through it would leave m_app.
        QTest::newRow("through a symbolic link")
            << QByteArray("[evil.sh]\ndatetime=2030-01-01\nPaths=plugins/\n")
            << QStringLiteral("evil.sh文件路径经过符号链接");
        // sub/ab + c and sub/a + bc both join to sub/abc. The refusal names the joined path and
        // both rows.
        QTest::newRow("two rows joined into one file")
            << QByteArray("[c]\ndatetime=2030-01-01\nPaths=sub/ab\n[bc]\ndatetime=2030-01-01\nPaths=sub/a\n")
            << QStringLiteral("升级信息中有安装到同一个文件的行（sub/abc：c、bc）");
        // GOOD.TXT in image/ differs from the root good.txt only in letter case. Even though the
        // folders differ, the list is refused, naming both spellings.
        QTest::newRow("the same name twice in other letter cases")
            << QByteArray("[GOOD.TXT]\ndatetime=2030-01-01\nPaths=image/\n")
            << QStringLiteral("升级信息中有只差大小写的文件名（good.txt、GOOD.TXT）");
    }
    void rowsOutsideTheProgramFolderAreRefused() {
        QFETCH(QByteArray, row);
        QFETCH(QString, refusal);
        GuiTestScope scope;
        // Every name a data row can use exists on the server, so only the refusal before download
        // can keep it out.
        writeFile(m_www + QStringLiteral("/evil.sh"), "rm -rf");
        writeFile(m_www + QStringLiteral("/good.txt"), "good");
        writeFile(m_www + QStringLiteral("/.ini"), "[vexa]\nexe=/bin/evil\n");
        writeFile(m_www + QStringLiteral("/House.HDB"), "empty database");
        QDir().mkpath(m_tmp->filePath(QStringLiteral("elsewhere")));
        // Creates program/plugins as a link to the outside folder for the "through a symbolic
        // link" row.
        QVERIFY(QFile::link(m_tmp->filePath(QStringLiteral("elsewhere")), m_app + QStringLiteral("plugins")));
        writeList("[good.txt]\ndatetime=2030-01-01\nPaths=\n" + row);
        // Kept so the end can prove the settings file came through byte for byte.
        const QByteArray settings = readFile(m_app + QStringLiteral("vexa.ini"));
        TForm_Update w(m_app);
        w.show();
        runPass(w);
        // The same sentence must appear in the message box and the log. The wizard stays on the
        // placeholder row, now marked Failed, and btn_next reads 下一步 again.
        const QString text = refusal + QStringLiteral("，未安装任何文件！");
        QCOMPARE(MessageBoxService::last().text, text);
        QCOMPARE(MessageBoxService::last().caption, QStringLiteral("错误提示"));
        QVERIFY(logLines(w).contains(text));
        QCOMPARE(cell(w, 0, 0), QStringLiteral("分析文件升级信息..."));
        QCOMPARE(rowImage(w, 0), int(UpdaterPictures::Failed));
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("下一步"));
        QVERIFY(!QFile::exists(staged(QStringLiteral("good.txt"))));
        QVERIFY(!QFile::exists(staged(QStringLiteral("evil.sh"))));
        QCOMPARE(readFile(m_app + QStringLiteral("vexa.ini")), settings);
        // Nothing may be written through the link into the outside folder.
        QVERIFY(!QFile::exists(m_tmp->filePath(QStringLiteral("elsewhere/evil.sh"))));
    }

    // Interrupting the first of three downloads: the pass goes on with the others, but the release
    // is not whole, so "继续下载" (never "完成升级") follows; it resumes the first file from its size.
    void interruptingTheFirstOfThree_data() {
        // The third file is either served or missing during the first pass; both cases must end in
        // 继续下载 with the first file partly staged.
        QTest::addColumn<bool>("thirdThere");
        QTest::newRow("third downloads") << true;
        QTest::newRow("third missing on the server") << false;
    }
    void interruptingTheFirstOfThree() {
        QFETCH(bool, thirdThere);
        GuiTestScope scope;
        useSlowServer();
        const QByteArray first = randomBytes(300000, 3);
        writeFile(m_www + QStringLiteral("/first.bin"), first);
        writeFile(m_www + QStringLiteral("/second.bin"), "2");
        if (thirdThere)
            writeFile(m_www + QStringLiteral("/third.bin"), "3");
        // Only first.bin carries a date. The other two rows have none, and the test expects them
        // to download all the same.
        writeList("[first.bin]\ndatetime=2030-01-01\nPaths=\n[second.bin]\nPaths=\n[third.bin]\nPaths=\n");
        // A local first.bin exists, so the interrupted install must leave its old content in
        // place.
        writeFile(m_app + QStringLiteral("first.bin"), "good old first");
        TForm_Update w(m_app);
        w.show();
        bool pressed = false;
        // Button2 is clicked on the first progress report only, which comes from first.bin, the
        // first row. The flag keeps later reports from clicking again.
        auto hook = connect(&w.pass(), &UpdatePass::progress, this, [&] {
            if (!pressed) {
                pressed = true;
                click(w, "Button2");
            }
        });
        runPass(w);
        // The hook is removed so the second pass below runs without being interrupted.
        disconnect(hook);
        QCOMPARE(rowImage(w, 0), int(UpdaterPictures::Failed));
        QCOMPARE(rowImage(w, 1), int(UpdaterPictures::Downloaded));
        QCOMPARE(rowImage(w, 2), int(thirdThere ? UpdaterPictures::Downloaded : UpdaterPictures::Failed));
        QVERIFY(logLines(w).contains(QStringLiteral("已中断下载;")));
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("继续下载"));
        // The staged first.bin must be partial: more than 0 bytes and fewer than 300000. The log,
        // joined with "|", is shown if not.
        const qint64 partial = QFileInfo(staged(QStringLiteral("first.bin"))).size();
        QVERIFY2(partial > 0 && partial < first.size(), qPrintable(logLines(w).join('|')));
        QCOMPARE(readFile(m_app + QStringLiteral("first.bin")), QByteArray("good old first"));

        // "继续下载" fetches the list again and resumes the first file from its size.
        writeFile(m_www + QStringLiteral("/third.bin"), "3");
        qint64 firstAnnounced = -1;
        // Records the size announced in the first progress report of the second pass. For a resume
        // from the partial size, that is the remaining length: with 300000 bytes and 120000
        // staged, 180000.
        connect(&w.pass(), &UpdatePass::progress, this, [&](qint64 announced, qint64) {
            if (firstAnnounced < 0)
                firstAnnounced = announced;
        });
        runPass(w);
        QCOMPARE(firstAnnounced, first.size() - partial);
        // After the resume, the staged copy must equal the whole server file, not just its tail
        // appended wrongly.
        QCOMPARE(readFile(staged(QStringLiteral("first.bin"))), first);
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("完成升级"));
        click(w, "btn_next");
        QCOMPARE(readFile(m_app + QStringLiteral("first.bin")), first);
        QCOMPARE(readFile(m_app + QStringLiteral("second.bin")), QByteArray("2"));
        QCOMPARE(readFile(m_app + QStringLiteral("third.bin")), QByteArray("3"));
        QVERIFY(!QFile::exists(staged(QStringLiteral("first.bin"))));
    }

    // Clicking btn_pre during the first download must end the whole pass. The wizard returns to
    // page 0 with 下一步 enabled and both btn_pre and Button2 disabled.
    void backDuringAPassEndsIt() {
        GuiTestScope scope;
        useSlowServer();
        writeFile(m_www + QStringLiteral("/first.bin"), randomBytes(300000, 4));
        writeFile(m_www + QStringLiteral("/second.bin"), "2");
        writeList("[first.bin]\nPaths=\n[second.bin]\nPaths=\n");
        TForm_Update w(m_app);
        w.show();
        bool pressed = false;
        connect(&w.pass(), &UpdatePass::progress, this, [&] {
            if (!pressed) {
                pressed = true;
                click(w, "btn_pre");
            }
        });
        runPass(w);
        QCOMPARE(part<QStackedWidget>(w, "Notebook_step")->currentIndex(), 0);
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("下一步"));
        QVERIFY(part<QPushButton>(w, "btn_next")->isEnabled());
        QVERIFY(!part<QPushButton>(w, "btn_pre")->isEnabled());
        QVERIFY(!part<QPushButton>(w, "Button2")->isEnabled());
        // second.bin comes after the interrupted row, so its absence shows the pass stopped
        // instead of moving on.
        QVERIFY(!QFile::exists(staged(QStringLiteral("second.bin"))));
        QVERIFY(logLines(w).contains(QStringLiteral("已中断下载;")));
    }

    // Closing during a download asks a Yes/No question; closing after downloads, without
    // installing, asks another.
    void closeQuestions() {
        GuiTestScope scope;
        useSlowServer();
        writeFile(m_www + QStringLiteral("/first.bin"), randomBytes(300000, 5));
        writeFile(m_www + QStringLiteral("/second.bin"), "2");
        writeList("[first.bin]\nPaths=\n[second.bin]\nPaths=\n");
        TForm_Update w(m_app);
        w.show();
        // During a download: No keeps the window, Yes closes it and ends the pass.
        int blocks = 0;
        // The first progress report answers No, so the close is refused and the question's text,
        // caption, icon and buttons are checked. The second answers Yes, so the window closes.
        auto hook = connect(&w.pass(), &UpdatePass::progress, this, [&] {
            ++blocks;
            if (blocks == 1) {
                // Answers are queued before close() because the question is shown synchronously
                // inside it.
                MessageBoxService::queueAnswer(MsgAnswer::No);
                QVERIFY(!w.close());
                QCOMPARE(MessageBoxService::last().text, QStringLiteral("正在下载文件，要退出吗？"));
                QCOMPARE(MessageBoxService::last().caption, QStringLiteral("信息提示"));
                QCOMPARE(MessageBoxService::last().icon, MsgIcon::Question);
                QCOMPARE(MessageBoxService::last().buttons, MsgButtons::YesNo);
            } else if (blocks == 2) {
                MessageBoxService::queueAnswer(MsgAnswer::Yes);
                QVERIFY(w.close());
            }
        });
        runPass(w);
        disconnect(hook);
        QVERIFY(!w.isVisible());
        QVERIFY(blocks >= 2); // blocks already under way may still be reported
        // Closing with Yes must leave the pass ended as Aborted, not finished.
        QCOMPARE(w.pass().end(), UpdatePass::End::Aborted);
        QVERIFY(!QFile::exists(staged(QStringLiteral("second.bin"))));

        // After a pass: leaving without installing is asked about.
        TForm_Update again(m_app);
        again.show();
        runPass(again);
        QCOMPARE(part<QPushButton>(again, "btn_next")->text(), QStringLiteral("完成升级"));
        // Clearing the record lets the size check prove that closing asked exactly one question.
        MessageBoxService::clearShown();
        MessageBoxService::queueAnswer(MsgAnswer::No);
        QVERIFY(!again.close());
        QCOMPARE(MessageBoxService::shown().size(), 1);
        QCOMPARE(MessageBoxService::last().text,
                 QStringLiteral("文件下载已经完成，但并没有更新文件，要退出吗？"));
        MessageBoxService::queueAnswer(MsgAnswer::Yes);
        QVERIFY(again.close());
        // Leaving without installing must start no program.
        QVERIFY(m_started.isEmpty());
    }

    // Only the list the publisher signed is used; an unsigned one only where the settings allow it
    // (and the wizard says so); a key that is no key is an error, not "unsigned".
    void signedLists_data() {
        // Settings variants: key, no key, allow unsigned, empty key, and key and allow unsigned.
        // The last is not mentioned in the column comment but is handled below.
        QTest::addColumn<QString>("settings"); // "key", "no key", "allow unsigned", "empty key"
        QTest::addColumn<bool>("signListed");
        QTest::addColumn<QByteArray>("tamper"); // "list", "signature" or nothing
        QTest::addColumn<QString>("refusal");
        QTest::newRow("signed list") << "key" << true << QByteArray() << QString();
        QTest::newRow("altered list") << "key" << true << QByteArray("list")
                                      << QStringLiteral("升级信息的发布者签名无效，未安装任何文件！");
        QTest::newRow("altered signature") << "key" << true << QByteArray("signature")
                                           << QStringLiteral("升级信息的发布者签名无效，未安装任何文件！");
        QTest::newRow("unsigned list with a key")
            << "key" << false << QByteArray() << QStringLiteral("升级信息没有发布者签名，未安装任何文件！");
        QTest::newRow("unsigned list without a key")
            << "no key" << false << QByteArray()
            << QStringLiteral("升级设置中没有发布者公钥，无法确认升级信息，未安装任何文件！");
        QTest::newRow("signed list without a key")
            << "no key" << true << QByteArray()
            << QStringLiteral("升级设置中没有发布者公钥，无法确认升级信息，未安装任何文件！");
        QTest::newRow("empty key") << "empty key" << true << QByteArray()
                                   << QStringLiteral("升级设置中的发布者公钥无效，未安装任何文件！");
        QTest::newRow("unsigned list allowed") << "allow unsigned" << false << QByteArray() << QString();
        // Allowing unsigned lists has no effect once a key is set: an unsigned list is refused as
        // with "key".
        QTest::newRow("unsigned list allowed where a key is set")
            << "key and allow unsigned" << false << QByteArray()
            << QStringLiteral("升级信息没有发布者签名，未安装任何文件！");
    }
    void signedLists() {
        QFETCH(QString, settings);
        QFETCH(bool, signListed);
        QFETCH(QByteArray, tamper);
        QFETCH(QString, refusal);
        GuiTestScope scope;
        // A fresh key pair for each data row. The public key goes into vexa.ini, and the secret
        // key signs the list when signListed is true.
        const ReleaseSignature::KeyPair keys = ReleaseSignature::makeKeyPair();
        const QString release = m_tmp->filePath(QStringLiteral("release"));
        writeFile(release + QStringLiteral("/Lintara"), randomBytes(50000, 7));
        // The Options fields, as used across this file, are: secret key (empty for an unsigned
        // list), release number, days valid, and the previous key's secret. With 0 here, a signed
        // list is still expected to become installed release 1.
        ReleasePublisher::publish(
            release, m_www, QStringLiteral("Lintara"),
            ReleasePublisher::Options{signListed ? keys.secretKey : QString(), 0, 90, {}});
        const QString listPath = m_www + QStringLiteral("/Lintara.htm");
        if (tamper == "list")
            writeList(readFile(listPath).replace("Paths=", "Paths=image/"));
        if (tamper == "signature") {
            QByteArray body;
            QByteArray sig;
            // The signature line is split off and decoded. Flipping one bit of byte 3 changes the
            // signature while keeping it well-formed base64, and it is put back in front of the
            // unchanged body.
            UpdateList::splitSignature(readFile(listPath), body, sig);
            sig = QByteArray::fromBase64(sig);
            sig[3] = char(sig[3] ^ 0x40);
            writeList(UpdateList::signatureLine(QString::fromLatin1(sig.toBase64())) + body);
        }
        // Builds vexa.ini for the data row's settings variant. Only "allow unsigned" reaches the
        // final else, which writes AllowUnsigned=1 without a key.
        if (settings == QLatin1String("key"))
            writeSettings(m_nginx->baseUrl(), keys.publicKey);
        else if (settings == QLatin1String("key and allow unsigned"))
            writeSettings(m_nginx->baseUrl(), keys.publicKey, QStringLiteral("AllowUnsigned=1\n"));
        else if (settings == QLatin1String("no key")) // misspelt, so there is none
            writeFile(m_app + QStringLiteral("vexa.ini"),
                      ("[vexa]\nSubSys=Lintara\nexe=Lintara\nPublicKye=" + keys.publicKey +
                       "\n[update]\n本店升级服务器=" + m_nginx->baseUrl() + "\n")
                          .toUtf8());
        else if (settings == QLatin1String("empty key"))
            writeFile(m_app + QStringLiteral("vexa.ini"),
                      ("[vexa]\nSubSys=Lintara\nexe=Lintara\nPublicKey=\n[update]\n本店升级服务器=" +
                       m_nginx->baseUrl() + "\n")
                          .toUtf8());
        else
            writeSettings(m_nginx->baseUrl());
        // An old local program with an old time, so the listed file counts as an update.
        writeFile(m_app + QStringLiteral("Lintara"), "old program");
        setTime(m_app + QStringLiteral("Lintara"), QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        TForm_Update w(m_app);
        w.show();
        // The log is opened before the pass so refusals can be checked in Memo1 and show in
        // screenshots.
        click(w, "Button1");
        runPass(w);
        if (!refusal.isEmpty()) {
            // The screenshot name comes from the data tag with spaces turned into dashes, such as
            // 4-refused-altered-list.
            grab(w, QStringLiteral("4-refused-") +
                        QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
            QCOMPARE(MessageBoxService::last().caption, QStringLiteral("错误提示"));
            QCOMPARE(MessageBoxService::last().text, refusal);
            QCOMPARE(MessageBoxService::last().icon, MsgIcon::Critical);
            QVERIFY(logLines(w).contains(refusal));
            QCOMPARE(part<QLabel>(w, "Label4")->text(), refusal);
            QCOMPARE(cell(w, 0, 0), QStringLiteral("分析文件升级信息..."));
            // A refused list must not be stored under update/, and its file must not be staged.
            QVERIFY(!QFile::exists(m_app + QStringLiteral("update/update.ini")));
            QVERIFY(!QFile::exists(staged(QStringLiteral("Lintara"))));
            QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("下一步"));
            QVERIFY(part<QPushButton>(w, "btn_next")->isEnabled());
            QVERIFY(!part<QPushButton>(w, "Button2")->isEnabled());
            return;
        }
        QCOMPARE(rowImage(w, 0), int(UpdaterPictures::Downloaded));
        // The unsigned notice appears in the log exactly when the list was unsigned.
        QCOMPARE(logLines(w).contains(QStringLiteral("注意：升级信息没有发布者签名，文件来源未经确认")),
                 !signListed);
        click(w, "btn_next");
        QCOMPARE(readFile(m_app + QStringLiteral("Lintara")), randomBytes(50000, 7));
        // Nobody vouches for an unsigned list's number: it does not become the installed release.
        QCOMPARE(UpdateSettings(m_app + QStringLiteral("vexa.ini")).installedRelease(),
                 qint64(signListed ? 1 : 0));
        // The old program is backed up under backup/1, the release number of this list.
        QCOMPARE(readFile(m_app + QStringLiteral("backup/1/Lintara")), QByteArray("old program"));
    }

    // A list older than or as old as the installed release (replayed), expired, or of another
    // product is refused, saying which.
    void staleOrForeignListsAreRefused_data() {
        // The installed release is 5 in every row. Lists must be newer, for this product, and not
        // expired.
        QTest::addColumn<QString>("subSys");
        QTest::addColumn<qint64>("release");
        QTest::addColumn<int>("validDays");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("newer release") << "Lintara" << qint64(6) << 90 << QString();
        QTest::newRow("the installed release again")
            << "Lintara" << qint64(5) << 90
            << QStringLiteral("升级信息的版本 5 不高于已安装的版本 5，未安装任何文件！");
        QTest::newRow("an older release")
            << "Lintara" << qint64(4) << 90
            << QStringLiteral("升级信息的版本 4 不高于已安装的版本 5，未安装任何文件！");
        QTest::newRow("another product")
            << "Corvane" << qint64(6) << 90
            << QStringLiteral("升级信息属于其他产品（Corvane），未安装任何文件！");
        // validDays -1 gives a list that expired a day ago. Its message embeds that moment as %1,
        // so only the text before %1 is compared.
        QTest::newRow("expired") << "Lintara" << qint64(6) << -1
                                 << QStringLiteral("升级信息已于 %1 过期，未安装任何文件！");
    }
    void staleOrForeignListsAreRefused() {
        QFETCH(QString, subSys);
        QFETCH(qint64, release);
        QFETCH(int, validDays);
        QFETCH(QString, refusal);
        GuiTestScope scope;
        const ReleaseSignature::KeyPair keys = ReleaseSignature::makeKeyPair();
        const QString folder = m_tmp->filePath(QStringLiteral("release"));
        writeFile(folder + QStringLiteral("/Lintara"), "release program");
        // Only a positive validDays goes through publish. The expired case builds and signs the
        // list by hand below.
        if (validDays > 0) {
            ReleasePublisher::publish(folder, m_www, subSys,
                                      ReleasePublisher::Options{keys.secretKey, release, validDays, {}});
        } else {
            // The tool publishes nothing that has expired already: a list kept from long ago.
            const QByteArray body = ReleasePublisher::updateList(
                folder, subSys, release, QDateTime::currentDateTimeUtc().addDays(validDays));
            // The server file is named after subSys. For Corvane it is renamed just below so the
            // wizard fetches it as Lintara.htm.
            writeFile(m_www + '/' + subSys + QStringLiteral(".htm"),
                      UpdateList::signatureLine(ReleaseSignature::sign(body, keys.secretKey)) + body);
        }
        if (subSys != QLatin1String("Lintara"))
            QVERIFY(QFile::rename(m_www + '/' + subSys + QStringLiteral(".htm"),
                                  m_www + QStringLiteral("/Lintara.htm")));
        // Release=5 makes 5 the installed release that lists must exceed.
        writeSettings(m_nginx->baseUrl(), keys.publicKey, QStringLiteral("Release=5\n"));
        TForm_Update w(m_app);
        w.show();
        runPass(w);
        if (refusal.isEmpty()) {
            QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("完成升级"));
            click(w, "btn_next");
            QCOMPARE(readFile(m_app + QStringLiteral("Lintara")), QByteArray("release program"));
            // Accepting a signed list records its number, 6 here, as the installed release.
            QCOMPARE(UpdateSettings(m_app + QStringLiteral("vexa.ini")).installedRelease(), release);
            return;
        }
        // For a refusal holding %1, only the prefix up to %1 is compared; every refusal must still
        // end with the common suffix.
        if (refusal.contains(QLatin1String("%1")))
            QVERIFY(MessageBoxService::last().text.startsWith(
                refusal.left(refusal.indexOf(QLatin1String("%1")))));
        else
            QCOMPARE(MessageBoxService::last().text, refusal);
        QVERIFY(MessageBoxService::last().text.endsWith(QStringLiteral("，未安装任何文件！")));
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("下一步"));
        QVERIFY(!QFile::exists(staged(QStringLiteral("Lintara"))));
        // Lintara never existed in the program folder, and a refusal must not create it.
        QVERIFY(!QFile::exists(m_app + QStringLiteral("Lintara")));
    }

    // The publisher moves to a new key twice. Each list carries the chain of keys, each vouched
    // for by the one before, so a workstation that missed the releases in between still takes the
    // newest and moves on to its key; a list whose chain is broken is refused saying which link,
    // and one whose chain does not hold the workstation's key says to ask for the new key.
    void keyChain() {
        // Three key pairs in order; each new key is vouched for by the secret key of the one
        // before it.
        GuiTestScope scope;
        const ReleaseSignature::KeyPair first = ReleaseSignature::makeKeyPair();
        const ReleaseSignature::KeyPair second = ReleaseSignature::makeKeyPair();
        const ReleaseSignature::KeyPair third = ReleaseSignature::makeKeyPair();
        const QString folder = m_tmp->filePath(QStringLiteral("release"));
        // previous is the secret key that vouches for the new key. An empty string adds no new
        // link.
        const auto publish = [&](const QByteArray& program, const ReleaseSignature::KeyPair& key,
                                 const QString& previous) {
            writeFile(folder + QStringLiteral("/Lintara"), program);
            ReleasePublisher::publish(folder, m_www, QStringLiteral("Lintara"),
                                      ReleasePublisher::Options{key.secretKey, 0, 90, previous});
        };
        // The window is returned so the caller can click on it after the pass. When it is passed
        // to click as a temporary, it is destroyed at the end of that statement.
        const auto pass = [&](const QString& app) {
            auto w = std::make_unique<TForm_Update>(app);
            w->show();
            runPass(*w);
            return w;
        };
        // Two workstations on the first key; one installs release 1, the other misses releases.
        publish("release 1", first, QString());
        writeSettings(m_nginx->baseUrl(), first.publicKey);
        // behind gets a copy of the settings as they are now, on the first key, and is never
        // updated until release 3.
        const QString behind = m_tmp->filePath(QStringLiteral("behind/"));
        writeFile(behind + QStringLiteral("vexa.ini"), readFile(m_app + QStringLiteral("vexa.ini")));
        click(*pass(m_app), "btn_next");
        QCOMPARE(readFile(m_app + QStringLiteral("Lintara")), QByteArray("release 1"));

        // Release 2 is signed with the second key and vouched for by the first. Publishing updates
        // the release folder's own vexa.ini to the new public key.
        publish("release 2", second, first.secretKey);
        QCOMPARE(UpdateSettings(folder + QStringLiteral("/vexa.ini")).publicKey(), second.publicKey);
        click(*pass(m_app), "btn_next");
        QCOMPARE(readFile(m_app + QStringLiteral("Lintara")), QByteArray("release 2"));
        // Installing a list signed with a new key moves the workstation's settings to that key.
        QCOMPARE(UpdateSettings(m_app + QStringLiteral("vexa.ini")).publicKey(), second.publicKey);

        publish("release 3", third, second.secretKey);
        // Release 3's list is kept so it can be served again after the forged copy below.
        const QByteArray third3 = readFile(m_www + QStringLiteral("/Lintara.htm"));
        // Three releases with three keys leave a chain of three keys in the published list.
        QCOMPARE(ReleasePublisher::publishedChain(m_www, QStringLiteral("Lintara")).size(), 3);
        // The workstation that missed two releases and two keys follows the chain.
        {
            // The window lives inside the braces and closes before the files are checked.
            const auto w = pass(behind);
            QCOMPARE(part<QPushButton>(*w, "btn_next")->text(), QStringLiteral("完成升级"));
            click(*w, "btn_next");
        }
        QCOMPARE(readFile(behind + QStringLiteral("Lintara")), QByteArray("release 3"));
        QCOMPARE(UpdateSettings(behind + QStringLiteral("vexa.ini")).publicKey(), third.publicKey);
        QCOMPARE(UpdateSettings(behind + QStringLiteral("vexa.ini")).installedRelease(), qint64(3));

        // A link that does not hold: the second key's vouching for the third is forged.
        const QString forgedSetup = m_tmp->filePath(QStringLiteral("forged/"));
        writeFile(forgedSetup + QStringLiteral("vexa.ini"),
                  ("[vexa]\nSubSys=Lintara\nexe=Lintara\nPublicKey=" + first.publicKey +
                   "\n[update]\n本店升级服务器=" + m_nginx->baseUrl() + "\n")
                      .toUtf8());
        QByteArray body;
        QByteArray signature;
        UpdateList::splitSignature(third3, body, signature);
        // The link from second to third is signed with third's secret key instead of second's, so
        // this link cannot be verified with the second key.
        const QString forged = ReleaseSignature::sign(
            UpdateList::linkMessage(second.publicKey, third.publicKey), third.secretKey);
        // Each line is copied except the key= line for the third key, which gets the forged link
        // signature appended. The outer list is then re-signed with the third key, so only the
        // chain link is wrong.
        const QList<QByteArray> lines = body.split('\n');
        QByteArray tampered;
        for (const QByteArray& line : lines)
            tampered += (line.startsWith("key=" + third.publicKey.toLatin1())
                             ? "key=" + third.publicKey.toLatin1() + ' ' + forged.toLatin1()
                             : line) +
                        '\n';
        // The loop adds a newline after every line, including the last piece from split; chopping
        // one restores the body's original ending.
        tampered.chop(1);
        writeList(UpdateList::signatureLine(ReleaseSignature::sign(tampered, third.secretKey)) + tampered);
        {
            const auto w = pass(forgedSetup);
            // The refusal must name link 2 of the chain and start that key's text with its first 8
            // characters.
            QVERIFY2(MessageBoxService::last().text.startsWith(QStringLiteral("升级信息的密钥链第 2 环（") +
                                                               second.publicKey.left(8)),
                     qPrintable(MessageBoxService::last().text));
            QVERIFY(!QFile::exists(forgedSetup + QStringLiteral("Lintara")));
        }
        // A key the chain does not hold: the workstation is told to ask for the new key.
        const ReleaseSignature::KeyPair stranger = ReleaseSignature::makeKeyPair();
        writeFile(forgedSetup + QStringLiteral("vexa.ini"),
                  ("[vexa]\nSubSys=Lintara\nexe=Lintara\nPublicKey=" + stranger.publicKey +
                   "\n[update]\n本店升级服务器=" + m_nginx->baseUrl() + "\n")
                      .toUtf8());
        // The untouched release 3 list is served again, so only the missing key can cause the
        // refusal.
        writeList(third3);
        {
            const auto w = pass(forgedSetup);
            QCOMPARE(MessageBoxService::last().text,
                     QStringLiteral(
                         "升级信息由发布者的新密钥签名，本机的发布者公钥不在其密钥链中；请向发布者索取新"
                         "的公钥，写入 vexa.ini 的 PublicKey，未安装任何文件！"));
        }
        // Release 4, still with the third key, keeps the chain; a list signed with a retired key
        // is not taken by a workstation that has moved on.
        publish("release 4", third, QString());
        QCOMPARE(ReleasePublisher::publishedChain(m_www, QStringLiteral("Lintara")).size(), 3);
        // A release 5 list valid for nine days, signed with the first, retired key. behind is now
        // on the third key, so the list must be refused as an invalid signature, and release 3
        // stays installed.
        const QByteArray retired = ReleasePublisher::updateList(folder, QStringLiteral("Lintara"), 5,
                                                                QDateTime::currentDateTimeUtc().addDays(9));
        writeList(UpdateList::signatureLine(ReleaseSignature::sign(retired, first.secretKey)) + retired);
        {
            const auto w = pass(behind);
            QCOMPARE(MessageBoxService::last().text,
                     QStringLiteral("升级信息的发布者签名无效，未安装任何文件！"));
        }
        QCOMPARE(readFile(behind + QStringLiteral("Lintara")), QByteArray("release 3"));
    }

    // A signed release of two files whose server no longer has one: nothing is installed, and the
    // wizard does not offer "完成升级".
    void releaseMissingAFileOnTheServerInstallsNothing() {
        GuiTestScope scope;
        const ReleaseSignature::KeyPair keys = ReleaseSignature::makeKeyPair();
        const QString folder = m_tmp->filePath(QStringLiteral("release"));
        writeFile(folder + QStringLiteral("/a.bin"), "new a");
        writeFile(folder + QStringLiteral("/b.bin"), "new b");
        // The published files go under a server folder named after the release number, here 1, as
        // the removal below shows.
        ReleasePublisher::publish(folder, m_www, QStringLiteral("Lintara"), keys.secretKey);
        // One of the two listed files is removed from the server, so the release cannot be
        // completed.
        QVERIFY(QFile::remove(m_www + QStringLiteral("/1/b.bin")));
        writeSettings(m_nginx->baseUrl(), keys.publicKey);
        TForm_Update w(m_app);
        w.show();
        runPass(w);
        QCOMPARE(rowImage(w, 0), int(UpdaterPictures::Downloaded));
        QCOMPARE(rowImage(w, 1), int(UpdaterPictures::Failed));
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("继续下载"));
        QVERIFY(!QFile::exists(m_app + QStringLiteral("a.bin")));
        QVERIFY(!QFile::exists(m_app + QStringLiteral("b.bin")));
        // The installed release stays 0 because nothing was installed.
        QCOMPARE(UpdateSettings(m_app + QStringLiteral("vexa.ini")).installedRelease(), qint64(0));
    }

    // Empty files are files of the release like any other.
    void emptyFilesInstall() {
        // An empty file in a subfolder next to the program; it must be installed as a 0-byte file
        // in Template/.
        GuiTestScope scope;
        const ReleaseSignature::KeyPair keys = ReleaseSignature::makeKeyPair();
        const QString folder = m_tmp->filePath(QStringLiteral("release"));
        writeFile(folder + QStringLiteral("/Template/empty.Rtm"), "");
        writeFile(folder + QStringLiteral("/Lintara"), "program");
        ReleasePublisher::publish(folder, m_www, QStringLiteral("Lintara"), keys.secretKey);
        writeSettings(m_nginx->baseUrl(), keys.publicKey);
        TForm_Update w(m_app);
        w.show();
        runPass(w);
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("完成升级"));
        click(w, "btn_next");
        QVERIFY(QFileInfo(m_app + QStringLiteral("Template/empty.Rtm")).isFile());
        QCOMPARE(QFileInfo(m_app + QStringLiteral("Template/empty.Rtm")).size(), 0);
        QCOMPARE(readFile(m_app + QStringLiteral("Lintara")), QByteArray("program"));
    }

    // A list written in GB2312 by an older tool is read; one in no known encoding is refused.
    void listEncodings_data() {
        // Each data row is a raw list text; an empty refusal means the list must be read and
        // installed.
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("GB2312")
            << QByteArray("[\xB3\xF6\xD7\xE2\xB5\xA5.Rtm]\r\ndatetime=2030-01-01\r\nPaths=Template/\r\n")
            << QString();
        // A row name whose bytes are expected to be rejected as neither UTF-8 nor GB2312, with the
        // message naming both.
        QTest::newRow("unknown") << QByteArray("[\x81\x30\xFF.Rtm]\ndatetime=2030-01-01\nPaths=Template/\n")
                                 << QStringLiteral(
                                        "升级信息既不是 UTF-8 也不是 GB2312 文本，未安装任何文件！");
    }
    void listEncodings() {
        QFETCH(QByteArray, list);
        QFETCH(QString, refusal);
        GuiTestScope scope;
        // The file the list row names is served under its UTF-8 name.
        writeFile(m_www + QStringLiteral("/出租单.Rtm"), "template");
        writeList(list);
        TForm_Update w(m_app);
        w.show();
        runPass(w);
        if (!refusal.isEmpty()) {
            QCOMPARE(MessageBoxService::last().text, refusal);
            return;
        }
        // The row's name must be shown as decoded text, and the file must land in Template/ under
        // that name.
        QCOMPARE(cell(w, 0, 0), QStringLiteral("出租单.Rtm"));
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("完成升级"));
        click(w, "btn_next");
        QCOMPARE(readFile(m_app + QStringLiteral("Template/出租单.Rtm")), QByteArray("template"));
    }

    // A downloaded copy that is not the listed file is discarded and never installed.
    void copyNotMatchingItsRowIsNeverInstalled() {
        GuiTestScope scope;
        writeFile(m_www + QStringLiteral("/a.dll"), "what the server has now");
        writeFile(m_www + QStringLiteral("/b.dll"), "BBBB");
        // 64 hex characters form a well-formed SHA-256 digest that the served content does not
        // have.
        const QByteArray otherHash = QByteArray(64, 'a');
        // b.dll is checked by size only: 4 bytes, matching "BBBB".
        writeList("[a.dll]\ndatetime=2030-01-01\nPaths=\nsha256=" + otherHash +
                  "\n[b.dll]\ndatetime=2030-01-01\nPaths=\nsize=4\n");
        writeFile(m_app + QStringLiteral("a.dll"), "old a");
        TForm_Update w(m_app);
        w.show();
        runPass(w);
        QCOMPARE(rowImage(w, 0), int(UpdaterPictures::Failed));
        QCOMPARE(rowImage(w, 1), int(UpdaterPictures::Downloaded));
        // The mismatching copy is deleted, and the log says so.
        QVERIFY(logLines(w).contains(QStringLiteral("a.dll文件校验不符，已删除下载的副本")));
        // Reading the staged path must give no bytes, so no part of the mismatching copy remains
        // there.
        QCOMPARE(readFile(staged(QStringLiteral("a.dll"))).size(), 0);
        // Nothing of the release goes in, not even the file that matched.
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("继续下载"));
        QCOMPARE(readFile(m_app + QStringLiteral("a.dll")), QByteArray("old a"));
        QVERIFY(!QFile::exists(m_app + QStringLiteral("b.dll")));
    }

    // One file that cannot be put in place: every file stays as it was before the pass, the
    // wizard says so, and the program is started again as it was.
    void installFailingHalfwayPutsEverythingBack() {
        // Three files are installed, the last into lib/; the install fails at that last one and
        // must undo the first two.
        GuiTestScope scope;
        writeFile(m_www + QStringLiteral("/a.bin"), "new a");
        writeFile(m_www + QStringLiteral("/b.bin"), "new b");
        writeFile(m_www + QStringLiteral("/c.bin"), "new c");
        writeList("[a.bin]\ndatetime=2030-01-01\nPaths=\n[b.bin]\ndatetime=2030-01-01\nPaths=\n"
                  "[c.bin]\ndatetime=2030-01-01\nPaths=lib/\n");
        writeFile(m_app + QStringLiteral("a.bin"), "old a");
        writeFile(m_app + QStringLiteral("b.bin"), "old b");
        // Both local files get an old, distinct time, so the undo can be seen to restore times as
        // well as contents.
        const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6));
        setTime(m_app + QStringLiteral("a.bin"), old);
        setTime(m_app + QStringLiteral("b.bin"), old);
        TForm_Update w(m_app);
        w.show();
        // The log is shown so the "cannot install" line can be checked and the screenshot shows
        // it.
        click(w, "Button1");
        runPass(w);
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("完成升级"));
        // Something takes c.bin's place meanwhile (here a folder), so it cannot be written.
        QDir().mkpath(m_app + QStringLiteral("lib/c.bin/in-use"));
        click(w, "btn_next");
        grab(w, QStringLiteral("5-install-rolled-back"));
        QCOMPARE(readFile(m_app + QStringLiteral("a.bin")), QByteArray("old a"));
        QCOMPARE(readFile(m_app + QStringLiteral("b.bin")), QByteArray("old b"));
        // Put back with their own times, so the next pass still sees they need the update.
        QCOMPARE(QFileInfo(m_app + QStringLiteral("a.bin")).lastModified(), old);
        QCOMPARE(QFileInfo(m_app + QStringLiteral("b.bin")).lastModified(), old);
        // The folder that blocked c.bin is left as it was.
        QVERIFY(QFileInfo(m_app + QStringLiteral("lib/c.bin")).isDir());
        // After a complete undo, no install journal is left behind for the next start.
        QVERIFY(!QFile::exists(m_app + QStringLiteral("update/install.journal")));
        QCOMPARE(MessageBoxService::last().text, QStringLiteral("升级失败，已恢复原来的文件!!!"));
        QCOMPARE(MessageBoxService::last().caption, QStringLiteral("提示"));
        QCOMPARE(MessageBoxService::last().icon, MsgIcon::Critical);
        QVERIFY(logLines(w).contains(QStringLiteral("无法安装文件：") + m_app + QStringLiteral("lib/c.bin")));
        // The program is started again after the failed install, just as after a good one.
        QCOMPARE(m_started, QStringList{m_app + QStringLiteral("Lintara")});
    }

    // The server never answers the list request. Interrupting must end the pass silently: no
    // message box, a log line, and back to 下一步.
    void interruptDuringTheListFetch() {
        GuiTestScope scope;
        ScriptServer silent;
        // stall-list makes the script server hold the list request without answering.
        QVERIFY(silent.startOdd({"--mode", "stall-list"}));
        writeSettings(silent.baseUrl());
        TForm_Update w(m_app);
        w.show();
        click(w, "btn_next");
        // The click returns at once because the pass has its own thread, so the pass must already
        // be running here.
        QVERIFY(w.pass().running());
        click(w, "Button2");
        // The default QTRY timeout is enough, because the interrupt has to end the stalled request
        // promptly.
        QTRY_VERIFY(!w.pass().running());
        QVERIFY(MessageBoxService::shown().isEmpty());
        QVERIFY(logLines(w).contains(QStringLiteral("已中断下载;")));
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("下一步"));
        QVERIFY(part<QPushButton>(w, "btn_next")->isEnabled());
        QVERIFY(!part<QPushButton>(w, "Button2")->isEnabled());
    }

    // A server that holds its headers: the interrupt ends that download at once, and the pass
    // goes on (the header wait alone would be a minute).
    void interruptWhileTheServerHoldsTheHeaders() {
        GuiTestScope scope;
        const QString root = m_tmp->filePath(QStringLiteral("oddroot"));
        // One row without a date, written directly into the root the script server serves.
        writeFile(root + QStringLiteral("/Lintara.htm"), releaseHead() + "[held.bin]\nPaths=\n");
        ScriptServer holding;
        QVERIFY(holding.startOdd({"--mode", "stall-headers", "--root", root}));
        writeSettings(holding.baseUrl());
        TForm_Update w(m_app);
        w.show();
        // The row is under way once the list is in; the server then holds the HEAD's answer.
        bool pressed = false;
        // rowStarted fires once the list is read and the row begins. The interrupt is clicked
        // there, while the server holds its answer.
        connect(&w.pass(), &UpdatePass::rowStarted, this, [&] {
            pressed = true;
            click(w, "Button2");
        });
        runPass(w);
        QVERIFY(pressed);
        // The interrupted row fails, and the pass still finishes with 继续下载 instead of waiting out
        // the held headers.
        QCOMPARE(rowImage(w, 0), int(UpdaterPictures::Failed));
        QVERIFY(logLines(w).contains(QStringLiteral("已中断下载;")));
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("继续下载"));
    }

    // Files are compared by content, not by date: installed files carry the time they were
    // downloaded, and a newer release built earlier that day still replaces them.
    void newerReleaseWithOlderFilesIsInstalled() {
        GuiTestScope scope;
        const ReleaseSignature::KeyPair keys = ReleaseSignature::makeKeyPair();
        const QString folder = m_tmp->filePath(QStringLiteral("release"));
        writeSettings(m_nginx->baseUrl(), keys.publicKey);
        // One hour ago; the release files' times are set relative to it.
        const QDateTime morning = QDateTime::currentDateTime().addSecs(-3600);
        writeFile(folder + QStringLiteral("/Lintara"), "release 2 program");
        writeFile(folder + QStringLiteral("/image/main.bmp"), "picture");
        // Release 2's program carries a time one hour before now.
        setTime(folder + QStringLiteral("/Lintara"), morning);
        ReleasePublisher::publish(folder, m_www, QStringLiteral("Lintara"),
                                  ReleasePublisher::Options{keys.secretKey, 2, 90, {}});
        {
            TForm_Update w(m_app);
            w.show();
            runPass(w);
            click(w, "btn_next");
        }
        QCOMPARE(readFile(m_app + QStringLiteral("Lintara")), QByteArray("release 2 program"));
        writeFile(folder + QStringLiteral("/Lintara"), "release 3 program");
        // Release 3's program is ten minutes newer than release 2's but still older than the
        // installed copy's download time. Only the content can show that it differs.
        setTime(folder + QStringLiteral("/Lintara"), morning.addSecs(600));
        ReleasePublisher::publish(folder, m_www, QStringLiteral("Lintara"),
                                  ReleasePublisher::Options{keys.secretKey, 3, 90, {}});
        TForm_Update w(m_app);
        w.show();
        runPass(w);
        QCOMPARE(cell(w, 0, 0), QStringLiteral("Lintara"));
        QCOMPARE(cell(w, 0, 3), QStringLiteral("需要升级"));
        // image/main.bmp has the same content in both releases, so it is not updated.
        QCOMPARE(cell(w, 1, 3), QStringLiteral("不需更新"));
        click(w, "btn_next");
        QCOMPARE(readFile(m_app + QStringLiteral("Lintara")), QByteArray("release 3 program"));
        QCOMPARE(readFile(m_app + QStringLiteral("image/main.bmp")), QByteArray("picture"));
        QCOMPARE(UpdateSettings(m_app + QStringLiteral("vexa.ini")).installedRelease(), qint64(3));
    }

    // A row may carry any name, those of the updater's own files included: what it downloads never
    // takes their place, and the next start never runs a journal that came from a server.
    void rowsNamedLikeTheUpdatersOwnFiles() {
        // The user's file outside the program folder and MyConnect.ini are targets the planted
        // journal points at. Both must come through unchanged.
        GuiTestScope scope;
        const ReleaseSignature::KeyPair keys = ReleaseSignature::makeKeyPair();
        const QString outside = m_tmp->filePath(QStringLiteral("outside/notes.txt"));
        writeFile(outside, "the user's own notes");
        writeFile(m_app + QStringLiteral("MyConnect.ini"), "[Connect]\nConnectOption=1\n");
        const QString folder = m_tmp->filePath(QStringLiteral("release"));
        writeFile(folder + QStringLiteral("/evil.txt"), "replaced");
        // A journal as the installer writes one, aimed outside the program folder.
        const QJsonObject journal{
            {"state", "installing"},
            {"items", QJsonArray{QJsonObject{{"staged", m_app + QStringLiteral("update/evil.txt")},
                                             {"target", outside},
                                             {"backup", outside + QStringLiteral(".bak")},
                                             {"existed", true}}}},
            {"settings", QJsonArray{QJsonObject{{"file", m_app + QStringLiteral("vexa.ini")},
                                                {"section", "vexa"},
                                                {"key", "PublicKey"},
                                                {"value", "attacker"}},
                                    QJsonObject{{"file", m_app + QStringLiteral("MyConnect.ini")},
                                                {"section", "Connect"},
                                                {"key", "ConnectOption"},
                                                {"value", "2"}}}}};
        // install.journal and update.ini are published as ordinary release files, named like files
        // the updater keeps beside its downloads.
        writeFile(folder + QStringLiteral("/install.journal"), QJsonDocument(journal).toJson());
        writeFile(folder + QStringLiteral("/update.ini"), "[evil.txt]\n");
        writeFile(folder + QStringLiteral("/missing.bin"), "gone from the server");
        ReleasePublisher::publish(folder, m_www, QStringLiteral("Lintara"), keys.secretKey);
        // Removing missing.bin keeps the release from being whole. The pass ends at 继续下载 with its
        // other rows downloaded but nothing installed.
        QVERIFY(QFile::remove(m_www + QStringLiteral("/1/missing.bin")));
        writeSettings(m_nginx->baseUrl(), keys.publicKey);
        const QByteArray settings = readFile(m_app + QStringLiteral("vexa.ini"));
        {
            TForm_Update w(m_app);
            w.show();
            runPass(w);
            QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("继续下载"));
        }
        // The next start of Lintara or Corvane.
        UpdateInstaller::recoverInterrupted(m_app);
        QCOMPARE(readFile(outside), QByteArray("the user's own notes"));
        QCOMPARE(readFile(m_app + QStringLiteral("vexa.ini")), settings);
        QCOMPARE(readFile(m_app + QStringLiteral("MyConnect.ini")),
                 QByteArray("[Connect]\nConnectOption=1\n"));
        QVERIFY(!QFile::exists(m_app + QStringLiteral("evil.txt")));
    }

    // Where the settings allow unsigned lists, such a list still says which release it is and
    // until when it holds, and is held to that; but nobody vouches for its number, so it never
    // becomes the installed release that signed lists must exceed.
    void unsignedListsAreHeldToTheirRelease_data() {
        // Unsigned lists with various heads. The settings allow unsigned lists and record
        // installed release 5.
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("refusal");
        // No head at all, so the list has no release number to compare.
        QTest::newRow("no release section")
            << QByteArray() << QStringLiteral("升级信息没有有效的版本号，未安装任何文件！");
        QTest::newRow("older than the installed release")
            << QByteArray("[/release]\nrelease=4\nSubSys=Lintara\nexpires=2099-01-01T00:00:00Z\n")
            << QStringLiteral("升级信息的版本 4 不高于已安装的版本 5，未安装任何文件！");
        // The refusal is compared by prefix; the message goes on after the expiry moment.
        QTest::newRow("expired")
            << QByteArray("[/release]\nrelease=6\nSubSys=Lintara\nexpires=2001-01-01T00:00:00Z\n")
            << QStringLiteral("升级信息已于 2001-01-01");
        // The largest qint64 value is accepted as greater than 5.
        QTest::newRow("the highest number there is")
            << QByteArray("[/release]\nrelease=9223372036854775807\nSubSys=Lintara\n"
                          "expires=2099-01-01T00:00:00Z\n")
            << QString();
    }
    void unsignedListsAreHeldToTheirRelease() {
        QFETCH(QByteArray, head);
        QFETCH(QString, refusal);
        GuiTestScope scope;
        // Unsigned lists allowed, and 5 recorded as the installed release.
        writeSettings(m_nginx->baseUrl(), QString(), QStringLiteral("Release=5\n"));
        writeFile(m_www + QStringLiteral("/Lintara"), "unsigned program");
        // Written directly instead of with writeList, which would add its own head when head is
        // empty.
        writeFile(m_www + QStringLiteral("/Lintara.htm"),
                  head + "\n[Lintara]\ndatetime=2030-01-01\nPaths=\n");
        writeFile(m_app + QStringLiteral("Lintara"), "installed program");
        // An old local time, so the listed file counts as an update once the head is accepted.
        setTime(m_app + QStringLiteral("Lintara"), QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        TForm_Update w(m_app);
        w.show();
        runPass(w);
        if (!refusal.isEmpty()) {
            QVERIFY2(MessageBoxService::last().text.startsWith(refusal),
                     qPrintable(MessageBoxService::last().text));
            QCOMPARE(readFile(m_app + QStringLiteral("Lintara")), QByteArray("installed program"));
            return;
        }
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("完成升级"));
        click(w, "btn_next");
        QCOMPARE(readFile(m_app + QStringLiteral("Lintara")), QByteArray("unsigned program"));
        // Even after installing an unsigned list, the recorded release stays 5, including for the
        // largest number.
        QCOMPARE(UpdateSettings(m_app + QStringLiteral("vexa.ini")).installedRelease(), qint64(5));
    }

    // A workstation set up from a release's folder knows that release: an older list a server
    // hands out again is refused.
    void workstationSetUpFromAReleaseKnowsIt() {
        GuiTestScope scope;
        const ReleaseSignature::KeyPair keys = ReleaseSignature::makeKeyPair();
        const QString folder = m_tmp->filePath(QStringLiteral("release"));
        // The release folder carries its own vexa.ini with no key. The two publish calls below are
        // expected to record release 2 in it.
        writeFile(
            folder + QStringLiteral("/vexa.ini"),
            ("[vexa]\nSubSys=Lintara\nexe=Lintara\n\n[update]\n本店升级服务器=" + m_nginx->baseUrl() + "\n")
                .toUtf8());
        writeFile(folder + QStringLiteral("/Lintara"), "release 1");
        ReleasePublisher::publish(folder, m_www, QStringLiteral("Lintara"), keys.secretKey);
        // Release 1's list is kept to be served again later.
        const QByteArray first = readFile(m_www + QStringLiteral("/Lintara.htm"));
        writeFile(folder + QStringLiteral("/Lintara"), "release 2");
        ReleasePublisher::publish(folder, m_www, QStringLiteral("Lintara"), keys.secretKey);
        QCOMPARE(UpdateSettings(folder + QStringLiteral("/vexa.ini")).installedRelease(), qint64(2));
        // Set up from the release's folder; then a server hands out release 1 again.
        for (const char* name : {"vexa.ini", "Lintara"})
            writeFile(m_app + QLatin1String(name), readFile(folder + QLatin1Char('/') + QLatin1String(name)));
        writeList(first);
        TForm_Update w(m_app);
        w.show();
        runPass(w);
        QCOMPARE(MessageBoxService::last().text,
                 QStringLiteral("升级信息的版本 1 不高于已安装的版本 2，未安装任何文件！"));
        QCOMPARE(readFile(m_app + QStringLiteral("Lintara")), QByteArray("release 2"));
    }

    // The disk fills up between the downloads and "完成升级": nothing is installed, the settings stay
    // whole, and the wizard says the disk is full.
    void fullDiskAtTheInstall() {
        GuiTestScope scope;
        // A 2m tmpfs gives a disk that can be filled on purpose. Without mount rights the test is
        // skipped, not failed.
        SmallDisk disk(QStringLiteral("2m"));
        if (!disk.isReady())
            QSKIP("a small tmpfs cannot be mounted here (needs root and mount rights)");
        // Only the program folder is on the small disk. Server files and the release folder stay
        // in m_tmp.
        const QString app = disk.path() + QStringLiteral("/program/");
        const ReleaseSignature::KeyPair keys = ReleaseSignature::makeKeyPair();
        const QString folder = m_tmp->filePath(QStringLiteral("release"));
        writeFile(folder + QStringLiteral("/Lintara"), randomBytes(200000, 3));
        writeFile(folder + QStringLiteral("/Template/出租单.Rtm"), "new template");
        ReleasePublisher::publish(folder, m_www, QStringLiteral("Lintara"),
                                  ReleasePublisher::Options{keys.secretKey, 2, 90, {}});
        writeFile(app + QStringLiteral("Lintara"), "old program");
        writeFile(app + QStringLiteral("Template/出租单.Rtm"), "old template");
        // The settings hold the key and Release=1, so the release 2 list is accepted.
        writeFile(app + QStringLiteral("vexa.ini"),
                  ("[vexa]\nSubSys=Lintara\nexe=Lintara\nPublicKey=" + keys.publicKey +
                   "\nRelease=1\n\n[update]\n本店升级服务器=" + m_nginx->baseUrl() + "\n")
                      .toUtf8());
        const QByteArray settings = readFile(app + QStringLiteral("vexa.ini"));
        TForm_Update w(app);
        w.show();
        runPass(w);
        QCOMPARE(part<QPushButton>(w, "btn_next")->text(), QStringLiteral("完成升级"));
        // The disk is filled after the downloads are staged, so only the install step can run out
        // of space.
        QVERIFY(disk.fill(QStringLiteral("filler")));
        click(w, "btn_next");
        grab(w, QStringLiteral("6-disk-full"));
        // The message box puts the reason on a new line; Label4 puts it after a space.
        QCOMPARE(MessageBoxService::last().text, QStringLiteral("升级失败，已恢复原来的文件!!!\n") +
                                                     FailureReason::text(FailureKind::DiskFull));
        QCOMPARE(part<QLabel>(w, "Label4")->text(), QStringLiteral("升级失败，已恢复原来的文件!!! ") +
                                                        FailureReason::text(FailureKind::DiskFull));
        QCOMPARE(readFile(app + QStringLiteral("vexa.ini")), settings);
        QCOMPARE(readFile(app + QStringLiteral("Lintara")), QByteArray("old program"));
        QCOMPARE(readFile(app + QStringLiteral("Template/出租单.Rtm")), QByteArray("old template"));
        // An empty result means the failed install left nothing pending for the next start.
        QVERIFY(UpdateInstaller::recoverInterrupted(app).isEmpty());
    }

    // An install whose undo could not put an old file back leaves it in backup/<release>/ and its
    // journal beside the downloads; installing the same release again must not delete that backup
    // while the journal may still need it.
    void pendingUndoKeepsItsBackup() {
        GuiTestScope scope;
        const ReleaseSignature::KeyPair keys = ReleaseSignature::makeKeyPair();
        const QString folder = m_tmp->filePath(QStringLiteral("release"));
        writeFile(folder + QStringLiteral("/a.bin"), "new a");
        writeFile(folder + QStringLiteral("/b.bin"), "new b");
        // Release 9, so the backup folder is backup/9.
        ReleasePublisher::publish(folder, m_www, QStringLiteral("Lintara"),
                                  ReleasePublisher::Options{keys.secretKey, 9, 90, {}});
        writeSettings(m_nginx->baseUrl(), keys.publicKey);
        writeFile(m_app + QStringLiteral("a.bin"), "old a");
        // An old a.bin with an old time, so it is replaced and backed up.
        setTime(m_app + QStringLiteral("a.bin"), QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        {
            TForm_Update w(m_app);
            w.show();
            runPass(w);
            // A folder in b.bin's place makes its install fail and starts the undo.
            QDir().mkpath(m_app + QStringLiteral("b.bin/busy")); // b.bin cannot go in
            int renames = 0;
            // The hook receives a number it ignores; only the count of renames matters. It is
            // cleared right after the click, so the second install runs unhooked.
            UpdateInstaller::setRenameHook([&](int) {
                // The third rename takes the new a.bin back; then something takes its place.
                if (++renames == 3)
                    QDir().mkpath(m_app + QStringLiteral("a.bin/busy"));
            });
            click(w, "btn_next");
            UpdateInstaller::setRenameHook({});
        }
        // The undo could not return the old a.bin, so its copy must stay in backup/9.
        QCOMPARE(readFile(m_app + QStringLiteral("backup/9/a.bin")), QByteArray("old a"));
        // b.bin is unblocked so the second pass of the same release gets as far as it can.
        QVERIFY(QDir(m_app + QStringLiteral("b.bin")).removeRecursively());
        TForm_Update w(m_app);
        w.show();
        runPass(w);
        // The second pass may or may not reach 完成升级; installing is attempted only when it is
        // offered.
        if (part<QPushButton>(w, "btn_next")->text() == QStringLiteral("完成升级"))
            click(w, "btn_next");
        // Whether or not an install ran, the backup of release 9 must survive, and a.bin must
        // still be the blocking folder.
        QCOMPARE(readFile(m_app + QStringLiteral("backup/9/a.bin")), QByteArray("old a"));
        QVERIFY(QFileInfo(m_app + QStringLiteral("a.bin")).isDir());
    }

    // A release made with corvane-publish, signed, read back by the wizard and installed whole.
    void publishedReleaseEndToEnd() {
        GuiTestScope scope;
        // The publish tool is found through LINTARA_PROGRAM_DIR.
        const QString tool = qEnvironmentVariable("LINTARA_PROGRAM_DIR") + QStringLiteral("/corvane-publish");
        // Runs the tool with merged output and waits up to 30 s. On a timeout or a nonzero exit it
        // prints the output as a warning; it returns the output as text.
        const auto publish = [&](const QStringList& args) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(tool, args);
            if (!p.waitForFinished(30000) || p.exitCode() != 0)
                qWarning("%s", p.readAll().constData());
            return QString::fromUtf8(p.readAll());
        };
        const QString secret = m_tmp->filePath(QStringLiteral("publisher.key"));
        // keygen writes the secret key to the given file and prints a PublicKey= line.
        const QString keyLine = publish({QStringLiteral("keygen"), secret}).trimmed();
        QVERIFY2(keyLine.startsWith(QLatin1String("PublicKey=")), qPrintable(keyLine));
        // The secret key file must be readable by neither group nor others.
        QCOMPARE(QFile::permissions(secret) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

        const QString release = m_tmp->filePath(QStringLiteral("release"));
        // The program bytes start with the ELF magic number, followed by random bytes.
        const QByteArray program = "\x7f"
                                   "ELF" +
                                   randomBytes(120000, 8);
        writeFile(release + QStringLiteral("/Lintara"), program);
        writeFile(release + QStringLiteral("/image/main.bmp"), randomBytes(7000, 9));
        writeFile(release + QStringLiteral("/Template/出租单.Rtm"),
                  "{\"format\": \"Lintara report template\"}");
        const QString out =
            publish({QStringLiteral("release"), release, m_www, QStringLiteral("Lintara"), secret});
        QVERIFY2(out.contains(QLatin1String("Lintara.htm")), qPrintable(out));
        // A signed list starts with its ;signature= line. Rows use plain "\n" ends, as the
        // main.bmp row shows.
        QVERIFY(readFile(m_www + QStringLiteral("/Lintara.htm")).startsWith(";signature="));
        QVERIFY(readFile(m_www + QStringLiteral("/Lintara.htm")).contains("[main.bmp]\ndatetime="));
        // The release's own settings carry the key, for workstations set up from it.
        QCOMPARE(UpdateSettings(release + QStringLiteral("/vexa.ini")).publicKey(), keyLine.mid(10));
        // Signed by default: without a key the tool publishes only when told to.
        QProcess keyless;
        keyless.start(tool, {QStringLiteral("release"), release, m_www, QStringLiteral("Lintara")});
        QVERIFY(keyless.waitForFinished(30000));
        // Without a secret key the tool exits with 2 and publishes nothing.
        QCOMPARE(keyless.exitCode(), 2);
        // A list that has expired before it is served is no release.
        for (const char* days : {"-1", "0"}) {
            QProcess expired;
            expired.start(tool, {QStringLiteral("release"), release, m_www, QStringLiteral("Lintara"), secret,
                                 QStringLiteral("--days"), QLatin1String(days)});
            QVERIFY(expired.waitForFinished(30000));
            QVERIFY(expired.exitCode() != 0);
        }
        // The refused runs did not publish: the server still holds release 1.
        QCOMPARE(ReleasePublisher::publishedRelease(m_www, QStringLiteral("Lintara")), qint64(1));

        writeSettings(m_nginx->baseUrl(), keyLine.mid(10));
        TForm_Update w(m_app);
        w.show();
        runPass(w);
        // All three release files are rows, and all must download.
        for (int row = 0; row < 3; ++row)
            QCOMPARE(rowImage(w, row), int(UpdaterPictures::Downloaded));
        click(w, "btn_next");
        QCOMPARE(readFile(m_app + QStringLiteral("Lintara")), program);
        QVERIFY(QFile::permissions(m_app + QStringLiteral("Lintara")) & QFile::ExeOwner);
        QCOMPARE(readFile(m_app + QStringLiteral("image/main.bmp")), randomBytes(7000, 9));
        QCOMPARE(readFile(m_app + QStringLiteral("Template/出租单.Rtm")),
                 QByteArray("{\"format\": \"Lintara report template\"}"));
        QCOMPARE(m_started, QStringList{m_app + QStringLiteral("Lintara")});
    }
};

// QTEST_MAIN builds a QApplication, which the widgets need. The moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestUpdateWizard)
#include "tst_UpdateWizard.moc"
