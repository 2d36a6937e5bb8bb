#include "PictureCompleteness.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStart = 0xD8;
constexpr unsigned char kEnd = 0xD9;
constexpr unsigned char kScan = 0xDA;

// Markers that stand alone, without a length: TEM and the restart markers.
bool standalone(unsigned char m) {
    return m == 0x01 || (m >= 0xD0 && m <= 0xD7);
}

quint32 little(QByteArrayView d, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = v << 8 | quint8(d[at + k]);
    return v;
}
} // namespace

bool PictureCompleteness::jpeg(QByteArrayView data) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const qsizetype n = data.size();
    if (n < 4 || p[0] != kMarker || p[1] != kStart)
        return false;
    // The first byte at or after i that is a marker's 0xFF (n when there is none).
    const auto nextFF = [&](qsizetype i) {
        const void* at = i < n ? std::memchr(p + i, kMarker, size_t(n - i)) : nullptr;
        return at ? qsizetype(static_cast<const unsigned char*>(at) - p) : n;
    };
    bool scanned = false;
    qsizetype i = 2;
    for (;;) {
        // Bytes that are no marker are passed over, as decoders do; 0xFF fill bytes too.
        i = nextFF(i);
        while (i < n && p[i] == kMarker)
            ++i;
        if (i >= n)
            return false;
        const unsigned char m = p[i++];
        if (m == kEnd)
            return scanned;
        if (m == 0x00 || standalone(m))
            continue;
        if (i + 2 > n)
            return false;
        const qsizetype length = qsizetype(p[i]) << 8 | p[i + 1];
        if (length < 2 || i + length > n)
            return false;
        i += length;
        if (m != kScan)
            continue;
        // The scan's data runs to the first marker that is neither a stuffed 0xFF (0xFF00) nor a
        // restart; a file that ends inside it is cut.
        for (;;) {
            i = nextFF(i);
            if (i + 1 >= n)
                return false;
            const unsigned char next = p[i + 1];
            if (next == kMarker) {
                ++i;
                continue;
            }
            if (next != 0x00 && !standalone(next))
                break;
            i += 2;
        }
        scanned = true;
    }
}

bool PictureCompleteness::bmp(QByteArrayView d) {
    if (d.size() < 26 || d[0] != 'B' || d[1] != 'M')
        return false;
    const qint64 offset = little(d, 10, 4);
    const bool core = little(d, 14, 4) == 12; // the old OS/2 header: 16-bit sizes
    if (!core && d.size() < 38)
        return false;
    const qint64 width = core ? little(d, 18, 2) : qint32(little(d, 18, 4));
    const qint64 height = core ? little(d, 20, 2) : std::abs(qint64(qint32(little(d, 22, 4))));
    const qint64 bits = little(d, core ? 24 : 28, 2);
    const quint32 compression = core ? 0 : little(d, 30, 4);
    const qint64 room = d.size() - offset;
    if (width <= 0 || height <= 0 || room < 0)
        return false;
    // Uncompressed rows (plain, or with bit-field masks) are padded to four bytes; compressed
    // pixels say their size.
    if (compression == 0 || compression == 3 || compression == 6) {
        const qint64 row = (width * bits + 31) / 32 * 4;
        return row > 0 && height <= room / row;
    }
    return little(d, 34, 4) <= quint64(room);
}
