#include "PhotoSamples.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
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

namespace {
// The JPEG with an APP1 "Exif" segment holding the TIFF data, right after its start marker.
QByteArray withExif(const QByteArray& jpeg, const QByteArray& tiff) {
    const QByteArray app1 = QByteArray("Exif", 4) + QByteArray(2, '\0') + tiff;
    const int length = int(app1.size()) + 2;
    QByteArray segment = QByteArray::fromHex("ffe1");
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(app1);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray bigEndian32(quint32 n) {
    return QByteArray(1, char(n >> 24)) + char(n >> 16 & 0xff) + char(n >> 8 & 0xff) + char(n & 0xff);
}
} // namespace

QByteArray PhotoSamples::phoneJpeg(const QImage& image, int orientation) {
    // A big-endian TIFF header and one IFD holding the Orientation tag (0x0112, SHORT).
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008"
                                          "0001"
                                          "011200030000000100");
    tiff.append(char(orientation)).append(QByteArray(2, '\0')); // value, padded to four bytes
    tiff.append(QByteArray(4, '\0'));                           // no next IFD
    return withExif(encoded(image, "JPEG"), tiff);
}

QByteArray PhotoSamples::cameraJpeg(const QImage& image) {
    const QByteArray thumbnail = encoded(image.scaled(160, 120), "JPEG");
    // IFD0 (at 8: Orientation 1) links to IFD1 (at 26), which says where the thumbnail stands (56)
    // and how long it is.
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008"
                                          "0001"
                                          "011200030000000100010000"
                                          "0000001a"
                                          "0002"
                                          "020100040000000100000038"
                                          "0202000400000001");
    tiff.append(bigEndian32(quint32(thumbnail.size())));
    tiff.append(QByteArray(4, '\0')); // no next IFD
    return withExif(encoded(image, "JPEG"), tiff + thumbnail);
}

QByteArray PhotoSamples::progressiveJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

void PhotoSamples::write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

QImage PhotoSamples::decoded(const QByteArray& jpeg) {
    return QImage::fromData(jpeg, "JPEG");
}
