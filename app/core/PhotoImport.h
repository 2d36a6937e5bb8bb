#pragma once

#include "PreparedPhoto.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QImage;

// Makes pictures ready for the photo table: read through Qt's image readers (JPEG, PNG, WebP,
// BMP) with the orientation of their EXIF data applied, scaled to at most PhotoStore::longSide on
// the long side, written as JPEG, with a thumbnail. A file that cannot be read whole is refused with
// a message that names it, and nothing of it is kept.
class PhotoImport {
public:
    // The image kinds taken, as Qt names their formats.
    static QStringList formats();
    // The name filter of the file dialog.
    static QString fileFilter();

    // Empty error on success.
    struct Result {
        PreparedPhoto photo;
        QString error;
    };
    static Result prepare(const QString& path);
    static Result prepare(const QImage& image);

    struct Batch {
        std::vector<PreparedPhoto> photos;
        QStringList refused; // one message per refused file
        bool cancelled = false;
    };
    // done(files done, files) after each file; false from it stops (cancelled, nothing kept).
    using Progress = std::function<bool(int done, int total)>;
    static Batch prepareAll(const QStringList& paths, const Progress& progress = {});
};
