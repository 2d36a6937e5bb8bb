#pragma once

#include "PreparedPhoto.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class DatabaseConnection;
struct BatchChange;

// The photos of the listings (S_照片表): a table of their own, read only by the detail windows and
// the print-outs, never by the list windows. A record's photos are kept in the order of 序号 (1, 2,
// ...); at most one is the cover, and a record with photos always has one. Every change is one
// transaction; a record's photos go with the record in the batch that deletes it.
class PhotoStore {
public:
    static QString table() { return QStringLiteral("S_照片表"); }
    // The families whose records carry photos (lease and sale listings).
    static bool carriesPhotos(const QString& familyTable);
    // The long side of a stored photo and of a thumbnail, in pixels.
    static constexpr int longSide = 1600;
    static constexpr int thumbnailSide = 240;
    // The system parameter holding the size (MB) above which adding photos asks first.
    static QString limitParam() { return QStringLiteral("ZPXE"); }
    static constexpr qint64 defaultLimitMegabytes = 2048;
    static constexpr qint64 maxLimitMegabytes = 1024 * 1024;
    // Whether text is a limit the settings may store: a whole number of MB, 1 up to a terabyte.
    static bool acceptsLimit(const QString& text);

    struct Entry {
        qint64 id = 0;
        int position = 0;
        bool cover = false;
        int width = 0;
        int height = 0;
        qint64 bytes = 0;
        QString added; // "yyyy-MM-dd hh:mm:ss"
        QString userCode;
        QByteArray thumbnail;
    };

    // A record's photos in order, with their thumbnails (never the large pictures).
    static std::vector<Entry> list(DatabaseConnection& c, const QString& familyTable, qint64 recordId);
    // The thumbnail (JPEG) of a record's cover; empty when it has no photos.
    static QByteArray coverThumbnail(DatabaseConnection& c, const QString& familyTable, qint64 recordId);
    // The large JPEG of one photo (empty when there is no such photo).
    static QByteArray picture(DatabaseConnection& c, qint64 photoId);
    // The record's cover JPEG and its first photos' JPEGs (cover first), at most count of them.
    static QList<QByteArray> pictures(DatabaseConnection& c, const QString& familyTable, qint64 recordId,
                                      int count);
    // Count and bytes of a record's photos.
    static std::pair<int, qint64> sizeOf(DatabaseConnection& c, const QString& familyTable, qint64 recordId);
    // Bytes of every photo of the database.
    static qint64 databaseBytes(DatabaseConnection& c);
    // The limit of ZPXE in bytes (its default when missing or unreadable).
    static qint64 limitBytes(DatabaseConnection& c);
    // Adding photos of so many bytes takes the database's photos over the limit.
    static bool exceedsLimit(DatabaseConnection& c, qint64 adding);

    // Appends photos after the record's last one, in one transaction; the first photo of a record
    // becomes its cover. Returns their ids.
    static std::vector<qint64> add(DatabaseConnection& c, const QString& familyTable, qint64 recordId,
                                   const std::vector<PreparedPhoto>& photos, const QString& userCode);
    static void setCover(DatabaseConnection& c, qint64 photoId);
    // Moves a photo by delta places within its record (clamped to the ends).
    static void move(DatabaseConnection& c, qint64 photoId, int delta);
    // Deletes one photo; the others close up and, when it was the cover, the first becomes it.
    static void remove(DatabaseConnection& c, qint64 photoId);
    // Deletes every photo of a record (inside the caller's transaction when there is one).
    static void removeAll(DatabaseConnection& c, const QString& familyTable, qint64 recordId);
    // The change watcher of a family's data set: a deleted record's photos go with it.
    static void watch(DatabaseConnection& c, const BatchChange& change);

    // Writes photos as JPEG files into folder, named "<name>-<position>.jpg"; returns the paths.
    // Throws DbError naming the file that could not be written.
    static QStringList saveToFolder(DatabaseConnection& c, const std::vector<qint64>& photoIds,
                                    const QString& folder, const QString& name);

    // "3 张，1.2 MB" (under 1 MB in KB: "2 张，86 KB")
    static QString describeSize(int count, qint64 bytes);

private:
    static void renumber(DatabaseConnection& c, const QString& familyTable, qint64 recordId);
};
