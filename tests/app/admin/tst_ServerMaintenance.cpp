/*
 * Tests whole-database backup, restore and compact on a PostgreSQL scratch server, both from the
 * server's own backups and from local SQLCipher files written by FileMaintenance. Each test fills
 * a database through the shared helpers, takes a dump of its rows, runs ServerMaintenance and
 * compares dumps afterwards. Beyond the rows, the tests check that key sequences and bill counters
 * resume from the backed-up values, not from the surviving rows. They also check that a failed or
 * refused restore leaves the server's rows, transaction state and files unchanged, and that a
 * restore first writes a kept copy of what it replaces.
 */
#include "AdminTestData.h"
#include "BillNumbers.h"
#include "DatabaseConnection.h"
#include "DbError.h"
#include "FileMaintenance.h"
#include "FreeQuery.h"
#include "LintaraSchema.h"
#include "SchemaUpgrade.h"
#include "ScratchDatabase.h"
#include "ServerMaintenance.h"
#include "SqlCipherFile.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace AdminTestData;

namespace {

// Used right after inserting one lease, so the result shows where the key sequence resumed rather
// than how many rows exist.
qint64 maxId(DatabaseConnection& connection, const QString& table) {
    return number(connection, QStringLiteral("SELECT max(ID) FROM %1").arg(table));
}

// Each call draws a bill number of the type through NextBillNo, which advances that type's stored
// counter, so calling it consumes a number.
QString nextBill(DatabaseConnection& connection, const QString& type) {
    FreeQuery q(connection);
    return NextBillNo(connection, q, type);
}

} // namespace

class TestServerMaintenance : public QObject {
    Q_OBJECT

    // A database of one engine with the program's connection open on it.
    struct Db {
        // The connection opens in the constructor, so every test gets a ready database; a second
        // Db in the same test passes its own connection name, as the local files here use "local".
        explicit Db(const QString& engine, const QString& name = QStringLiteral("ADOConnection1"))
            : scratch(engine), connection(name) {
            connection.open(scratch.settings());
        }
        ScratchDatabase scratch;
        DatabaseConnection connection;
    };

    // Temporary folder used as the home directory for the whole run, so copies that restores keep
    // in the default backup folder land here and are removed with it.
    QTemporaryDir m_home;

private slots:
    void initTestCase() {
        // A restore keeps a backup of what it replaces in the default backup folder.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // Every test needs the PostgreSQL server, so without it the whole class is skipped rather
        // than failing.
        if (!TestSupport::pgAvailable())
            QSKIP("the PostgreSQL test server is not running");
    }

    void backupDeleteRestore() {
        Db db(QStringLiteral("postgresql"));
        insertLeases(db.connection, 700);
        exec(db.connection, QStringLiteral("INSERT INTO S_用户表 (用户代码, 用户口令, 用户姓名, 类型) "
                                           "VALUES ('zl', 'x', '张丽', '管理员')"));
        // Keys handed out and then deleted are never handed out again.
        exec(db.connection, QStringLiteral("DELETE FROM H_出租表 WHERE ID > 690"));
        // One bill each of types A and E is drawn before the backup, so the counters in it are
        // already past their start.
        nextBill(db.connection, QStringLiteral("A"));
        nextBill(db.connection, QStringLiteral("E"));
        const QStringList backedUp = dump(db.connection);

        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("server.bak"));
        ServerMaintenance maintenance(db.connection);
        qint64 lastDone = 0, lastTotal = 0;
        // The callback keeps only the last report; its done must equal its total, and a total
        // above 690 shows the remaining lease rows are counted.
        maintenance.backup(target, [&](qint64 done, qint64 total) {
            lastDone = done;
            lastTotal = total;
        });
        QCOMPARE(lastDone, lastTotal);
        QVERIFY(lastTotal > 690);
        DatabaseMaintenance::checkBackupFile(target);
        // Only the target is left in the folder, hidden files included, so the backup leaves no
        // temporary or side file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"server.bak"}));
        {
            // The backup is a SQLCipher file opened with the backup key; its sequence for the
            // lease table is 700, the server's sequence, not the 690 that max(ID) gives.
            SqlCipherFile file(target, DatabaseMaintenance::backupKey(), SqlCipherFile::Mode::ReadOnly);
            QCOMPARE(file.value(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'H_出租表'"))
                         .toLongLong(),
                     qint64(700));
        }

        // Damages leases, users and every bill counter after the backup, so the restore has to
        // bring each back.
        exec(db.connection, QStringLiteral("DELETE FROM H_出租表 WHERE ID % 2 = 0"));
        exec(db.connection, QStringLiteral("DELETE FROM S_用户表"));
        exec(db.connection, QStringLiteral("UPDATE S_收件单号 SET BillNo = 5000"));
        maintenance.restore(target, {});
        QCOMPARE(dump(db.connection), backedUp);
        insertLeases(db.connection, 1, 9000);
        // The next lease gets 701: the restore sets the sequence from the backup's 700, not from
        // the 690 left before the backup.
        QCOMPARE(maxId(db.connection, QStringLiteral("H_出租表")), qint64(701));
        // The A counter goes back to its backed-up state, undoing the BillNo of 5000, so the next
        // A bill is 00000002.
        QCOMPARE(nextBill(db.connection, QStringLiteral("A")), QStringLiteral("00000002"));
        // Compacting the restored server with no progress callback must not throw.
        maintenance.compact({});
    }

    // An agency moving to a server restores its local House.HDB there.
    void localFileIntoANewServerDatabase() {
        Db local(QStringLiteral("sqlcipher"), QStringLiteral("local"));
        insertLeases(local.connection, 500);
        exec(local.connection, QStringLiteral("INSERT INTO S_用户表 (用户代码, 用户口令, 用户姓名, 类型) "
                                              "VALUES ('wq', 'y', '王强', '操作员')"));
        // Counters of 41 and 7 in the file are checked later through the bill numbers the server
        // hands out.
        exec(local.connection, QStringLiteral("UPDATE S_收件单号 SET BillNo = 41 WHERE Billtype = 'A'"));
        exec(local.connection, QStringLiteral("UPDATE S_收件单号 SET BillNo = 7 WHERE Billtype = 'E'"));
        // Leaves 480 leases under a key sequence of 500.
        exec(local.connection, QStringLiteral("DELETE FROM H_出租表 WHERE ID > 480"));
        const QStringList rows = dump(local.connection);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("House.bak"));
        FileMaintenance(local.connection).backup(file, {});

        Db server(QStringLiteral("postgresql"));
        ServerMaintenance(server.connection).restore(file, {});
        QCOMPARE(dump(server.connection), rows);
        // As this test shows, the next bill is the stored counter padded to eight digits: 41 gives
        // 00000041, 7 gives 00000007.
        QCOMPARE(nextBill(server.connection, QStringLiteral("A")), QStringLiteral("00000041"));
        QCOMPARE(nextBill(server.connection, QStringLiteral("E")), QStringLiteral("00000007"));
        insertLeases(server.connection, 1, 9000);
        // 501 follows the file's sequence of 500, not the 480 rows left.
        QCOMPARE(maxId(server.connection, QStringLiteral("H_出租表")), qint64(501));
        exec(server.connection, QStringLiteral("INSERT INTO S_用户表 (用户代码) VALUES ('new')"));
        // The user key also resumes after the restored user, so the new user gets 2.
        QCOMPARE(number(server.connection, QStringLiteral("SELECT max(编号) FROM S_用户表")), qint64(2));
    }

    // A backup of schema version 1: the server's log is emptied, its search index rebuilt, and the
    // schema stays current.
    void olderBackupIntoTheServer() {
        Db local(QStringLiteral("sqlcipher"), QStringLiteral("local"));
        insertLeases(local.connection, 30);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("House.bak"));
        FileMaintenance(local.connection).backup(file, {});
        // Turns the fresh backup into one of schema version 1, which the restore has to upgrade.
        makeOlderBackup(file);

        Db server(QStringLiteral("postgresql"));
        // A log row placed on the server beforehand shows that the restore empties the log instead
        // of keeping it.
        exec(
            server.connection,
            QStringLiteral("INSERT INTO S_操作日志 (操作时间, 操作) VALUES ('2026-01-01 08:00:00', '修改')"));
        ServerMaintenance(server.connection).restore(file, {});
        QCOMPARE(count(server.connection, QStringLiteral("H_出租表")), qint64(30));
        QCOMPARE(count(server.connection, QStringLiteral("S_操作日志")), qint64(0));
        QCOMPARE(SchemaUpgrade::version(server.connection), LintaraSchema::currentVersion());
        // The search index the backup lacked is built from the restored records.
        QVERIFY(count(server.connection, QStringLiteral("S_检索文")) > 0);
        exec(
            server.connection,
            QStringLiteral("INSERT INTO S_操作日志 (操作时间, 操作) VALUES ('2026-01-02 08:00:00', '新增')"));
        // A log row added after the restore is kept, so the emptied log still takes new entries.
        QCOMPARE(count(server.connection, QStringLiteral("S_操作日志")), qint64(1));
    }

    // Before the rows of the backup replace anything, what the server holds is written into a
    // backup file of its own, which the restore names.
    void restoreKeepsABackupFirst() {
        Db server(QStringLiteral("postgresql"));
        insertLeases(server.connection, 40);
        const QStringList before = dump(server.connection);
        Db local(QStringLiteral("sqlcipher"), QStringLiteral("local"));
        // A different set of 15 leases in the file makes the restored rows differ from the
        // server's rows before.
        insertLeases(local.connection, 15, 500);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("House.bak"));
        FileMaintenance(local.connection).backup(file, {});
        const QStringList restored = dump(local.connection);

        QTemporaryDir keep;
        // The second argument is the folder the kept copy is written to, in place of the default
        // backup folder.
        ServerMaintenance maintenance(server.connection, keep.path());
        maintenance.restore(file, {});
        QCOMPARE(dump(server.connection), restored);
        const QString kept = maintenance.keptCopy();
        QCOMPARE(QFileInfo(kept).absolutePath(), keep.path());
        QVERIFY(kept.endsWith(QStringLiteral(".bak")));
        DatabaseMaintenance::checkBackupFile(kept);
        // Opens the kept copy as a SQLCipher database with the backup key to compare its rows with
        // the server's rows from before the restore.
        DatabaseConnection keptConnection(QStringLiteral("kept"));
        ConnectionSettings s;
        s.engine = SqlEngine::SqlCipher;
        s.filePath = kept;
        s.key = DatabaseMaintenance::backupKey();
        keptConnection.open(s);
        QCOMPARE(dump(keptConnection), before);
    }

    // A backup whose schema cannot be brought up to date is refused before the server changes.
    void restoreWhoseUpgradeFailsChangesNothing() {
        Db server(QStringLiteral("postgresql"));
        insertLeases(server.connection, 25);
        const QStringList before = dump(server.connection);
        Db local(QStringLiteral("sqlcipher"), QStringLiteral("local"));
        insertLeases(local.connection, 10);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("House.bak"));
        FileMaintenance(local.connection).backup(file, {});
        makeOlderBackup(file);
        {
            ConnectionSettings s;
            s.engine = SqlEngine::SqlCipher;
            s.filePath = file;
            s.key = DatabaseMaintenance::backupKey();
            DatabaseConnection c(QStringLiteral("odd_version"));
            c.open(s);
            exec(c, QStringLiteral("UPDATE S_参数表 SET 参数值 = '第一版' WHERE 编码 = 'SchemaVersion'"));
        }
        QTemporaryDir keep;
        ServerMaintenance maintenance(server.connection, keep.path());
        // The refusal comes before the server is touched: no transaction is left open, the rows
        // are unchanged and no kept copy is written.
        QVERIFY_THROWS_EXCEPTION(DbError, maintenance.restore(file, {}));
        QVERIFY(!server.connection.inTransaction());
        QCOMPARE(dump(server.connection), before);
        QVERIFY(maintenance.keptCopy().isEmpty());
    }

    // A row the server refuses halfway through: nothing of the restore stays.
    void restoreIsAllOrNothing() {
        Db server(QStringLiteral("postgresql"));
        insertLeases(server.connection, 30);
        const QStringList before = dump(server.connection);

        Db local(QStringLiteral("sqlcipher"), QStringLiteral("local"));
        insertLeases(local.connection, 200);
        // Fits the file's integer column, not the server's.
        exec(local.connection,
             QStringLiteral("UPDATE S_收件单号 SET BillNo = 9000000000 WHERE Billtype = 'E'"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("odd.bak"));
        FileMaintenance(local.connection).backup(file, {});

        // The server rejects the oversized counter during the restore; the DbError reaches the
        // caller while the connection stays open, no transaction is left and the 30 leases from
        // before remain.
        QVERIFY_THROWS_EXCEPTION(DbError, ServerMaintenance(server.connection).restore(file, {}));
        QVERIFY(server.connection.isOpen());
        QVERIFY(!server.connection.inTransaction());
        QCOMPARE(dump(server.connection), before);
    }

    void badFileChangesNothing() {
        Db server(QStringLiteral("postgresql"));
        insertLeases(server.connection, 10);
        const QStringList before = dump(server.connection);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("text.bak"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Plain text in place of a backup, which the restore must refuse.
            f.write("not a backup");
        }
        QVERIFY_THROWS_EXCEPTION(DbError, ServerMaintenance(server.connection).restore(file, {}));
        // A backup into a folder that does not exist fails as well.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 ServerMaintenance(server.connection).backup(dir.filePath("none/x.bak"), {}));
        QCOMPARE(dump(server.connection), before);
        QVERIFY(!server.connection.inTransaction());
        // Afterwards only the text file is there, so the failed backup made neither the folder nor
        // a partial file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"text.bak"}));
    }
};

QTEST_GUILESS_MAIN(TestServerMaintenance)
#include "tst_ServerMaintenance.moc"
