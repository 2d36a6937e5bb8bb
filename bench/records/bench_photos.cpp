// Photos of the listings: adding twenty 12-megapixel camera JPEGs (with the progress the clerk
// sees), the 照片 strip of twenty photos opening, and the lease list over 100,000 listings opening
// before and after every listing got photos (the list never reads them).
#include "BatchDataSet.h"
#include "BenchListings.h"
#include "BenchSize.h"
#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "DateText.h"
#include "FreeQuery.h"
#include "PhotoImport.h"
#include "PhotoStore.h"
#include "PhotoStrip.h"
#include "ScratchDatabase.h"
#include "Session.h"
#include "TFrm_LeaseDetail.h"
#include "Tfrm_HouseLease.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {
double ms(QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

// A camera-like picture: colour ramps with fine detail, so the JPEG is of a camera's size.
QImage cameraPicture(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 255 / width + seed * 40) & 255, y * 255 / height, ((x ^ y) * 7 + seed) & 255);
    }
    return image;
}

double listOpenMs(int runs) {
    double best = 1e12;
    for (int i = 0; i < runs; ++i) {
        Tfrm_HouseLease list;
        TFrm_LeaseDetail detail;
        list.setDetailWindow(&detail);
        list.SetOpeningRange();
        QElapsedTimer t;
        t.start();
        list.BtQueryClick();
        best = std::min(best, ms(t));
    }
    return best;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DateText::setShortFormat(QString::fromLatin1(DateText::Iso));
    const int rows = argc > 1 ? atoi(argv[1]) : BenchSize::pick(100000, 500);
    const int photos = BenchSize::pick(20, 3);
    const QSize camera = BenchSize::small() ? QSize(1200, 900) : QSize(4000, 3000);
    const ScratchDatabase db(QStringLiteral("sqlcipher"));
    const ConnectionSettings& s = db.settings();
    Session session;
    session.ADOConnection1.open(s);
    session.AppGlobals.AppPath = QFileInfo(s.filePath).path();
    DatabaseConnection& c = session.ADOConnection1;
    const QString table = QStringLiteral("H_出租表");
    BenchListings::lease().insert(c, rows);

    // The lease list before any photo.
    const double listBefore = listOpenMs(3);

    // Twenty camera JPEGs added to the newest listing, the way the strip adds them.
    QTemporaryDir dir;
    QStringList files;
    qint64 fileBytes = 0;
    for (int i = 0; i < photos; ++i) {
        const QString path = dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i));
        cameraPicture(camera.width(), camera.height(), i).save(path, "JPEG", 92);
        files << path;
        fileBytes += QFileInfo(path).size();
    }
    QElapsedTimer t;
    t.start();
    int progressCalls = 0;
    const PhotoImport::Batch batch = PhotoImport::prepareAll(files, [&](int, int) {
        ++progressCalls;
        QApplication::processEvents();
        return true;
    });
    const double prepareMs = ms(t);
    PhotoStore::add(c, table, rows, batch.photos, QStringLiteral("zs"));
    const double addMs = ms(t);
    const auto [count, storedBytes] = PhotoStore::sizeOf(c, table, rows);

    // The strip of those photos opening in the detail window.
    double stripMs = 1e12;
    {
        Tfrm_HouseLease list;
        TFrm_LeaseDetail detail;
        list.setDetailWindow(&detail);
        list.SetOpeningRange();
        list.BtQueryClick();
        BatchDataSet* data = list.QryData;
        for (int r = 0; r < data->recordCount(); ++r)
            if (data->valueAt(r, data->columnIndex(QStringLiteral("ID"))).toInt() == rows)
                data->setCurrentRow(r);
        PhotoStrip* strip = detail.photoStrip();
        for (int i = 0; i < 5; ++i) {
            t.restart();
            strip->refresh();
            stripMs = std::min(stripMs, ms(t));
        }
        if (strip->list()->count() != photos)
            std::printf("strip shows %d photos, not %d\n", strip->list()->count(), photos);
    }

    // Every listing with a photo (a small one: the list reads none of the bytes, only the database
    // grows), then the lease list again.
    const PreparedPhoto small = PhotoImport::prepare(cameraPicture(64, 48, 7)).photo;
    c.begin();
    for (int i = 1; i < rows; ++i)
        PhotoStore::add(c, table, i, {small}, QStringLiteral("zs"));
    c.commit();
    const double listAfter = listOpenMs(3);

    std::printf("camera JPEGs added            %d of %dx%d (%.1f MB of files)\n", count, camera.width(),
                camera.height(), fileBytes / 1e6);
    std::printf("  read, turned, scaled, JPEG  %.0f ms (progress shown %d times)\n", prepareMs,
                progressCalls);
    std::printf("  stored                      %.0f ms in all (%.1f MB stored)\n", addMs, storedBytes / 1e6);
    std::printf("strip of %d thumbnails opens  %.1f ms\n", photos, stripMs);
    std::printf("lease list over %d rows      %.1f ms without photos, %.1f ms with %d photos (%+.1f %%)\n",
                rows, listBefore, listAfter, rows - 1 + count, (listAfter / listBefore - 1) * 100);
    std::printf("database file                 %.1f MB\n", QFileInfo(s.filePath).size() / 1e6);
    return 0;
}
