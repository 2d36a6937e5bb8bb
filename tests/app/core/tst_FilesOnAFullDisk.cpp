// Files the core writes for the user, on a disk with no room left: the write fails with the full
// disk as its reason, and what the file held before stays whole.
#include "ImportMapping.h"
#include "LeaseFamily.h"
#include "PhotoImport.h"
#include "PhotoSamples.h"
#include "PhotoStore.h"
#include "ReasonedError.h"
#include "RecordFamily.h"
#include "SessionTestBed.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// An unreadable or missing file gives an empty array, so it compares equal to an empty file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Each slot mounts its own 64k tmpfs, writes while there is room, fills the rest, and then checks
// that the next write fails with the disk-full reason and leaves the earlier content.
class TestFilesOnAFullDisk : public QObject {
    Q_OBJECT

private slots:
    // The import's remembered column choices: a new choice that cannot be written leaves the old
    // ones, all of them.
    void importChoices() {
        SmallDisk disk(QStringLiteral("64k"));
        // SmallDisk reports not ready when the mount is not allowed; the slot is skipped rather
        // than failed.
        if (!disk.isReady())
            QSKIP("a small tmpfs cannot be mounted here (needs root and mount rights)");
        // The old value is kept for restoring later. Pointing XDG_DATA_HOME at the small disk is
        // what puts memoryFile() there, as the next check confirms.
        const QByteArray home = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", disk.path().toUtf8());
        const QString table = LeaseFamily::get().table;
        // This first write happens while the disk still has room; its choices are what the failing
        // write must leave in place.
        ImportMapping::remember(table, {"地址", "月租", "电话"}, {"房屋地址", "租金", "联系电话一"});
        const QString file = ImportMapping::memoryFile();
        QVERIFY(file.startsWith(disk.path()));
        const QByteArray before = readAll(file);
        QVERIFY(before.contains("月租=租金"));
        // fill() takes the remaining space with a file named filler.
        QVERIFY(disk.fill(QStringLiteral("filler")));
        QString error;
        try {
            // If remember() returns without throwing, error stays empty and the reason check below
            // fails.
            ImportMapping::remember(table, {"地址"}, {"备注"});
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        // Restored before the checks, because a failing QVERIFY returns from the slot and would
        // otherwise leave the variable pointing at the disk.
        qputenv("XDG_DATA_HOME", home);
        QVERIFY2(error.contains(QStringLiteral("No space left on device")), qPrintable(error));
        // The whole earlier file must be byte for byte unchanged, not just still contain the old
        // choice.
        QCOMPARE(readAll(file), before);
    }

    // Photos saved to a folder: a file of the same name stays as it was.
    void photosSavedToAFolder() {
        SmallDisk disk(QStringLiteral("64k"));
        if (!disk.isReady())
            QSKIP("a small tmpfs cannot be mounted here (needs root and mount rights)");
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("a.png"));
        PhotoSamples::write(picture, PhotoSamples::encoded(PhotoSamples::halves(400, 200), "PNG"));
        const PhotoImport::Result ready = PhotoImport::prepare(picture);
        QVERIFY(ready.error.isEmpty());
        const QString lease = LeaseFamily::get().table;
        const int id = bed.insertLease({{QStringLiteral("房屋地址"), QStringLiteral("文三路 1 号")}});
        // The photo is stored in the database while the disk has room; only the later save to the
        // folder touches the full disk.
        const qint64 photo =
            PhotoStore::add(bed.connection(), lease, id, {ready.photo}, QStringLiteral("zs")).front();
        // This is the name saveToFolder gives the first photo for record 00000001, so the earlier
        // file is exactly the one the save would overwrite.
        const QString earlier = disk.path() + QStringLiteral("/00000001-1.jpg");
        {
            QFile f(earlier);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("saved last week");
        }
        QVERIFY(disk.fill(QStringLiteral("filler")));
        try {
            PhotoStore::saveToFolder(bed.connection(), {photo}, disk.path(), QStringLiteral("00000001"));
            // Reached only if saveToFolder returns normally.
            QFAIL("the photo was reported saved on a full disk");
        } catch (const ReasonedError& e) {
            // The error must carry the disk-full kind, not only a message.
            QCOMPARE(e.kind(), FailureKind::DiskFull);
            QVERIFY2(e.message().contains(QStringLiteral("No space left on device")), e.what());
        }
        QCOMPARE(readAll(earlier), QByteArray("saved last week"));
        // Hidden files are listed too, so no temporary or partial file may remain beside the
        // earlier file and filler.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("00000001-1.jpg"), QStringLiteral("filler")}));
    }
};

QTEST_GUILESS_MAIN(TestFilesOnAFullDisk)
#include "tst_FilesOnAFullDisk.moc"
