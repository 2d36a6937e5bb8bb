/*
 * Converts a ReportItem to and from the JSON object stored in a template file, and builds the
 * QFont its text is drawn with. Lookup tables pair each kind and each alignment flag with the word
 * written in the file. toJson writes only the properties that belong to the item's kind. fromJson
 * reads them back through Reader, which fills in defaults for absent keys and throws ReportError,
 * prefixed with the caller's location text, when a value has the wrong JSON type or is out of
 * range.
 */
#include "ReportItem.h"

#include "ReportError.h"

#include <QJsonArray>

#include <array>
#include <utility>

namespace {
// The words are what the file's "type" property holds, so renaming one makes files that use the
// old word unreadable.
constexpr std::array<std::pair<ReportItem::Kind, const char*>, 5> kindNames{{
    {ReportItem::Kind::Label, "label"},
    {ReportItem::Kind::Field, "field"},
    {ReportItem::Kind::Line, "line"},
    {ReportItem::Kind::Box, "box"},
    {ReportItem::Kind::Picture, "picture"},
}};

// Horizontal and vertical flags get separate tables so one Qt::Alignment can be split into the
// file's "align" and "valign" words.
constexpr std::array<std::pair<Qt::AlignmentFlag, const char*>, 3> horizontalNames{{
    {Qt::AlignLeft, "left"},
    {Qt::AlignHCenter, "center"},
    {Qt::AlignRight, "right"},
}};
constexpr std::array<std::pair<Qt::AlignmentFlag, const char*>, 3> verticalNames{{
    {Qt::AlignTop, "top"},
    {Qt::AlignVCenter, "middle"},
    {Qt::AlignBottom, "bottom"},
}};

// Reads one property, refusing a value of the wrong kind instead of guessing.
class Reader {
public:
    // where is put in front of every error message, such as the item's position in the list or
    // that text followed by the font suffix.
    Reader(const QJsonObject& o, const QString& where) : m_o(o), m_where(where) {}

    // An absent key gives fallback unless required is set. A required key that is absent is
    // undefined, fails isDouble and is reported, so fallback is then never returned.
    double number(const char* key, double fallback, bool required = false) const {
        const QJsonValue v = m_o.value(QLatin1String(key));
        if (v.isUndefined() && !required)
            return fallback;
        if (!v.isDouble())
            fail(key, QStringLiteral("应为数字"));
        return v.toDouble();
    }
    QString text(const char* key) const {
        const QJsonValue v = m_o.value(QLatin1String(key));
        if (v.isUndefined())
            return {};
        if (!v.isString())
            fail(key, QStringLiteral("应为文字"));
        return v.toString();
    }
    bool flag(const char* key) const {
        const QJsonValue v = m_o.value(QLatin1String(key));
        if (v.isUndefined())
            return false;
        if (!v.isBool())
            fail(key, QStringLiteral("应为 true 或 false"));
        return v.toBool();
    }
    QJsonObject object(const char* key) const {
        const QJsonValue v = m_o.value(QLatin1String(key));
        if (v.isUndefined())
            return {};
        if (!v.isObject())
            fail(key, QStringLiteral("应为对象"));
        return v.toObject();
    }
    // Marked noreturn so callers can use it as the last statement of a function that returns a
    // value.
    [[noreturn]] void fail(const char* key, const QString& what) const {
        throw ReportError(QStringLiteral("%1的属性“%2”%3").arg(m_where, QLatin1String(key), what));
    }

private:
    QJsonObject m_o;
    QString m_where;
};

// Matching is exact and case-sensitive, so "Left" is refused. An unknown word throws instead of
// falling back to a default.
template <size_t N>
Qt::AlignmentFlag alignmentFromName(const std::array<std::pair<Qt::AlignmentFlag, const char*>, N>& names,
                                    const QString& name, const Reader& reader, const char* key) {
    for (const auto& [flag, n] : names)
        if (name == QLatin1String(n))
            return flag;
    reader.fail(key, QStringLiteral("的值“%1”无法识别").arg(name));
}

// Returns the word for the first flag in the table that is set in alignment. If none is set, the
// first word is used, so "left" or "top".
template <size_t N>
QString alignmentName(const std::array<std::pair<Qt::AlignmentFlag, const char*>, N>& names,
                      Qt::Alignment alignment) {
    for (const auto& [flag, n] : names)
        if (alignment & flag)
            return QLatin1String(n);
    return QLatin1String(names[0].second);
}

// Rounds to hundredths of a millimetre for the file, for example 12.3456 gives 1234.56, qRound
// gives 1235, and the result is 12.35.
double rounded(double mm) {
    return qRound(mm * 100.0) / 100.0;
}
} // namespace

QFont ReportItem::font() const {
    QFont f;
    if (!fontFamilies.isEmpty())
        f.setFamilies(fontFamilies);
    // A size of zero or below falls back to 10.5 points. fromJson refuses such sizes, but items
    // built in code can still hold them.
    f.setPointSizeF(fontSize > 0 ? fontSize : 10.5);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

QString ReportItem::kindName() const {
    for (const auto& [k, n] : kindNames)
        if (k == kind)
            return QLatin1String(n);
    // Every Kind is in kindNames, so the empty result only appears for a value outside the enum.
    return {};
}

// On no match *kind is left unchanged, so fromJson keeps its Label default until it throws.
bool ReportItem::kindFromName(const QString& name, Kind* kind) {
    for (const auto& [k, n] : kindNames)
        if (name == QLatin1String(n)) {
            *kind = k;
            return true;
        }
    return false;
}

// Font size, colours and file names are written as they are; only geometry, padding and pen width
// pass through rounded.
QJsonObject ReportItem::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("type"), kindName());
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("x"), rounded(rect.x()));
    o.insert(QStringLiteral("y"), rounded(rect.y()));
    o.insert(QStringLiteral("width"), rounded(rect.width()));
    o.insert(QStringLiteral("height"), rounded(rect.height()));
    if (isText()) {
        if (kind == Kind::Label)
            o.insert(QStringLiteral("text"), text);
        else {
            o.insert(QStringLiteral("column"), column);
            o.insert(QStringLiteral("format"), format);
        }
        QJsonObject f;
        f.insert(QStringLiteral("families"), QJsonArray::fromStringList(fontFamilies));
        f.insert(QStringLiteral("size"), fontSize);
        f.insert(QStringLiteral("bold"), bold);
        f.insert(QStringLiteral("italic"), italic);
        f.insert(QStringLiteral("underline"), underline);
        o.insert(QStringLiteral("font"), f);
        o.insert(QStringLiteral("align"), alignmentName(horizontalNames, alignment));
        o.insert(QStringLiteral("valign"), alignmentName(verticalNames, alignment));
        o.insert(QStringLiteral("wrap"), wordWrap);
        o.insert(QStringLiteral("padding"), rounded(padding));
    } else {
        o.insert(QStringLiteral("pen"), rounded(penWidth));
        if (kind == Kind::Box)
            o.insert(QStringLiteral("fill"), fill);
        if (kind == Kind::Picture)
            o.insert(QStringLiteral("file"), file);
        // A photo of 0 means the picture shows file, so the key is left out and a reader takes the
        // default 0.
        if (kind == Kind::Picture && photo > 0)
            o.insert(QStringLiteral("photo"), photo);
    }
    return o;
}

ReportItem ReportItem::fromJson(const QJsonObject& o, const QString& where) {
    const Reader r(o, where);
    ReportItem item;
    // The type is read first because it decides which other properties are read and checked.
    if (!kindFromName(r.text("type"), &item.kind))
        r.fail("type", QStringLiteral("的值“%1”无法识别").arg(r.text("type")));
    item.name = r.text("name");
    // All four geometry values must be present and numeric; zero is allowed, as a horizontal rule
    // has height 0.
    item.rect = QRectF(r.number("x", 0, true), r.number("y", 0, true), r.number("width", 0, true),
                       r.number("height", 0, true));
    if (item.rect.width() < 0 || item.rect.height() < 0)
        r.fail("width", QStringLiteral("与“height”不能为负数"));
    if (item.isText()) {
        if (item.kind == Kind::Label) {
            item.text = r.text("text");
        } else {
            item.column = r.text("column");
            item.format = r.text("format");
            // A field with no column is refused, since it would have nothing to show.
            if (item.column.isEmpty())
                r.fail("column", QStringLiteral("不能为空"));
        }
        // An absent "font" gives an empty object, so every font property takes its default.
        const QJsonObject f = r.object("font");
        const Reader fr(f, where + QStringLiteral("的字体"));
        const QJsonValue families = f.value(QStringLiteral("families"));
        // Each entry of "families" must be a string; one wrong entry refuses the whole item rather
        // than being skipped.
        if (!families.isUndefined()) {
            if (!families.isArray())
                fr.fail("families", QStringLiteral("应为字体名称的列表"));
            for (const QJsonValue& v : families.toArray()) {
                if (!v.isString())
                    fr.fail("families", QStringLiteral("应为字体名称的列表"));
                item.fontFamilies.append(v.toString());
            }
        }
        // The accepted range is above 0 and up to 500 points; the default 10.5 lies inside it.
        item.fontSize = fr.number("size", 10.5);
        if (item.fontSize <= 0 || item.fontSize > 500)
            fr.fail("size", QStringLiteral("超出范围"));
        item.bold = fr.flag("bold");
        item.italic = fr.flag("italic");
        item.underline = fr.flag("underline");
        // An absent or empty align or valign means left and middle, the same as the struct's
        // default alignment.
        const QString h = r.text("align");
        const QString v = r.text("valign");
        item.alignment =
            alignmentFromName(horizontalNames, h.isEmpty() ? QStringLiteral("left") : h, r, "align") |
            alignmentFromName(verticalNames, v.isEmpty() ? QStringLiteral("middle") : v, r, "valign");
        item.wordWrap = r.flag("wrap");
        item.padding = r.number("padding", 0);
    } else {
        // An absent pen width gives 0.3 mm. A width of 0 is allowed and means no outline.
        item.penWidth = r.number("pen", 0.3);
        if (item.penWidth < 0)
            r.fail("pen", QStringLiteral("不能为负数"));
        if (item.kind == Kind::Box)
            item.fill = r.text("fill");
        if (item.kind == Kind::Picture) {
            item.file = r.text("file");
            const double photo = r.number("photo", 0);
            // The check rejects fractions, so 2.5 fails because it differs from int(2.5), which is
            // 2, while 2.0 passes.
            if (photo < 0 || photo > 99 || photo != int(photo))
                r.fail("photo", QStringLiteral("应为 0 到 99 的整数"));
            item.photo = int(photo);
        }
    }
    return item;
}
