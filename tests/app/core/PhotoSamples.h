#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// Pictures as cameras, phones and other programs write them, made in the test itself.
class PhotoSamples {
public:
    // A width x height picture: its left half red, its right half blue.
    static QImage halves(int width, int height);
    // The picture as a file of the format ("JPEG", "PNG", "WEBP", "BMP").
    static QByteArray encoded(const QImage& image, const char* format);
    // A phone's JPEG: stored landscape, with an EXIF orientation tag (6: turn right to show it).
    static QByteArray phoneJpeg(const QImage& image, int orientation);
    // A camera's JPEG: its Exif block carries a small JPEG thumbnail, end marker and all.
    static QByteArray cameraJpeg(const QImage& image);
    // A progressive JPEG: the picture in several scans.
    static QByteArray progressiveJpeg(const QImage& image);
    // Writes bytes to path.
    static void write(const QString& path, const QByteArray& bytes);
    // Decodes a stored JPEG.
    static QImage decoded(const QByteArray& jpeg);
    // A colour is mostly red / mostly blue (JPEG blurs exact values).
    static bool reddish(QColor c) { return c.red() > 180 && c.blue() < 90 && c.green() < 90; }
    static bool bluish(QColor c) { return c.blue() > 180 && c.red() < 90 && c.green() < 90; }
};
