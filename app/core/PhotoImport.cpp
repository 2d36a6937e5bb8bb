#include "PhotoImport.h"

#include "PhotoStore.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace {
QString refusal(const QString& path, const QString& why) {
    return QStringLiteral("文件“%1”无法作为照片读取（%2），未添加。").arg(QFileInfo(path).fileName(), why);
}

QByteArray jpegOf(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

QSize fitted(const QSize& size, int longSide) {
    if (std::max(size.width(), size.height()) <= longSide)
        return size;
    return size.scaled(longSide, longSide, Qt::KeepAspectRatio);
}
} // namespace

QStringList PhotoImport::formats() {
    return {QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"), QStringLiteral("bmp")};
}

QString PhotoImport::fileFilter() {
    return QStringLiteral("图片 (*.jpg *.jpeg *.png *.webp *.bmp)");
}

PhotoImport::Result PhotoImport::prepare(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, refusal(path, file.errorString())};
    const QByteArray data = file.readAll();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QString format = QString::fromLatin1(reader.format()).toLower();
    if (!formats().contains(format == QStringLiteral("jpg") ? QStringLiteral("jpeg") : format))
        return {{}, refusal(path, QStringLiteral("不是 JPEG、PNG、WebP 或 BMP 图片"))};
    // A JPEG cut short still decodes, grey below the cut: one without its end marker is refused.
    if ((format == QStringLiteral("jpeg") || format == QStringLiteral("jpg")) &&
        !data.contains(QByteArrayView("\xFF\xD9", 2)))
        return {{}, refusal(path, QStringLiteral("图片数据不完整"))};
    // The decoder scales while it reads, far quicker than reading a camera's full size first.
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(fitted(size, PhotoStore::longSide));
    const QImage image = reader.read();
    if (image.isNull())
        return {{}, refusal(path, reader.errorString())};
    return prepare(image);
}

PhotoImport::Result PhotoImport::prepare(const QImage& source) {
    if (source.isNull())
        return {{}, QStringLiteral("没有可用的图片，未添加。")};
    QImage image = source;
    const QSize size = fitted(image.size(), PhotoStore::longSide);
    if (size != image.size())
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // JPEG has no transparency: see-through parts become white, as on paper.
    QImage rgb(image.size(), QImage::Format_RGB32);
    rgb.fill(Qt::white);
    {
        QPainter p(&rgb);
        p.drawImage(0, 0, image);
    }
    PhotoImport::Result r;
    r.photo.jpeg = jpegOf(rgb, 85);
    r.photo.thumbnail = jpegOf(rgb.scaled(fitted(rgb.size(), PhotoStore::thumbnailSide),
                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                               80);
    r.photo.width = rgb.width();
    r.photo.height = rgb.height();
    return r;
}

PhotoImport::Batch PhotoImport::prepareAll(const QStringList& paths, const Progress& progress) {
    Batch batch;
    for (int i = 0; i < paths.size(); ++i) {
        Result r = prepare(paths[i]);
        if (r.error.isEmpty())
            batch.photos.push_back(std::move(r.photo));
        else
            batch.refused << r.error;
        if (progress && !progress(i + 1, int(paths.size()))) {
            batch.photos.clear();
            batch.cancelled = true;
            break;
        }
    }
    return batch;
}
