#include "PhotoSamples.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

QImage PhotoSamples::halves(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height, Qt::red);
    p.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

QByteArray PhotoSamples::encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

QByteArray PhotoSamples::phoneJpeg(const QImage& image, int orientation) {
    const QByteArray jpeg = encoded(image, "JPEG");
    // APP1 "Exif": a big-endian TIFF header and one IFD holding the Orientation tag (0x0112, SHORT).
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008"
                                          "0001"
                                          "011200030000000100");
    tiff.append(char(orientation)).append(QByteArray(2, '\0')); // value, padded to four bytes
    tiff.append(QByteArray(4, '\0'));                           // no next IFD
    QByteArray app1 = QByteArray("Exif", 4) + QByteArray(2, '\0') + tiff;
    const int length = int(app1.size()) + 2;
    QByteArray segment = QByteArray::fromHex("ffe1");
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(app1);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

void PhotoSamples::write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

QImage PhotoSamples::decoded(const QByteArray& jpeg) {
    return QImage::fromData(jpeg, "JPEG");
}
