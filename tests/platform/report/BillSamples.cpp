/*
 * Builds the sample records and the column list that the report tests print. It also finds shipped
 * templates in the source tree and runs the pdftotext and pdftoppm command-line tools, so a test
 * can read a PDF back as text or as a picture. pdfPage and redPixels work as a pair: a page drawn
 * at some dpi is measured in millimetres by converting with that same dpi. When an external tool
 * fails, the helpers return a marker text or a null image instead of throwing, so the calling
 * assertion shows what went wrong.
 */
#include "BillSamples.h"

#include "TestSupport.h"

#include <QColor>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace BillSamples {

// One lease row whose values come in mixed types: money as text with four decimals and as doubles,
// dates as QDate and as ISO text, and a bool. The tests expect each of these kinds to come out
// formatted on paper.
QVariantMap leaseRecord() {
    return {{QStringLiteral("ID"), 17},
            {QStringLiteral("收件号"), QStringLiteral("00000123")},
            {QStringLiteral("房屋地址"), QStringLiteral("滨江区望江路88号锦绣花园3幢602室")},
            {QStringLiteral("建筑面积"), 96},
            {QStringLiteral("房型"), QStringLiteral("三室两厅")},
            {QStringLiteral("朝向"), QStringLiteral("南北")},
            {QStringLiteral("楼层"), 6},
            {QStringLiteral("租金"), QStringLiteral("2800.0000")}, // money as the SQLite file gives it
            {QStringLiteral("区域"), QStringLiteral("滨江区")},
            {QStringLiteral("竣工日期"), QStringLiteral("2012-05-01")},
            {QStringLiteral("装修情况"), QStringLiteral("精装修")},
            {QStringLiteral("联系人"), QStringLiteral("王建国")},
            {QStringLiteral("联系电话一"), QStringLiteral("13905710001")},
            {QStringLiteral("编辑人"), QStringLiteral("李小红")},
            {QStringLiteral("编辑日期"), QDate(2024, 3, 18)},
            {QStringLiteral("承租人姓名"), QStringLiteral("陈志明")},
            {QStringLiteral("承租价格"), 2700.0},
            {QStringLiteral("承租日期"), QDate(2024, 4, 1)},
            {QStringLiteral("承租截止日期"), QDate(2025, 3, 31)},
            {QStringLiteral("状态位"), QStringLiteral("已出租")},
            {QStringLiteral("合同号"), QStringLiteral("HT-2024-0315")},
            {QStringLiteral("佣金金额"), 810.0},
            {QStringLiteral("跟踪报警标志"), true}};
}

// The keys of leaseRecord in the same order, 23 names. BillPrinter receives this list, and the
// designer's field combo box is expected to offer exactly this many entries.
QStringList leaseColumns() {
    return {QStringLiteral("ID"),           QStringLiteral("收件号"),      QStringLiteral("房屋地址"),
            QStringLiteral("建筑面积"),     QStringLiteral("房型"),        QStringLiteral("朝向"),
            QStringLiteral("楼层"),         QStringLiteral("租金"),        QStringLiteral("区域"),
            QStringLiteral("竣工日期"),     QStringLiteral("装修情况"),    QStringLiteral("联系人"),
            QStringLiteral("联系电话一"),   QStringLiteral("编辑人"),      QStringLiteral("编辑日期"),
            QStringLiteral("承租人姓名"),   QStringLiteral("承租价格"),    QStringLiteral("承租日期"),
            QStringLiteral("承租截止日期"), QStringLiteral("状态位"),      QStringLiteral("合同号"),
            QStringLiteral("佣金金额"),     QStringLiteral("跟踪报警标志")};
}

// A sale row with no ID. The price 235.5 is a double and the purchase date is text; the sale PDF
// test expects them to appear as "235.50" and "2024-05-20".
QVariantMap saleRecord() {
    return {{QStringLiteral("收件号"), QStringLiteral("00000045")},
            {QStringLiteral("房屋地址"), QStringLiteral("西湖区文三路12号")},
            {QStringLiteral("售价"), 235.5},
            {QStringLiteral("产别"), QStringLiteral("商品房")},
            {QStringLiteral("购买人姓名"), QStringLiteral("赵丽")},
            {QStringLiteral("购买日期"), QStringLiteral("2024-05-20")},
            {QStringLiteral("状态位"), QStringLiteral("已出售")}};
}

QString shippedTemplate(const QString& fileName) {
    return TestSupport::sourceDir() + QStringLiteral("/dist/Template/") + fileName;
}

QString pdfText(const QString& pdfPath) {
    QProcess p;
    // The "-" argument sends the text to standard output instead of to a file. -layout keeps the
    // labels of one printed line together in page order, so regexes can match across separate
    // labels.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    // A tool that cannot start, runs longer than 30 s or exits non-zero yields a marker text
    // carrying its stderr. That text holds none of the expected values, so the test's contains()
    // fails and QVERIFY2 prints the reason.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives an empty array, the same result as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage pdfPage(const QString& pdfPath, int dpi) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    QProcess p;
    // -singlefile draws only the first page and writes base + ".png" with no page-number suffix.
    // The temporary directory and its PNG are removed when dir goes out of scope, after QImage has
    // already read the file.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdfPath, base});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QImage(base + QStringLiteral(".png"));
}

int redPixels(const QImage& page, int dpi, const QRectF& millimetres) {
    // Pixels per millimetre. At 50 dpi k = 50 / 25.4 ≈ 1.97, so the strip QRectF(0, 0, 140, 297)
    // becomes about 276 by 585 pixels before it is clipped to the page.
    const double k = dpi / 25.4;
    // Intersecting with page.rect() keeps pixelColor inside the image. A rectangle lying wholly
    // off the page gives an empty QRect, so the loops never run and the count is zero.
    const QRect r = QRectF(millimetres.topLeft() * k, millimetres.size() * k).toRect() & page.rect();
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Pure red (255, 0, 0) passes. White, black and greys fail, because either red is too
            // low or green and blue are too high.
            count += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    return count;
}

QString lookDir() {
    // Empty when the variable is unset; the tests then skip saving their pictures.
    return qEnvironmentVariable("LINTARA_LOOK_DIR");
}

} // namespace BillSamples
