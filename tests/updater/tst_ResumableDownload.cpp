/*
 * Exercises ResumableDownload end to end against a local nginx that serves files written under the
 * temporary www folder, and against ScriptServer instances whose modes answer oddly on purpose.
 * Every pass goes through download(), which builds a fresh downloader with short waits, records
 * each logLine and progress pair into a Run and returns what DownloadFile returned.
 * interruptedCopy leaves a resumable partial copy by cancelling at the first progress signal and
 * cutting the file back. The checks compare the bytes on disk with what was served, the last log
 * line and the (announced, received) progress pairs. initTestCase has to run first, because later
 * tests read m_big and download from m_nginx, which it fills and starts.
 */
#include "FileDigest.h"
#include "NginxServer.h"
#include "ResumableDownload.h"
#include "ResumeRecord.h"
#include "ScriptServer.h"
#include "TestCertificates.h"
#include "TestSupport.h"
#include "UpdaterTestFiles.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace UpdaterTestFiles;

namespace {
// The body odd_http_server.py serves.
QByteArray pattern(int size) {
    // Qt::Uninitialized skips zero-filling because the loop writes every byte. Worked bytes: index
    // 0 gives 3, index 1 gives 10, and index 36 gives 255 % 251 = 4. As 7 and 251 share no factor,
    // the bytes repeat only every 251 positions, so a copy joined at a wrong offset shows up as a
    // mismatch.
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 7 + 3) % 251);
    return out;
}

QByteArray randomBytes(int size) {
    // The size doubles as the seed, so two calls for one size give the same bytes and files of
    // different sizes differ. Tests that need two different files of the same size call the
    // three-argument form with their own seeds.
    return UpdaterTestFiles::randomBytes(size, quint32(size));
}

// Short waits so a silent server ends a test at once; the program's own waits are longer.
void quickWaits(ResumableDownload& d) {
    d.setConnectTimeout(3000);
    d.setHeaderTimeout(1500);
    // The body wait is the shortest, so the stall-body row fails well under a second. A server
    // that sends a byte before each wait runs out never trips it, and only setTotalTimeout ends
    // such a server.
    d.setBodyTimeout(400);
}

// Holds one download's outcome. ok is what DownloadFile returned, log holds each logLine text in
// order, and progress holds one pair per progress signal as (announced, received). The resume
// tests show that announced is the byte count this pass fetches (the whole size minus the local
// part) and that received is the running count within the pass.
struct Run {
    bool ok = false;
    QStringList log;
    QList<QPair<qint64, qint64>> progress;
};

// tune runs after quickWaits, so it can override any of the short waits, as the total-time test
// does. A new ResumableDownload per call means that no cancel request or setting carries over from
// one pass to the next.
Run download(const QString& url, const QString& local,
             const std::function<void(ResumableDownload&)>& tune = {}, const ReleaseFile& release = {}) {
    ResumableDownload d;
    quickWaits(d);
    if (tune)
        tune(d);
    Run run;
    // The lambdas write into run by reference. Both run and d live to the end of this function,
    // and run is returned only after DownloadFile has finished.
    QObject::connect(&d, &ResumableDownload::logLine, [&](const QString& t) { run.log << t; });
    QObject::connect(&d, &ResumableDownload::progress, [&](qint64 announced, qint64 received) {
        run.progress.append({announced, received});
    });
    run.ok = d.DownloadFile(url, local, release);
    return run;
}

// A partial copy as an interrupted download leaves it: the first block, record and all, cut
// back to size bytes.
void interruptedCopy(const QString& url, const QString& local, qint64 size, const ReleaseFile& release = {}) {
    // The folder is made here because callers such as resumeAppendsAfterTheLocalPart pass a path
    // whose folder does not exist yet.
    QDir().mkpath(QFileInfo(local).absolutePath());
    ResumableDownload d;
    quickWaits(d);
    // Cancel is asked for at the first progress signal, after the first block is on disk.
    // interruptStopsAfterTheBlockInHand shows that the pass then ends false with at most one block
    // written, which is why size must not exceed what that block left. Resizing cuts only the
    // data: the record written for the full length stays, so the next pass resumes from size
    // bytes, and a size of 0 leaves an empty file that still has its record.
    QObject::connect(&d, &ResumableDownload::progress, &d, &ResumableDownload::requestCancel);
    // QVERIFY inside a void helper returns from the helper only, but the failure is still recorded
    // against the running test.
    QVERIFY(!d.DownloadFile(url, local, release));
    QFile f(local);
    QVERIFY(f.size() >= size);
    QVERIFY(f.resize(size));
}
} // namespace

// One temporary tree is shared by all tests. www/ holds the served files, and each test writes its
// local copies under its own subfolder, so no test resumes from another test's partial copy.
class TestResumableDownload : public QObject {
    Q_OBJECT
    QTemporaryDir m_root;
    QByteArray m_big;
    NginxServer m_nginx;

private slots:
    // The four served files cover a large file, an even-sized one for a resume from the exact
    // half, one in a sub-folder, and one whose name holds a blank and Chinese characters; that
    // name must reach nginx in a form that still finds the file.
    void initTestCase() {
        m_big = randomBytes(300000);
        writeFile(m_root.filePath(QStringLiteral("www/Lintara")), m_big);
        writeFile(m_root.filePath(QStringLiteral("www/half.bin")), randomBytes(8000));
        writeFile(m_root.filePath(QStringLiteral("www/image/main.bmp")), randomBytes(12345));
        writeFile(m_root.filePath(QStringLiteral("www/房屋 清单.txt")), randomBytes(5000));
        // A failed start in initTestCase stops the whole test case, since every later download
        // from m_nginx would fail anyway.
        QVERIFY2(m_nginx.start(m_root.filePath(QStringLiteral("www"))), qPrintable(m_nginx.errorText()));
    }
    void cleanupTestCase() { m_nginx.stop(); }

    // The rows pin how a URL comes apart. The scheme is matched in any case and dropped, and
    // surrounding blanks are trimmed. The host keeps its port and the path loses its leading
    // slash. The port is 80 when none is given and 0 when it is not a number, and an IPv6 host
    // name loses its brackets.
    void urlPieces_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<int>("port");
        QTest::newRow("plain") << "http://h/dir/app.exe"
                               << "h"
                               << "dir/app.exe"
                               << "h" << 80;
        QTest::newRow("capital scheme") << "HTTP://h/dir/app.exe"
                                        << "h"
                                        << "dir/app.exe"
                                        << "h" << 80;
        QTest::newRow("blanks and port") << "  http://h:8080/a/b "
                                         << "h:8080"
                                         << "a/b"
                                         << "h" << 8080;
        // Without any slash, the whole text serves both as the host and as the path.
        QTest::newRow("no slash") << "h"
                                  << "h"
                                  << "h"
                                  << "h" << 80;
        QTest::newRow("no scheme") << "10.0.0.5/x"
                                   << "10.0.0.5"
                                   << "x"
                                   << "10.0.0.5" << 80;
        // A port that is not a number gives 0, while the host text still carries ":http".
        QTest::newRow("bad port") << "http://h:http/x"
                                  << "h:http"
                                  << "x"
                                  << "h" << 0;
        QTest::newRow("ipv6") << "http://[::1]:81/x"
                              << "[::1]:81"
                              << "x"
                              << "::1" << 81;
    }
    void urlPieces() {
        QFETCH(QString, url);
        QFETCH(QString, host);
        QFETCH(QString, path);
        QFETCH(QString, hostName);
        QFETCH(int, port);
        QCOMPARE(ResumableDownload::UrlHost(url), host);
        QCOMPARE(ResumableDownload::UrlPath(url), path);
        QCOMPARE(ResumableDownload::UrlHostName(url), hostName);
        // The cast makes both sides of QCOMPARE the same type.
        QCOMPARE(int(ResumableDownload::UrlPort(url)), port);
    }

    // Numbers are grouped by commas every three digits, so 1234567 reads 1,234,567. A zero shows
    // as nothing at all rather than as 0.
    void progressText_data() {
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<QString>("text");
        QTest::newRow("zeros show nothing") << qint64(0) << qint64(0) << "共  字节，已下载  字节";
        QTest::newRow("thousands") << qint64(1234567) << qint64(4096)
                                   << "共 1,234,567 字节，已下载 4,096 字节";
        QTest::newRow("small") << qint64(999) << qint64(1) << "共 999 字节，已下载 1 字节";
    }
    void progressText() {
        QFETCH(qint64, announced);
        QFETCH(qint64, received);
        QFETCH(QString, text);
        QCOMPARE(ResumableDownload::progressText(announced, received), text);
    }

    // A fresh copy has nothing local, so every progress pair announces all 300000 bytes. The log
    // is exactly one line: the local path followed by the completion text.
    void freshDownloadFromNginx() {
        const QString local = m_root.filePath(QStringLiteral("fresh/Lintara"));
        QDir().mkpath(QFileInfo(local).absolutePath());
        const Run run = download(m_nginx.baseUrl() + QStringLiteral("Lintara"), local);
        QVERIFY(run.ok);
        QVERIFY(readFile(local) == m_big);
        QCOMPARE(run.log, QStringList{local + QStringLiteral("文件下载完成")});
        QVERIFY(!run.progress.isEmpty());
        qint64 before = 0;
        for (const auto& p : run.progress) {
            QCOMPARE(p.first, qint64(m_big.size()));
            // Each step is positive and at most BlockSize, so progress is reported per block
            // written, never for an empty read and never for more than one block at once.
            QVERIFY(p.second - before > 0 && p.second - before <= ResumableDownload::BlockSize);
            before = p.second;
        }
        QCOMPARE(before, qint64(m_big.size()));
    }

    // localSize is how much the interrupted copy keeps. 4000 is exactly half of the 8000-byte
    // file, and 0 leaves an empty file that still has its resume record.
    void resumeAppendsAfterTheLocalPart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("localSize");
        QTest::newRow("1000 bytes there") << "Lintara" << 1000;
        QTest::newRow("exactly half there") << "half.bin" << 4000;
        QTest::newRow("sub-folder") << "image/main.bmp" << 0;
        QTest::newRow("blank and Chinese in the name") << "房屋 清单.txt" << 17;
    }
    void resumeAppendsAfterTheLocalPart() {
        QFETCH(QString, name);
        QFETCH(int, localSize);
        const QByteArray whole = readFile(m_root.filePath(QStringLiteral("www/") + name));
        // Slashes become underscores, so the sub-folder file lands directly in resume/.
        const QString local = m_root.filePath(QStringLiteral("resume/") + QString(name).replace('/', '_'));
        interruptedCopy(m_nginx.baseUrl() + name, local, localSize);
        const Run run = download(m_nginx.baseUrl() + name, local);
        QVERIFY(run.ok);
        QVERIFY(readFile(local) == whole);
        QCOMPARE(run.log, QStringList{local + QStringLiteral("文件下载完成")});
        // Announced is what remains, not the whole size: for half.bin it is 8000 − 4000 = 4000,
        // and for the big file 300000 − 1000 = 299000. The last received count equals it, so the
        // pass fetched exactly the missing tail.
        QCOMPARE(run.progress.first().first, qint64(whole.size() - localSize));
        QCOMPARE(run.progress.last().second, qint64(whole.size() - localSize));
    }

    // The second pass finds the copy already whole. No progress signal at all means that no body
    // was fetched, yet the log still reports completion and the bytes stay the same.
    void completeFileIsNotWritten() {
        const QString local = m_root.filePath(QStringLiteral("complete/Lintara"));
        QDir().mkpath(QFileInfo(local).absolutePath());
        QVERIFY(download(m_nginx.baseUrl() + QStringLiteral("Lintara"), local).ok);
        const Run run = download(m_nginx.baseUrl() + QStringLiteral("Lintara"), local);
        QVERIFY(run.ok);
        QVERIFY(run.progress.isEmpty());
        QCOMPARE(run.log, QStringList{local + QStringLiteral("文件下载完成")});
        QVERIFY(readFile(local) == m_big);
    }

    void missingFileOnTheServerFails() {
        const QString local = m_root.filePath(QStringLiteral("missing/nothing.exe"));
        QDir().mkpath(QFileInfo(local).absolutePath());
        const Run run = download(m_nginx.baseUrl() + QStringLiteral("nothing.exe"), local);
        QVERIFY(!run.ok);
        // Whether the local file is absent or empty, no byte of an error page may land in it.
        QCOMPARE(readFile(local).size(), 0);
    }

    // freePort gives a port with nothing listening. The failure line begins with the URL path as
    // UrlPath returns it (no leading slash), not with the local path.
    void refusedConnectionFails() {
        const QString local = m_root.filePath(QStringLiteral("refused.bin"));
        const QString url =
            QStringLiteral("http://127.0.0.1:%1/dir/refused.bin").arg(ScriptServer::freePort());
        const Run run = download(url, local);
        QVERIFY(!run.ok);
        QCOMPARE(run.log.last(), QStringLiteral("dir/refused.bin服务器连接失败，取消下载"));
    }

    // One cancel request is made from inside the first progress signal; interrupted keeps later
    // signals from asking again.
    void interruptStopsAfterTheBlockInHand() {
        const QString local = m_root.filePath(QStringLiteral("cancel/Lintara"));
        QDir().mkpath(QFileInfo(local).absolutePath());
        ResumableDownload d;
        quickWaits(d);
        QStringList log;
        connect(&d, &ResumableDownload::logLine, [&](const QString& t) { log << t; });
        bool interrupted = false;
        connect(&d, &ResumableDownload::progress, [&](qint64, qint64) {
            if (!interrupted)
                d.requestCancel();
            interrupted = true;
        });
        QVERIFY(!d.DownloadFile(m_nginx.baseUrl() + QStringLiteral("Lintara"), local));
        // A cancelled pass writes no log line at all.
        QVERIFY(log.isEmpty());
        const QByteArray got = readFile(local);
        QVERIFY(got.size() > 0 && got.size() <= ResumableDownload::BlockSize);
        QVERIFY(m_big.startsWith(got));
        // The next attempt carries on from there.
        QVERIFY(d.DownloadFile(m_nginx.baseUrl() + QStringLiteral("Lintara"), local));
        QVERIFY(readFile(local) == m_big);
    }

    // A plain static server answers every GET with 200 and the whole file: asked from byte zero
    // that is the file; asked from a later byte the copy starts again from zero and takes it whole.
    void serverIgnoringRange_data() {
        QTest::addColumn<int>("localSize");
        QTest::newRow("from byte zero") << 0;
        QTest::newRow("from a later byte") << 1000;
    }
    void serverIgnoringRange() {
        QFETCH(int, localSize);
        // startPlain serves the www folder without range support.
        ScriptServer plain;
        QVERIFY(plain.startPlain(m_root.filePath(QStringLiteral("www"))));
        const QString local = m_root.filePath(QStringLiteral("plain/%1/Lintara").arg(localSize));
        QDir().mkpath(QFileInfo(local).path());
        // The 1000-byte prefix is written without a resume record.
        if (localSize > 0)
            writeFile(local, m_big.left(localSize));
        // The ReleaseFile gives the expected size and the SHA-256 hex of the served file, so the
        // restarted copy can be checked against both.
        const Run run =
            download(plain.baseUrl() + QStringLiteral("Lintara"), local, {},
                     ReleaseFile{QString(), m_big.size(),
                                 FileDigest::sha256Hex(m_root.filePath(QStringLiteral("www/Lintara")))});
        QVERIFY2(run.ok, qPrintable(run.log.join('|')));
        QCOMPARE(readFile(local), m_big);
    }

    // Each answer ends in bounded time, and what stays on disk is a prefix of the one true file.
    void oddServers_data() {
        // Each row gives the odd server's arguments, the bytes of pattern() kept locally before
        // the pass, and the length in the copy's resume record (-2 writes no record, while -1 is
        // written as it is). It then gives whether the pass succeeds, the end of its last log line
        // and how many bytes stay on disk.
        QTest::addColumn<QStringList>("serverArgs");
        QTest::addColumn<int>("localSize");
        QTest::addColumn<int>("recordLength"); // the partial copy's record; -2: none
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("logEnd");
        QTest::addColumn<int>("finalSize");
        const QString failed = QStringLiteral("服务器连接失败，取消下载");
        const QString restart = QStringLiteral("服务器应答与本地文件不衔接，下次从头下载");
        QTest::newRow("closes early")
            << QStringList{"--mode", "close-early"} << 0 << -2 << false << failed << 3000;
        // With a record that matches the 10000 bytes the server announces, the 1000 local bytes
        // are kept and the early close adds 3000 more, so 1000 + 3000 = 4000. With no record, or
        // with a record of 9000, the local part is dropped and the same close leaves just 3000
        // from byte zero.
        QTest::newRow("closes early on resume")
            << QStringList{"--mode", "close-early"} << 1000 << 10000 << false << failed << 4000;
        QTest::newRow("partial copy without a record starts again")
            << QStringList{"--mode", "close-early"} << 1000 << -2 << false << failed << 3000;
        QTest::newRow("partial copy of another length starts again")
            << QStringList{"--mode", "close-early"} << 1000 << 9000 << false << failed << 3000;
        QTest::newRow("stalls in the body")
            << QStringList{"--mode", "stall-body"} << 0 << -2 << false << failed << 3000;
        // Stalling in the headers brings no body, so the 500 local bytes with a matching record
        // stay as they were.
        QTest::newRow("stalls in the headers")
            << QStringList{"--mode", "stall-headers"} << 500 << 10000 << false << failed << 500;
        QTest::newRow("closes inside the headers")
            << QStringList{"--mode", "cut-headers"} << 0 << -2 << false << failed << 0;
        QTest::newRow("announces less than it sends")
            << QStringList{"--mode", "wrong-length", "--announce", "100"} << 0 << -2 << false << restart << 0;
        QTest::newRow("announces the local size") << QStringList{"--mode", "equal-offset", "--size", "5000"}
                                                  << 1000 << 5000 << false << restart << 0;
        QTest::newRow("length in small letters")
            << QStringList{"--mode", "lowercase-length"} << 0 << -2 << true << "文件下载完成" << 10000;
        QTest::newRow("length without the blank")
            << QStringList{"--mode", "tight-length"} << 0 << -2 << true << "文件下载完成" << 10000;
        QTest::newRow("no length on HEAD")
            << QStringList{"--mode", "no-head-length"} << 2000 << -1 << true << "文件下载完成" << 10000;
        QTest::newRow("200 to a ranged request")
            << QStringList{"--mode", "ignore-range"} << 1000 << 10000 << true << "文件下载完成" << 10000;
        // Answers that cannot be joined to the local part all end with the restart text and an
        // emptied file: a 206 without Content-Range, a chunked 206, a range from the wrong byte or
        // one past the total. A plain 200 to a ranged request is instead taken whole and succeeds.
        QTest::newRow("206 without Content-Range")
            << QStringList{"--mode", "206-no-range"} << 1000 << 10000 << false << restart << 0;
        QTest::newRow("chunked 206") << QStringList{"--mode", "chunked-206"} << 1000 << 10000 << false
                                     << restart << 0;
        QTest::newRow("range starting at the wrong byte")
            << QStringList{"--mode", "wrong-start"} << 1000 << 10000 << false << restart << 0;
        QTest::newRow("range running past the total")
            << QStringList{"--mode", "past-total"} << 1000 << 10000 << false << restart << 0;
        // A redirect is not followed; the pass fails with its own message and writes nothing.
        QTest::newRow("redirect") << QStringList{"--mode", "redirect"} << 0 << -2 << false
                                  << "服务器要求转向其他地址，不予跟随，取消下载" << 0;
        // An empty file is a file: it downloads as empty (it used to be refused and never installed).
        QTest::newRow("HEAD length of 0")
            << QStringList{"--mode", "head-zero"} << 0 << -2 << true << "文件下载完成" << 0;
        QTest::newRow("HEAD length not a number") << QStringList{"--mode", "head-nan"} << 0 << -2 << false
                                                  << "服务器标识长度不是数字，取消下载" << 0;
        // The space check leaves 0 bytes, so no body is written for a file that would not fit.
        QTest::newRow("larger than the free disk space")
            << QStringList{"--mode", "huge"} << 0 << -2 << false << "磁盘空间不足，取消下载" << 0;
        QTest::newRow("endless header line") << QStringList{"--mode", "endless-header"} << 0 << -2 << false
                                             << "服务器应答头过长，取消下载" << 0;
        QTest::newRow("dripping headers")
            << QStringList{"--mode", "drip-headers"} << 0 << -2 << false << failed << 0;
    }
    void oddServers() {
        QFETCH(QStringList, serverArgs);
        QFETCH(int, localSize);
        QFETCH(int, recordLength);
        QFETCH(bool, ok);
        QFETCH(QString, logEnd);
        QFETCH(int, finalSize);
        ScriptServer server;
        QVERIFY(server.startOdd(serverArgs));
        // Only the equal-offset row passes "5000"; every other odd server serves 10000 bytes of
        // pattern().
        const int size = serverArgs.contains(QStringLiteral("5000")) ? 5000 : 10000;
        const QByteArray body = pattern(size);
        // The row's tag names its own local file, so rows never share a partial copy.
        const QString local = m_root.filePath(QStringLiteral("odd/") + QTest::currentDataTag());
        writeFile(local, body.left(localSize));
        // The record holds only a length; its date and validator are left empty.
        if (recordLength != -2)
            QVERIFY(ResumeRecord::write(local, ResumeRecord{QString(), recordLength, QString()}));
        const Run run = download(server.baseUrl() + QStringLiteral("dir/app.exe"), local);
        QCOMPARE(run.ok, ok);
        // endsWith is used because a log line starts with a path or a name before the message.
        QVERIFY2(!run.log.isEmpty() && run.log.last().endsWith(logEnd), qPrintable(run.log.join('|')));
        const QByteArray got = readFile(local);
        // Whatever stays on disk must be a prefix of the served body, so no failed or restarted
        // pass leaves bytes from a wrong offset.
        QVERIFY(body.startsWith(got));
        QCOMPARE(got.size(), finalSize);
    }

    void partialFromAnEarlyCloseResumesLater() {
        const QString local = m_root.filePath(QStringLiteral("later/app.exe"));
        QDir().mkpath(QFileInfo(local).absolutePath());
        {
            // The block ends early's lifetime, so that server is gone before the good one starts.
            ScriptServer early;
            QVERIFY(early.startOdd({"--mode", "close-early", "--cut", "3000"}));
            QVERIFY(!download(early.baseUrl() + QStringLiteral("app.exe"), local).ok);
        }
        // The cut pass leaves a record with the full announced length of 10000, and that record is
        // what lets the next pass resume.
        QCOMPARE(ResumeRecord::read(local).length, qint64(10000));
        ScriptServer good;
        QVERIFY(good.startOdd({}));
        const Run run = download(good.baseUrl() + QStringLiteral("app.exe"), local);
        QVERIFY(run.ok);
        QVERIFY(readFile(local) == pattern(10000));
        // 10000 − 3000 = 7000 bytes are announced, so the 3000 kept bytes were reused.
        QCOMPARE(run.progress.first().first, qint64(7000));
    }

    // The server's record file lists each request as a "=== " line with its byte count, followed
    // by the raw request. The URL is given with a leading blank and a capital scheme, so the
    // comparison shows that both are normalised before sending. Exactly one HEAD and one GET are
    // expected. The GET asks from byte 1000, the local size, and carries no If-Range, since the
    // record's validator is empty.
    void requestsAreSentByteForByte() {
        const QString record = m_root.filePath(QStringLiteral("requests.log"));
        ScriptServer server;
        QVERIFY(server.startOdd({"--record", record}));
        const QString local = m_root.filePath(QStringLiteral("recorded/app.exe"));
        writeFile(local, pattern(10000).left(1000));
        QVERIFY(ResumeRecord::write(local, ResumeRecord{QString(), 10000, QString()}));
        const QString host = QStringLiteral("127.0.0.1:%1").arg(server.port());
        QVERIFY(download(QStringLiteral(" HTTP://") + host + QStringLiteral("/dir/app.exe"), local).ok);
        const QByteArray h = host.toLatin1();
        const QByteArray head =
            "HEAD /dir/app.exe HTTP/1.1\r\n"
            "Pragma: no-cache\r\n"
            "Cache-Control: no-cache\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; .NET CLR 1.0.3705)\r\n"
            "Host: " +
            h + "\r\n\r\n";
        const QByteArray get =
            "GET /dir/app.exe HTTP/1.1\r\n"
            "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; .NET CLR 1.0.3705)\r\n"
            "RANGE: bytes=1000-\r\n"
            "Host: " +
            h + "\r\n\r\n";
        // Each count covers the raw request bytes, including the blank CRLF line that ends it.
        const QByteArray expected = "=== " + QByteArray::number(head.size()) + "\n" + head +
                                    "=== " + QByteArray::number(get.size()) + "\n" + get;
        QCOMPARE(readFile(record), expected);
    }

    // The file changes on the server between the HEAD and the ranged GET. Tied to the HEAD by
    // If-Range, the GET brings the whole new file, which replaces the old part (never appended).
    void changedBetweenHeadAndGetIsNotAppended() {
        const QString record = m_root.filePath(QStringLiteral("requests-ifrange.log"));
        ScriptServer server;
        QVERIFY(server.startOdd({"--mode", "changed-between", "--record", record}));
        const QString local = m_root.filePath(QStringLiteral("ifrange/app.exe"));
        writeFile(local, pattern(10000).left(1000));
        // The validator is stored with its quotes, and the GET must send it unchanged in If-Range.
        QVERIFY(ResumeRecord::write(local, ResumeRecord{QString(), 10000, QStringLiteral("\"v1\"")}));
        const Run run = download(server.baseUrl() + QStringLiteral("app.exe"), local);
        QVERIFY(readFile(record).contains("\r\nIf-Range: \"v1\"\r\n"));
        QVERIFY2(run.ok, qPrintable(run.log.join('|')));
        // The changed-between server serves the pattern reversed as its new file. The local copy
        // must equal that in full, with none of the 1000 old bytes left in front.
        QByteArray reversed = pattern(10000);
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(readFile(local), reversed);
        // A copy interrupted from here on belongs to the new file.
        QCOMPARE(ResumeRecord::read(local).validator, QStringLiteral("\"v2\""));
    }

    // A server that keeps sending a byte now and then never trips the wait for data; the bound on
    // the whole download ends it.
    void totalTimeBoundsADrippingServer() {
        ScriptServer server;
        QVERIFY(server.startOdd({"--mode", "drip-body"}));
        const QString local = m_root.filePath(QStringLiteral("drip/app.exe"));
        QDir().mkpath(QFileInfo(local).absolutePath());
        const Run run = download(server.baseUrl() + QStringLiteral("app.exe"), local,
                                 [](ResumableDownload& d) { d.setTotalTimeout(1500); });
        QVERIFY(!run.ok);
        // The time-limit line names the file by its URL name, app.exe, not by the local path.
        QVERIFY2(run.log.contains(QStringLiteral("app.exe：超过下载时限")), qPrintable(run.log.join('|')));
        // What arrived before the bound stays on disk as a partial copy to resume from.
        QVERIFY(readFile(local).size() > 0);
    }

    // A name lookup that hangs gives way to the interrupt at once.
    void nameLookupGivesWayToTheInterrupt() {
        // shared_ptr keeps the semaphore alive as long as any copy of the resolver holds it, even
        // past this function.
        auto release = std::make_shared<QSemaphore>();
        ResumableDownload d;
        quickWaits(d);
        // The resolver asks for cancel and then blocks until release() below. DownloadFile returns
        // before that, so the lookup cannot be running on the thread that DownloadFile returns on,
        // and the download does not wait for it.
        d.setResolver([&d, release](const QString&) {
            d.requestCancel();
            release->acquire();
            return QList<QHostAddress>();
        });
        const QString local = m_root.filePath(QStringLiteral("lookup/app.exe"));
        QDir().mkpath(QFileInfo(local).absolutePath());
        QVERIFY(!d.DownloadFile(QStringLiteral("http://update.lintara.invalid/app.exe"), local));
        QVERIFY(d.cancelRequested());
        // This lets the blocked lookup return, so its thread can finish.
        release->release();
    }

    // Even with no local file at all, the GET carries a range from byte 0.
    void freshFileAsksFromByteZero() {
        const QString record = m_root.filePath(QStringLiteral("requests0.log"));
        ScriptServer server;
        QVERIFY(server.startOdd({"--record", record}));
        const QString local = m_root.filePath(QStringLiteral("recorded0/new.dll"));
        QDir().mkpath(QFileInfo(local).absolutePath());
        QVERIFY(!QFile::exists(local));
        QVERIFY(download(server.baseUrl() + QStringLiteral("new.dll"), local).ok);
        QVERIFY(readFile(record).contains("\r\nRANGE: bytes=0-\r\n"));
        QVERIFY(readFile(local) == pattern(10000));
    }

    // The list row's size and hash decide: a copy that differs is discarded and never reported whole.
    void integrityAgainstTheListRow_data() {
        // size and sha256 are what the list row says about half.bin; a size of -1 with an empty
        // hash means no check at all.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("sha256");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("logEnd");
        const QByteArray good = FileDigest::sha256Hex(m_root.filePath(QStringLiteral("www/half.bin")));
        QByteArray bad = good;
        // Swapping the first hex digit between '0' and '1' always changes it, whatever that digit
        // was.
        bad[0] = bad[0] == '0' ? '1' : '0';
        // The upper-case hash still matches, so the case of the hex digits does not matter.
        QTest::newRow("matching size and hash") << qint64(8000) << good.toUpper() << true << "文件下载完成";
        QTest::newRow("no keys") << qint64(-1) << QByteArray() << true << "文件下载完成";
        QTest::newRow("other hash") << qint64(8000) << bad << false << "文件校验不符，已删除下载的副本";
        // A size of 7999 disagrees with the 8000 bytes the server has and fails with the length
        // message.
        QTest::newRow("other size") << qint64(7999) << good << false
                                    << "服务器文件长度与升级信息不符，取消下载";
    }
    void integrityAgainstTheListRow() {
        QFETCH(qint64, size);
        QFETCH(QByteArray, sha256);
        QFETCH(bool, ok);
        QFETCH(QString, logEnd);
        const QString local = m_root.filePath(QStringLiteral("integrity/") + QTest::currentDataTag());
        QDir().mkpath(QFileInfo(local).absolutePath());
        const Run run = download(m_nginx.baseUrl() + QStringLiteral("half.bin"), local, {},
                                 ReleaseFile{QStringLiteral("2030-01-01"), size, sha256});
        QCOMPARE(run.ok, ok);
        QVERIFY2(run.log.last().endsWith(logEnd), qPrintable(run.log.join('|')));
        QCOMPARE(readFile(local) == readFile(m_root.filePath(QStringLiteral("www/half.bin"))), ok);
        // On any failure the copy is emptied and its resume record removed, so a later pass cannot
        // resume a copy already found wrong.
        if (!ok) {
            QCOMPARE(readFile(local).size(), 0);
            QVERIFY(!QFile::exists(ResumeRecord::pathFor(local)));
        }
    }

    // Same name, other bytes between two passes: the partial copy of the first release is never
    // completed with the tail of the second.
    void changedReleaseStartsAgain_data() {
        // fileChanged swaps the served bytes between the passes. dateChanged gives the second pass
        // a different list date from the one the interrupted copy was made under.
        QTest::addColumn<bool>("fileChanged");
        QTest::addColumn<bool>("dateChanged");
        QTest::newRow("file and list date changed") << true << true;
        QTest::newRow("only the server's file changed") << true << false;
        QTest::newRow("only the list date changed") << false << true;
    }
    void changedReleaseStartsAgain() {
        QFETCH(bool, fileChanged);
        QFETCH(bool, dateChanged);
        const QString served = m_root.filePath(QStringLiteral("www/changing.bin"));
        // Seeds 11 and 12 give two different files of the same 100000-byte size.
        const QByteArray first = UpdaterTestFiles::randomBytes(100000, 11);
        const QByteArray second = UpdaterTestFiles::randomBytes(100000, 12);
        writeFile(served, first);
        const QString local = m_root.filePath(QStringLiteral("changing/") + QTest::currentDataTag());
        const QString url = m_nginx.baseUrl() + QStringLiteral("changing.bin");
        // The interrupted copy keeps 3000 bytes and a record tied to the first list date.
        interruptedCopy(url, local, 3000, ReleaseFile{QStringLiteral("2030-01-01 10:00:00"), -1, {}});
        if (fileChanged) {
            writeFile(served, second);
            QFile f(served);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Both versions are 100000 bytes long. Moving the time an hour back makes nginx's
            // Last-Modified, and the ETag it builds from time and size, differ from the first
            // version's even when both writes fall in the same second.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
        }
        const QByteArray now = fileChanged ? second : first;
        const Run run = download(url, local, {},
                                 ReleaseFile{dateChanged ? QStringLiteral("2030-02-02 10:00:00")
                                                         : QStringLiteral("2030-01-01 10:00:00"),
                                             -1,
                                             {}});
        QVERIFY(run.ok);
        // Announced equals the whole size in every row, so the 3000 old bytes were never reused.
        QCOMPARE(run.progress.first().first, qint64(now.size())); // from byte zero
        QVERIFY(readFile(local) == now);
    }

    void httpsChecksTheCertificate() {
        // The certificates go into the shared temporary folder; an empty ca path means they could
        // not be made.
        const TestCertificates::Files certs = TestCertificates::make(m_root.filePath(QString()));
        QVERIFY(!certs.ca.isEmpty());
        NginxServer tls;
        tls.useTls(certs.certificate, certs.key);
        QVERIFY2(tls.start(m_root.filePath(QStringLiteral("www"))), qPrintable(tls.errorText()));
        QVERIFY(tls.baseUrl().startsWith(QLatin1String("https://")));
        const QString local = m_root.filePath(QStringLiteral("tls/Lintara"));
        QDir().mkpath(QFileInfo(local).absolutePath());
        // An authority the system does not know: a failed download, with the reason in the log.
        const Run refused = download(tls.baseUrl() + QStringLiteral("Lintara"), local);
        QVERIFY(!refused.ok);
        // A refusal leaves exactly two log lines, the first naming the certificate problem.
        QCOMPARE(refused.log.size(), 2);
        QVERIFY2(refused.log.first().contains(QLatin1String("certificate"), Qt::CaseInsensitive),
                 qPrintable(refused.log.first()));
        QCOMPARE(readFile(local).size(), 0);
        // After trust, this process accepts the server, so both the interrupted copy and its
        // resume run over TLS, with 300000 − 3000 = 297000 bytes announced.
        TestCertificates::trust(certs.ca);
        interruptedCopy(tls.baseUrl() + QStringLiteral("Lintara"), local, 3000);
        const Run run = download(tls.baseUrl() + QStringLiteral("Lintara"), local);
        QVERIFY(run.ok);
        QCOMPARE(run.progress.first().first, qint64(m_big.size() - 3000));
        QVERIFY(readFile(local) == m_big);
    }
};

// Only a QCoreApplication is created. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestResumableDownload)
#include "tst_ResumableDownload.moc"
