// Prints the updater's download throughput for a 200 MB file from nginx on loopback beside
// curl's on the same file, plain and through the wizard window's whole pass (list, comparison,
// download on the pass thread), each with the size and SHA-256 check of the list row, and the
// time of a resume after an interruption at half. curl and the wizard take turns in one run, on a
// quiet machine and again while busy processes hold every core (a loaded machine), so both see
// the same conditions. LINTARA_BENCH_SMALL=1 uses a 4 MB file, so CI can run every step once.
#include "FileDigest.h"
#include "NginxServer.h"
#include "ResumableDownload.h"
#include "ResumeRecord.h"
#include "TForm_Update.h"
#include "UpdateInstaller.h"
#include "UpdatePass.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
const qint64 Size =
    qEnvironmentVariableIsEmpty("LINTARA_BENCH_SMALL") ? 200LL * 1024 * 1024 : 4LL * 1024 * 1024;

QByteArray digest(const QString& path) {
    return FileDigest::sha256Hex(path);
}

double mbps(qint64 bytes, double ms) {
    return ms > 0 ? bytes / 1048576.0 / (ms / 1000.0) : 0;
}

// CPU time of this process (the machine may be busy with other work while we measure).
qint64 cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000LL +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

double median(QList<qint64> v) {
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return double(v[v.size() / 2]);
}

// Busy processes, one a core, for as long as the object lives.
class Load {
public:
    explicit Load(int processes) {
        for (int i = 0; i < processes; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            p->waitForStarted();
            m_busy.push_back(std::move(p));
        }
    }
    ~Load() {
        for (auto& p : m_busy) {
            p->kill();
            p->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_busy;
};

struct Figures {
    QList<qint64> curlMs;
    QList<qint64> wizardMs;
    qint64 wizardCpu = 0;
    bool ok = true;
};

// One curl download of url into out, timed.
qint64 curlOnce(const QString& url, const QString& out) {
    QFile::remove(out);
    QElapsedTimer t;
    t.start();
    QProcess::execute(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), out, url});
    return t.elapsed();
}

// One whole wizard pass in appDir, timed; false when it did not end ready to install.
bool wizardOnce(const QString& appDir, const QString& staged, qint64& ms, qint64& cpu) {
    QFile::remove(staged);
    ResumeRecord::remove(staged, UpdateInstaller::recordFolder(appDir));
    TForm_Update w(appDir);
    w.show();
    QApplication::processEvents();
    QElapsedTimer t;
    const qint64 cpu0 = cpuMs();
    QEventLoop passEnded;
    QObject::connect(&w.pass(), &UpdatePass::finished, &passEnded, &QEventLoop::quit);
    t.start();
    w.findChild<QPushButton*>(QStringLiteral("btn_next"))->click();
    passEnded.exec();
    ms = t.elapsed();
    cpu += cpuMs() - cpu0;
    const bool ready =
        w.findChild<QPushButton*>(QStringLiteral("btn_next"))->text() == QStringLiteral("完成升级");
    w.hide();
    return ready;
}

void report(const char* label, const Figures& f, int runs) {
    const double curl = median(f.curlMs);
    const double wizard = median(f.wizardMs);
    std::printf("%s curl          %7.0f ms  %8.1f MB/s\n", label, curl, mbps(Size, curl));
    std::printf("%s wizard pass   %7.0f ms  %8.1f MB/s  cpu %lld ms  %s\n", label, wizard, mbps(Size, wizard),
                f.wizardCpu / std::max(1, runs), f.ok ? "ok" : "FAILED");
    if (wizard > 0)
        std::printf("%s wizard pass throughput / curl's: %.0f%% (goal at least 85%%)\n", label,
                    100.0 * curl / wizard);
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // In memory when possible, so the disk's write-back does not blur the network figures.
    QTemporaryDir tmp(QDir(QStringLiteral("/dev/shm")).exists()
                          ? QStringLiteral("/dev/shm/corvane-bench-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/corvane-bench-XXXXXX"));
    const QString www = tmp.filePath(QStringLiteral("www"));
    QDir().mkpath(www);
    {
        QFile f(www + QStringLiteral("/big.bin"));
        f.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, Qt::Uninitialized);
        QRandomGenerator gen(42);
        for (qint64 done = 0; done < Size; done += block.size()) {
            for (int i = 0; i < block.size(); i += 4)
                *reinterpret_cast<quint32*>(block.data() + i) = gen.generate();
            f.write(block);
        }
    }
    const QByteArray want = digest(www + QStringLiteral("/big.bin"));
    NginxServer nginx;
    if (!nginx.start(www)) {
        std::fprintf(stderr, "nginx did not start: %s\n", qPrintable(nginx.errorText()));
        return 1;
    }
    const QString url = nginx.baseUrl() + QStringLiteral("big.bin");
    const QString out = tmp.filePath(QStringLiteral("out.bin"));
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    // "window" as second argument measures the wizard pass alone (for profiling).
    const bool windowOnly = argc > 2 && QByteArray(argv[2]) == "window";
    const int cores = std::max(1, QThread::idealThreadCount());
    std::printf("every download of ours checks size and SHA-256 of the whole file\n");
    std::printf("file: %lld bytes from nginx on 127.0.0.1:%u, %d runs each, median\n", Size, nginx.port(),
                runs);

    // The whole wizard pass: the window shows the progress while the pass thread downloads.
    const QString appDir = tmp.filePath(QStringLiteral("program/"));
    QDir().mkpath(appDir);
    {
        QFile ini(appDir + QStringLiteral("vexa.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write(("[vexa]\nSubSys=list\nexe=\nAllowUnsigned=1\n[update]\nbench=" + nginx.baseUrl() + "\n")
                      .toUtf8());
        QFile list(www + QStringLiteral("/list.htm"));
        list.open(QIODevice::WriteOnly);
        list.write(
            "[/release]\nrelease=1\nSubSys=list\nexpires=2099-01-01T00:00:00Z\n\n[big.bin]\nPaths=\nsize=" +
            QByteArray::number(Size) + "\nsha256=" + want + "\n");
    }
    const QString staged = UpdateInstaller::stagedCopy(appDir, QStringLiteral("big.bin"));

    // curl and the wizard take turns, each going first every other run.
    const auto measure = [&](Figures& f) {
        for (int r = 0; r < runs; ++r) {
            const auto viaCurl = [&] {
                if (!windowOnly)
                    f.curlMs << curlOnce(url, out);
            };
            qint64 ms = 0;
            if (r % 2 == 1)
                viaCurl();
            f.ok = wizardOnce(appDir, staged, ms, f.wizardCpu) && f.ok;
            f.wizardMs << ms;
            if (r % 2 == 0)
                viaCurl();
        }
        f.ok = f.ok && digest(staged) == want && (windowOnly || digest(out) == want);
    };
    Figures quiet;
    measure(quiet);
    report("quiet ", quiet, runs);
    Figures loaded;
    if (!windowOnly) {
        const Load load(cores);
        measure(loaded);
        report("loaded", loaded, runs);
        std::printf("(loaded: %d busy processes, one a core)\n", cores);
    }
    if (windowOnly)
        return quiet.ok ? 0 : 1;

    QList<qint64> plainMs;
    bool plainOk = true;
    const qint64 plainCpu0 = cpuMs();
    for (int r = 0; r < runs; ++r) {
        QFile::remove(out);
        ResumeRecord::remove(out);
        ResumableDownload d;
        QElapsedTimer t;
        t.start();
        plainOk = d.DownloadFile(url, out, ReleaseFile{QString(), Size, want}) && plainOk;
        plainMs << t.elapsed();
    }
    const qint64 plainCpu = (cpuMs() - plainCpu0) / runs;
    plainOk = plainOk && digest(out) == want;
    std::printf("DownloadFile (no window) %7.0f ms  %8.1f MB/s  cpu %lld ms  %s\n", median(plainMs),
                mbps(Size, median(plainMs)), plainCpu, plainOk ? "ok" : "FAILED");

    // Interrupted at half, then resumed.
    QFile::remove(out);
    ResumeRecord::remove(out);
    ResumableDownload d;
    QObject::connect(&d, &ResumableDownload::progress, [&](qint64 announced, qint64 received) {
        if (received * 2 >= announced)
            d.requestCancel();
    });
    QElapsedTimer t;
    t.start();
    const ReleaseFile release{QString(), Size, want};
    const bool first = d.DownloadFile(url, out, release);
    const qint64 firstMs = t.elapsed();
    const qint64 half = QFileInfo(out).size();
    QObject::disconnect(&d, &ResumableDownload::progress, nullptr, nullptr);
    t.restart();
    const bool second = d.DownloadFile(url, out, release);
    const qint64 secondMs = t.elapsed();
    const bool resumeOk = !first && second && digest(out) == want;
    std::printf("interrupted at %lld bytes after %lld ms; resume of %lld bytes %lld ms  %8.1f MB/s  %s\n",
                half, firstMs, Size - half, secondMs, mbps(Size - half, double(secondMs)),
                resumeOk ? "ok" : "FAILED");
    nginx.stop();
    return quiet.ok && loaded.ok && plainOk && resumeOk ? 0 : 1;
}
