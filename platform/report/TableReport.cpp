/*
 * Prints a table as paginated A4 pages: a title, an optional subtitle, the print date, a bordered
 * grid and page numbers. The constructor copies every caption and cell text from an ExportTable,
 * so later changes to the table are not seen. setUpPrinter picks the orientation, and print draws
 * with sizes taken from the printer's resolution. Column widths come from columnShares, which
 * estimates each column's text length.
 */
#include "TableReport.h"

#include "ExportTable.h"
#include "ProgramLook.h"
#include "ReportError.h"

#include <QDate>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

TableReport::TableReport(const ExportTable& table, const QString& title, const QString& subtitle)
    : m_title(title), m_subtitle(subtitle) {
    for (int c = 0; c < table.columnCount(); ++c) {
        m_captions << table.caption(c);
        // Number and money columns are flagged here so their cells are right-aligned when drawn.
        m_rightAligned << (table.kind(c) == ExportTable::Kind::Number ||
                           table.kind(c) == ExportTable::Kind::Money);
    }
    const int rows = table.rowCount();
    m_rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c)
            cells << table.text(r, c);
        m_rows << cells;
    }
}

// Each column's share of the width, from its longest text (captions count; a sample of rows
// is enough to judge).
QList<double> TableReport::columnShares() const {
    QList<double> widths;
    // A caption counts two units per character, with at least 4 units per column.
    for (const QString& c : m_captions)
        widths << std::max<double>(4, c.size() * 2);
    const int sample = std::min<int>(int(m_rows.size()), 500);
    for (int r = 0; r < sample; ++r)
        for (int c = 0; c < int(widths.size()) && c < int(m_rows[r].size()); ++c) {
            double w = 0;
            for (QChar ch : m_rows[r][c])
                w += ch.unicode() > 0x2e80 ? 2 : 1;
            // A cell counts at most 40 units plus 1 for spacing, so one very long cell cannot take
            // up the whole width.
            widths[c] = std::max(widths[c], std::min(w, 40.0) + 1);
        }
    double total = 0;
    for (double w : widths)
        total += w;
    // For example, column widths of 4 and 8 units give shares of 1/3 and 2/3. With no columns the
    // list stays empty.
    for (double& w : widths)
        w /= total;
    return widths;
}

void TableReport::setUpPrinter(QPrinter& printer) const {
    double total = 0;
    for (const QString& c : m_captions)
        total += std::max<double>(4, c.size() * 2);
    // Only captions are counted here: more than 6 columns, or more than 60 caption units, turns
    // the page to landscape.
    const bool landscape = m_captions.size() > 6 || total > 60;
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    printer.setFullPage(false);
    printer.setDocName(m_title);
}

void TableReport::print(QPrinter& printer) const {
    QPainter painter;
    // The message names the output file when printing to a file, and the printer otherwise.
    if (!painter.begin(&printer))
        throw ReportError(printer.outputFileName().isEmpty()
                              ? QStringLiteral("无法在打印机“%1”上开始打印。").arg(printer.printerName())
                              : QStringLiteral("无法写入文件“%1”。").arg(printer.outputFileName()));
    // The paint rectangle is moved to start at 0,0, because the painter's origin already sits at
    // the top-left of the printable area.
    const QRectF page =
        printer.pageLayout()
            .paintRectPixels(printer.resolution())
            .translated(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    const double mm = printer.resolution() / 25.4;

    QFont titleFont = ProgramLook::song(10, true);
    titleFont.setPointSizeF(16);
    QFont smallFont = ProgramLook::song(10);
    smallFont.setPointSizeF(9);
    QFont headFont = smallFont;
    headFont.setBold(true);
    const double rowHeight = QFontMetricsF(smallFont, &printer).height() + 2 * mm;
    const QList<double> shares = columnShares();
    QList<double> lefts;
    double x = 0;
    for (double s : shares) {
        lefts << x;
        x += s * page.width();
    }

    const double top = 0;
    const double titleHeight = 10 * mm;
    const double subtitleHeight = m_subtitle.isEmpty() ? 0 : 6 * mm;
    const double footHeight = 7 * mm;
    const double bodyTop = top + titleHeight + subtitleHeight + 2 * mm;
    // One row is set aside for the header that repeats on each page, and at least one data row
    // fits per page. For example, 3000 px of body at 60 px a row gives 50 rows, 49 of them data.
    const int perPage = std::max(1, int((page.height() - bodyTop - footHeight) / rowHeight) - 1);
    // This rounds up, so 100 rows at 49 per page need 3 pages. An empty table still prints one
    // page with its header.
    const int pages = std::max(1, int((m_rows.size() + perPage - 1) / perPage));
    const QString printed = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

    auto drawRow = [&](double y, const QStringList& cells, bool head) {
        painter.setFont(head ? headFont : smallFont);
        for (int c = 0; c < int(shares.size()); ++c) {
            const QRectF cell(lefts[c], y, shares[c] * page.width(), rowHeight);
            painter.drawRect(cell);
            const Qt::Alignment align =
                head ? Qt::AlignCenter
                     : ((m_rightAligned.value(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            const QRectF inner = cell.adjusted(1 * mm, 0, -1 * mm, 0);
            // Text that is too wide is cut with an ellipsis, so it never spills into the next
            // cell. A row with fewer cells than columns shows the rest as empty.
            const QString text =
                painter.fontMetrics().elidedText(cells.value(c), Qt::ElideRight, int(inner.width()));
            painter.drawText(inner, int(align), text);
        }
    };

    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            printer.newPage();
        painter.setPen(QPen(Qt::black, 0.2 * mm));
        painter.setFont(titleFont);
        painter.drawText(QRectF(0, top, page.width(), titleHeight), Qt::AlignCenter, m_title);
        painter.setFont(smallFont);
        if (!m_subtitle.isEmpty())
            painter.drawText(QRectF(0, top + titleHeight, page.width(), subtitleHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, m_subtitle);
        // The print date sits at the right of the subtitle band. Without a subtitle it uses a 6 mm
        // band of its own, which overlaps the 2 mm gap and the top of the grid.
        painter.drawText(
            QRectF(0, top + titleHeight, page.width(), subtitleHeight > 0 ? subtitleHeight : 6 * mm),
            Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("打印日期：%1").arg(printed));
        double y = bodyTop;
        drawRow(y, m_captions, true);
        y += rowHeight;
        const int first = p * perPage;
        const int last = std::min(int(m_rows.size()), first + perPage);
        for (int r = first; r < last; ++r, y += rowHeight)
            drawRow(y, m_rows[r], false);
        painter.setFont(smallFont);
        painter.drawText(QRectF(0, page.height() - footHeight, page.width(), footHeight), Qt::AlignCenter,
                         QStringLiteral("第 %1 页，共 %2 页").arg(p + 1).arg(pages));
    }
    painter.end();
}
