// What kind of failure a database error is, from the engines' codes and texts, and from real
// failures of the engines: a file another connection keeps locked, a server that is not there, a
// connection the server ended.
#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "DbError.h"
#include "FreeQuery.h"
#include "ScratchDatabase.h"
#include "TestSupport.h"

#include <QSqlError>
#include <QTcpServer>
#include <QTest>

#include <functional>

// Registers FailureKind with Qt's metatype system so it can serve as a QTest data column and be
// read back with QFETCH in byCodeAndText.
Q_DECLARE_METATYPE(FailureKind)

namespace {
// Runs work and returns the kind carried by the DbError it throws. If work returns normally, the
// result is FailureKind::Unknown, so a test expecting Busy or ServerUnreachable also fails when
// nothing is thrown. Exceptions other than DbError are not caught here and reach QTest.
FailureKind kindOfFailure(const std::function<void()>& work) {
    try {
        work();
    } catch (const DbError& e) {
        return e.kind();
    }
    return FailureKind::Unknown;
}
} // namespace

class TestDbError : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs an engine code with an engine text and the kind expected. The rows cover
    // three groups: SQLite result codes, SQLSTATEs, and no code at all, where only the words are
    // left to decide.
    void byCodeAndText_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<FailureKind>("kind");
        // SQLite result codes, plain and extended.
        QTest::newRow("SQLITE_FULL") << "13"
                                     << "database or disk is full" << FailureKind::DiskFull;
        QTest::newRow("SQLITE_BUSY") << "5"
                                     << "database is locked" << FailureKind::Busy;
        // The text is empty, so the code alone must give Busy. The value 517 is 2*256 + 5, and its
        // low byte 5 is the plain SQLITE_BUSY code.
        QTest::newRow("SQLITE_BUSY_SNAPSHOT") << "517"
                                              << "" << FailureKind::Busy;
        QTest::newRow("SQLITE_LOCKED") << "6"
                                       << "database table is locked" << FailureKind::Busy;
        // Constraint failures and write I/O errors belong to none of the recognised kinds and must
        // stay Unknown. Likewise 778 = 3*256 + 10 has the SQLITE_IOERR low byte, not SQLITE_FULL's
        // 13, and must not read as DiskFull.
        QTest::newRow("SQLITE_CONSTRAINT") << "19"
                                           << "CHECK constraint failed" << FailureKind::Unknown;
        QTest::newRow("SQLITE_IOERR_WRITE") << "778"
                                            << "disk I/O error" << FailureKind::Unknown;
        // SQLSTATEs of PostgreSQL and ODBC.
        QTest::newRow("disk_full") << "53100"
                                   << "could not extend file" << FailureKind::DiskFull;
        // With empty text, the SQLSTATE class 08 alone must give ServerUnreachable.
        QTest::newRow("connection_failure") << "08006"
                                            << "" << FailureKind::ServerUnreachable;
        QTest::newRow("ODBC link failure") << "08S01"
                                           << "Communication link failure" << FailureKind::ServerUnreachable;
        QTest::newRow("admin_shutdown")
            << "57P01"
            << "terminating connection due to administrator command" << FailureKind::ServerUnreachable;
        QTest::newRow("cannot_connect_now")
            << "57P03"
            << "the database system is starting up" << FailureKind::ServerUnreachable;
        // A deadlock counts as Busy, like a lock wait, rather than as Unknown.
        QTest::newRow("deadlock") << "40P01"
                                  << "deadlock detected" << FailureKind::Busy;
        QTest::newRow("lock_not_available") << "55P03"
                                            << "" << FailureKind::Busy;
        // Several ODBC records are joined by ';'. The row expects the 08S01 record to decide the
        // kind even though an HY000 record follows it.
        QTest::newRow("several ODBC records") << "08S01;HY000"
                                              << "" << FailureKind::ServerUnreachable;
        QTest::newRow("unique_violation") << "23505"
                                          << "duplicate key value" << FailureKind::Unknown;
        QTest::newRow("string too long")
            << "22001"
            << "value too long for type character varying(10)" << FailureKind::Unknown;
        // No code: the words decide.
        QTest::newRow("ENOSPC text") << ""
                                     << "could not write to file: No space left on device"
                                     << FailureKind::DiskFull;
        // There is no code here, and the number in "port 5" must not be taken for one. The words
        // "Connection refused" decide.
        QTest::newRow("refused") << ""
                                 << "connection to server at \"127.0.0.1\", port 5 failed: Connection refused"
                                 << FailureKind::ServerUnreachable;
        QTest::newRow("closed") << ""
                                << "server closed the connection unexpectedly"
                                << FailureKind::ServerUnreachable;
        QTest::newRow("host name") << ""
                                   << "could not translate host name \"db\" to address"
                                   << FailureKind::ServerUnreachable;
        // This text names the server and a user, yet an authentication failure must not be classed
        // as unreachable.
        QTest::newRow("password") << ""
                                  << "password authentication failed for user \"sa\"" << FailureKind::Unknown;
        QTest::newRow("nothing") << ""
                                 << "" << FailureKind::Unknown;
    }
    // Each row is checked twice: classifying the QSqlError directly, and through fromSqlError. The
    // second path must keep the same kind and prefix the message with the context and ": ". Every
    // row uses StatementError as its type, so the kind has to come from the code or the text, not
    // from the error type.
    void byCodeAndText() {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(FailureKind, kind);
        // Qt's QSqlError takes the driver text, database text, type and native code in that order,
        // so the row's text becomes the database text.
        const QSqlError error(QStringLiteral("驱动"), text, QSqlError::StatementError, code);
        QCOMPARE(DbError::kindOf(error), kind);
        const DbError thrown = DbError::fromSqlError(error, QStringLiteral("update S_参数表"));
        QCOMPARE(thrown.kind(), kind);
        QVERIFY(thrown.message().startsWith(QStringLiteral("update S_参数表: ")));
    }

    // Another workstation keeps the file locked beyond the wait: busy.
    void aLockedFileIsBusy() {
        // Both connections open the same scratch file, so a lock taken by one is seen by the
        // other.
        ScratchDatabase db(QStringLiteral("sqlcipher"));
        DatabaseConnection first(QStringLiteral("first"));
        DatabaseConnection second(QStringLiteral("second"));
        first.open(db.settings());
        // Only the second connection waits just 1 second for the lock, which keeps the failing
        // update short. The first keeps the settings' own timeout.
        ConnectionSettings shortWait = db.settings();
        shortWait.timeoutSeconds = 1;
        second.open(shortWait);
        // The open transaction and the update on the CZYJ row leave first holding a write lock
        // until the rollback below.
        first.begin();
        FreeQuery a(first);
        a.setSql(QStringLiteral("Update S_参数表 set 参数值='60' where 编码='CZYJ'"));
        a.execute();
        FreeQuery b(second);
        b.setSql(QStringLiteral("Update S_参数表 set 参数值='70' where 编码='CZYJ'"));
        // The second connection's update on the same row must give up after its 1-second wait and
        // raise a Busy DbError.
        QCOMPARE(kindOfFailure([&] { b.execute(); }), FailureKind::Busy);
        first.rollback();
    }

    void aServerThatIsNotThere() {
        // Listening without a port lets the system choose a free one. Closing the server then
        // leaves a local port on which a connection attempt finds nobody.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const int port = probe.serverPort();
        probe.close(); // nobody listens there now
        ConnectionSettings s;
        s.engine = SqlEngine::PostgreSql;
        s.server = QStringLiteral("127.0.0.1");
        s.port = port;
        s.database = QStringLiteral("house");
        s.user = QStringLiteral("postgres");
        DatabaseConnection c(QStringLiteral("nowhere"));
        // The failure is expected already at open, before any statement runs.
        QCOMPARE(kindOfFailure([&] { c.open(s); }), FailureKind::ServerUnreachable);
    }

    // The server ends the connection (as it does when it stops): the next statement fails as
    // unreachable.
    void aConnectionTheServerEnded() {
        // This test needs a running PostgreSQL server, unlike the SQLite and refused-port tests.
        if (!TestSupport::pgAvailable())
            QSKIP("the PostgreSQL test server does not run");
        ScratchDatabase db(QStringLiteral("postgresql"));
        DatabaseConnection victim(QStringLiteral("victim"));
        victim.open(db.settings());
        // QVERIFY requires endServerSession to report success before the next statement is tried.
        QVERIFY(ScratchDatabase::endServerSession(victim));
        FreeQuery q(victim);
        q.setSql(QStringLiteral("Update S_参数表 set 参数值='60' where 编码='CZYJ'"));
        // The statement runs on a connection that still looks open on the client side, and the
        // kind must be ServerUnreachable.
        QCOMPARE(kindOfFailure([&] { q.execute(); }), FailureKind::ServerUnreachable);
    }
};

QTEST_GUILESS_MAIN(TestDbError)
#include "tst_DbError.moc"
