/*
 * Draws a report template's items with one record's values onto any QPainter, scaled by a
 * pixels-per-millimetre factor from an origin. formatValue turns a record value into text
 * according to an item's format string. textOf chooses between caption overrides, design
 * placeholders and formatted values. paintItem handles each kind in turn inside a painter save and
 * restore, so no item's pen, brush or font carries over to the next.
 */
#include "ReportRenderer.h"

#include "DateText.h"
#include "ReportTemplate.h"

#include <QDir>
#include <QImageReader>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>

namespace {
// Date and date-time values are used directly. Text is tried as ISO on its first ten characters,
// so "2024-05-01 10:30" still gives a date, and only then passed to DateText::parse.
QDate dateOf(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString().trimmed();
    QDate d = QDate::fromString(text.left(10), QLatin1String(DateText::Iso));
    return d.isValid() ? d : DateText::parse(text);
}

bool numberOf(const QVariant& value, double* number) {
    bool ok = false;
    *number = value.metaType().id() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                          : value.toDouble(&ok);
    return ok;
}

QString plain(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QLatin1String(DateText::Iso));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight is shown as a date alone, so a value that holds only a
        // day does not print "00:00".
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QLatin1String(DateText::Iso));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as "0.3" rather
        // than with its trailing digits.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}
} // namespace

// Caption keys are stored lowercased so that textOf can match label names without regard to case.
ReportRenderer::ReportRenderer(const ReportTemplate& layout, const QVariantMap& record,
                               const QHash<QString, QString>& captions, const QString& baseDir)
    : m_layout(layout), m_record(record), m_baseDir(baseDir) {
    for (auto it = captions.begin(); it != captions.end(); ++it)
        m_captions.insert(it.key().toLower(), it.value());
}

// An invalid or null value gives empty text whatever the format. Values a format cannot read, such
// as a non-date under "date", are shown by their plain toString.
QString ReportRenderer::formatValue(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull())
        return {};
    const QString kind = format.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    // Everything after the first colon is the argument, so "date:yyyy-MM-dd hh:mm" keeps its inner
    // colon in the pattern.
    const QString arg = format.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("date")) {
        const QDate d = dateOf(value);
        if (!d.isValid())
            return value.toString();
        return d.toString(arg.isEmpty() ? QLatin1String(DateText::Iso) : arg);
    }
    if (kind == QLatin1String("money") || kind == QLatin1String("number")) {
        double n = 0;
        if (!numberOf(value, &n))
            return value.toString();
        bool ok = false;
        // An argument that is present is clamped to 0 through 6 decimals, so "number:9" gives 6.
        // With no argument, "money" uses 2 decimals and "number" uses 0.
        const int decimals = qBound(0, arg.toInt(&ok), 6);
        const int places = ok ? decimals : (kind == QLatin1String("money") ? 2 : 0);
        if (kind == QLatin1String("number"))
            return QString::number(n, 'f', places);
        // Unlike "number", money is grouped in the Chinese locale, so 12345.6 becomes "12,345.60".
        return QLocale(QLocale::Chinese, QLocale::China).toString(n, 'f', places);
    }
    if (kind == QLatin1String("yesno")) {
        const QString t = value.toString().trimmed().toLower();
        // A text value counts as yes only when it is "1" or "true" after trimming and lowercasing;
        // anything else gives no.
        const bool yes = value.metaType().id() == QMetaType::Bool
                             ? value.toBool()
                             : (t == QLatin1String("1") || t == QLatin1String("true"));
        return yes ? QStringLiteral("是") : QStringLiteral("否");
    }
    return plain(value);
}

// A caption registered under a label's name takes the place of the text saved in the template. In
// design mode a field shows its column name in brackets instead of a value.
QString ReportRenderer::textOf(const ReportItem& item) const {
    if (item.kind == ReportItem::Kind::Label) {
        const auto it = m_captions.constFind(item.name.toLower());
        return it != m_captions.constEnd() ? *it : item.text;
    }
    if (m_design)
        return QLatin1Char('[') + item.column + QLatin1Char(']');
    return formatValue(m_record.value(item.column), item.format);
}

void ReportRenderer::paint(QPainter& painter, double pixelsPerMm, QPointF origin) const {
    for (const ReportItem& item : m_layout.items)
        paintItem(painter, item, pixelsPerMm, origin);
}

void ReportRenderer::paintItem(QPainter& painter, const ReportItem& item, double k, QPointF origin) const {
    const QRectF r(origin + item.rect.topLeft() * k, item.rect.size() * k);
    painter.save();
    QPen pen(Qt::black, item.penWidth * k, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    switch (item.kind) {
    case ReportItem::Kind::Label:
    case ReportItem::Kind::Field: {
        QFont font = item.font();
        // Point sizes are meant on paper; scale them to what this device shows per millimetre.
        const double deviceMm = painter.device()->logicalDpiY() / 25.4;
        font.setPointSizeF(font.pointSizeF() * k / deviceMm);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Padding narrows only the left and right sides, as the item's comment states; the top and
        // bottom are left as they are.
        const QRectF inner = r.adjusted(item.padding * k, 0, -item.padding * k, 0);
        const int flags = int(item.alignment) | (item.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
        painter.drawText(inner, flags, textOf(item));
        break;
    }
    case ReportItem::Kind::Line:
        if (item.penWidth > 0) {
            // Square caps extend each end by half the pen width, so lines that meet at a corner
            // close it without a notch.
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.drawLine(r.topLeft(), r.bottomRight());
        }
        break;
    case ReportItem::Kind::Box:
        painter.setPen(item.penWidth > 0 ? pen : QPen(Qt::NoPen));
        painter.setBrush(item.fill.isEmpty() ? QBrush(Qt::NoBrush) : QBrush(QColor(item.fill)));
        painter.drawRect(r);
        break;
    case ReportItem::Kind::Picture: {
        QImage image;
        if (item.photo > 0) {
            // A record photo takes priority over the picture file. Missing bytes give a null
            // image, which draws nothing outside design mode.
            image = QImage::fromData(m_record.value(ReportItem::photoKey(item.photo)).toByteArray());
        } else if (!item.file.isEmpty()) {
            QImageReader reader(QDir(m_baseDir).absoluteFilePath(item.file));
            image = reader.read();
        }
        if (!image.isNull()) {
            // The image is scaled to fit inside the rectangle with its aspect ratio kept, then
            // centred, so any leftover space is split equally on both sides.
            const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            QRectF target(QPointF(), size);
            target.moveCenter(r.center());
            painter.drawImage(target, image);
        } else if (m_design) {
            painter.setPen(QPen(Qt::gray, 0, Qt::DashLine));
            painter.drawRect(r);
            painter.drawText(r, Qt::AlignCenter,
                             item.photo == 1  ? QStringLiteral("封面照片")
                             : item.photo > 1 ? QStringLiteral("照片 %1").arg(item.photo)
                                              : QStringLiteral("图片"));
        }
        // The outline is drawn only around a real image. An empty picture outside design mode
        // leaves no trace on the page.
        if (item.penWidth > 0 && !image.isNull()) {
            painter.setPen(pen);
            painter.drawRect(r);
        }
        break;
    }
    }
    painter.restore();
}
