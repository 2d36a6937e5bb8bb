#pragma once

#include <QByteArrayView>

// Whether a picture file holds all its image data, read from the file's own structure: decoders
// fill what is missing (grey, black) without a word, so a file cut short must be known before.
class PictureCompleteness {
public:
    // The segments walked as a decoder walks them: each marker segment skipped by its own length
    // (an Exif block with the thumbnail inside it included), each scan's entropy-coded data read
    // to the marker that ends it; whole when the end marker follows the last scan (a progressive
    // JPEG has several), wherever other end markers stand.
    static bool jpeg(QByteArrayView data);
    // The pixel rows the header announces all lie within the file.
    static bool bmp(QByteArrayView data);
};
