// Which failures a user can act on, and the line that tells him how.
#include "FailureReason.h"
#include "ReasonedError.h"

#include <QFile>
#include <QTest>

#include <cerrno>
#include <stdexcept>

// Registers FailureKind with Qt's meta-type system, which QTest::addColumn and QFETCH need before
// they can carry it as a data column.
Q_DECLARE_METATYPE(FailureKind)

class TestFailureReason : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs an errno with the kind fromErrno must give: both disk-space codes give
    // DiskFull, three network codes give ServerUnreachable, EBUSY gives Busy, and codes like
    // EACCES, ENOENT and EIO fall back to Unknown.
    void byErrno_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<FailureKind>("kind");
        QTest::newRow("ENOSPC") << ENOSPC << FailureKind::DiskFull;
        QTest::newRow("EDQUOT") << EDQUOT << FailureKind::DiskFull;
        QTest::newRow("ECONNREFUSED") << ECONNREFUSED << FailureKind::ServerUnreachable;
        QTest::newRow("ETIMEDOUT") << ETIMEDOUT << FailureKind::ServerUnreachable;
        QTest::newRow("EHOSTUNREACH") << EHOSTUNREACH << FailureKind::ServerUnreachable;
        QTest::newRow("EBUSY") << EBUSY << FailureKind::Busy;
        QTest::newRow("EACCES") << EACCES << FailureKind::Unknown;
        QTest::newRow("ENOENT") << ENOENT << FailureKind::Unknown;
        QTest::newRow("EIO") << EIO << FailureKind::Unknown;
    }
    // Runs once per row of byErrno_data, and a failure is reported under that row's name.
    void byErrno() {
        QFETCH(int, error);
        QFETCH(FailureKind, kind);
        QCOMPARE(FailureReason::fromErrno(error), kind);
    }

    // /dev/full refuses every write with ENOSPC, as a full disk does.
    void aWriteToAFullDevice() {
        QFile full(QStringLiteral("/dev/full"));
        // Unbuffered sends the 4096 bytes to the device inside the write call, so the -1 and its
        // error appear there rather than at a later flush.
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("no /dev/full here");
        // A freshly opened file carries no error, so fromFile gives Unknown until the refused
        // write sets one.
        QCOMPARE(FailureReason::fromFile(full), FailureKind::Unknown); // nothing failed yet
        QCOMPARE(full.write(QByteArray(4096, 'x')), qint64(-1));
        QCOMPARE(FailureReason::fromFile(full), FailureKind::DiskFull);

        // A failed open for a path whose folder is missing is a failure, but not one of the kinds
        // a user can act on, so it stays Unknown.
        QFile missing(QStringLiteral("/nonexistent-folder/file"));
        QVERIFY(!missing.open(QIODevice::WriteOnly));
        QCOMPARE(FailureReason::fromFile(missing), FailureKind::Unknown);
    }

    void textsAndErrors() {
        // Unknown has an empty text, while each of the four actionable kinds has a non-empty line.
        QVERIFY(FailureReason::text(FailureKind::Unknown).isEmpty());
        for (FailureKind k : {FailureKind::Conflict, FailureKind::DiskFull, FailureKind::ServerUnreachable,
                              FailureKind::Busy})
            QVERIFY(!FailureReason::text(k).isEmpty());
        QVERIFY(FailureReason::text(FailureKind::Conflict).contains(QStringLiteral("刷新")));
        // ReasonedError keeps message, kind and detail apart; FailureReason::of reads the kind
        // back from it, while a plain std::runtime_error gives Unknown.
        const ReasonedError reasoned(QStringLiteral("写入失败"), FailureKind::DiskFull,
                                     QStringLiteral("/srv/a.bak"));
        QCOMPARE(FailureReason::of(reasoned), FailureKind::DiskFull);
        QCOMPARE(reasoned.message(), QStringLiteral("写入失败"));
        QCOMPARE(reasoned.detail(), QStringLiteral("/srv/a.bak"));
        QCOMPARE(FailureReason::of(std::runtime_error("other")), FailureKind::Unknown);
    }
};

QTEST_GUILESS_MAIN(TestFailureReason)
#include "tst_FailureReason.moc"
