/*
 * Tests backup, restore and compaction of an encrypted House.HDB through FileMaintenance, along
 * with the naming rules in BackupNames. Each test builds a fresh database with Db and fills it
 * through the AdminTestData helpers. It then runs one operation and checks the result: the file's
 * bytes, the folder listing, and that the program's connection still opens and reads. Tests about
 * other workstations start the separate HOUSE_HOLDER process through OtherWorkstation, which holds
 * or writes the database until a stop file appears. Refused operations must throw DbError or
 * DatabaseInUseError and leave the database file and its folder exactly as they were.
 */
#include "AdminTestData.h"
#include "BackupNames.h"
#include "DatabaseConnection.h"
#include "DatabaseInUseError.h"
#include "FileMaintenance.h"
#include "HouseDbMaker.h"
#include "LintaraSchema.h"
#include "SchemaUpgrade.h"
#include "ScratchDatabase.h"
#include "SmallDisk.h"
#include "SqlCipherFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace AdminTestData;

namespace {

// The one key for every database, backup and kept copy made here, so a backup opens with the same
// key as its source.
const QString kKey = ConnectionSettings::localFilePassword();

// Another workstation with the database open, in a process of its own, until destroyed.
class OtherWorkstation {
public:
    // Passes the helper the database path, a mode and the path of a stop file that does not exist
    // yet. The helper counts as ready only if its first line, printed within 20 seconds, is
    // "ready".
    OtherWorkstation(const QString& db, const QString& mode) {
        m_stop = m_dir.filePath(QStringLiteral("stop"));
        m_process.start(QStringLiteral(HOUSE_HOLDER), {db, mode, m_stop});
        m_ready = m_process.waitForReadyRead(20000) && m_process.readLine().trimmed() == "ready";
    }
    // Stops the helper on scope exit, so a failing QVERIFY, which returns early, does not leave a
    // process holding the database.
    ~OtherWorkstation() { stop(); }
    bool ready() const { return m_ready; }
    // Creating the stop file asks the helper to end. It gets 20 seconds, is then killed, and is
    // given 5 more seconds. A second call returns at once because the process is no longer
    // running.
    void stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // Opening for writing creates the empty stop file; the temporary QFile closes it at the
        // end of the statement.
        QFile(m_stop).open(QIODevice::WriteOnly);
        if (!m_process.waitForFinished(20000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    // Holds the stop file and is removed, with it, when the object goes.
    QTemporaryDir m_dir;
    QString m_stop;
    QProcess m_process;
    // Stays false when the helper did not answer in time or answered something else.
    bool m_ready = false;
};

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name.
class TestFileMaintenance : public QObject {
    Q_OBJECT

    // A House.HDB in a folder of its own with the program's connection open on it.
    struct Db {
        // Without a folder, the database goes in its own temporary dir; with one, the path is
        // created and House.HDB is put there. A second Db open at the same time needs a different
        // connection name, as backupWith shows.
        explicit Db(const QString& folder = QString(), const QString& name = QStringLiteral("ADOConnection1"))
            : connection(name) {
            if (!folder.isEmpty())
                QDir().mkpath(folder);
            settings.engine = SqlEngine::SqlCipher;
            settings.key = kKey;
            settings.filePath = (folder.isEmpty() ? dir.path() : folder) + QStringLiteral("/House.HDB");
            HouseDbMaker::make(settings.filePath, kKey);
            connection.open(settings);
        }
        // Absolute folder of the database, whose listing tests compare before and after an
        // operation.
        QString folder() const { return QFileInfo(settings.filePath).absolutePath(); }
        // Declared before connection, so it is destroyed after the connection has closed the file
        // it holds.
        QTemporaryDir dir;
        ConnectionSettings settings;
        DatabaseConnection connection;
    };

    // The backup file of a database holding rows lease listings.
    static QString backupWith(const QString& folder, int rows) {
        // The source gets its own subfolder and connection name, so it can sit beside a test's
        // open database. The backup is written one level up as source.bak.
        Db other(folder + QStringLiteral("/source"), QStringLiteral("source"));
        insertLeases(other.connection, rows, 1000);
        const QString target = folder + QStringLiteral("/source.bak");
        FileMaintenance(other.connection).backup(target, {});
        return target;
    }

    // Requires that the connection still reads S_收件单号 with the 3 rows every database made here is
    // expected to have.
    static void checkOpen(DatabaseConnection& connection) {
        QVERIFY(connection.isOpen());
        QVERIFY(count(connection, QStringLiteral("S_收件单号")) == 3);
    }

private slots:
    // Every OtherWorkstation test needs the helper program, so its absence fails at once instead
    // of test by test.
    void initTestCase() { QVERIFY(QFileInfo::exists(QStringLiteral(HOUSE_HOLDER))); }

    // The typed text is trimmed, cut at the first dot of the file name only (never in a folder
    // name), and given .bak. For example "/home/zhang.san/a.tar.gz" becomes
    // "/home/zhang.san/a.bak", and an empty entry becomes ".bak".
    void backupNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "/srv/data/backup2612"
                               << "/srv/data/backup2612.bak";
        QTest::newRow("blanks trimmed") << "  /srv/data/月底备份  "
                                        << "/srv/data/月底备份.bak";
        QTest::newRow("chosen .bak keeps its stem") << "/srv/data/a.bak"
                                                    << "/srv/data/a.bak";
        QTest::newRow("cut at the first dot") << "/srv/data/a.tar.gz"
                                              << "/srv/data/a.bak";
        QTest::newRow("dotted folder kept") << "/srv/da.ta/backup"
                                            << "/srv/da.ta/backup.bak";
        QTest::newRow("dotted home folder") << "/home/zhang.san/data/backup2612"
                                            << "/home/zhang.san/data/backup2612.bak";
        QTest::newRow("dotted folder and name") << "/home/zhang.san/a.tar.gz"
                                                << "/home/zhang.san/a.bak";
        QTest::newRow("bare name") << "backup"
                                   << "backup.bak";
        QTest::newRow("empty") << ""
                               << ".bak";
    }
    void backupNames() {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QCOMPARE(BackupNames::backupFileName(typed), name);
    }

    void defaultNameAndPaths() {
        // The default name is ~/data/backup plus the two-digit year and month; the day plays no
        // part, so 5 March 2026 gives backup2603.
        QCOMPARE(BackupNames::defaultName(QDate(2026, 3, 5)), QDir::homePath() + "/data/backup2603");
        QCOMPARE(BackupNames::defaultName(QDate(2009, 12, 31)), QDir::homePath() + "/data/backup0912");
        QCOMPARE(BackupNames::scratchFile("/srv/agency/Data/House.HDB"), QString("/srv/agency/Data/New.HDB"));
        // A database that is itself called New.HDB is never its own scratch file.
        for (const QString& db : {QStringLiteral("/srv/Data/New.HDB"), QStringLiteral("/srv/Data/new.hdb")}) {
            // Compared without case, so a database called new.hdb is also given a scratch file of
            // another name, in the same folder.
            QVERIFY(QFileInfo(BackupNames::scratchFile(db))
                        .fileName()
                        .compare(QFileInfo(db).fileName(), Qt::CaseInsensitive) != 0);
            QCOMPARE(QFileInfo(BackupNames::scratchFile(db)).absolutePath(), QStringLiteral("/srv/Data"));
        }
        // The time is put before the suffix as -yyyyMMdd-hhmmss: 9:05:07 on 1 December 2026 gives
        // House-20261201-090507.HDB.
        QCOMPARE(BackupNames::datedCopy("/srv/Data/House.HDB", QDateTime(QDate(2026, 12, 1), QTime(9, 5, 7))),
                 QString("/srv/Data/House-20261201-090507.HDB"));
        // Both the slash and the backslash forms of a share path count as network paths; a local
        // path does not.
        QVERIFY(BackupNames::isNetworkPath("//server/share/House.HDB"));
        QVERIFY(BackupNames::isNetworkPath("\\\\server\\share\\House.HDB"));
        QVERIFY(!BackupNames::isNetworkPath("/srv/Data/House.HDB"));
    }

    // The copy is one consistent snapshot although another workstation keeps saving meanwhile.
    void backupWhileAnotherProcessWrites() {
        Db db;
        insertLeases(db.connection, 3000);
        // The helper keeps inserting rows for as long as the backup runs.
        OtherWorkstation writer(db.settings.filePath, QStringLiteral("write"));
        QVERIFY(writer.ready());
        const QString target = db.dir.filePath(QStringLiteral("while.bak"));
        FileMaintenance(db.connection).backup(target, {});
        // Stopped before counting, so the live table no longer grows and can serve as the upper
        // bound.
        writer.stop();
        DatabaseMaintenance::checkBackupFile(target);
        SqlCipherFile copy(target, kKey, SqlCipherFile::Mode::ReadOnly);
        const qint64 rows = copy.value(QStringLiteral("SELECT count(*) FROM H_出租表")).toLongLong();
        // A copy between a fixed lower count and the live table's final count is one state of the
        // file, not a mix of pages.
        QVERIFY(rows >= 3005);
        QVERIFY(rows <= count(db.connection, QStringLiteral("H_出租表")));
        checkOpen(db.connection);
    }

    void backupReplacesItsNamesakeAndReports() {
        Db db;
        const QString target = db.dir.filePath(QStringLiteral("backup2612.bak"));
        // The same object makes both backups, so the second one has to replace the existing file
        // of that name.
        FileMaintenance maintenance(db.connection);
        maintenance.backup(target, {});
        insertLeases(db.connection, 500);
        // Starting at -1 makes the checks below fail if the callback is never called.
        qint64 lastDone = -1, lastTotal = -1;
        maintenance.backup(target, [&](qint64 done, qint64 total) {
            QVERIFY(done <= total);
            lastDone = done;
            lastTotal = total;
        });
        // The last report must be complete, and its total must equal the size of the finished
        // file.
        QCOMPARE(lastDone, lastTotal);
        QCOMPARE(lastTotal, QFileInfo(target).size());
        SqlCipherFile copy(target, kKey, SqlCipherFile::Mode::ReadOnly);
        // Exactly 500 rows shows the second backup replaced the first and did not keep anything
        // from it.
        QCOMPARE(copy.value(QStringLiteral("SELECT count(*) FROM H_出租表")).toLongLong(), qint64(500));
        // No temporary or partial file may be left beside the database and the backup.
        QCOMPARE(folderEntries(db.dir.path()), QStringList({"House.HDB", "backup2612.bak"}));
    }

    void backupFailures_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("folder missing") << "missing/backup.bak";
        QTest::newRow("name taken by a folder") << "taken.bak";
    }
    void backupFailures() {
        QFETCH(QString, target);
        Db db;
        // The folder is made for every row, so both rows compare against the same listing.
        QDir(db.dir.path()).mkdir(QStringLiteral("taken.bak"));
        const QStringList before = folderEntries(db.dir.path());
        // Neither refusal may leave a partial backup file behind.
        QVERIFY_THROWS_EXCEPTION(DbError, FileMaintenance(db.connection).backup(db.dir.filePath(target), {}));
        QCOMPARE(folderEntries(db.dir.path()), before);
        checkOpen(db.connection);
    }

    void restoreRefusesBadFiles_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"not a database", "another key", "empty file", "folder", "missing tables",
                                 "damaged", "missing file"})
            QTest::newRow(kind) << kind;
    }
    // Each kind of unusable file must be refused with DbError before the live database or its
    // folder is touched.
    void restoreRefusesBadFiles() {
        QFETCH(QString, kind);
        Db db;
        insertLeases(db.connection, 50);
        QTemporaryDir files;
        QString bad = files.filePath(QStringLiteral("bad.bak"));
        if (kind == "not a database") {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Plain text repeated to well over a page, so its size alone cannot give it away.
            f.write(QByteArray("这不是数据库, just text\n").repeated(200));
        } else if (kind == "another key") {
            // A valid database, but made with a key that is not kKey.
            HouseDbMaker::make(bad, QStringLiteral("another key"));
        } else if (kind == "empty file") {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == "folder") {
            QDir(files.path()).mkdir(QStringLiteral("bad.bak"));
        } else if (kind == "missing tables") {
            // Opens with the right key, but holds only one table with one column.
            SqlCipherFile f(bad, kKey, SqlCipherFile::Mode::Create);
            f.exec(QStringLiteral("CREATE TABLE H_出租表 (ID INTEGER PRIMARY KEY)"));
        } else if (kind == "damaged") {
            // A real backup with 8192 bytes in its middle overwritten by one fixed byte value.
            bad = backupWith(files.path(), 2000);
            QFile f(bad);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(f.size() / 2);
            f.write(QByteArray(8192, '\x5a'));
        } else {
            // A path that is never created.
            bad = files.filePath(QStringLiteral("nowhere.bak"));
        }
        const QByteArray dbBefore = fileBytes(db.settings.filePath);
        const QStringList folderBefore = folderEntries(db.folder());
        try {
            FileMaintenance(db.connection).restore(bad, {});
            QFAIL("restore accepted a bad file");
        } catch (const DatabaseInUseError&) {
            QFAIL("refused for the wrong reason");
        } catch (const DbError&) {
        }
        // A refusal must leave the live file's bytes unchanged and must not leave a kept copy or
        // scratch file in the folder.
        QCOMPARE(fileBytes(db.settings.filePath), dbBefore);
        QCOMPARE(folderEntries(db.folder()), folderBefore);
        checkOpen(db.connection);
        QCOMPARE(count(db.connection, QStringLiteral("H_出租表")), qint64(50));
    }

    void restoreBringsBackRowsAndKeepsACopy() {
        Db db;
        insertLeases(db.connection, 300);
        const QStringList backedUp = dump(db.connection);
        const QString target = db.dir.filePath(QStringLiteral("month.bak"));
        FileMaintenance maintenance(db.connection);
        maintenance.backup(target, {});
        // Changes made after the backup, which the restore must undo.
        exec(db.connection, QStringLiteral("DELETE FROM H_出租表 WHERE ID > 100"));
        exec(db.connection, QStringLiteral("UPDATE S_收件单号 SET BillNo = 77 WHERE Billtype = 'A'"));
        const QStringList mistaken = dump(db.connection);

        maintenance.restore(target, {});
        checkOpen(db.connection);
        // The restored rows are exactly those at the time of the backup.
        QCOMPARE(dump(db.connection), backedUp);
        // The database as it stood just before the restore is kept under a new name in the same
        // folder.
        QVERIFY(QFileInfo(maintenance.keptCopy()).absolutePath() == db.folder());
        QVERIFY(maintenance.keptCopy() != db.settings.filePath);
        {
            DatabaseConnection kept(QStringLiteral("kept"));
            ConnectionSettings s = db.settings;
            s.filePath = maintenance.keptCopy();
            kept.open(s);
            QCOMPARE(dump(kept), mistaken);
        }
        // The next new row continues the keys of the restored database.
        insertLeases(db.connection, 1, 5000);
        // The restored file holds 300 rows, so the next key is 301 and not one after the rows left
        // by the delete.
        QCOMPARE(number(db.connection, QStringLiteral("SELECT max(ID) FROM H_出租表")), qint64(301));
        QCOMPARE(folderEntries(db.folder()),
                 QStringList({QFileInfo(maintenance.keptCopy()).fileName(), "House.HDB", "month.bak"}));
    }

    // A backup made before the change log is restored, and the database gets the log at once.
    void olderBackupGetsTheChangeLog() {
        Db db;
        const QString older = backupWith(db.dir.path(), 20);
        // Turns the backup into one made before the change log existed.
        makeOlderBackup(older);
        // A log row in the live database; a count of 0 afterwards shows the log comes from the
        // restored file and is not carried over.
        exec(
            db.connection,
            QStringLiteral("INSERT INTO S_操作日志 (操作时间, 操作) VALUES ('2026-01-01 08:00:00', '修改')"));
        FileMaintenance(db.connection).restore(older, {});
        checkOpen(db.connection);
        QCOMPARE(count(db.connection, QStringLiteral("H_出租表")), qint64(20));
        QCOMPARE(count(db.connection, QStringLiteral("S_操作日志")), qint64(0));
        // The restored file is upgraded to the current schema as part of the restore.
        QCOMPARE(SchemaUpgrade::version(db.connection), LintaraSchema::currentVersion());
        // The search index the backup lacked is built from the restored records.
        QVERIFY(count(db.connection, QStringLiteral("S_检索_出租表")) > 0);
    }

    void inUseRefusals_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("restore") << true;
        QTest::newRow("compaction") << false;
    }
    void inUseRefusals() {
        QFETCH(bool, restore);
        Db db;
        insertLeases(db.connection, 40);
        const QString backup = db.dir.filePath(QStringLiteral("b.bak"));
        FileMaintenance maintenance(db.connection);
        // The backup is made before the other process starts, so the restore row has a file to
        // restore.
        maintenance.backup(backup, {});
        auto run = [&] {
            if (restore)
                maintenance.restore(backup, {});
            else
                maintenance.compact({});
        };
        // Neither refused call may change a byte of the database.
        const QByteArray before = fileBytes(db.settings.filePath);
        {
            // The helper holds the database open only until the end of this block.
            OtherWorkstation other(db.settings.filePath, QStringLiteral("hold"));
            QVERIFY(other.ready());
            QVERIFY_THROWS_EXCEPTION(DatabaseInUseError, run());
            QCOMPARE(fileBytes(db.settings.filePath), before);
            checkOpen(db.connection);
        }
        // The same call succeeds once the other process has ended.
        run();
        checkOpen(db.connection);
    }

    void compactionShrinksAndKeepsEveryRow() {
        Db db;
        insertLeases(db.connection, 4000);
        // Keeps one row in five, 800 of 4000, so most pages become free space.
        exec(db.connection, QStringLiteral("DELETE FROM H_出租表 WHERE ID % 5 <> 0"));
        // A header value that compaction has to carry over to the new file.
        exec(db.connection, QStringLiteral("PRAGMA user_version = 3"));
        const QStringList rows = dump(db.connection);
        const qint64 sizeBefore = QFileInfo(db.settings.filePath).size();
        qint64 reported = 0;
        FileMaintenance(db.connection).compact([&](qint64 done, qint64) { reported = done; });
        checkOpen(db.connection);
        const qint64 sizeAfter = QFileInfo(db.settings.filePath).size();
        // The size must fall below half, which shows the free pages were dropped and not just
        // reused.
        QVERIFY2(sizeAfter < sizeBefore / 2,
                 qPrintable(QStringLiteral("%1 -> %2").arg(sizeBefore).arg(sizeAfter)));
        QVERIFY(reported > 0);
        QCOMPARE(dump(db.connection), rows);
        QCOMPARE(number(db.connection, QStringLiteral("PRAGMA user_version")), qint64(3));
        insertLeases(db.connection, 1, 9000);
        // Row 4000 survives the delete (4000 % 5 == 0), so the next insert takes 4001.
        QCOMPARE(number(db.connection, QStringLiteral("SELECT max(ID) FROM H_出租表")), qint64(4001));
        // The scratch file must be gone once compaction has finished.
        QCOMPARE(folderEntries(db.folder()), QStringList({"House.HDB"}));
    }

    void staleScratchFileIsRemovedFirst() {
        Db db;
        insertLeases(db.connection, 20);
        // Leftovers of an interrupted compaction under the scratch file's name and that name's
        // journal.
        for (const QString& name : {QStringLiteral("New.HDB"), QStringLiteral("New.HDB-journal")}) {
            QFile f(db.dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("left over from a run that was cut short");
        }
        FileMaintenance(db.connection).compact({});
        checkOpen(db.connection);
        QCOMPARE(count(db.connection, QStringLiteral("H_出租表")), qint64(20));
        // Both leftovers are removed and no new scratch file is left behind.
        QCOMPARE(folderEntries(db.folder()), QStringList({"House.HDB"}));
    }

    void damagedDatabaseIsNotCompacted() {
        QTemporaryDir dir;
        QString path;
        {
            // Scoped, so the connection has closed before the file is damaged.
            Db db(dir.path());
            insertLeases(db.connection, 2000);
            path = db.settings.filePath;
        }
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(f.size() / 2);
            // Overwrites 4096 bytes in the middle of the file with one fixed byte value.
            f.write(QByteArray(4096, '\x33'));
        }
        const QByteArray before = fileBytes(path);
        DatabaseConnection connection(QStringLiteral("ADOConnection1"));
        // Only the path and the key are set; the engine keeps its default value.
        ConnectionSettings s;
        s.filePath = path;
        s.key = kKey;
        connection.open(s);
        // A damaged file must be refused before any copy is made, leaving the original and its
        // folder as they were.
        QVERIFY_THROWS_EXCEPTION(DbError, FileMaintenance(connection).compact({}));
        QVERIFY(connection.isOpen());
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(folderEntries(dir.path()), QStringList({"House.HDB"}));
    }

    // The snapshot is taken under the read lock; writing the backup file (a slow stick) is not:
    // by the end of the copy another workstation saves at once, without waiting.
    void backupLetsWritersOnWhileItWrites() {
        Db db;
        insertLeases(db.connection, 2000);
        const QString target = db.dir.filePath(QStringLiteral("stick.bak"));
        // A second writer on the live file, used from inside the progress callback.
        SqlCipherFile other(db.settings.filePath, kKey, SqlCipherFile::Mode::ReadWrite, 0);
        QStringList refused;
        int saved = 0;
        FileMaintenance(db.connection).backup(target, [&](qint64 done, qint64 total) {
            // Writes only on the final report, when the snapshot has been read and only the copy
            // is still being written.
            if (done != total)
                return;
            try {
                // Any DbError raised by this insert is collected, so a blocked write shows up in
                // refused.
                other.exec(QStringLiteral("INSERT INTO S_字典 (TypeName, Value) VALUES ('区域', '写入%1')")
                               .arg(saved));
                ++saved;
            } catch (const DbError& e) {
                refused << QString::fromUtf8(e.what());
            }
        });
        QCOMPARE(refused, QStringList());
        QVERIFY(saved > 0);
        // Closed so that its writes end before the backup is checked.
        other.close();
        DatabaseMaintenance::checkBackupFile(target);
        SqlCipherFile copy(target, kKey, SqlCipherFile::Mode::ReadOnly);
        // None of the inserts reached the copy, so the snapshot was taken before they happened.
        QCOMPARE(
            copy.value(QStringLiteral("SELECT count(*) FROM S_字典 WHERE Value LIKE '写入%'")).toLongLong(),
            qint64(0));
        QCOMPARE(copy.value(QStringLiteral("SELECT count(*) FROM H_出租表")).toLongLong(), qint64(2000));
        QCOMPARE(folderEntries(db.dir.path()), QStringList({"House.HDB", "stick.bak"}));
        checkOpen(db.connection);
    }

    // A restore whose schema upgrade fails leaves the database as it was: the restored copy is
    // upgraded before it replaces anything.
    void restoreWhoseUpgradeFailsChangesNothing() {
        Db db;
        insertLeases(db.connection, 30);
        QTemporaryDir files;
        const QString older = backupWith(files.path(), 20);
        makeOlderBackup(older);
        // Makes the schema upgrade of this backup fail.
        makeUpgradeFail(older);
        const QByteArray before = fileBytes(db.settings.filePath);
        const QStringList folderBefore = folderEntries(db.folder());
        FileMaintenance maintenance(db.connection);
        QVERIFY_THROWS_EXCEPTION(DbError, maintenance.restore(older, {}));
        QCOMPARE(fileBytes(db.settings.filePath), before);
        QCOMPARE(folderEntries(db.folder()), folderBefore);
        // Nothing was replaced, so no copy of the previous database was kept.
        QVERIFY(maintenance.keptCopy().isEmpty());
        checkOpen(db.connection);
        QCOMPARE(count(db.connection, QStringLiteral("H_出租表")), qint64(30));
    }

    // Every step of a restore says what it does and how far it is, the rebuild of the search
    // index of an older backup included.
    void restoreReportsEveryStep() {
        Db db;
        QTemporaryDir files;
        const QString older = backupWith(files.path(), 120);
        makeOlderBackup(older);
        QStringList steps;
        QList<DatabaseMaintenance::Unit> units;
        QList<QList<QPair<qint64, qint64>>> reports;
        // The step callback opens a new list in reports, and each progress report goes into the
        // last one; a progress report before any step fails at once.
        FileMaintenance(db.connection)
            .restore(
                older,
                [&](qint64 done, qint64 total) {
                    QVERIFY(!reports.isEmpty());
                    // A total of zero or below is allowed, for a step whose size is not known.
                    QVERIFY(done <= total || total <= 0);
                    reports.last().append({done, total});
                },
                [&](const QString& what, DatabaseMaintenance::Unit unit) {
                    steps << what;
                    units << unit;
                    reports.append(QList<QPair<qint64, qint64>>());
                });
        checkOpen(db.connection);
        // Every step must have a name and at least one progress report.
        QVERIFY2(steps.size() >= 3, qPrintable(steps.join(u'|')));
        for (int i = 0; i < steps.size(); ++i) {
            QVERIFY2(!steps[i].isEmpty(), qPrintable(steps.join(u'|')));
            QVERIFY2(!reports[i].isEmpty(), qPrintable(steps[i]));
        }
        // The search index step counts the restored records.
        const qsizetype index = units.indexOf(DatabaseMaintenance::Unit::Records);
        QVERIFY2(index >= 0, qPrintable(steps.join(u'|')));
        // The search index step ends at 120 of 120, one for each row in the backup.
        QCOMPARE(reports[index].last(), (QPair<qint64, qint64>(120, 120)));
        QVERIFY(count(db.connection, QStringLiteral("S_检索_出租表")) > 0);
    }

    // A database file that is itself called New.HDB is compacted like any other.
    void compactionOfNewHdb() {
        QTemporaryDir dir;
        ConnectionSettings s;
        s.engine = SqlEngine::SqlCipher;
        s.key = kKey;
        // The database itself carries the name the scratch file would normally take.
        s.filePath = dir.filePath(QStringLiteral("New.HDB"));
        HouseDbMaker::make(s.filePath, kKey);
        DatabaseConnection connection(QStringLiteral("ADOConnection1"));
        connection.open(s);
        insertLeases(connection, 300);
        exec(connection, QStringLiteral("DELETE FROM H_出租表 WHERE ID > 200"));
        const QStringList rows = dump(connection);
        FileMaintenance(connection).compact({});
        checkOpen(connection);
        QCOMPARE(dump(connection), rows);
        // Compaction uses another scratch name and leaves only New.HDB behind.
        QCOMPARE(folderEntries(dir.path()), QStringList({"New.HDB"}));
    }

    void fullDisk_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("backup onto the full disk") << "backup";
        QTest::newRow("restore with the database on the full disk") << "restore";
        QTest::newRow("compaction with the database on the full disk") << "compact";
    }
    void fullDisk() {
        QFETCH(QString, operation);
        // A small mounted filesystem that the operations can fill up.
        SmallDisk disk(QStringLiteral("4096k"));
        if (!disk.isReady())
            QSKIP("a small tmpfs cannot be mounted here (needs root and mount rights)");
        QTemporaryDir elsewhere;
        // A backup writes onto the small disk from a database elsewhere; restore and compaction
        // work on a database kept on the small disk.
        const bool dbOnDisk = operation != "backup";
        Db db(dbOnDisk ? disk.path() : elsewhere.path());
        // The restore row gets few rows, so its database fits before the much larger backup is
        // restored over it.
        insertLeases(db.connection, operation == "restore" ? 50 : 1500);
        const QString big = backupWith(elsewhere.path(), 4000);
        // Fills the disk until only the given amount stays free.
        disk.leaveFree(operation == "compact" ? 64 : 128);
        const QStringList diskBefore = folderEntries(disk.path());
        const QByteArray dbBefore = fileBytes(db.settings.filePath);
        FileMaintenance maintenance(db.connection);
        if (operation == "backup")
            QVERIFY_THROWS_EXCEPTION(DbError,
                                     maintenance.backup(disk.path() + QStringLiteral("/full.bak"), {}));
        else if (operation == "restore")
            QVERIFY_THROWS_EXCEPTION(DbError, maintenance.restore(big, {}));
        else
            QVERIFY_THROWS_EXCEPTION(DbError, maintenance.compact({}));
        // A failed operation must remove whatever it wrote to the disk and leave the database's
        // bytes as they were.
        QCOMPARE(folderEntries(disk.path()), diskBefore);
        QCOMPARE(fileBytes(db.settings.filePath), dbBefore);
        checkOpen(db.connection);
    }
};

// Runs without a GUI application, as no test here makes a widget.
QTEST_GUILESS_MAIN(TestFileMaintenance)
#include "tst_FileMaintenance.moc"
