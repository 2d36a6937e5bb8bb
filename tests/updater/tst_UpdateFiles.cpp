/*
 * Tests the updater's file work other than the download itself: its settings file, release dates,
 * replacing a file with a backup, and installing a set of files all or nothing under a journal. It
 * also covers recovering from that journal after a crash or a failed undo, the rules for where
 * files may go, fetching and saving the update list, signatures and encodings, publishing
 * releases, the digest pipe and backup pruning. Crash cases run the install-and-die helper as a
 * separate process, passing the folder, the release, how many renames to do before dying (0 for
 * none) and the file names; recoverInterrupted or recover then runs in this process. Journals with
 * absolute paths are written by hand through writeEarlierJournal, and tests on a tiny full disk
 * use SmallDisk.
 */
#include "DigestPipe.h"
#include "FileDigest.h"
#include "NginxServer.h"
#include "ReleaseDate.h"
#include "ReleasePublisher.h"
#include "ReleaseSignature.h"
#include "ScriptServer.h"
#include "SmallDisk.h"
#include "TestCertificates.h"
#include "UpdateInstaller.h"
#include "UpdateList.h"
#include "UpdateListFetcher.h"
#include "UpdateSettings.h"
#include "UpdateTarget.h"
#include "UpdaterTestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cstring>

using namespace UpdaterTestFiles;

namespace {
// A fixed old modification time; restored files and backups are checked to keep it exactly.
const QDateTime OldTime(QDate(2001, 2, 3), QTime(4, 5, 6));

// setFileTime works on an open file, hence the ReadWrite open. A failed QVERIFY here returns from
// the helper only.
void setTime(const QString& path, const QDateTime& when) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

QDateTime timeOf(const QString& path) {
    return QFileInfo(path).lastModified();
}

// A journal as the earlier Corvane wrote it: absolute paths, copies directly in update/, no
// release of its own, and settings naming their file and section.
void writeEarlierJournal(const QString& app, const QString& state, const QJsonArray& items,
                         const QJsonArray& settings) {
    // The journal lies in update/ under journalName() and has no release key of its own. recover
    // takes the release from the Release setting, which is why the tests below see release 5.
    writeFile(
        app + QStringLiteral("update/") + UpdateInstaller::journalName(),
        QJsonDocument(QJsonObject{{"state", state}, {"items", items}, {"settings", settings}}).toJson());
}

// existed false marks a file the install adds, so an undo removes it instead of restoring a
// backup.
QJsonObject earlierItem(const QString& staged, const QString& target, const QString& backup, bool existed) {
    return QJsonObject{{"staged", staged}, {"target", target}, {"backup", backup}, {"existed", existed}};
}

// The checks below allow only the Release and PublicKey keys of section vexa in the program's own
// vexa.ini.
QJsonObject earlierSetting(const QString& file, const QString& section, const QString& key,
                           const QString& value) {
    return QJsonObject{{"file", file}, {"section", section}, {"key", key}, {"value", value}};
}
} // namespace

// All tests share m_dir, each under its own folder name, so files from one test never meet
// another's.
class TestUpdateFiles : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void settingsKeepTheServerOrder() {
        const QString path = m_dir.filePath(QStringLiteral("vexa.ini"));
        writeFile(path,
                  "[VEXA]\nsubsys=Lintara\nEXE=Lintara\n\n[update]\n本店服务器=http://192.168.1.10/up/\n"
                  "总部=http://10.0.0.1:8080/\n空地址=\n");
        const UpdateSettings s(path);
        QCOMPARE(s.subSys(), QStringLiteral("Lintara"));
        QCOMPARE(s.exe(), QStringLiteral("Lintara"));
        QCOMPARE(s.servers().size(), 3);
        QCOMPARE(s.servers()[0].first, QStringLiteral("本店服务器"));
        QCOMPARE(s.servers()[1].second, QStringLiteral("http://10.0.0.1:8080/"));
        QCOMPARE(s.serverUrl(QStringLiteral("总部")), QStringLiteral("http://10.0.0.1:8080/"));
        QCOMPARE(s.serverUrl(QStringLiteral("空地址")), QString());
        QCOMPARE(s.serverUrl(QStringLiteral("没有这台")), QStringLiteral("http://"));
    }

    // A missing file gives empty values, not an error.
    void missingSettingsGiveNothing() {
        const UpdateSettings s(m_dir.filePath(QStringLiteral("none/vexa.ini")));
        QVERIFY(s.subSys().isEmpty());
        QVERIFY(s.exe().isEmpty());
        QVERIFY(s.servers().isEmpty());
    }

    // Accepted forms use dashes or slashes, one- or two-digit parts, and a blank or T between date
    // and time. Seconds are optional, surrounding blanks are ignored, and a date alone means the
    // start of that day. Words, an empty text and a day past the end of its month all give a null
    // QDateTime.
    void releaseDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime t(QDate(2024, 3, 5), QTime(9, 7, 3));
        QTest::newRow("iso with time") << "2024-03-05 09:07:03" << t;
        QTest::newRow("date only") << "2024-03-05" << QDate(2024, 3, 5).startOfDay();
        QTest::newRow("windows style") << "2024/3/5 9:07:03" << t;
        QTest::newRow("windows two digits") << "2024/03/05 09:07:03" << t;
        QTest::newRow("no seconds") << "2024-03-05 09:07" << QDateTime(QDate(2024, 3, 5), QTime(9, 7));
        QTest::newRow("blanks around") << "  2024-03-05   09:07:03 " << t;
        QTest::newRow("T separator") << "2024-03-05T09:07:03" << t;
        QTest::newRow("words") << "明天" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("day out of range") << "2024-02-30" << QDateTime();
    }
    void releaseDates() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(ReleaseDate::parse(text), expected);
    }

    void fileDateIsTheFilesOwn() {
        const QString path = m_dir.filePath(QStringLiteral("dated.bin"));
        writeFile(path, "x");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QDateTime when(QDate(2020, 1, 2), QTime(3, 4, 5));
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
        // The file is closed before the time is read back. The call returns false both for a
        // missing path and for a folder.
        f.close();
        QDateTime got;
        QVERIFY(UpdateInstaller::GetFileDateTime(path, got));
        QCOMPARE(got, when);
        QVERIFY(!UpdateInstaller::GetFileDateTime(m_dir.filePath(QStringLiteral("nope.bin")), got));
        QVERIFY(!UpdateInstaller::GetFileDateTime(m_dir.path(), got)); // a folder is no file
    }

    // The target's mode carries the owner's execute bit, and the new file keeps it after install.
    // Only the target stays among prog/'s files: the downloaded copy is gone and no temporary file
    // is left (update/ is a folder and is not counted by QDir::Files).
    void installRenamesOverTheTargetAndKeepsItsMode() {
        const QString target = m_dir.filePath(QStringLiteral("prog/Lintara"));
        const QString downloaded = m_dir.filePath(QStringLiteral("prog/update/Lintara"));
        writeFile(target, "old program");
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup));
        writeFile(downloaded, "new program");
        // A running program holds its file open: it keeps reading the old one, untouched.
        QFile running(target);
        // The handle is opened before install, so it still reads the old bytes after the new file
        // is renamed over the path.
        QVERIFY(running.open(QIODevice::ReadOnly));
        QVERIFY(UpdateInstaller::install(downloaded, target));
        QCOMPARE(running.readAll(), QByteArray("old program"));
        QCOMPARE(readFile(target), QByteArray("new program"));
        QVERIFY(QFile::permissions(target) & QFile::ExeOwner);
        QVERIFY(!QFile::exists(downloaded));
        const QStringList left = QDir(m_dir.filePath(QStringLiteral("prog"))).entryList(QDir::Files);
        QCOMPARE(left, QStringList{QStringLiteral("Lintara")});
    }

    // With no downloaded copy, install fails and creates nothing. Once the copy exists, the
    // missing image/ folder is made.
    void installMakesAMissingFolderAndKeepsTargetWhenNothingCame() {
        const QString target = m_dir.filePath(QStringLiteral("prog2/image/main.bmp"));
        const QString downloaded = m_dir.filePath(QStringLiteral("prog2/update/main.bmp"));
        QVERIFY(!UpdateInstaller::install(downloaded, target));
        QVERIFY(!QFile::exists(target));
        writeFile(downloaded, "picture");
        QVERIFY(UpdateInstaller::install(downloaded, target));
        QCOMPARE(readFile(target), QByteArray("picture"));
    }

    // A second backup overwrites the first .bak. A backup of a missing file fails and leaves the
    // existing .bak as it was.
    void backupReplacesAnEarlierOne() {
        const QString current = m_dir.filePath(QStringLiteral("prog3/Lintara"));
        const QString bak = m_dir.filePath(QStringLiteral("prog3/backup/Lintara.bak"));
        writeFile(current, "first");
        QVERIFY(UpdateInstaller::backup(current, bak));
        writeFile(current, "second");
        QVERIFY(UpdateInstaller::backup(current, bak));
        QCOMPARE(readFile(bak), QByteArray("second"));
        QVERIFY(!UpdateInstaller::backup(m_dir.filePath(QStringLiteral("prog3/none")), bak));
        QCOMPARE(readFile(bak), QByteArray("second"));
    }

    // The fetcher keeps its connection open after fetchTo until disconnect(). The saved list gains
    // a final newline that the served text lacked. The request carries the listed Accept,
    // Content-Type and User-Agent headers and no Range.
    void listRequestCarriesTheClientHeaders() {
        const QString root = m_dir.filePath(QStringLiteral("listroot"));
        writeFile(root + QStringLiteral("/Lintara.htm"), "[Lintara]\r\ndatetime=2024-03-05\r\nPaths=");
        const QString record = m_dir.filePath(QStringLiteral("list-request.log"));
        ScriptServer server;
        QVERIFY(server.startOdd({"--root", root, "--record", record}));
        UpdateListFetcher fetcher;
        QVERIFY(!fetcher.connected());
        const QString saved = m_dir.filePath(QStringLiteral("app/update/update.ini"));
        fetcher.fetchTo(server.baseUrl() + QStringLiteral("Lintara.htm"), saved);
        QVERIFY(fetcher.connected());
        fetcher.disconnect();
        QVERIFY(!fetcher.connected());
        QCOMPARE(readFile(saved), QByteArray("[Lintara]\r\ndatetime=2024-03-05\r\nPaths=\n"));
        const QByteArray request = readFile(record);
        QVERIFY2(request.contains("\nGET /Lintara.htm HTTP/1.1\r\n"), request.constData());
        QVERIFY(request.contains("\r\nAccept: text/html, */*\r\n"));
        QVERIFY(request.contains("\r\nContent-Type: text/html\r\n"));
        QVERIFY(request.contains("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"));
        QVERIFY(!request.contains("Range"));
    }

    // An error status throws Failure, closes the connection and leaves the earlier saved list
    // unchanged.
    void listErrorStatusFailsAndKeepsTheEarlierCopy() {
        const QString root = m_dir.filePath(QStringLiteral("www404"));
        QDir().mkpath(root);
        NginxServer nginx;
        QVERIFY2(nginx.start(root), qPrintable(nginx.errorText()));
        const QString saved = m_dir.filePath(QStringLiteral("app404/update/update.ini"));
        writeFile(saved, "[earlier]\n");
        UpdateListFetcher fetcher;
        // QVERIFY_THROWS_EXCEPTION passes only when a Failure is thrown; any other exception or a
        // normal return fails the test.
        QVERIFY_THROWS_EXCEPTION(UpdateListFetcher::Failure,
                                 fetcher.fetchTo(nginx.baseUrl() + QStringLiteral("Lintara.htm"), saved));
        QVERIFY(!fetcher.connected());
        QCOMPARE(readFile(saved), QByteArray("[earlier]\n"));
    }

    // A port with nothing listening and a URL with no host both throw Failure.
    void listFromAClosedPortFails() {
        UpdateListFetcher fetcher;
        fetcher.setTimeout(3000);
        QVERIFY_THROWS_EXCEPTION(
            UpdateListFetcher::Failure,
            fetcher.get(QStringLiteral("http://127.0.0.1:%1/Lintara.htm").arg(ScriptServer::freePort())));
        QVERIFY_THROWS_EXCEPTION(UpdateListFetcher::Failure, fetcher.get(QStringLiteral("/Lintara.htm")));
    }

    // Answers that must not become an update list: each fails in bounded time.
    void hostileListAnswers_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("never ends") << "endless-list";
        QTest::newRow("says nothing") << "stall-list";
        QTest::newRow("redirects") << "redirect";
    }
    void hostileListAnswers() {
        QFETCH(QString, mode);
        ScriptServer server;
        QVERIFY(server.startOdd({"--mode", mode}));
        UpdateListFetcher fetcher;
        fetcher.setTimeout(5000);
        // The total bound is shorter than the wait for data, so it is what ends a list that never
        // ends. busy() being false after the throw shows the fetcher is free again.
        fetcher.setTotalTimeout(1500);
        QVERIFY_THROWS_EXCEPTION(UpdateListFetcher::Failure,
                                 fetcher.get(server.baseUrl() + QStringLiteral("Lintara.htm")));
        QVERIFY(!fetcher.busy());
    }

    // An untrusted certificate throws. After trust, a fresh fetcher gets the list body unchanged.
    void listOverHttps() {
        const TestCertificates::Files certs = TestCertificates::make(m_dir.path());
        QVERIFY(!certs.ca.isEmpty());
        const QString root = m_dir.filePath(QStringLiteral("tlsroot"));
        writeFile(root + QStringLiteral("/Lintara.htm"), "[a.txt]\nPaths=\n");
        NginxServer nginx;
        nginx.useTls(certs.certificate, certs.key);
        QVERIFY2(nginx.start(root), qPrintable(nginx.errorText()));
        UpdateListFetcher fetcher;
        QVERIFY_THROWS_EXCEPTION(UpdateListFetcher::Failure,
                                 fetcher.get(nginx.baseUrl() + QStringLiteral("Lintara.htm")));
        TestCertificates::trust(certs.ca);
        UpdateListFetcher trusting;
        QCOMPARE(trusting.get(nginx.baseUrl() + QStringLiteral("Lintara.htm")),
                 QByteArray("[a.txt]\nPaths=\n"));
    }

    // The signature is text that verify accepts even with a trailing newline. A list changed by
    // one trailing blank, another key, one flipped bit in the decoded signature, an empty
    // signature or one that is not base64 all fail, and signing with a public key throws.
    void signatures() {
        const ReleaseSignature::KeyPair publisher = ReleaseSignature::makeKeyPair();
        const ReleaseSignature::KeyPair stranger = ReleaseSignature::makeKeyPair();
        const QByteArray list = "[Lintara]\ndatetime=2030-01-01\nPaths=\nsize=3\nsha256=00\n";
        const QByteArray sig = ReleaseSignature::sign(list, publisher.secretKey).toLatin1();
        QVERIFY(ReleaseSignature::isPublicKey(publisher.publicKey));
        QVERIFY(!ReleaseSignature::isPublicKey(QStringLiteral("not a key")));
        QVERIFY(ReleaseSignature::verify(list, sig + "\n", publisher.publicKey));
        QVERIFY(!ReleaseSignature::verify(list + " ", sig, publisher.publicKey));
        QVERIFY(!ReleaseSignature::verify(list, sig, stranger.publicKey));
        QByteArray altered = QByteArray::fromBase64(sig);
        // XOR with 1 flips the lowest bit of byte 10 only.
        altered[10] = char(altered[10] ^ 1);
        QVERIFY(!ReleaseSignature::verify(list, altered.toBase64(), publisher.publicKey));
        QVERIFY(!ReleaseSignature::verify(list, QByteArray(), publisher.publicKey));
        QVERIFY(!ReleaseSignature::verify(list, "!!!", publisher.publicKey));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReleaseSignature::sign(list, publisher.publicKey));
    }

    // Each row's folder is joined to the name inside the program folder. Refused are: any symbolic
    // link, even one pointing inside; climbing out or an absolute path; a name holding a folder;
    // update/ in any case; and backup/. Also refused are vexa.ini and MyConnect.ini at the top
    // level only, Data/ in any case, and a top-level file named update. Folder and name are
    // checked once joined, so "vexa" + ".ini" is refused while "image/main" + ".bmp" is allowed.
    void targets_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("program folder") << "Lintara"
                                        << "" << true;
        QTest::newRow("sub-folder") << "main.bmp"
                                    << "image/" << true;
        // Even a link that stays inside is refused: what it points at can change under the install.
        QTest::newRow("link inside the folder") << "main.bmp"
                                                << "pictures/" << false;
        QTest::newRow("climbs out") << "evil.sh"
                                    << "../" << false;
        QTest::newRow("climbs out later") << "evil.sh"
                                          << "image/../../" << false;
        QTest::newRow("absolute") << "evil.sh"
                                  << "/tmp/" << false;
        QTest::newRow("name with a folder") << "../evil.sh"
                                            << "" << false;
        QTest::newRow("downloads") << "x.dll"
                                   << "update/" << false;
        QTest::newRow("downloads in capitals") << "x.dll"
                                               << "Update/" << false;
        QTest::newRow("the update list") << "update.ini"
                                         << "update/" << false;
        QTest::newRow("backups") << "Lintara.bak"
                                 << "backup/" << false;
        QTest::newRow("the updater's settings") << "vexa.ini"
                                                << "" << false;
        QTest::newRow("the database settings") << "MyConnect.ini"
                                               << "./" << false;
        QTest::newRow("settings of the same name elsewhere") << "vexa.ini"
                                                             << "image/" << true;
        QTest::newRow("folder and name joined into the settings") << ".ini"
                                                                  << "vexa" << false;
        QTest::newRow("folder and name joined into the database settings") << "Connect.ini"
                                                                           << "My" << false;
        QTest::newRow("joined name elsewhere") << ".bmp"
                                               << "image/main" << true;
        QTest::newRow("the database folder") << "House.HDB"
                                             << "Data/" << false;
        QTest::newRow("the database folder in small letters") << "House.HDB"
                                                              << "data/" << false;
        QTest::newRow("a file named like the downloads folder") << "update"
                                                                << "" << false;
        QTest::newRow("through a link out") << "evil.sh"
                                            << "outside/" << false;
        QTest::newRow("a link out as the file") << "linked.txt"
                                                << "" << false;
    }
    // The links are shared by all rows. outside points to a folder beside the program, pictures
    // points to image/, and linked.txt points to a file outside.
    void targets() {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(bool, allowed);
        const QString app = m_dir.filePath(QStringLiteral("targets/app/"));
        QDir().mkpath(app + QStringLiteral("image"));
        QDir().mkpath(m_dir.filePath(QStringLiteral("targets/elsewhere")));
        QFile::link(m_dir.filePath(QStringLiteral("targets/elsewhere")), app + QStringLiteral("outside"));
        QFile::link(app + QStringLiteral("image"), app + QStringLiteral("pictures"));
        QFile::link(m_dir.filePath(QStringLiteral("targets/elsewhere/x.txt")),
                    app + QStringLiteral("linked.txt"));
        // refusal gives an empty text when the target is allowed; folderOf puts the folder text
        // into the form refusal takes.
        QCOMPARE(UpdateTarget::refusal(app, name, UpdateTarget::folderOf(folder)).isEmpty(), allowed);
    }

    // A failure halfway puts back what was already replaced and removes what was new.
    void installAllOrNothing() {
        const QString app = m_dir.filePath(QStringLiteral("allornothing/"));
        writeFile(app + QStringLiteral("a.bin"), "old a");
        writeFile(app + QStringLiteral("c.bin"), "old c");
        setTime(app + QStringLiteral("a.bin"), OldTime);
        writeFile(UpdateInstaller::stagedCopy(app, QStringLiteral("a.bin")), "new a");
        writeFile(UpdateInstaller::stagedCopy(app, QStringLiteral("b.sh")), "#!/bin/sh\necho new\n");
        writeFile(UpdateInstaller::stagedCopy(app, QStringLiteral("c.bin")), "new c");
        writeFile(UpdateInstaller::stagedCopy(app, QStringLiteral("d.bin")), "new d");
        // A folder with something inside it holds d.bin's place, so renaming the new d.bin there
        // fails.
        QDir().mkpath(app + QStringLiteral("d.bin/busy")); // a folder where the file should go
        // An Item holds the staged copy, the target and the backup path, which here is
        // backup/<name>.bak.
        const auto item = [&](const char* name) {
            const QString n = QLatin1String(name);
            return UpdateInstaller::Item{UpdateInstaller::stagedCopy(app, n), app + n,
                                         app + QStringLiteral("backup/") + n + QStringLiteral(".bak")};
        };
        QStringList log;
        const auto logTo = [&](const QString& line) { log << line; };
        const UpdateInstaller::Outcome failed = UpdateInstaller::installAll(
            app, {item("a.bin"), item("b.sh"), item("c.bin"), item("d.bin")}, logTo);
        QVERIFY(!failed.installed);
        QVERIFY(failed.restored);
        QCOMPARE(readFile(app + QStringLiteral("a.bin")), QByteArray("old a"));
        // Put back as old as it was, so the next pass still sees it needs the update.
        QCOMPARE(timeOf(app + QStringLiteral("a.bin")), OldTime);
        QCOMPARE(readFile(app + QStringLiteral("c.bin")), QByteArray("old c"));
        QVERIFY(!QFile::exists(app + QStringLiteral("b.sh")));
        QCOMPARE(log, QStringList{QStringLiteral("无法安装文件：") + app + QStringLiteral("d.bin")});
        QVERIFY(QFile::exists(UpdateInstaller::stagedCopy(app, QStringLiteral("a.bin")))); // for another try

        QDir(app + QStringLiteral("d.bin")).removeRecursively();
        log.clear();
        QVERIFY(UpdateInstaller::installAll(app, {item("a.bin"), item("b.sh"), item("c.bin"), item("d.bin")},
                                            logTo)
                    .installed);
        QVERIFY(log.isEmpty());
        QCOMPARE(timeOf(app + QStringLiteral("backup/a.bin.bak")), OldTime);
        QCOMPARE(readFile(app + QStringLiteral("a.bin")), QByteArray("new a"));
        QCOMPARE(readFile(app + QStringLiteral("d.bin")), QByteArray("new d"));
        QCOMPARE(readFile(app + QStringLiteral("backup/c.bin.bak")), QByteArray("old c"));
        QVERIFY(QFile::permissions(app + QStringLiteral("b.sh")) & QFile::ExeOwner); // a new script runs
        QVERIFY(!(QFile::permissions(app + QStringLiteral("d.bin")) & QFile::ExeOwner));
        // Hidden is included, so leftover dot files would fail the check as well.
        QVERIFY(QDir(app + QStringLiteral("update")).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(QDir(UpdateInstaller::stagingFolder(app)).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // The process dies (SIGKILL) right after one of the renames; the next start finds the journal
    // and finishes the install, so the program is never half old, half new.
    void crashBetweenRenamesIsFinishedAtTheNextStart_data() {
        // dieAfter counts the renames done before the kill. With a.bin and b.bin existing and
        // c.bin new, the order is: 1 old a.bin to backup, 2 new a.bin in, 3 old b.bin to backup, 4
        // new b.bin in, 5 new c.bin in (a new file has no backup). That is how the row names match
        // 1, 2, 3 and 5.
        QTest::addColumn<int>("dieAfter");
        QTest::newRow("after the first old file went to its backup") << 1;
        QTest::newRow("after the first new file went in") << 2;
        QTest::newRow("after the second old file went to its backup") << 3;
        QTest::newRow("after the last new file went in") << 5;
    }
    void crashBetweenRenamesIsFinishedAtTheNextStart() {
        QFETCH(int, dieAfter);
        const QString app = m_dir.filePath(QStringLiteral("crash%1/").arg(dieAfter));
        for (const char* name : {"a.bin", "b.bin"}) {
            writeFile(app + QLatin1String(name), "old " + QByteArray(name));
            setTime(app + QLatin1String(name), OldTime);
            writeFile(UpdateInstaller::stagedCopy(app, QLatin1String(name)), "new " + QByteArray(name));
        }
        writeFile(UpdateInstaller::stagedCopy(app, QStringLiteral("c.bin")), "new c.bin"); // a new file
        writeFile(app + QStringLiteral("vexa.ini"), "[vexa]\nSubSys=Lintara\n");
        QProcess helper;
        // The arguments are the program folder, release 7, the renames to do before dying, then
        // the files to install. The crash exit and the journal left behind show that the helper
        // died mid-install.
        helper.start(QStringLiteral(CORVANE_INSTALL_AND_DIE),
                     {app, QStringLiteral("7"), QString::number(dieAfter), QStringLiteral("a.bin"),
                      QStringLiteral("b.bin"), QStringLiteral("c.bin")});
        QVERIFY(helper.waitForFinished(30000));
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFile::exists(app + QStringLiteral("update/") + UpdateInstaller::journalName()));

        // Recovery finishes the install whichever rename the helper died after: all three files
        // are new, the old a.bin and b.bin sit in backup/7/ with their old time, and Release 7 is
        // in vexa.ini with SubSys kept. update/ and staging end empty, and a second call finds
        // nothing to do.
        const QString said = UpdateInstaller::recoverInterrupted(app);
        QVERIFY2(said.startsWith(QStringLiteral("上次中断的升级（版本 7）已完成安装")), qPrintable(said));
        for (const char* name : {"a.bin", "b.bin", "c.bin"})
            QCOMPARE(readFile(app + QLatin1String(name)), "new " + QByteArray(name));
        for (const char* name : {"a.bin", "b.bin"}) {
            QCOMPARE(readFile(app + QStringLiteral("backup/7/") + QLatin1String(name)),
                     "old " + QByteArray(name));
            QCOMPARE(timeOf(app + QStringLiteral("backup/7/") + QLatin1String(name)), OldTime);
        }
        QCOMPARE(UpdateSettings(app + QStringLiteral("vexa.ini")).installedRelease(), qint64(7));
        QCOMPARE(UpdateSettings(app + QStringLiteral("vexa.ini")).subSys(), QStringLiteral("Lintara"));
        QVERIFY(QDir(app + QStringLiteral("update")).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(QDir(UpdateInstaller::stagingFolder(app)).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(UpdateInstaller::recoverInterrupted(app).isEmpty()); // nothing left to do
    }

    // A journal whose copies are gone cannot be finished: everything goes back as it was.
    void crashedInstallThatCannotBeFinishedIsUndone() {
        const QString app = m_dir.filePath(QStringLiteral("undo/"));
        for (const char* name : {"a.bin", "b.bin"}) {
            writeFile(app + QLatin1String(name), "old " + QByteArray(name));
            setTime(app + QLatin1String(name), OldTime);
            writeFile(UpdateInstaller::stagedCopy(app, QLatin1String(name)), "new " + QByteArray(name));
        }
        QProcess helper;
        helper.start(QStringLiteral(CORVANE_INSTALL_AND_DIE),
                     {app, QStringLiteral("8"), QStringLiteral("2"), QStringLiteral("a.bin"),
                      QStringLiteral("b.bin")});
        QVERIFY(helper.waitForFinished(30000));
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
        QVERIFY(
            QFile::remove(UpdateInstaller::stagedCopy(app, QStringLiteral("b.bin")))); // lost with the crash
        const QString said = UpdateInstaller::recoverInterrupted(app);
        QVERIFY2(said.startsWith(QStringLiteral("上次中断的升级（版本 8）无法完成，已恢复原来的文件")),
                 qPrintable(said));
        for (const char* name : {"a.bin", "b.bin"}) {
            QCOMPARE(readFile(app + QLatin1String(name)), "old " + QByteArray(name));
            QCOMPARE(timeOf(app + QLatin1String(name)), OldTime);
        }
        QCOMPARE(readFile(UpdateInstaller::stagedCopy(app, QStringLiteral("a.bin"))),
                 QByteArray("new a.bin"));
        QVERIFY(!QFile::exists(app + QStringLiteral("update/") + UpdateInstaller::journalName()));
    }

    // A failed install whose old file cannot be put back says so, and keeps its journal: the next
    // start tries again and then puts everything back.
    void undoThatFailsIsTriedAgainAtTheNextStart() {
        const QString app = m_dir.filePath(QStringLiteral("undofails/"));
        writeFile(app + QStringLiteral("a.bin"), "old a");
        setTime(app + QStringLiteral("a.bin"), OldTime);
        writeFile(UpdateInstaller::stagedCopy(app, QStringLiteral("a.bin")), "new a");
        writeFile(UpdateInstaller::stagedCopy(app, QStringLiteral("b.bin")), "new b");
        QDir().mkpath(app + QStringLiteral("b.bin/busy")); // b.bin cannot go in
        int renames = 0;
        // The hook is process-wide and runs at each rename; it is cleared right after installAll,
        // so no later test is affected.
        UpdateInstaller::setRenameHook([&](int) {
            // The third rename takes the new a.bin back to update/; then something takes its place.
            if (++renames == 3)
                QDir().mkpath(app + QStringLiteral("a.bin/busy"));
        });
        const auto item = [&](const char* name) {
            const QString n = QLatin1String(name);
            return UpdateInstaller::Item{UpdateInstaller::stagedCopy(app, n), app + n,
                                         app + QStringLiteral("backup/9/") + n};
        };
        QStringList log;
        const UpdateInstaller::Outcome out = UpdateInstaller::installAll(
            app, {item("a.bin"), item("b.bin")}, [&](const QString& l) { log << l; }, {}, 9);
        UpdateInstaller::setRenameHook({});
        // Neither installed nor restored: the old a.bin could not go back, so the journal is kept
        // for the next start.
        QVERIFY(!out.installed);
        QVERIFY(!out.restored);
        QVERIFY(log.contains(QStringLiteral("无法恢复文件：") + app + QStringLiteral("a.bin")));
        QVERIFY(QFile::exists(app + QStringLiteral("update/") + UpdateInstaller::journalName()));

        QVERIFY(QDir(app + QStringLiteral("a.bin")).removeRecursively());
        // With the folder gone, the next start puts the old a.bin back with its time and keeps the
        // new copy staged.
        const QString said = UpdateInstaller::recoverInterrupted(app);
        QVERIFY2(said.startsWith(QStringLiteral("上次失败的升级（版本 9）已恢复原来的文件")),
                 qPrintable(said));
        QCOMPARE(readFile(app + QStringLiteral("a.bin")), QByteArray("old a"));
        QCOMPARE(QFileInfo(app + QStringLiteral("a.bin")).lastModified(), OldTime);
        QCOMPARE(readFile(UpdateInstaller::stagedCopy(app, QStringLiteral("a.bin"))), QByteArray("new a"));
        QVERIFY(!QFile::exists(app + QStringLiteral("update/") + UpdateInstaller::journalName()));
    }

    // A journal is read back from the disk: every path it names must lie where an install puts
    // files, and it may set only the updater's own release and key. One that does not is kept aside
    // and nothing it names moves; a sound one is followed.
    void journalsAreCheckedBeforeAnythingMoves_data() {
        // Each row changes one field of a sound journal: field names an item key or "setting", and
        // value gives its new content. OUTSIDE stands for a file beside the program folder.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("sound") << QString() << QString();
        QTest::newRow("target outside") << "target"
                                        << "OUTSIDE";
        QTest::newRow("target climbing out") << "target"
                                             << "../outside.txt";
        QTest::newRow("target in the database folder") << "target"
                                                       << "Data/House.HDB";
        QTest::newRow("target a settings file") << "target"
                                                << "MyConnect.ini";
        QTest::newRow("backup outside") << "backup"
                                        << "../outside.txt";
        QTest::newRow("backup elsewhere in the program") << "backup"
                                                         << "image/a.bin";
        QTest::newRow("copy taken from elsewhere") << "staged"
                                                   << "image/a.bin";
        QTest::newRow("copy the journal itself") << "staged"
                                                 << "update/install.journal";
        QTest::newRow("another setting") << "setting"
                                         << "exe";
        QTest::newRow("a release that is no number") << "setting"
                                                     << "Release";
        QTest::newRow("a key that is no key") << "setting"
                                              << "PublicKey";
    }
    void journalsAreCheckedBeforeAnythingMoves() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        const QString root = m_dir.filePath(QStringLiteral("journalcheck/%1/").arg(QTest::currentDataTag()));
        const QString app = root + QStringLiteral("program/");
        const QString outside = root + QStringLiteral("outside.txt");
        writeFile(outside, "not ours");
        writeFile(app + QStringLiteral("a.bin"), "old a");
        writeFile(app + QStringLiteral("image/a.bin"), "a picture");
        writeFile(UpdateInstaller::stagedCopy(app, QStringLiteral("a.bin")), "new a");
        writeFile(app + QStringLiteral("MyConnect.ini"), "[Connect]\nConnectOption=1\n");
        writeFile(app + QStringLiteral("Data/House.HDB"), "the agency's data");
        const QByteArray settings = "[vexa]\nSubSys=Lintara\nexe=Lintara\n";
        writeFile(app + QStringLiteral("vexa.ini"), settings);
        // A sound item in this format uses paths relative to the program folder, with the staged
        // copy under update/staging/ and the backup under backup/3/.
        QJsonObject item{{"staged", "update/staging/a.bin"},
                         {"target", "a.bin"},
                         {"backup", "backup/3/a.bin"},
                         {"existed", true}};
        QJsonObject setting{{"key", "Release"}, {"value", "3"}};
        // A setting row swaps the Release key for the given key: exe with "/bin/sh", or Release or
        // PublicKey with "x1", which is neither a number nor a key.
        if (field == QLatin1String("setting"))
            setting =
                QJsonObject{{"key", value}, {"value", value == QLatin1String("exe") ? "/bin/sh" : "x1"}};
        else if (!field.isEmpty())
            item[field] = value == QLatin1String("OUTSIDE") ? outside : value;
        const QString journal = app + QStringLiteral("update/") + UpdateInstaller::journalName();
        writeFile(journal, QJsonDocument(QJsonObject{{"state", "installing"},
                                                     {"release", "3"},
                                                     {"items", QJsonArray{item}},
                                                     {"settings", QJsonArray{setting}}})
                               .toJson());
        // recover reports a result, the release and a text. In every row, the files outside the
        // install stay untouched and the journal is gone, either followed or kept aside.
        const UpdateInstaller::Recovery said = UpdateInstaller::recover(app);
        QCOMPARE(readFile(outside), QByteArray("not ours"));
        QCOMPARE(readFile(app + QStringLiteral("MyConnect.ini")), QByteArray("[Connect]\nConnectOption=1\n"));
        QCOMPARE(readFile(app + QStringLiteral("Data/House.HDB")), QByteArray("the agency's data"));
        QCOMPARE(readFile(app + QStringLiteral("image/a.bin")), QByteArray("a picture"));
        QVERIFY(!QFile::exists(journal));
        // A sound journal is followed: the new a.bin goes in, the old one goes to backup/3/, and
        // Release 3 goes into vexa.ini.
        if (field.isEmpty()) {
            QCOMPARE(said.result, UpdateInstaller::Recovery::Result::Finished);
            QCOMPARE(said.release, qint64(3));
            QCOMPARE(readFile(app + QStringLiteral("a.bin")), QByteArray("new a"));
            QCOMPARE(readFile(app + QStringLiteral("backup/3/a.bin")), QByteArray("old a"));
            QCOMPARE(UpdateSettings(app + QStringLiteral("vexa.ini")).installedRelease(), qint64(3));
            return;
        }
        // A refused journal is renamed with .refused, a.bin and vexa.ini stay as they were, and a
        // second recover has nothing to report.
        QCOMPARE(said.result, UpdateInstaller::Recovery::Result::Refused);
        QVERIFY2(said.text.contains(QStringLiteral("未执行")), qPrintable(said.text));
        QVERIFY(QFile::exists(journal + QStringLiteral(".refused")));
        QCOMPARE(readFile(app + QStringLiteral("a.bin")), QByteArray("old a"));
        QCOMPARE(readFile(app + QStringLiteral("vexa.ini")), settings);
        QVERIFY(UpdateInstaller::recover(app).text.isEmpty()); // not met again
    }

    // A workstation cut short while the earlier Corvane installed this one meets that Corvane's
    // journal at the next start. Left half done: a.bin is in (the old one in its backup), b.bin and
    // the new c.bin still wait in update/. It is finished, or undone when it says so; an undo that
    // cannot put everything back keeps the journal for the start after.
    void journalsOfTheEarlierCorvaneAreFollowed_data() {
        // state is the journal's own state, installing or undoing. undoBlocked makes the first
        // recovery unable to put a.bin back.
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("undoBlocked");
        QTest::newRow("installing") << "installing" << false;
        QTest::newRow("undoing") << "undoing" << false;
        QTest::newRow("undoing, blocked once") << "undoing" << true;
    }
    void journalsOfTheEarlierCorvaneAreFollowed() {
        QFETCH(QString, state);
        QFETCH(bool, undoBlocked);
        // cleanPath keeps the absolute paths written into the journal free of doubled or dot
        // parts; the trailing slash is then added back.
        const QString app =
            QDir::cleanPath(m_dir.filePath(QStringLiteral("earlier/%1").arg(QTest::currentDataTag()))) +
            QLatin1Char('/');
        const QString update = app + QStringLiteral("update/");
        const QString backup = app + QStringLiteral("backup/5/");
        writeFile(backup + QStringLiteral("a.bin"), "old a");
        setTime(backup + QStringLiteral("a.bin"), OldTime);
        writeFile(app + QStringLiteral("a.bin"), "new a");
        writeFile(app + QStringLiteral("sub/b.bin"), "old b");
        setTime(app + QStringLiteral("sub/b.bin"), OldTime);
        writeFile(update + QStringLiteral("b.bin"), "new b");
        // A resume record lies beside b.bin's copy. After a finished install it is gone, while
        // update.ini stays.
        writeFile(update + QStringLiteral(".b.bin.resume"), "datetime=2030-01-01\nlength=5\nvalidator=x\n");
        writeFile(update + QStringLiteral("c.bin"), "new c");
        writeFile(update + QStringLiteral("update.ini"), "[Lintara]\n");
        // Release 4 is installed before; the journal sets Release 5 and a new PublicKey.
        const QByteArray settings = "[vexa]\nSubSys=Lintara\nRelease=4\n";
        writeFile(app + QStringLiteral("vexa.ini"), settings);
        const ReleaseSignature::KeyPair next = ReleaseSignature::makeKeyPair();
        writeEarlierJournal(app, state,
                            {earlierItem(update + QStringLiteral("a.bin"), app + QStringLiteral("a.bin"),
                                         backup + QStringLiteral("a.bin"), true),
                             earlierItem(update + QStringLiteral("b.bin"), app + QStringLiteral("sub/b.bin"),
                                         backup + QStringLiteral("sub/b.bin"), true),
                             earlierItem(update + QStringLiteral("c.bin"), app + QStringLiteral("c.bin"),
                                         backup + QStringLiteral("c.bin"), false)},
                            {earlierSetting(app + QStringLiteral("vexa.ini"), QStringLiteral("vexa"),
                                            QStringLiteral("Release"), QStringLiteral("5")),
                             earlierSetting(app + QStringLiteral("vexa.ini"), QStringLiteral("vexa"),
                                            QStringLiteral("PublicKey"), next.publicKey)});
        const QString journal = update + UpdateInstaller::journalName();
        // baseName of "sub/b.bin" is "b", so the expected text is "new b".
        const auto letter = [](const QString& name) { return QFileInfo(name).baseName().toUtf8(); };

        if (undoBlocked) {
            // Once the new a.bin is back in update/, something takes its place.
            UpdateInstaller::setRenameHook([&](int) { QDir().mkpath(app + QStringLiteral("a.bin/busy")); });
            const UpdateInstaller::Recovery first = UpdateInstaller::recover(app);
            UpdateInstaller::setRenameHook({});
            // The undo could not put everything back, so the journal stays. Removing the folder
            // lets the second recover finish the undo.
            QCOMPARE(first.result, UpdateInstaller::Recovery::Result::NotRestored);
            QVERIFY(QFile::exists(journal));
            QVERIFY(QDir(app + QStringLiteral("a.bin")).removeRecursively());
        }
        const UpdateInstaller::Recovery said = UpdateInstaller::recover(app);
        // The release comes from the journal's Release setting, 5, in every row.
        QCOMPARE(said.release, qint64(5));
        QVERIFY(!QFile::exists(journal));
        QVERIFY(!QFile::exists(journal + QStringLiteral(".refused")));
        QCOMPARE(readFile(update + QStringLiteral("update.ini")), QByteArray("[Lintara]\n"));
        if (state == QLatin1String("installing")) {
            QCOMPARE(said.result, UpdateInstaller::Recovery::Result::Finished);
            QVERIFY2(said.text.startsWith(QStringLiteral("上次中断的升级（版本 5）已完成安装")),
                     qPrintable(said.text));
            for (const QString name : {"a.bin", "sub/b.bin", "c.bin"})
                QCOMPARE(readFile(app + name), "new " + letter(name));
            for (const QString name : {"a.bin", "sub/b.bin"}) {
                QCOMPARE(readFile(backup + name), "old " + letter(name));
                QCOMPARE(timeOf(backup + name), OldTime);
            }
            // Only the list survives in update/; the staged copies and the resume record are gone.
            QCOMPARE(QDir(update).entryList(QDir::Files | QDir::Hidden), QStringList{"update.ini"});
            const UpdateSettings after(app + QStringLiteral("vexa.ini"));
            QCOMPARE(after.installedRelease(), qint64(5));
            QCOMPARE(after.publicKey(), next.publicKey);
            QCOMPARE(after.subSys(), QStringLiteral("Lintara"));
            return;
        }
        // Undone means both old files are back with their time, the new c.bin is removed and the
        // new copies are back in update/. vexa.ini is untouched, so Release stays 4.
        QCOMPARE(said.result, UpdateInstaller::Recovery::Result::Undone);
        QVERIFY2(said.text.startsWith(QStringLiteral("上次失败的升级（版本 5）已恢复原来的文件")),
                 qPrintable(said.text));
        for (const QString name : {"a.bin", "sub/b.bin"}) {
            QCOMPARE(readFile(app + name), "old " + letter(name));
            QCOMPARE(timeOf(app + name), OldTime);
        }
        QVERIFY(!QFile::exists(app + QStringLiteral("c.bin")));
        for (const QString name : {"a.bin", "b.bin", "c.bin"}) // back where the earlier Corvane keeps them
            QCOMPARE(readFile(update + name), "new " + letter(name));
        QCOMPARE(readFile(app + QStringLiteral("vexa.ini")), settings);
    }

    // The earlier Corvane's journal is held to the same rules, made relative to the program folder:
    // its copies directly in update/ but none of the updater's own files there, targets by the
    // target rules, backups under backup/, and only Release and PublicKey of the program's vexa.ini.
    // Anything else is kept aside and nothing moves.
    void journalsOfTheEarlierCorvaneAreChecked_data() {
        // value holds the markers OUTSIDE and PROGRAM, which the test replaces with the file
        // beside the program and with the program folder. A value without PROGRAM stays relative,
        // as in the "copy by a relative path" row.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("sound") << QString() << QString();
        QTest::newRow("target outside") << "target"
                                        << "OUTSIDE";
        QTest::newRow("target climbing out") << "target"
                                             << "PROGRAM../outside.txt";
        QTest::newRow("target a settings file") << "target"
                                                << "PROGRAMMyConnect.ini";
        QTest::newRow("copy from outside") << "staged"
                                           << "OUTSIDE";
        QTest::newRow("copy from a folder below update") << "staged"
                                                         << "PROGRAMupdate/staging/a.bin";
        QTest::newRow("copy the journal itself") << "staged"
                                                 << "PROGRAMupdate/install.journal";
        QTest::newRow("copy the saved list") << "staged"
                                             << "PROGRAMupdate/update.ini";
        QTest::newRow("copy a resume record") << "staged"
                                              << "PROGRAMupdate/.a.bin.resume";
        QTest::newRow("copy by a relative path") << "staged"
                                                 << "update/a.bin";
        QTest::newRow("backup outside") << "backup"
                                        << "OUTSIDE";
        QTest::newRow("setting of another file") << "file"
                                                 << "PROGRAMMyConnect.ini";
        QTest::newRow("setting of a file outside") << "file"
                                                   << "OUTSIDE";
        QTest::newRow("setting of another section") << "section"
                                                    << "Connect";
        QTest::newRow("another setting") << "key"
                                         << "exe";
    }
    void journalsOfTheEarlierCorvaneAreChecked() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        const QString root =
            QDir::cleanPath(m_dir.filePath(QStringLiteral("earliercheck/%1").arg(QTest::currentDataTag()))) +
            QLatin1Char('/');
        const QString app = root + QStringLiteral("program/");
        const QString outside = root + QStringLiteral("outside.txt");
        value.replace(QStringLiteral("OUTSIDE"), outside).replace(QStringLiteral("PROGRAM"), app);
        // Each of these files holds its own path as text, so any move or overwrite shows in the
        // final comparison.
        const QStringList untouched{outside,
                                    app + QStringLiteral("a.bin"),
                                    app + QStringLiteral("MyConnect.ini"),
                                    app + QStringLiteral("vexa.ini"),
                                    app + QStringLiteral("update/a.bin"),
                                    app + QStringLiteral("update/staging/a.bin"),
                                    app + QStringLiteral("update/update.ini"),
                                    app + QStringLiteral("update/.a.bin.resume")};
        for (const QString& path : untouched)
            writeFile(path, path.toUtf8());
        QJsonObject item = earlierItem(app + QStringLiteral("update/a.bin"), app + QStringLiteral("a.bin"),
                                       app + QStringLiteral("backup/5/a.bin"), true);
        QJsonObject setting = earlierSetting(app + QStringLiteral("vexa.ini"), QStringLiteral("vexa"),
                                             QStringLiteral("Release"), QStringLiteral("5"));
        // staged, target and backup are item keys; file, section and key belong to the setting.
        if (!field.isEmpty())
            (item.contains(field) ? item : setting)[field] = value;
        writeEarlierJournal(app, QStringLiteral("installing"), {item}, {setting});
        const QString journal = app + QStringLiteral("update/") + UpdateInstaller::journalName();

        const UpdateInstaller::Recovery said = UpdateInstaller::recover(app);
        QVERIFY(!QFile::exists(journal));
        if (field.isEmpty()) {
            QCOMPARE(said.result, UpdateInstaller::Recovery::Result::Finished);
            // When followed, a.bin holds the text of update/a.bin, its staged copy.
            QCOMPARE(readFile(app + QStringLiteral("a.bin")),
                     (app + QStringLiteral("update/a.bin")).toUtf8());
            return;
        }
        QCOMPARE(said.result, UpdateInstaller::Recovery::Result::Refused);
        QVERIFY2(said.text.contains(QStringLiteral("未执行")), qPrintable(said.text));
        QVERIFY(QFile::exists(journal + QStringLiteral(".refused")));
        for (const QString& path : untouched)
            QCOMPARE(readFile(path), path.toUtf8());
        // A refused journal creates no backup folder at all.
        QVERIFY(!QFile::exists(app + QStringLiteral("backup")));
        QVERIFY(UpdateInstaller::recover(app).text.isEmpty()); // not met again
    }

    // Each copy is on disk before anything is renamed, and the folders after the renames and before
    // the journal goes, so a power cut never leaves empty program files with nothing to recover
    // from. Watched from outside, in the system calls of a real install.
    void installSyncsCopiesBeforeAndFoldersAfterTheRenames() {
        // strace follows child processes (-f), prints the path of each descriptor (-y), drops its
        // own messages (-qq), records only syncs, renames and unlinks, and writes to the trace
        // file. Release 7 with 0 renames before dying lets the helper run to the end.
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            QSKIP("strace is not installed");
        const QString app = m_dir.filePath(QStringLiteral("synced/"));
        writeFile(app + QStringLiteral("a.bin"), "old a");
        writeFile(UpdateInstaller::stagedCopy(app, QStringLiteral("a.bin")), "new a");
        writeFile(UpdateInstaller::stagedCopy(app, QStringLiteral("b.bin")), "new b");
        writeFile(app + QStringLiteral("vexa.ini"), "[vexa]\nSubSys=Lintara\n");
        const QString trace = m_dir.filePath(QStringLiteral("synced.trace"));
        QProcess traced;
        traced.start(strace,
                     {QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-qq"), QStringLiteral("-e"),
                      QStringLiteral("trace=fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat"),
                      QStringLiteral("-o"), trace, QStringLiteral(CORVANE_INSTALL_AND_DIE), app,
                      QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("a.bin"),
                      QStringLiteral("b.bin")});
        QVERIFY(traced.waitForFinished(60000));
        QCOMPARE(traced.exitCode(), 0);
        QCOMPARE(readFile(app + QStringLiteral("b.bin")), QByteArray("new b"));
        // What was synced (by path) and renamed or removed, in order.
        QStringList events;
        // From each call that returned 0, the patterns take the synced path inside <...>, both
        // names of a rename (skipping any directory descriptors before them), or the unlinked
        // name. Every path is cleaned so it compares with program.
        static const QRegularExpression sync(QStringLiteral("f(?:data)?sync\\(\\d+<([^>]*)>\\) = 0"));
        static const QRegularExpression moved(
            QStringLiteral("rename(?:at2?)?\\((?:[^,]*, )?\"([^\"]*)\", (?:[^,]*, )?\"([^\"]*)\".*\\) = 0"));
        static const QRegularExpression removed(
            QStringLiteral("unlink(?:at)?\\((?:[^,]*, )?\"([^\"]*)\".*\\) = 0"));
        // Lines that match none of the patterns are skipped; this includes failed calls, since
        // each pattern needs "= 0".
        for (const QString& line : QString::fromUtf8(readFile(trace)).split(QLatin1Char('\n'))) {
            if (const auto m = sync.match(line); m.hasMatch())
                events << QStringLiteral("sync ") + QDir::cleanPath(m.captured(1));
            else if (const auto m = moved.match(line); m.hasMatch())
                events << QStringLiteral("rename ") + QDir::cleanPath(m.captured(1)) +
                              QStringLiteral(" -> ") + QDir::cleanPath(m.captured(2));
            else if (const auto m = removed.match(line); m.hasMatch())
                events << QStringLiteral("unlink ") + QDir::cleanPath(m.captured(1));
        }
        const QString program = QDir::cleanPath(app);
        // Returns the first event at or after from that starts with prefix, or -1 if there is
        // none.
        const auto indexOf = [&](const QString& prefix, qsizetype from = 0) {
            for (qsizetype i = from; i < events.size(); ++i)
                if (events[i].startsWith(prefix))
                    return i;
            return qsizetype(-1);
        };
        // The first and the last rename that put a new file in place.
        qsizetype lastInstall = -1;
        qsizetype firstInstall = -1;
        // An install rename is one whose destination is program/a.bin or program/b.bin;
        // firstInstall and lastInstall mark the first and the last of them.
        for (qsizetype i = 0; i < events.size(); ++i)
            for (const char* name : {"/a.bin", "/b.bin"})
                if (events[i].startsWith(QStringLiteral("rename ")) &&
                    events[i].endsWith(QStringLiteral(" -> ") + program + QLatin1String(name))) {
                    lastInstall = i;
                    if (firstInstall < 0)
                        firstInstall = i;
                }
        QVERIFY2(firstInstall >= 0, qPrintable(events.join('\n')));
        for (const char* name : {"a.bin", "b.bin"}) {
            // The copy, by the name it has before its rename.
            const QString into = QStringLiteral(" -> ") + program + QLatin1Char('/') + QLatin1String(name);
            QString staged;
            for (const QString& e : events)
                if (e.startsWith(QStringLiteral("rename ")) && e.endsWith(into))
                    staged = e.mid(7, e.indexOf(QStringLiteral(" -> ")) - 7);
            const qsizetype synced = indexOf(QStringLiteral("sync ") + staged);
            // Each staged copy must be synced before the first install rename.
            QVERIFY2(synced >= 0 && synced < firstInstall,
                     qPrintable(QLatin1String(name) + QStringLiteral(" not synced before the renames:\n") +
                                events.join('\n')));
        }
        const qsizetype journalGone = indexOf(QStringLiteral("unlink ") + program +
                                              QStringLiteral("/update/") + UpdateInstaller::journalName());
        // The journal may be removed only after the last install rename.
        QVERIFY2(journalGone > lastInstall, qPrintable(events.join('\n')));
        // The program folder and backup/7 must both be synced after the last install rename and
        // before the journal goes.
        for (const QString& folder : {program, program + QStringLiteral("/backup/7")}) {
            const qsizetype synced = indexOf(QStringLiteral("sync ") + folder, lastInstall);
            QVERIFY2(synced > lastInstall && synced < journalGone,
                     qPrintable(folder +
                                QStringLiteral(" not synced between the renames and the journal's end:\n") +
                                events.join('\n')));
        }
    }

    // A nearly full disk when the journal is written: whatever happens after (here a crash after
    // the first rename), the next start leaves the release whole or the old files whole, never a
    // file missing. (A journal reported written but empty was deleted as unreadable, and a file
    // stayed in backup/.)
    void nearlyFullDiskNeverLosesAFile() {
        SmallDisk disk(QStringLiteral("256k"));
        if (!disk.isReady())
            QSKIP("a small tmpfs cannot be mounted here (needs root and mount rights)");
        const QString app = disk.path() + QStringLiteral("/program/");
        for (const char* name : {"a.bin", "b.bin"}) {
            writeFile(app + QLatin1String(name), "old " + QByteArray(name));
            writeFile(UpdateInstaller::stagedCopy(app, QLatin1String(name)), "new " + QByteArray(name));
        }
        writeFile(app + QStringLiteral("vexa.ini"), "[vexa]\nSubSys=Lintara\nRelease=6\n");
        // This leaves the disk nearly full before the helper writes its journal.
        disk.leaveFree(4);
        QProcess helper;
        helper.start(QStringLiteral(CORVANE_INSTALL_AND_DIE),
                     {app, QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("a.bin"),
                      QStringLiteral("b.bin")});
        // The helper's exit is not checked; only the state that recovery leaves is asserted.
        QVERIFY(helper.waitForFinished(30000));
        UpdateInstaller::recoverInterrupted(app);
        const QByteArray a = readFile(app + QStringLiteral("a.bin"));
        const QByteArray b = readFile(app + QStringLiteral("b.bin"));
        QVERIFY2((a == "old a.bin" && b == "old b.bin") || (a == "new a.bin" && b == "new b.bin"),
                 a + " / " + b);
        // The Release in vexa.ini must match the files: 7 with the new files, 6 with the old.
        // SubSys must survive too, so the settings file was not lost either.
        const qint64 release = UpdateSettings(app + QStringLiteral("vexa.ini")).installedRelease();
        QCOMPARE(release, a.startsWith("new") ? qint64(7) : qint64(6));
        QCOMPARE(UpdateSettings(app + QStringLiteral("vexa.ini")).subSys(), QStringLiteral("Lintara"));
    }

    // The fetched list on a full disk: saving it fails and the earlier copy stays.
    void listSavedOnAFullDisk() {
        SmallDisk disk(QStringLiteral("64k"));
        if (!disk.isReady())
            QSKIP("a small tmpfs cannot be mounted here (needs root and mount rights)");
        const QString path = disk.path() + QStringLiteral("/update/update.ini");
        writeFile(path, "[a.dll]\nPaths=\n");
        QVERIFY(disk.fill(QStringLiteral("filler")));
        try {
            // save must throw Failure with the system's no-space text and leave the earlier list
            // byte for byte.
            UpdateListFetcher::save("[b.dll]\nPaths=\n", path);
            QFAIL("the list was reported saved on a full disk");
        } catch (const UpdateListFetcher::Failure& f) {
            QVERIFY2(f.reason.contains(QStringLiteral("No space left on device")), qPrintable(f.reason));
        }
        QCOMPARE(readFile(path), QByteArray("[a.dll]\nPaths=\n"));
    }

    // Publishing to a full disk: the tool fails and clients keep the release published before.
    void publishingOnAFullDisk() {
        SmallDisk disk(QStringLiteral("256k"));
        if (!disk.isReady())
            QSKIP("a small tmpfs cannot be mounted here (needs root and mount rights)");
        const ReleaseSignature::KeyPair keys = ReleaseSignature::makeKeyPair();
        const QString release = m_dir.filePath(QStringLiteral("fullpub/release"));
        const QString server = disk.path() + QStringLiteral("/www");
        writeFile(release + QStringLiteral("/image/empty.bmp"), "");
        // The first publish succeeds as release 1. After the disk is filled, a second one throws,
        // and both the list and the release number stay as they were.
        ReleasePublisher::publish(release, server, QStringLiteral("Lintara"), keys.secretKey);
        const QByteArray list = readFile(server + QStringLiteral("/Lintara.htm"));
        QVERIFY(disk.fill(QStringLiteral("filler")));
        try {
            ReleasePublisher::publish(release, server, QStringLiteral("Lintara"), keys.secretKey);
            QFAIL("the release was reported published on a full disk");
        } catch (const std::runtime_error& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("No space left on device")),
                     e.what());
        }
        QCOMPARE(readFile(server + QStringLiteral("/Lintara.htm")), list);
        QCOMPARE(ReleasePublisher::publishedRelease(server, QStringLiteral("Lintara")), qint64(1));
    }

    // A list valid for less than a day has expired by the time a workstation reads it.
    void publishingRefusesAListThatExpiresAtOnce() {
        const ReleaseSignature::KeyPair keys = ReleaseSignature::makeKeyPair();
        const QString release = m_dir.filePath(QStringLiteral("days/release"));
        const QString server = m_dir.filePath(QStringLiteral("days/www"));
        writeFile(release + QStringLiteral("/Lintara"), "program");
        // The third Options field is the list's validity in days: -1 and 0 are refused, and
        // nothing is written.
        for (const int days : {-1, 0})
            QVERIFY_THROWS_EXCEPTION(
                std::runtime_error,
                ReleasePublisher::publish(release, server, QStringLiteral("Lintara"),
                                          ReleasePublisher::Options{keys.secretKey, 0, days, {}}));
        QVERIFY(!QFile::exists(server + QStringLiteral("/Lintara.htm")));
    }

    // Blocks hashed on the pipe's own thread, more of them than it holds at once and of every size,
    // give the hash of the bytes in the order they were handed on, after a part fed directly.
    void digestPipeKeepsTheOrder() {
        // 3 MiB plus 17 bytes, so the last block is short.
        const QByteArray bytes = randomBytes(3 * 1024 * 1024 + 17, 5);
        const QString head = m_dir.filePath(QStringLiteral("pipe-head.bin"));
        writeFile(head, bytes.left(1000));
        // The pipe has four buffers of 4096 bytes, far fewer than the blocks submitted.
        DigestPipe pipe(4096, 4);
        // The first 1000 bytes are hashed straight from a file before any block is submitted.
        QVERIFY(pipe.digest().addFile(head, -1));
        qint64 at = 1000;
        // Step sizes run 1, 105, 833, 1833 and so on, each between 1 and 4096 by (step × 7 + 97)
        // mod 4096 + 1, so blocks of many sizes up to a full buffer are handed on.
        for (int step = 1; at < bytes.size(); step = (step * 7 + 97) % 4096 + 1) {
            // The last block is cut to what remains.
            const qint64 n = qMin<qint64>(step, bytes.size() - at);
            char* block = pipe.acquire();
            std::memcpy(block, bytes.constData() + at, size_t(n));
            pipe.submit(block, n);
            at += n;
        }
        FileDigest whole;
        whole.add(bytes.constData(), bytes.size());
        // The pipe's hash must equal one FileDigest over all the bytes in order.
        QCOMPARE(pipe.hex(), whole.hex());
    }

    // With 2 to keep, the folders 10 and 11 stay: numbers are compared as numbers, not as text, so
    // they beat 9 and 8. The folder with any other name is removed as well, while a loose .bak
    // file directly in backup/ is left alone.
    void onlyTheLastTwoBackupsStay() {
        const QString backups = m_dir.filePath(QStringLiteral("prune/backup/"));
        for (const char* release : {"9", "10", "11", "20261201-101010", "8"})
            writeFile(backups + QLatin1String(release) + QStringLiteral("/Lintara"), "x");
        writeFile(backups + QStringLiteral("Lintara.bak"), "from an older updater");
        UpdateInstaller::pruneBackups(backups, 2);
        QCOMPARE(QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
        QVERIFY(QFile::exists(backups + QStringLiteral("Lintara.bak")));
    }

    // The list's text: UTF-8, or GB2312 from older tools, anything else refused.
    void listEncodings_data() {
        // decode accepts UTF-8 with or without a byte-order mark, and GB2312, and refuses bytes
        // that are neither. A readable list must give the same first row name in every accepted
        // form.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("firstName");
        const QString rtm = QStringLiteral("出租单.Rtm");
        QTest::newRow("UTF-8") << ("[" + rtm.toUtf8() + "]\nPaths=Template/\n") << true << rtm;
        QTest::newRow("UTF-8 with a byte-order mark")
            << ("\xEF\xBB\xBF[" + rtm.toUtf8() + "]\nPaths=Template/\n") << true << rtm;
        QTest::newRow("GB2312") << QByteArray("[\xB3\xF6\xD7\xE2\xB5\xA5.Rtm]\r\nPaths=Template/\r\n") << true
                                << rtm;
        QTest::newRow("neither") << QByteArray("[\x81\x30\xFF\xFE.Rtm]\nPaths=\n") << false << QString();
    }
    void listEncodings() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        QFETCH(QString, firstName);
        QString text;
        // decode returns whether the bytes were readable and fills text only then.
        QCOMPARE(UpdateList::decode(bytes, text), readable);
        if (readable)
            QCOMPARE(UpdateList::parse(text).rows.first().name, firstName);
    }

    // The "[/release]" section is the header: its release, SubSys, expiry and files folder are
    // read apart from the rows, so only the three file sections count as rows. a.dll and A.DLL
    // differ only in case and are reported together, joined by "、". The expiry, written with Z, is
    // read as UTC.
    void listHeaderAndCaseCollisions() {
        const UpdateList list = UpdateList::parse(QStringLiteral(
            "[/release]\nrelease=12\nSubSys=Lintara\nexpires=2030-01-02T03:04:05Z\nfiles=12/\n\n"
            "[a.dll]\nsize=0\n[A.DLL]\n[b.dll]\n"));
        QCOMPARE(list.release(), qint64(12));
        QCOMPARE(list.subSys, QStringLiteral("Lintara"));
        QCOMPARE(list.expires(), QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC));
        QCOMPARE(list.files, QStringLiteral("12/"));
        QCOMPARE(list.rows.size(), 3);
        QCOMPARE(list.caseCollisions(), QStringList{QStringLiteral("a.dll、A.DLL")});
    }

    // The tool publishes a new folder per release and the signed list last, with a release number
    // that only grows, and writes the key into the release's own vexa.ini.
    void publishingIsAtomicAndNumbered() {
        // Three publishes of the same folder give releases 1 to 3, and only the newest two folders
        // are kept. Files land flat in the release folder (image/empty.bmp becomes 3/empty.bmp),
        // and MyConnect.ini is left out. The signature sits inside the list, split off by
        // splitSignature, with no separate .sig file.
        const ReleaseSignature::KeyPair keys = ReleaseSignature::makeKeyPair();
        const QString release = m_dir.filePath(QStringLiteral("pub/release"));
        const QString server = m_dir.filePath(QStringLiteral("pub/www"));
        writeFile(release + QStringLiteral("/Lintara"), "program");
        writeFile(release + QStringLiteral("/image/empty.bmp"), "");
        writeFile(release + QStringLiteral("/MyConnect.ini"), "[Connect]\n");
        for (int n = 1; n <= 3; ++n)
            ReleasePublisher::publish(release, server, QStringLiteral("Lintara"), keys.secretKey);
        QCOMPARE(ReleasePublisher::publishedRelease(server, QStringLiteral("Lintara")), qint64(3));
        QCOMPARE(QDir(server).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(readFile(server + QStringLiteral("/3/Lintara")), QByteArray("program"));
        QVERIFY(QFile::exists(server + QStringLiteral("/3/empty.bmp")));
        QVERIFY(!QFile::exists(server + QStringLiteral("/3/MyConnect.ini")));
        QVERIFY(!QFile::exists(server + QStringLiteral("/Lintara.htm.sig")));
        QByteArray body;
        QByteArray signature;
        UpdateList::splitSignature(readFile(server + QStringLiteral("/Lintara.htm")), body, signature);
        QVERIFY(ReleaseSignature::verify(body, signature, keys.publicKey));
        // The public key is written into the release's own vexa.ini, so an installed release
        // carries its key.
        QCOMPARE(UpdateSettings(release + QStringLiteral("/vexa.ini")).publicKey(), keys.publicKey);
        // An explicit release number of 2 is refused once 3 is published, as the numbers only
        // grow.
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            ReleasePublisher::publish(release, server, QStringLiteral("Lintara"),
                                      ReleasePublisher::Options{keys.secretKey, 2, 90, {}}));
        // EMPTY.bmp beside empty.bmp differs only in case, which fails the publish and keeps
        // release 3.
        writeFile(release + QStringLiteral("/image/EMPTY.bmp"), "x");
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            ReleasePublisher::publish(release, server, QStringLiteral("Lintara"), keys.secretKey));
        QCOMPARE(ReleasePublisher::publishedRelease(server, QStringLiteral("Lintara")), qint64(3));
    }

    // An empty PublicKey line still counts as given, and unsigned lists are not allowed by
    // default. AllowUnsigned=1 allows them, and with no PublicKey line at all publicKeyGiven is
    // false.
    void settingsForSignedLists() {
        const QString path = m_dir.filePath(QStringLiteral("keys/vexa.ini"));
        writeFile(path, "[vexa]\nSubSys=Lintara\nPublicKey=\nRelease=41\n");
        const UpdateSettings empty(path);
        QVERIFY(empty.publicKeyGiven());
        QVERIFY(empty.publicKey().isEmpty());
        QVERIFY(!empty.allowUnsigned());
        QCOMPARE(empty.installedRelease(), qint64(41));
        writeFile(path, "[vexa]\nSubSys=Lintara\nAllowUnsigned=1\n");
        QVERIFY(UpdateSettings(path).allowUnsigned());
        QVERIFY(!UpdateSettings(path).publicKeyGiven());
    }
};

// Only a QCoreApplication is created; the moc include is needed for the Q_OBJECT class in this
// file.
QTEST_GUILESS_MAIN(TestUpdateFiles)
#include "tst_UpdateFiles.moc"
