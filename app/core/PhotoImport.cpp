#include "PhotoImport.h"

#include "PhotoStore.h"
#include "PictureCompleteness.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <atomic>
#include <mutex>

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

// Qt's JPEG reader decodes a picture whose image data ends early without an error, grey below the
// cut; the decoder's warning that data is missing reaches only the message log, under the
// reader's category. While a picture is read, the log is listened to on the reading thread.
class MissingDataWatch {
public:
    MissingDataWatch() {
        const std::lock_guard lock(s_mutex);
        if (s_watches++ == 0)
            s_previous = qInstallMessageHandler(&MissingDataWatch::handle);
        t_watch = this;
    }
    ~MissingDataWatch() {
        t_watch = nullptr;
        const std::lock_guard lock(s_mutex);
        if (--s_watches == 0)
            qInstallMessageHandler(s_previous.load());
    }
    MissingDataWatch(const MissingDataWatch&) = delete;
    MissingDataWatch& operator=(const MissingDataWatch&) = delete;

    bool dataMissing() const { return m_missing; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        // libjpeg's "Premature end of JPEG file" and "... premature end of data segment".
        if (t_watch && qstrcmp(context.category, "qt.gui.imageio.jpeg") == 0 &&
            text.contains(QLatin1String("premature end"), Qt::CaseInsensitive))
            t_watch->m_missing = true;
        // Qt hands back its default handler when none was installed: there always is one.
        if (const QtMessageHandler previous = s_previous.load())
            previous(type, context, text);
    }

    bool m_missing = false;
    static inline std::mutex s_mutex;
    static inline int s_watches = 0;
    static inline std::atomic<QtMessageHandler> s_previous = nullptr;
    static inline thread_local MissingDataWatch* t_watch = nullptr;
};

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
    // A JPEG or BMP cut short still decodes, grey or black below the cut: the file's own
    // structure says whether it is whole (a JPEG thumbnail's end marker early in the file does not).
    const QString cut = QStringLiteral("图片数据不完整");
    if (((format == QStringLiteral("jpeg") || format == QStringLiteral("jpg")) &&
         !PictureCompleteness::jpeg(data)) ||
        (format == QStringLiteral("bmp") && !PictureCompleteness::bmp(data)))
        return {{}, refusal(path, cut)};
    // The decoder scales while it reads, far quicker than reading a camera's full size first.
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(fitted(size, PhotoStore::longSide));
    QImage image;
    bool missing = false;
    {
        const MissingDataWatch watch;
        image = reader.read();
        missing = watch.dataMissing();
    }
    if (image.isNull())
        return {{}, refusal(path, reader.errorString())};
    if (missing)
        return {{}, refusal(path, cut)};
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
