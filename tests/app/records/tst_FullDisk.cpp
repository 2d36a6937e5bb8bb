// The database file in a nearly full folder: a save fails with its usual message and the full
// disk as the reason, every change stays pending, and the file is left exactly as it was; once there is room
// again the same pending change saves.
#include "BatchDataSet.h"
#include "DatabaseConnection.h"
#include "DbEdit.h"
#include "ErrorLogScope.h"
#include "FailureReason.h"
#include "FreeQuery.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "SessionTestBed.h"
#include "ShowLeaseForm.h"
#include "SmallDisk.h"
#include "TFrm_LeaseDetail.h"
#include "TestSupport.h"
#include "Tfrm_HouseLease.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {
// Reads the whole file and returns its SHA-256 digest, or an empty array when the file cannot be
// opened; comparing the digest taken before the failed save with one taken after it shows whether
// any byte of the database file changed.
QByteArray hashOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

class TestFullDisk : public QObject {
    Q_OBJECT
private slots:
    // The scratch database, the filler file and the pending edit all share this one size-limited
    // folder, so the order below matters: seed the lease while there is room, hash the file, fill
    // the disk, then fail a save and free the room again.
    void saveOnAFullDiskKeepsEverythingPending() {
        const SmallDisk disk(QStringLiteral("3m"));
        // Without mount rights the folder cannot be made, and the test is skipped rather than
        // failed.
        if (!disk.isReady())
            QSKIP("a size-limited folder needs mount rights (run as root)");
        const QString small = disk.path();

        // The scratch database goes where temporary folders go: into the small folder.
        const QByteArray tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", small.toUtf8());
        auto bed = std::make_unique<SessionTestBed>(QStringLiteral("sqlcipher"));
        qputenv("TMPDIR", tmp);
        const QString file = bed->settings().filePath;
        QVERIFY(file.startsWith(small));
        const int id = bed->insertLease({{QStringLiteral("收件号"), QStringLiteral("00000007")},
                                         {QStringLiteral("房屋地址"), QStringLiteral("原地址")},
                                         {QStringLiteral("编辑日期"), QDate::currentDate()},
                                         {QStringLiteral("状态位"), QStringLiteral("未出租")},
                                         {QStringLiteral("跟踪报警标志"), false}});
        const QByteArray before = hashOf(file);
        QVERIFY(disk.fill(QStringLiteral("filler")));

        GuiTestScope scope;
        ErrorLogScope log; // on a disk with room
        bool ran = false;
        ModalSeam::drive([&](QWidget* w) {
            auto* list = qobject_cast<Tfrm_HouseLease*>(w);
            QVERIFY(list);
            ModalSeam::drive([&](QWidget* dw) {
                auto* d = qobject_cast<TFrm_LeaseDetail*>(dw);
                QVERIFY(d);
                d->TbModfiy->click();
                auto* address = qobject_cast<DbEdit*>(d->editor(QStringLiteral("DBEdtAddress")));
                address->setFocus();
                address->selectAll();
                address->insert(QStringLiteral("满盘时改的地址") + QString(80, QChar(u'长')));
                QTest::keyClick(address, Qt::Key_F5);
                QCOMPARE(MessageBoxService::last().text,
                         QStringLiteral("保存失败!!!\n") + FailureReason::text(FailureKind::DiskFull));
                // QVERIFY2 prints the whole log on failure; the database's own error text must
                // appear there, beside the friendly reason shown in the box.
                QVERIFY2(log.text().contains(QStringLiteral("database or disk is full")),
                         qPrintable(log.text()));
                QVERIFY(d->TbSave->isEnabled());
                QVERIFY(list->QryData->hasPendingChanges());
                QCOMPARE(hashOf(file), before);

                // Room again: the same pending change saves.
                QVERIFY(QFile::remove(small + QStringLiteral("/filler")));
                MessageBoxService::clearShown();
                QTest::keyClick(address, Qt::Key_F5);
                QVERIFY(MessageBoxService::shown().isEmpty());
                QVERIFY(!d->TbSave->isEnabled());
                QVERIFY(!list->QryData->hasPendingChanges());
                ran = true;
            });
            QTest::keyClick(list->findChild<QWidget*>(QStringLiteral("dxDBGrid1")), Qt::Key_F3);
        });
        ShowLeaseForm();
        QVERIFY(ran);
        QVERIFY(bed->leaseValue(id, QStringLiteral("房屋地址"))
                    .toString()
                    .startsWith(QStringLiteral("满盘时改的地址")));
        // SQLite's integrity_check returns a single row reading ok when the file is sound after
        // the full-disk failure and the later save.
        FreeQuery q(bed->connection());
        q.setSql(QStringLiteral("PRAGMA integrity_check"));
        q.open();
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        q.close();
        // Destroys the bed while the SmallDisk holding its file still exists.
        bed.reset();
    }
};

QTEST_MAIN(TestFullDisk)
#include "tst_FullDisk.moc"
