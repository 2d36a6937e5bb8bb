/*
 * Checks stored listing photos on each available engine. PhotoImport turns files or images into
 * prepared photos or refusals. PhotoStore::add stores them for one record of a table, and the
 * other PhotoStore calls list, reorder, mark the cover, delete, export and measure what was
 * stored. Sample files go into one temporary directory owned by the test object. Each test builds
 * its own SessionTestBed from the global engine row and inserts the records its photos belong to.
 * The sample images have a red left half and a blue right half, so orientation after storing is
 * checked by colour.
 */
#include "BatchDataSet.h"
#include "DatabaseConnection.h"
#include "FamilyWatchers.h"
#include "FreeQuery.h"
#include "LeaseFamily.h"
#include "PhotoImport.h"
#include "PhotoSamples.h"
#include "PhotoStore.h"
#include "RecordFamily.h"
#include "SaleFamily.h"
#include "Session.h"
#include "SessionTestBed.h"

#include <QTemporaryDir>
#include <QTest>

// Photos of the listings on every engine: each image kind made ready and stored, a phone's turned
// JPEG shown upright, broken files refused with nothing stored, order, cover, and the photos going
// with their record.
class TestPhotos : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes into m_dir, which lives as long as the test object; writing a name again overwrites
    // the earlier file.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        PhotoSamples::write(path, bytes);
        return path;
    }

    // Photo IDs in the order list() returns them, which orderCoverDelete compares against expected
    // position orders.
    static std::vector<qint64> ids(SessionTestBed& bed, const QString& table, int record) {
        std::vector<qint64> out;
        for (const PhotoStore::Entry& e : PhotoStore::list(bed.connection(), table, record))
            out.push_back(e.id);
        return out;
    }

    // A refused file gives -1, so eachKind's photo > 0 check fails. add returns one ID per photo
    // given, and here only one is given.
    static qint64 addFile(SessionTestBed& bed, const QString& table, int record, const QString& path) {
        const PhotoImport::Result r = PhotoImport::prepare(path);
        if (!r.error.isEmpty())
            return -1;
        return PhotoStore::add(bed.connection(), table, record, {r.photo}, QStringLiteral("zs")).front();
    }

private slots:
    // Every test slot runs once for each engine.
    void initTestCase_data() { SessionTestBed::addEngineRows(); }

    // Each kind: stored as a JPEG no larger than the long side, the picture's look kept, with a
    // thumbnail; the first photo of a record is its cover.
    void eachKind_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<bool>("upright"); // red on top, blue below (turned by EXIF)
        const QImage wide = PhotoSamples::halves(400, 200);
        QTest::newRow("jpeg") << "a.jpg" << PhotoSamples::encoded(wide, "JPEG") << QSize(400, 200) << false;
        QTest::newRow("png") << "a.png" << PhotoSamples::encoded(wide, "PNG") << QSize(400, 200) << false;
        QTest::newRow("webp") << "a.webp" << PhotoSamples::encoded(wide, "WEBP") << QSize(400, 200) << false;
        QTest::newRow("bmp") << "a.bmp" << PhotoSamples::encoded(wide, "BMP") << QSize(400, 200) << false;
        // The long side is capped: 3200×1000 halves to 1600×500 and 4000×3000 becomes 1600×1200,
        // keeping the aspect ratio.
        QTest::newRow("large png scaled")
            << "big.png" << PhotoSamples::encoded(PhotoSamples::halves(3200, 1000), "PNG") << QSize(1600, 500)
            << false;
        QTest::newRow("large jpeg scaled")
            << "big.jpg" << PhotoSamples::encoded(PhotoSamples::halves(4000, 3000), "JPEG")
            << QSize(1600, 1200) << false;
        // EXIF orientation 6 turns the picture a quarter turn clockwise: 400×200 is stored as
        // 200×400, with the left red half on top.
        QTest::newRow("phone jpeg turned")
            << "phone.jpg" << PhotoSamples::phoneJpeg(wide, 6) << QSize(200, 400) << true;
        // 4000×3000 is turned to 3000×4000 and then scaled to 1200×1600.
        QTest::newRow("large phone jpeg turned and scaled")
            << "phone-big.jpg" << PhotoSamples::phoneJpeg(PhotoSamples::halves(4000, 3000), 6)
            << QSize(1200, 1600) << true;
        QTest::newRow("camera jpeg with its thumbnail")
            << "camera.jpg" << PhotoSamples::cameraJpeg(PhotoSamples::halves(2000, 1500)) << QSize(1600, 1200)
            << false;
        QTest::newRow("progressive jpeg")
            << "progressive.jpg" << PhotoSamples::progressiveJpeg(wide) << QSize(400, 200) << false;
        // Odd sizes below the cap are kept exactly as they are.
        QTest::newRow("bmp of odd width")
            << "odd.bmp" << PhotoSamples::encoded(PhotoSamples::halves(401, 201), "BMP") << QSize(401, 201)
            << false;
    }
    void eachKind() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, stored);
        QFETCH(bool, upright);
        SessionTestBed bed(engine);
        const QString lease = LeaseFamily::get().table;
        const int id = bed.insertLease({{QStringLiteral("房屋地址"), QStringLiteral("文三路 1 号")}});
        const qint64 photo = addFile(bed, lease, id, file(name, bytes));
        QVERIFY(photo > 0);

        const std::vector<PhotoStore::Entry> list = PhotoStore::list(bed.connection(), lease, id);
        QCOMPARE(list.size(), size_t(1));
        // The record's only photo, so it is its cover.
        QVERIFY(list[0].cover);
        QCOMPARE(QSize(list[0].width, list[0].height), stored);
        const QByteArray jpeg = PhotoStore::picture(bed.connection(), photo);
        // The entry's byte count matches the size of the stored JPEG.
        QCOMPARE(list[0].bytes, qint64(jpeg.size()));
        const QImage picture = PhotoSamples::decoded(jpeg);
        QCOMPARE(picture.size(), stored);
        const QImage thumb = PhotoSamples::decoded(list[0].thumbnail);
        QVERIFY(!thumb.isNull());
        QCOMPARE(std::max(thumb.width(), thumb.height()), PhotoStore::thumbnailSide);
        const int w = picture.width(), h = picture.height();
        if (upright) {
            // Points at 1/5 and 4/5 along the expected split, away from the seam, so JPEG blur
            // along the colour edge does not affect the check.
            QVERIFY(PhotoSamples::reddish(picture.pixelColor(w / 2, h / 5)));
            QVERIFY(PhotoSamples::bluish(picture.pixelColor(w / 2, h * 4 / 5)));
        } else {
            QVERIFY(PhotoSamples::reddish(picture.pixelColor(w / 5, h / 2)));
            QVERIFY(PhotoSamples::bluish(picture.pixelColor(w * 4 / 5, h / 2)));
        }
        // sizeOf gives the photo count and the total bytes for the record.
        QCOMPARE(PhotoStore::sizeOf(bed.connection(), lease, id), std::make_pair(1, qint64(jpeg.size())));
    }

    // A file that is no picture, or a picture cut short, is refused with its name said; in a batch
    // with good files only it is left out, and nothing of it is stored. A JPEG is whole when its
    // last scan is followed by the end marker, wherever other end markers stand (a camera's
    // thumbnail has its own), and when the decoder found all its image data.
    void brokenFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // An empty reason passes any refusal text, because every string contains the empty string.
        const QString cut = QStringLiteral("图片数据不完整");
        const QByteArray jpeg = PhotoSamples::encoded(PhotoSamples::halves(400, 200), "JPEG");
        const QByteArray camera = PhotoSamples::cameraJpeg(PhotoSamples::halves(1600, 1200));
        const QByteArray progressive = PhotoSamples::progressiveJpeg(PhotoSamples::halves(400, 200));
        const QByteArray end = QByteArray::fromHex("ffd9");
        QTest::newRow("text") << "note.jpg" << QByteArray("这不是图片\n") << QString();
        QTest::newRow("jpeg cut short") << "cut.jpg" << jpeg.left(jpeg.size() / 2) << cut;
        QTest::newRow("camera jpeg cut short") << "IMG_0001.jpg" << camera.left(camera.size() / 2) << cut;
        // 200 bytes stop inside the camera's EXIF block, before any image data.
        QTest::newRow("camera jpeg cut in its exif block") << "IMG_0002.jpg" << camera.left(200) << cut;
        QTest::newRow("progressive jpeg cut in a later scan")
            << "progressive.jpg" << progressive.left(progressive.size() * 3 / 4) << cut;
        // Cut just before the last ffda in the file, so the final scan never starts.
        QTest::newRow("progressive jpeg cut before a scan")
            << "between.jpg" << progressive.left(progressive.lastIndexOf(QByteArray::fromHex("ffda"))) << cut;
        // Whole in form, but its image data ends early: what the decoder says counts.
        QTest::newRow("camera jpeg cut with its end marker kept")
            << "IMG_0003.jpg" << camera.left(camera.size() / 2) + end << cut;
        const QByteArray bmp = PhotoSamples::encoded(PhotoSamples::halves(400, 200), "BMP");
        QTest::newRow("bmp cut short") << "cut.bmp" << bmp.left(bmp.size() / 2) << cut;
        QTest::newRow("png cut short")
            << "cut.png" << PhotoSamples::encoded(PhotoSamples::halves(400, 200), "PNG").left(60)
            << QString();
        QTest::newRow("empty") << "empty.webp" << QByteArray() << QString();
        // These bytes are never written: brokenFiles skips writing for this tag, so the path names
        // a file that does not exist.
        QTest::newRow("missing") << "missing.bmp" << QByteArray("-") << QString();
    }
    void brokenFiles() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        SessionTestBed bed(engine);
        const QString sale = SaleFamily::get().table;
        const int id = bed.insertRow(sale, {{QStringLiteral("房屋地址"), QStringLiteral("文二路 2 号")}});
        QString path = m_dir.filePath(name);
        if (QTest::currentDataTag() != QByteArray("missing"))
            path = file(name, bytes);
        const QString good =
            file(QStringLiteral("good.png"), PhotoSamples::encoded(PhotoSamples::halves(40, 20), "PNG"));

        // The broken file and a good one together: exactly one refusal, naming the file and saying
        // 未添加, and one prepared photo.
        PhotoImport::Batch batch = PhotoImport::prepareAll({path, good});
        QCOMPARE(batch.refused.size(), 1);
        QVERIFY2(batch.refused[0].contains(name) && batch.refused[0].contains(QStringLiteral("未添加")),
                 qPrintable(batch.refused[0]));
        QVERIFY2(batch.refused[0].contains(reason), qPrintable(batch.refused[0]));
        QCOMPARE(batch.photos.size(), size_t(1));
        PhotoStore::add(bed.connection(), sale, id, batch.photos, QStringLiteral("zs"));
        QCOMPARE(PhotoStore::sizeOf(bed.connection(), sale, id).first, 1);

        // The broken file on its own prepares nothing, and adding the empty list stores nothing,
        // so the fresh database's photo table still holds only the good photo.
        batch = PhotoImport::prepareAll({path});
        QVERIFY(batch.photos.empty());
        PhotoStore::add(bed.connection(), sale, id, batch.photos, QStringLiteral("zs"));
        QCOMPARE(bed.rowCount(PhotoStore::table()), 1);
    }

    // Order, cover and delete: moving keeps 1..n, the cover is one photo, deleting the cover
    // hands it to the first that is left, and another record's photos are untouched.
    void orderCoverDelete() {
        QFETCH_GLOBAL(QString, engine);
        SessionTestBed bed(engine);
        DatabaseConnection& c = bed.connection();
        const QString lease = LeaseFamily::get().table;
        const int id = bed.insertLease({{QStringLiteral("房屋地址"), QStringLiteral("一")}});
        const int other = bed.insertLease({{QStringLiteral("房屋地址"), QStringLiteral("二")}});
        std::vector<PreparedPhoto> photos;
        // Widths 40 to 43 make the four images differ.
        for (int i = 0; i < 4; ++i)
            photos.push_back(PhotoImport::prepare(PhotoSamples::halves(40 + i, 20)).photo);
        const std::vector<qint64> a = PhotoStore::add(c, lease, id, photos, QStringLiteral("zs"));
        // A copy on another record, by ls, to show that operations on the first record leave it
        // alone.
        PhotoStore::add(c, lease, other, {photos[0]}, QStringLiteral("ls"));
        QCOMPARE(ids(bed, lease, id), a);

        // Moving a[3] by -2 takes it from position 4 to 2: a0, a3, a1, a2.
        PhotoStore::move(c, a[3], -2);
        QCOMPARE(ids(bed, lease, id), (std::vector<qint64>{a[0], a[3], a[1], a[2]}));
        // A move past the end stops at the last place: a0 goes from position 1 to 4.
        PhotoStore::move(c, a[0], 10);
        QCOMPARE(ids(bed, lease, id), (std::vector<qint64>{a[3], a[1], a[2], a[0]}));
        QList<int> positions;
        for (const PhotoStore::Entry& e : PhotoStore::list(c, lease, id))
            positions << e.position;
        // Positions are renumbered 1..n after each move, with no gaps.
        QCOMPARE(positions, (QList<int>{1, 2, 3, 4}));

        PhotoStore::setCover(c, a[2]);
        QList<qint64> covers;
        for (const PhotoStore::Entry& e : PhotoStore::list(c, lease, id))
            if (e.cover)
                covers << e.id;
        QCOMPARE(covers, QList<qint64>{a[2]});
        // The cover comes first for the print-outs.
        QCOMPARE(PhotoStore::pictures(c, lease, id, 1).value(0), PhotoStore::picture(c, a[2]));

        // Removing the cover at position 3 leaves a3, a1, a0. The cover passes to a3, and
        // positions close up to 1..3.
        PhotoStore::remove(c, a[2]);
        const std::vector<PhotoStore::Entry> left = PhotoStore::list(c, lease, id);
        QCOMPARE(left.size(), size_t(3));
        QVERIFY(left[0].cover && !left[1].cover && !left[2].cover);
        QCOMPARE(left[2].position, 3);
        QCOMPARE(PhotoStore::list(c, lease, other).size(), size_t(1));
        QVERIFY(PhotoStore::list(c, lease, other)[0].cover);

        // Saved to a folder as JPEG files named by the record and place.
        const QStringList saved =
            PhotoStore::saveToFolder(c, {left[0].id, left[1].id}, m_dir.path(), QStringLiteral("00000001"));
        // Files are named record-place, so the second is 00000001-2.jpg.
        QCOMPARE(saved.size(), 2);
        QVERIFY(saved[1].endsWith(QStringLiteral("00000001-2.jpg")));
        QFile first(saved[0]);
        QVERIFY(first.open(QIODevice::ReadOnly));
        // The exported file decodes to the stored width and height.
        QCOMPARE(PhotoSamples::decoded(first.readAll()).size(), QSize(left[0].width, left[0].height));
    }

    // A record deleted by a batch takes its photos with it in the batch's transaction; a batch
    // that fails keeps them.
    void deletedWithRecord() {
        QFETCH_GLOBAL(QString, engine);
        SessionTestBed bed(engine);
        const RecordFamily& family = SaleFamily::get();
        const int id = bed.insertRow(family.table, {{QStringLiteral("房屋地址"), QStringLiteral("一")}});
        const int kept = bed.insertRow(family.table, {{QStringLiteral("房屋地址"), QStringLiteral("二")}});
        const PreparedPhoto photo = PhotoImport::prepare(PhotoSamples::halves(40, 20)).photo;
        // The same prepared photo is added twice, giving this record two photos.
        PhotoStore::add(bed.connection(), family.table, id, {photo, photo}, QStringLiteral("zs"));
        PhotoStore::add(bed.connection(), family.table, kept, {photo}, QStringLiteral("zs"));

        BatchDataSet data(bed.connection());
        data.setSql(family.baseSql);
        data.setTableName(family.table);
        // With the family's watchers attached, deleting the record in the batch also removes its
        // photos, as the counts below show.
        FamilyWatchers::attach(family, data);
        data.open();
        // Walks to the row whose ID is id; the record was inserted above, so the walk finds it.
        for (data.first(); data.value(QStringLiteral("ID")).toInt() != id; data.next()) {
        }
        data.deleteCurrent();
        data.applyBatch();
        // The deleted record has no photos left, while the other record keeps its one.
        QCOMPARE(PhotoStore::sizeOf(bed.connection(), family.table, id).first, 0);
        QCOMPARE(PhotoStore::sizeOf(bed.connection(), family.table, kept).first, 1);
    }

    // Past the configured limit (ZPXE, in MB) adding asks first.
    void sizeLimit() {
        QFETCH_GLOBAL(QString, engine);
        SessionTestBed bed(engine);
        DatabaseConnection& c = bed.connection();
        // The default limit is 2048 MB, counted in bytes.
        QCOMPARE(PhotoStore::limitBytes(c), qint64(2048) * 1024 * 1024);
        FreeQuery q(c);
        // ZPXE set to 1 makes the limit 1 MB.
        q.setSql(QStringLiteral("update S_参数表 set 参数值='1' where 编码='ZPXE'"));
        q.execute();
        const int id = bed.insertLease({{QStringLiteral("房屋地址"), QStringLiteral("三")}});
        const PreparedPhoto photo = PhotoImport::prepare(PhotoSamples::halves(400, 200)).photo;
        PhotoStore::add(c, LeaseFamily::get().table, id, {photo}, QStringLiteral("zs"));
        // The one stored 400×200 JPEG plus 1000 more bytes stays under 1 MB; adding a further 1 MB
        // goes over it.
        QVERIFY(!PhotoStore::exceedsLimit(c, 1000));
        QVERIFY(PhotoStore::exceedsLimit(c, 1024 * 1024));
    }
};

QTEST_MAIN(TestPhotos)
#include "tst_Photos.moc"
