#pragma once

#include <QByteArray>

// A photo made ready to be stored: the JPEG of at most PhotoStore::longSide pixels on its long side
// (orientation applied), its thumbnail, and the JPEG's size in pixels.
struct PreparedPhoto {
    QByteArray jpeg;
    QByteArray thumbnail;
    int width = 0;
    int height = 0;
};
