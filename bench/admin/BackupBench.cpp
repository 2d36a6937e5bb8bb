// bench_backup <work-folder> [rows]: backup, restore and compaction of a House.HDB holding [rows]
// (default 100,000; 2,000 when LINTARA_BENCH_SMALL=1, for a quick run in CI) lease listings.
// Backup against cp + sync of the same file, restore against the sqlcipher command line's
// "PRAGMA quick_check" of the backup file plus cp of it, all in the same run; then, when the
// PostgreSQL test server runs (LINTARA_PG_PORT and friends set), a server restore of that backup
// and a server backup, in rows per second. Prints its figures; never fails on time.
#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "FileMaintenance.h"
#include "ScratchDatabase.h"
#include "ServerMaintenance.h"
#include "TableCopy.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Runs before, when it is set, outside the timing and then times work, runs times over. It sorts
// the times and returns the middle one, or the upper of the two middles for an even count: runs 4
// returns the third smallest. runs must be at least 1 so that times holds something to return.
double medianMs(int runs, const std::function<void()>& before, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// QProcess::execute blocks until the program exits. A non-zero exit, or a program that would not
// start, only prints a line, and the bench goes on with whatever time that took.
void run(const QString& program, const QStringList& args) {
    if (QProcess::execute(program, args) != 0)
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_backup <work-folder> [rows]\n");
        return 2;
    }
    const QString work = QDir(args[1]).absolutePath();
    const bool small = qEnvironmentVariable("LINTARA_BENCH_SMALL") == QStringLiteral("1");
    // rows only matters when the file is made below; an existing House.HDB is reused whatever it
    // holds.
    const int rows = args.size() > 2 ? args[2].toInt() : small ? 2000 : 100000;
    QDir().mkpath(work);
    const QString db = work + QStringLiteral("/House.HDB");
    // The file is made only when absent, so later runs skip the filling.
    if (!QFileInfo::exists(db))
        run(QStringLiteral(MKBENCHDB), {db, QString::number(rows)});
    const double mb = QFileInfo(db).size() / 1024.0 / 1024.0;
    std::printf("database: %s, %.1f MB\n", qPrintable(db), mb);

    ConnectionSettings settings;
    settings.filePath = db;
    settings.key = ConnectionSettings::localFilePassword();
    DatabaseConnection connection(QStringLiteral("ADOConnection1"));
    connection.open(settings);
    FileMaintenance maintenance(connection);
    const QString copy = work + QStringLiteral("/cp.bak");
    const QString backup = work + QStringLiteral("/backup.bak");
    // A small run times each step once, so its median is that one time.
    const int runs = small ? 1 : 5;

    // The previous copy is removed before each run, outside the timing, so cp always writes a new
    // file.
    const double cp = medianMs(
        runs, [&] { QFile::remove(copy); },
        [&] {
            run("cp", {db, copy});
        });
    // The same copy plus a flush of it to disk, the second anchor for the backup.
    const double cpSync = medianMs(
        runs, [&] { QFile::remove(copy); },
        [&] {
            run("cp", {db, copy});
            run("sync", {copy});
        });
    const double backupMs = medianMs(runs, {}, [&] { maintenance.backup(backup, {}); });

    // The anchor of the restore: the command line checks the backup file and cp copies it.
    const QString sqlcipher = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    // The key goes first in the script so that the command line can read the encrypted backup
    // before the check runs.
    const QByteArray checkScript =
        "PRAGMA key = '" + ConnectionSettings::localFilePassword().toUtf8() + "';\nPRAGMA quick_check;\n";
    QByteArray checkOutput;
    // Without sqlcipher on the PATH the check counts 0 and is left out of the printout.
    // checkOutput keeps the output of the last run for printing.
    const double quickCheck = sqlcipher.isEmpty() ? 0.0 : medianMs(runs, {}, [&] {
        QProcess p;
        p.start(sqlcipher, {backup});
        p.write(checkScript);
        p.closeWriteChannel();
        p.waitForFinished(-1);
        checkOutput = p.readAllStandardOutput().trimmed();
    });
    const double cpBackup = medianMs(
        runs, [&] { QFile::remove(copy); },
        [&] {
            run("cp", {backup, copy});
        });
    QFile::remove(copy);
    // Each run first deletes the copy the previous restore kept, when one is recorded, so they do
    // not pile up.
    const double restoreMs = medianMs(
        runs,
        [&] {
            if (!maintenance.keptCopy().isEmpty())
                QFile::remove(maintenance.keptCopy());
        },
        [&] { maintenance.restore(backup, {}); });
    // Removes the copy kept by the last timed restore.
    QFile::remove(maintenance.keptCopy());
    const double compactMs = medianMs(1, {}, [&] { maintenance.compact({}); });
    std::printf("cp                %8.1f ms\n", cp);
    std::printf("cp + sync         %8.1f ms\n", cpSync);
    std::printf("backup            %8.1f ms  (%.2fx cp, %.2fx cp+sync)\n", backupMs, backupMs / cp,
                backupMs / cpSync);
    if (sqlcipher.isEmpty()) {
        std::printf("restore           %8.1f ms  (no sqlcipher command line for the anchor)\n", restoreMs);
    } else {
        // For example, a 40 ms check plus a 60 ms copy gives a 100 ms anchor, so a 150 ms restore
        // prints 1.50x.
        const double anchor = quickCheck + cpBackup;
        std::printf("quick_check (cli) %8.1f ms  (%s)\n", quickCheck, checkOutput.constData());
        std::printf("quick_check + cp  %8.1f ms\n", anchor);
        std::printf("restore           %8.1f ms  (%.2fx quick_check + cp)\n", restoreMs, restoreMs / anchor);
    }
    std::printf("compaction        %8.1f ms\n", compactMs);
    // Flushed so the local figures show before the server part starts.
    std::fflush(stdout);

    if (!TestSupport::pgAvailable()) {
        std::printf("server: skipped (no PostgreSQL test server)\n");
        return 0;
    }
    qint64 total = 0;
    // Counted on the local file across every table of DatabaseMaintenance::tables(). The
    // rows-per-second figures below divide this total.
    for (const QString& table : DatabaseMaintenance::tables())
        total += TableCopy::rowCount(connection, table);
    ScratchDatabase scratch(QStringLiteral("postgresql"));
    DatabaseConnection server(QStringLiteral("server"));
    server.open(scratch.settings());
    ServerMaintenance onServer(server, work);
    // Restores the backup.bak written by the local backup above, so that step must come first. It
    // runs once.
    const double serverRestore = medianMs(1, {}, [&] { onServer.restore(backup, {}); });
    QFile::remove(onServer.keptCopy());
    const QString serverBackup = work + QStringLiteral("/server.bak");
    const double serverBackupMs = medianMs(1, {}, [&] { onServer.backup(serverBackup, {}); });
    // Rows per second is total divided by the seconds: 100,000 rows in 2,000 ms prints 50,000
    // rows/s.
    std::printf("server restore    %8.1f ms  %lld rows, %.0f rows/s\n", serverRestore, total,
                total / (serverRestore / 1000.0));
    std::printf("server backup     %8.1f ms  %lld rows, %.0f rows/s\n", serverBackupMs, total,
                total / (serverBackupMs / 1000.0));
    return 0;
}
