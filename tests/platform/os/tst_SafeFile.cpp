// The one routine every file goes through: the name holds the old file or the whole new one, on a
// full disk too, and a failure says why in the system's words.
#include "FailureReason.h"
#include "ReasonedError.h"
#include "SafeFile.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

QString diskFullText() {
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}
} // namespace

class TestSafeFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // A replaced file keeps its mode; a new one gets the one asked for; nothing else is left.
    void replacesWholeAndKeepsTheMode() {
        const QString path = m_dir.filePath(QStringLiteral("mode/设置.ini"));
        QDir().mkpath(QFileInfo(path).path());
        put(path, "old");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        SafeFile::writeWhole(path, "new");
        QCOMPARE(readAll(path), QByteArray("new"));
        QCOMPARE(QFile::permissions(path) & 0x0FFF,
                 QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup));
        const QString fresh = m_dir.filePath(QStringLiteral("mode/fresh.key"));
        SafeFile::writeWhole(fresh, "secret", QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFile::permissions(fresh) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("fresh.key"), QStringLiteral("设置.ini")}));
    }

    // A settings file kept elsewhere behind a link stays a link; the file it names is replaced.
    void writesWhereALinkPoints() {
        const QString real = m_dir.filePath(QStringLiteral("link/real.ini"));
        const QString link = m_dir.filePath(QStringLiteral("link/MyConnect.ini"));
        QDir().mkpath(QFileInfo(real).path());
        put(real, "old");
        QVERIFY(QFile::link(real, link));
        SafeFile::writeWhole(link, "new");
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(real), QByteArray("new"));
    }

    // Stopped halfway, the target is as it was and no temporary stays.
    void cancelledWriteLeavesTheTarget() {
        const QString path = m_dir.filePath(QStringLiteral("cancel/a.csv"));
        QDir().mkpath(QFileInfo(path).path());
        put(path, "old");
        {
            SafeFile f(path);
            f.open();
            f.write("half of it");
        }
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("a.csv")});
    }

    // On a full disk every way of writing fails with the system's reason and leaves the old file.
    void fullDiskKeepsTheOldFile_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("whole") << "whole";
        QTest::newRow("copy") << "copy";
        QTest::newRow("streamed") << "streamed";
    }
    void fullDiskKeepsTheOldFile() {
        QFETCH(QString, how);
        SmallDisk disk(QStringLiteral("256k"));
        if (!disk.isReady())
            QSKIP("a small tmpfs cannot be mounted here (needs root and mount rights)");
        const QString path = disk.path() + QStringLiteral("/target.bin");
        put(path, "old contents");
        const QString source = m_dir.filePath(QStringLiteral("source.bin"));
        put(source, QByteArray(300 * 1024, 'n'));
        QVERIFY(disk.fill(QStringLiteral("filler")));
        try {
            if (how == QLatin1String("whole")) {
                SafeFile::writeWhole(path, QByteArray(64 * 1024, 'n'));
            } else if (how == QLatin1String("copy")) {
                SafeFile::copy(source, path);
            } else {
                SafeFile f(path);
                f.open();
                for (int i = 0; i < 100; ++i)
                    f.write(QByteArray(4096, 'n'));
                f.commit();
            }
            QFAIL("a write to a full disk reported success");
        } catch (const ReasonedError& e) {
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
            QVERIFY2(e.message().contains(diskFullText()), qPrintable(e.message()));
            QCOMPARE(e.kind(), FailureKind::DiskFull);
        }
        QCOMPARE(readAll(path), QByteArray("old contents"));
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("filler"), QStringLiteral("target.bin")}));
    }

    // A file a library wrote beside its target goes in by the same rename; a missing one fails.
    void fileWrittenByALibraryIsCommitted() {
        const QString target = m_dir.filePath(QStringLiteral("lib/book.xlsx"));
        QDir().mkpath(QFileInfo(target).path());
        put(target, "old");
        const QString part = SafeFile::temporaryBeside(target);
        QVERIFY(QFileInfo(part).fileName().startsWith(QLatin1Char('.')));
        QCOMPARE(QFileInfo(part).path(), QFileInfo(target).path());
        put(part, "new");
        SafeFile::commitWritten(part, target);
        QCOMPARE(readAll(target), QByteArray("new"));
        QVERIFY(!QFile::exists(part));
        QVERIFY_THROWS_EXCEPTION(ReasonedError, SafeFile::commitWritten(part, target));
        QCOMPARE(readAll(target), QByteArray("new"));
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_SafeFile.moc"
