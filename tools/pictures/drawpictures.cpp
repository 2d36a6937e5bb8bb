// Draws the program's pictures into a folder (dist/image): the header strip, the tab pictures,
// the login banner, the list windows' tool-bar background and the function-page entries.
// One palette throughout: a deep slate blue, soft greys, a warm gold for the selected tab.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTextStream>

#include <cmath>
#include <functional>

namespace {

// Fills each tab picture before its rounded outline is drawn, so the four corner pixels the
// outline leaves uncovered show this colour instead of uninitialised memory.
const QColor PageBg(0xfa, 0xf9, 0xfb); // the column and page background
// Deep, Mid and Light are the header gradient's stops from left to right. The banner runs Deep to
// Light corner to corner. Mid also draws the header's house mark.
const QColor Deep(0x1d, 0x3f, 0x66);
const QColor Mid(0x2c, 0x5f, 0x8f);
const QColor Light(0x5b, 0x8d, 0xbd);

// QFont tries the listed families in order, so the second name is used where the first is not
// installed. A pixel size, not a point size, keeps text the same height on every screen.
QFont kai(int px, bool bold = false) {
    QFont f;
    f.setFamilies({QStringLiteral("AR PL UKai CN"), QStringLiteral("楷体")});
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Same as kai but for the Latin subtitle lines, with two common sans families as fallbacks.
QFont plain(int px, bool bold = false) {
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Round caps and joins soften the ends and corners of the open strokes in the pictograms and the
// house mark.
QPen round(const QColor& c, qreal w) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// BMP cannot hold the alpha that PNG keeps, so BMP targets are converted to 24-bit RGB first. On
// failure it prints the path and returns false rather than stopping, so main can go on writing the
// other files.
bool save(const QImage& img, const QString& path) {
    const bool bmp = path.endsWith(QStringLiteral(".bmp"));
    const QImage out = bmp ? img.convertToFormat(QImage::Format_RGB888) : img;
    if (!out.save(path, bmp ? "BMP" : "PNG")) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

// A row of buildings with lit windows, drawn from a fixed seed so every run gives the same town.
void skyline(QPainter& p, qreal x0, qreal x1, qreal base, qreal maxH, const QColor& body, const QColor& lit,
             quint32 seed) {
    // Each call seeds its own generator, so two rows with different seeds differ while every run
    // repeats them. Every bounded() call below, window lights included, advances the same
    // sequence.
    QRandomGenerator rng(seed);
    qreal x = x0;
    while (x < x1) {
        // bounded(34) gives 0..33, so widths run 26..59 px. The height fraction runs 0.35..0.99 of
        // maxH; with maxH 58 that is about 20.3..57.4 px.
        const qreal w = 26 + rng.bounded(34);
        const qreal h = maxH * (0.35 + rng.bounded(65) / 100.0);
        // The rectangle reaches one pixel below base. Buildings are laid left to right until x
        // passes x1, so the last one can run past x1, and past the image edge where the painter
        // clips it.
        QRectF b(x, base - h, w, h + 1);
        p.setPen(Qt::NoPen);
        p.setBrush(body);
        // One building in four gets a roof. It overhangs 2 px each side, rises 0.35 of the width
        // and is filled with the same body colour, drawn just before the body.
        if (rng.bounded(4) == 0) {
            // a pitched roof: the houses among the towers
            QPainterPath roof;
            roof.moveTo(b.left() - 2, b.top());
            roof.lineTo(b.center().x(), b.top() - w * 0.35);
            roof.lineTo(b.right() + 2, b.top());
            roof.closeSubpath();
            p.drawPath(roof);
        }
        p.drawRect(b);
        p.setBrush(lit);
        // Windows are 3.5 x 4 px on a 9 px vertical and 8 px horizontal pitch, stopping 8 px above
        // base and 6 px short of the right wall. Two in three are lit. Each window draws a random
        // number, so changing this grid also reshapes every later building in the row.
        for (qreal wy = b.top() + 6; wy < base - 8; wy += 9)
            for (qreal wx = b.left() + 5; wx < b.right() - 6; wx += 8)
                if (rng.bounded(3) != 0)
                    p.drawRect(QRectF(wx, wy, 3.5, 4));
        // Gaps between buildings run 2..7 px.
        x += w + 2 + rng.bounded(6);
    }
}

// Paint order matters: the gradient, then the sheen, the two skylines, the gold line over their
// feet, the mark, and the text last on top. main asks for 2560 x 89.
QImage header(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, Deep);
    g.setColorAt(0.45, Mid);
    g.setColorAt(1, Light);
    // The RGB32 image starts unfilled, so this full-rect gradient is what gives every pixel a
    // defined value.
    p.fillRect(img.rect(), g);
    // soft light from above
    QLinearGradient sheen(0, 0, 0, h);
    // White at alpha 38 fades to nothing by half height, which lightens only the upper part.
    sheen.setColorAt(0, QColor(255, 255, 255, 38));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), sheen);
    // two rows of buildings, the far one paler, from a third of the way across
    skyline(p, 520, w, h - 3, 58, QColor(255, 255, 255, 34), QColor(255, 255, 255, 30), 7);
    // The near row starts at 640 and is drawn after the pale row, so its darker bodies and warm
    // windows sit in front. With base at h - 3, the building feet touch the gold line drawn next.
    skyline(p, 640, w, h - 3, 44, QColor(14, 36, 62, 90), QColor(255, 226, 150, 110), 11);
    // a fine gold line along the bottom edge
    p.fillRect(QRect(0, h - 3, w, 3), QColor(0xc9, 0xa2, 0x4e));
    // the house mark
    const QRectF mark(28, 17, 54, 54);
    // The 54 px mark spans x 28..82. The roof is an open stroke with its apex 11 px below the
    // mark's top and its eaves at 27. The 22 px body starts at left + 16, so it centres on x 55,
    // the mark's centre. The gold door is centred there too.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(mark, 12, 12);
    QPainterPath house;
    house.moveTo(mark.left() + 10, mark.top() + 27);
    house.lineTo(mark.center().x(), mark.top() + 11);
    house.lineTo(mark.right() - 10, mark.top() + 27);
    p.setPen(round(Mid, 4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(house);
    p.setPen(Qt::NoPen);
    p.setBrush(Mid);
    p.drawRect(QRectF(mark.left() + 16, mark.top() + 27, 22, 16));
    p.setBrush(QColor(0xc9, 0xa2, 0x4e));
    p.drawRect(QRectF(mark.center().x() - 4, mark.top() + 33, 8, 10));
    // the program's name
    p.setPen(QColor(0, 0, 0, 70));
    p.setFont(kai(38, true));
    p.drawText(QRectF(101, 11, 500, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("房屋中介管理系统"));
    p.setPen(Qt::white);
    p.drawText(QRectF(99, 9, 500, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("房屋中介管理系统"));
    // The small Latin subtitle sits under the title, in slightly translucent white, on the same
    // left edge as the shadow copy.
    p.setFont(plain(12));
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(QRectF(101, 58, 500, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("V E L M O R   ·   HOUSING AGENCY SYSTEM"));
    return img;
}

// Uses the same layering as header at a smaller scale: a diagonal gradient, skyline rows from 150
// and 190, a 2 px gold line and a shadow offset by only 1 px. main asks for 300 x 62.
QImage banner(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, Deep);
    g.setColorAt(1, Light);
    p.fillRect(img.rect(), g);
    skyline(p, 150, w, h - 2, 40, QColor(255, 255, 255, 32), QColor(255, 255, 255, 28), 5);
    skyline(p, 190, w, h - 2, 30, QColor(14, 36, 62, 90), QColor(255, 226, 150, 110), 3);
    p.fillRect(QRect(0, h - 2, w, 2), QColor(0xc9, 0xa2, 0x4e));
    p.setFont(kai(24, true));
    p.setPen(QColor(0, 0, 0, 70));
    p.drawText(QRectF(17, 7, 280, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("房屋中介管理系统"));
    p.setPen(Qt::white);
    p.drawText(QRectF(16, 6, 280, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("房屋中介管理系统"));
    p.setFont(plain(10));
    p.setPen(QColor(255, 255, 255, 190));
    p.drawText(QRectF(17, 38, 280, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("用户登录  ·  USER LOGIN"));
    return img;
}

QImage tab(bool selected) {
    // Tabs have a fixed 135 x 23 size whatever the caller wants.
    const int w = 135, h = 23;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(PageBg);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset puts the 1 px outline on pixel centres, so it stays crisp under
    // antialiasing.
    const QRectF r(0.5, 0.5, w - 1, h - 1);
    QLinearGradient g(0, 0, 0, h);
    if (selected) {
        g.setColorAt(0, QColor(0xff, 0xfb, 0xf0));
        g.setColorAt(1, QColor(0xf6, 0xe2, 0xb4));
        p.setPen(QPen(QColor(0xc4, 0x9b, 0x4a), 1));
    } else {
        g.setColorAt(0, QColor(0xff, 0xff, 0xff));
        g.setColorAt(1, QColor(0xe4, 0xe9, 0xf0));
        p.setPen(QPen(QColor(0xb4, 0xc0, 0xcf), 1));
    }
    p.setBrush(g);
    p.drawRoundedRect(r, 4, 4);
    // the marker on the left: a gold bar when selected, a small slate dot otherwise
    p.setPen(Qt::NoPen);
    if (selected) {
        p.setBrush(QColor(0xb8, 0x86, 0x2b));
        // The bar is 4 px wide and runs from y 4 to y 19 (h - 4). The unselected dot sits at x 9,
        // y 11.5.
        p.drawRoundedRect(QRectF(3, 4, 4, h - 8), 1.5, 1.5);
    } else {
        p.setBrush(QColor(0x8a, 0x9b, 0xb0));
        p.drawEllipse(QPointF(9, h / 2.0), 2.2, 2.2);
    }
    return img;
}

// A three-stop vertical grey gradient with a 1 px white top row as a highlight. main asks for 256
// x 96.
QImage toolbarBackground(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0xfb, 0xfc, 0xfe));
    g.setColorAt(0.55, QColor(0xee, 0xf2, 0xf7));
    g.setColorAt(1, QColor(0xe2, 0xe8, 0xf0));
    p.fillRect(img.rect(), g);
    p.fillRect(QRect(0, 0, w, 1), Qt::white);
    return img;
}

// ---- entry pictures: a rounded tile with a white pictogram, on a 50 x 50 grid -------------

using Glyph = std::function<void(QPainter&)>;

// Every pictogram is drawn in this one colour. Where a glyph needs a cut between white parts, it
// strokes with its tile colour instead.
const QColor Ink = Qt::white;

// Draws within an s x s box at x, y. The roof is an open stroke from 0.45s up to the apex. The
// walls are an open U from 0.35s, inside the roof line. With filled set, the U is filled as if
// closed. Example: s = 23 at (7, 8) gives eaves at y 18.35, the apex at x 18.5, and walls at x
// 10.45..26.55 down to y 31.
void houseShape(QPainter& p, qreal x, qreal y, qreal s, bool filled = false) {
    QPainterPath h;
    h.moveTo(x, y + s * 0.45);
    h.lineTo(x + s / 2, y);
    h.lineTo(x + s, y + s * 0.45);
    p.setPen(round(Ink, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(h);
    QPainterPath body;
    body.moveTo(x + s * 0.15, y + s * 0.35);
    body.lineTo(x + s * 0.15, y + s);
    body.lineTo(x + s * 0.85, y + s);
    body.lineTo(x + s * 0.85, y + s * 0.35);
    p.setBrush(filled ? QBrush(Ink) : Qt::NoBrush);
    p.drawPath(body);
}

// The shaft starts 0.7r along both axes, about 0.99r from the centre, so it leaves the ring's edge
// at 45 degrees. The two teeth branch off it near its far end. With r = 4.2 at (31, 28), the shaft
// runs from (33.9, 30.9) to (41.1, 38.1).
void keyShape(QPainter& p, qreal cx, qreal cy, qreal r) {
    p.setPen(round(Ink, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(cx, cy), r, r);
    p.drawLine(QPointF(cx + r * 0.7, cy + r * 0.7), QPointF(cx + r * 2.4, cy + r * 2.4));
    p.drawLine(QPointF(cx + r * 1.75, cy + r * 1.75), QPointF(cx + r * 2.35, cy + r * 1.15));
    p.drawLine(QPointF(cx + r * 2.2, cy + r * 2.2), QPointF(cx + r * 2.8, cy + r * 1.6));
}

// The handle starts about 1.02r out along the diagonal, just outside the ring, and ends at 1.6r on
// each axis.
void lens(QPainter& p, qreal cx, qreal cy, qreal r) {
    p.setPen(round(Ink, 3.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(cx, cy), r, r);
    p.drawLine(QPointF(cx + r * 0.72, cy + r * 0.72), QPointF(cx + r * 1.6, cy + r * 1.6));
}

// The head is a disc of radius 0.2s ending at 0.42s. The shoulders are two mirrored cubics that
// meet at the neck at 0.48s and span 0.84s at the bottom. The path is closed and filled.
void personShape(QPainter& p, qreal cx, qreal top, qreal s) {
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(cx, top + s * 0.22), s * 0.2, s * 0.2);
    QPainterPath b;
    b.moveTo(cx - s * 0.42, top + s);
    b.cubicTo(cx - s * 0.42, top + s * 0.6, cx - s * 0.2, top + s * 0.48, cx, top + s * 0.48);
    b.cubicTo(cx + s * 0.2, top + s * 0.48, cx + s * 0.42, top + s * 0.6, cx + s * 0.42, top + s);
    b.closeSubpath();
    p.drawPath(b);
}

// Bars stand on base, each w wide with a fixed 3 px gap, heights taken left to right. With x 28
// and w 4, bars start at 28, 35 and 42, so the last ends at 46 inside the 50 px tile.
void bars(QPainter& p, qreal x, qreal base, const QList<qreal>& heights, qreal w) {
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    for (int i = 0; i < heights.size(); ++i)
        p.drawRoundedRect(QRectF(x + i * (w + 3), base - heights[i], w, heights[i]), 1, 1);
}

// file is the PNG base name. colour is the tile's base colour. glyph paints in tile coordinates
// 0..50, because entryPicture translates the painter to the tile's corner first.
struct Entry {
    const char* file;
    QColor colour;
    Glyph glyph;
};

// The list order sets only the order of writing. Related pages share a tile colour.
QList<Entry> entries() {
    const QColor teal(0x2b, 0x86, 0x86), blue(0x3a, 0x6f, 0xa8), amber(0xc8, 0x8a, 0x2a),
        indigo(0x5a, 0x62, 0xa6), green(0x3f, 0x8a, 0x60), slate(0x56, 0x6a, 0x80), brown(0x93, 0x6c, 0x45),
        violet(0x75, 0x5c, 0x9c), sky(0x2f, 0x86, 0xb0);
    return {
        {"lease", teal,
         [](QPainter& p) {
             houseShape(p, 7, 8, 23);
             keyShape(p, 31, 28, 4.2);
         }},
        {"alarm", amber,
         [](QPainter& p) {
             // A bell: a closed outline of three cubics, then a filled clapper below it and a
             // small stem on top.
             QPainterPath b;
             b.moveTo(12, 34);
             b.cubicTo(15, 30, 14, 21, 16, 17);
             b.cubicTo(19, 9, 31, 9, 34, 17);
             b.cubicTo(36, 21, 35, 30, 38, 34);
             b.closeSubpath();
             p.setPen(round(Ink, 3));
             p.setBrush(Qt::NoBrush);
             p.drawPath(b);
             p.setPen(Qt::NoPen);
             p.setBrush(Ink);
             p.drawEllipse(QPointF(25, 38), 3.5, 3.5);
             p.drawRect(QRectF(23.5, 7, 3, 4));
         }},
        {"rentdemand", teal,
         [](QPainter& p) {
             personShape(p, 17, 12, 24);
             keyShape(p, 32, 17, 4.2);
         }},
        {"sale", blue,
         [](QPainter& p) {
             houseShape(p, 8, 9, 24);
             // The price tag's fill matches the blue tile, so it hides the house lines it overlaps
             // near x 28..32. The white dot is its hole.
             QPainterPath t;
             t.moveTo(28, 30);
             t.lineTo(35, 23);
             t.lineTo(42, 23);
             t.lineTo(42, 30);
             t.lineTo(35, 37);
             t.closeSubpath();
             p.setPen(round(Ink, 2.6));
             p.setBrush(QColor(0x3a, 0x6f, 0xa8));
             p.drawPath(t);
             p.setBrush(Ink);
             p.drawEllipse(QPointF(38.5, 26.5), 1.2, 1.2);
         }},
        {"purchase", blue,
         [](QPainter& p) {
             houseShape(p, 8, 9, 22);
             lens(p, 32, 29, 6.5);
         }},
        {"personalstat", indigo,
         [](QPainter& p) {
             personShape(p, 16, 10, 22);
             bars(p, 28, 38, {10, 17, 24}, 4);
             // A baseline is laid over the bottoms of the bars.
             p.fillRect(QRectF(9, 38, 33, 2.5), Ink);
         }},
        {"allstat", indigo,
         [](QPainter& p) {
             bars(p, 11, 38, {9, 15, 12, 22, 27}, 4.2);
             p.fillRect(QRectF(9, 38, 33, 2.5), Ink);
             p.setPen(round(Ink, 2.2));
             // A trend line rising over the bars.
             p.drawPolyline(QPolygonF({QPointF(10, 24), QPointF(18, 18), QPointF(26, 21), QPointF(38, 9)}));
         }},
        {"dict", green,
         [](QPainter& p) {
             p.setPen(round(Ink, 2.8));
             p.setBrush(Qt::NoBrush);
             QPainterPath l, r;
             l.moveTo(25, 15);
             l.cubicTo(20, 11, 14, 11, 9, 13);
             l.lineTo(9, 36);
             l.cubicTo(14, 34, 20, 34, 25, 38);
             r.moveTo(25, 15);
             r.cubicTo(30, 11, 36, 11, 41, 13);
             r.lineTo(41, 36);
             r.cubicTo(36, 34, 30, 34, 25, 38);
             p.drawPath(l);
             p.drawPath(r);
             // The spine joins the two covers. Below, three short text lines sit on each page, 5
             // px apart.
             p.drawLine(QPointF(25, 15), QPointF(25, 37));
             p.setPen(round(Ink, 1.8));
             for (int i = 0; i < 3; ++i) {
                 p.drawLine(QPointF(13, 19 + i * 5), QPointF(21, 19 + i * 5));
                 p.drawLine(QPointF(29, 19 + i * 5), QPointF(37, 19 + i * 5));
             }
         }},
        {"backup", slate,
         [](QPainter& p) {
             p.setPen(round(Ink, 2.8));
             p.setBrush(Qt::NoBrush);
             // Drawn arcs take angles in sixteenths of a degree. Starting at 180 degrees, a 180
             // span traces a lower half, and a 90 span only the lower-left quarter. This leaves
             // the right side and bottom open where the arrow comes down.
             p.drawEllipse(QRectF(9, 8, 22, 8));
             p.drawLine(QPointF(9, 12), QPointF(9, 34));
             p.drawLine(QPointF(31, 12), QPointF(31, 24));
             p.drawArc(QRectF(9, 19, 22, 8), 180 * 16, 180 * 16);
             p.drawArc(QRectF(9, 30, 22, 8), 180 * 16, 90 * 16);
             // the arrow into the safe copy
             p.drawLine(QPointF(36, 22), QPointF(36, 39));
             p.drawLine(QPointF(30.5, 33.5), QPointF(36, 39));
             p.drawLine(QPointF(41.5, 33.5), QPointF(36, 39));
         }},
        {"calc", slate,
         [](QPainter& p) {
             p.setPen(round(Ink, 2.8));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(13, 7, 24, 36), 3, 3);
             p.setBrush(Ink);
             // The screen is filled while the pen is still set, so it gets the same rounded
             // outline. Then comes a 3 x 3 keypad of 4 px keys on a 6 px pitch.
             p.drawRect(QRectF(17, 11, 16, 7));
             p.setPen(Qt::NoPen);
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 3; ++c)
                     p.drawRoundedRect(QRectF(17 + c * 6, 22 + r * 6, 4, 4), 1, 1);
         }},
        {"company", brown,
         [](QPainter& p) {
             p.setPen(round(Ink, 2.8));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(12, 9, 16, 31));
             p.drawRect(QRectF(28, 19, 10, 21));
             p.setPen(Qt::NoPen);
             p.setBrush(Ink);
             // Four rows of two windows in the tall block, two in the short one, and a ground
             // line.
             for (int r = 0; r < 4; ++r)
                 for (int c = 0; c < 2; ++c)
                     p.drawRect(QRectF(16 + c * 6, 13 + r * 6, 3, 3));
             p.drawRect(QRectF(31.5, 24, 3, 3));
             p.drawRect(QRectF(31.5, 30, 3, 3));
             p.drawRect(QRectF(8, 39, 34, 2.5));
         }},
        {"about", sky,
         [](QPainter& p) {
             p.setPen(round(Ink, 3));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(25, 25), 15, 15);
             p.setPen(Qt::NoPen);
             p.setBrush(Ink);
             p.drawEllipse(QPointF(25, 17), 2.4, 2.4);
             p.drawRoundedRect(QRectF(23, 22, 4, 12), 1.5, 1.5);
         }},
        {"users", violet,
         [](QPainter& p) {
             personShape(p, 31, 12, 22);
             // The front figure is outlined in the tile's own violet, which cuts it off from the
             // figure behind it.
             p.setPen(QPen(QColor(0x75, 0x5c, 0x9c), 2));
             p.setBrush(Ink);
             p.drawEllipse(QPointF(19, 17.5), 5.5, 5.5);
             QPainterPath b;
             b.moveTo(8, 39);
             b.cubicTo(8, 29, 13, 26, 19, 26);
             b.cubicTo(25, 26, 30, 29, 30, 39);
             b.closeSubpath();
             p.drawPath(b);
         }},
        {"auditlog", brown,
         [](QPainter& p) {
             // a log sheet with its lines and a clock: who changed what, and when
             p.setPen(round(Ink, 2.8));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(10, 8, 24, 33), 3, 3);
             p.setPen(round(Ink, 2));
             for (int i = 0; i < 4; ++i)
                 p.drawLine(QPointF(15, 15 + i * 6), QPointF(i < 2 ? 29 : 22, 15 + i * 6));
             p.setPen(QPen(QColor(0x8a, 0x5a, 0x3c), 2.2));
             p.setBrush(Ink);
             // The clock face is filled white with a darker brown rim and hands, so it stands out
             // where it overlaps the sheet.
             p.drawEllipse(QPointF(34, 34), 9, 9);
             p.setPen(round(QColor(0x8a, 0x5a, 0x3c), 2));
             p.drawLine(QPointF(34, 34), QPointF(34, 28.5));
             p.drawLine(QPointF(34, 34), QPointF(38, 36));
         }},
        {"update", sky,
         [](QPainter& p) {
             p.setPen(round(Ink, 2.8));
             p.setBrush(Qt::NoBrush);
             QPainterPath c;
             // An open cloud outline with an upward arrow rising into it.
             c.moveTo(15, 33);
             c.cubicTo(7, 33, 7, 22, 14, 21);
             c.cubicTo(15, 13, 26, 10, 30, 17);
             c.cubicTo(37, 15, 42, 21, 40, 26);
             c.cubicTo(44, 28, 42, 33, 37, 33);
             p.drawPath(c);
             p.drawLine(QPointF(25, 41), QPointF(25, 24));
             p.drawLine(QPointF(19.5, 29.5), QPointF(25, 24));
             p.drawLine(QPointF(30.5, 29.5), QPointF(25, 24));
         }},
    };
}

QImage entryPicture(const Entry& e, bool pressed) {
    const int w = 67, h = 62;
    // 67 x 62 with premultiplied alpha, cleared to transparent, so the margins around the tile
    // stay see-through in the PNG.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal shift = pressed ? 1.0 : 0.0;
    // The half-pixel origin keeps the 1 px border crisp. Pressed tiles move 1 px right and down.
    const QRectF tile(8.5 + shift, 4.5 + shift, 50, 50);
    // a soft shadow below the tile; the pressed tile sits lower and casts less
    for (int i = 3; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 40, 70, pressed ? 10 : 16));
        p.drawRoundedRect(tile.translated(0, pressed ? 1 : 2).adjusted(-i, -i + 1, i, i), 11 + i, 11 + i);
    }
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    // darker(118) divides brightness by 1.18 and lighter(122) multiplies it by 1.22, so pressed
    // tiles are darker and flatter.
    const QColor base = pressed ? e.colour.darker(118) : e.colour;
    g.setColorAt(0, base.lighter(pressed ? 108 : 122));
    g.setColorAt(1, base);
    p.setBrush(g);
    p.setPen(QPen(base.darker(125), 1));
    p.drawRoundedRect(tile, 11, 11);
    // a gentle gloss on the upper half, less when pressed
    QLinearGradient gloss(tile.topLeft(), QPointF(tile.left(), tile.center().y()));
    gloss.setColorAt(0, QColor(255, 255, 255, pressed ? 25 : 55));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    // The gloss is inset 1 px and covers the top 25 px, half of the 50 px tile.
    p.drawRoundedRect(tile.adjusted(1, 1, -1, -tile.height() / 2), 10, 10);
    if (pressed) {
        // the gold ring of the chosen entry
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xe9, 0xc2, 0x6a), 2));
        p.drawRoundedRect(tile.adjusted(1.5, 1.5, -1.5, -1.5), 9.5, 9.5);
    }
    // Because the translation includes the pressed shift, the pictogram moves with the tile.
    p.translate(tile.topLeft());
    e.glyph(p);
    return img;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // An optional first argument replaces the dist/image output folder.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("dist/image");
    // mkpath creates the entry subfolder and any missing parents; an existing folder is fine.
    QDir().mkpath(out + QStringLiteral("/entry"));
    // Each save is folded in with &=, so every file is tried even after a failure, and the exit
    // code is 1 if any write failed.
    bool ok = true;
    ok &= save(header(2560, 89), out + QStringLiteral("/main.bmp"));
    ok &= save(tab(false), out + QStringLiteral("/but1.bmp"));
    ok &= save(tab(true), out + QStringLiteral("/but2.bmp"));
    ok &= save(banner(300, 62), out + QStringLiteral("/star.bmp"));
    ok &= save(toolbarBackground(256, 96), out + QStringLiteral("/背景.bmp"));
    // Each entry gives two PNGs: name.png at rest and name_down.png pressed.
    for (const Entry& e : entries()) {
        const QString name = QString::fromLatin1(e.file);
        ok &= save(entryPicture(e, false), out + QStringLiteral("/entry/") + name + QStringLiteral(".png"));
        ok &=
            save(entryPicture(e, true), out + QStringLiteral("/entry/") + name + QStringLiteral("_down.png"));
    }
    return ok ? 0 : 1;
}
