/*
 * Checks the report template format and its renderer without opening any window. The shipped bills
 * load with their named labels and page setup, and they render to PDFs whose text and pixels are
 * read back with pdftotext and pdftoppm. Field values format by rule, and save and load round-trip
 * byte for byte. Broken or foreign files are refused with a ReportError naming the file and the
 * reason, while the Report keeps its previous layout and the file stays untouched. A tiny full
 * disk checks that a failed save keeps the old file whole and leaves no stray file.
 */
#include "BillPrinter.h"
#include "BillSamples.h"
#include "Report.h"
#include "ReportError.h"
#include "ReportRenderer.h"
#include "ReportTemplate.h"
#include "SmallDisk.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace BillSamples;

namespace {
// Creates or truncates the file and writes the bytes. The file closes when f goes out of scope, so
// later readers see every byte.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Parses the shipped lease template, lets change edit the root object and serialises it again. The
// result differs from the good file only where change touched it, apart from JSON whitespace.
QByteArray withRoot(const std::function<void(QJsonObject&)>& change) {
    QJsonObject root =
        QJsonDocument::fromJson(fileBytes(shippedTemplate(QStringLiteral("出租单.Rtm")))).object();
    change(root);
    return QJsonDocument(root).toJson();
}
} // namespace

class TestReportTemplate : public QObject {
    Q_OBJECT
private slots:
    // Both bills share page size, margins, footer fonts and the required labels. The rows differ
    // in the commission sentence, the price column, and whether the company line carries the
    // "中介公司:" prefix.
    void shippedBillsCarryTheNamedLabels_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("priceColumn");
        QTest::addColumn<bool>("agencyPrefix");
        QTest::newRow("lease") << QStringLiteral("出租单.Rtm") << QStringLiteral("出租佣金按一个月租金的")
                               << QStringLiteral("租金") << false;
        QTest::newRow("sale") << QStringLiteral("出售单.Rtm") << QStringLiteral("出售佣金按购买介格的")
                              << QStringLiteral("售价") << true;
    }
    void shippedBillsCarryTheNamedLabels() {
        QFETCH(QString, file);
        QFETCH(QString, sentence);
        QFETCH(QString, priceColumn);
        QFETCH(bool, agencyPrefix);
        // namedLabels() is passed, so load also insists on the labels the program fills. Item
        // rects are measured inside the margins, which is why every item must fit printableSize.
        const ReportTemplate t = ReportTemplate::load(shippedTemplate(file), BillPrinter::namedLabels());
        // A4 in millimetres, with the same 6.35 mm margin on every side.
        QCOMPARE(t.pageSize, QSizeF(210, 297));
        QCOMPARE(t.margins, QMarginsF(6.35, 6.35, 6.35, 6.35));

        const ReportItem& percent = t.items[t.indexOf(QStringLiteral("PLbYJ"))];
        QVERIFY(percent.bold && percent.underline);
        for (const char* name : {"PLBCompanyName", "PLbCompanyTel"}) {
            const ReportItem& footer = t.items[t.indexOf(QString::fromLatin1(name))];
            QVERIFY(footer.fontFamilies.contains(QStringLiteral("楷体_GB2312")));
            QCOMPARE(footer.fontSize, 16.0);
        }
        QStringList texts, columns;
        for (const ReportItem& item : t.items) {
            texts << item.text;
            columns << item.column;
        }
        QVERIFY(texts.contains(sentence));
        // "%收取" and "联系电话:" are labels of their own; the PLbYJ caption and the telephone are drawn
        // next to them.
        QVERIFY(texts.contains(QStringLiteral("%收取")));
        QVERIFY(texts.contains(QStringLiteral("联系电话:")));
        QCOMPARE(texts.contains(QStringLiteral("中介公司:")), agencyPrefix);
        // Some item must bind each of these columns, including 受理人 and the bill's own price
        // column.
        for (const QString& c :
             {QStringLiteral("收件号"), QStringLiteral("房屋地址"), QStringLiteral("建筑面积"),
              QStringLiteral("房型"), QStringLiteral("楼层"), priceColumn, QStringLiteral("区域"),
              QStringLiteral("装修情况"), QStringLiteral("联系人"), QStringLiteral("编辑日期"),
              QStringLiteral("受理人"), QStringLiteral("合同号"), QStringLiteral("佣金金额")})
            QVERIFY2(columns.contains(c), qPrintable(c));
        // Everything stays on the printable area.
        for (const ReportItem& item : t.items)
            QVERIFY2(item.rect.left() >= 0 && item.rect.top() >= 0 &&
                         item.rect.right() <= t.printableSize().width() + 0.01 &&
                         item.rect.bottom() <= t.printableSize().height() + 0.01,
                     qPrintable(item.name));
    }

    void leaseBillPdfCarriesRecordPercentAndCompany() {
        QTemporaryDir dir;
        Report report;
        // Uses Report directly, without BillPrinter, and sets the three captions by hand.
        report.loadTemplate(shippedTemplate(QStringLiteral("出租单.Rtm")), BillPrinter::namedLabels());
        report.setLabelCaption(QStringLiteral("PLbYJ"), QStringLiteral("35"));
        report.setLabelCaption(QStringLiteral("PLBCompanyName"), QStringLiteral("江城安居房屋中介"));
        report.setLabelCaption(QStringLiteral("PLbCompanyTel"), QStringLiteral("0571-88886666"));
        const QString pdf = dir.filePath(QStringLiteral("bill.pdf"));
        report.renderToPdf(pdf, leaseRecord());
        const QString text = pdfText(pdf);

        // Money stored as the text "2800.0000" and as the double 2700.0 must both come out with
        // grouping and two decimals, and the QDate edit date as "2024年3月18日". These strings check
        // the template's field formats as well as the values.
        for (const QString& value :
             {QStringLiteral("00000123"), QStringLiteral("滨江区望江路88号锦绣花园3幢602室"),
              QStringLiteral("三室两厅"), QStringLiteral("2,800.00"), QStringLiteral("2,700.00"),
              QStringLiteral("2024-04-01"), QStringLiteral("2025-03-31"), QStringLiteral("2024年3月18日"),
              QStringLiteral("2012-05-01"), QStringLiteral("陈志明"), QStringLiteral("王建国"),
              QStringLiteral("13905710001"), QStringLiteral("HT-2024-0315"), QStringLiteral("810.00"),
              QStringLiteral("已出租"), QStringLiteral("江城安居房屋中介"), QStringLiteral("0571-88886666")})
            QVERIFY2(text.contains(value), qPrintable(value + QStringLiteral(" missing in:\n") + text));
        // The percent stands in the gap of the sentence, and the telephone follows its caption.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("出租佣金按一个月租金的\\s*35\\s*%收取"))),
                 qPrintable(text));
        // The telephone follows its caption "联系电话:" on the same text line.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("联系电话:\\s*0571-88886666"))));
        // The stored text of the named labels never reaches paper once the program has set them.
        QVERIFY(!text.contains(QRegularExpression(QStringLiteral("租金的\\s*30\\s*%"))));
        // Keeps a copy of the bill to look at only when a look directory is set.
        if (!lookDir().isEmpty())
            QFile::copy(pdf, lookDir() + QStringLiteral("/出租单.pdf"));
    }

    void saleBillPdfNamesTheAgency() {
        QTemporaryDir dir;
        Report report;
        report.loadTemplate(shippedTemplate(QStringLiteral("出售单.Rtm")), BillPrinter::namedLabels());
        // The sale bill's percent is 2. The company line must follow its "中介公司:" prefix, and the
        // double 235.5 shows with two decimals.
        report.setLabelCaption(QStringLiteral("PLbYJ"), QStringLiteral("2"));
        report.setLabelCaption(QStringLiteral("PLBCompanyName"), QStringLiteral("江城安居房屋中介"));
        report.setLabelCaption(QStringLiteral("PLbCompanyTel"), QStringLiteral("88886666"));
        const QString pdf = dir.filePath(QStringLiteral("sale.pdf"));
        report.renderToPdf(pdf, saleRecord());
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("出售佣金按购买介格的\\s*2\\s*%收取"))),
                 qPrintable(text));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("中介公司:\\s*江城安居房屋中介"))));
        QVERIFY(text.contains(QStringLiteral("235.50")));
        QVERIFY(text.contains(QStringLiteral("2024-05-20")));
    }

    // Each row gives a value, a format string of kind and optional argument after a colon, and the
    // expected text. Null yields empty text even under a money format, and text that does not
    // parse as a date stays as it is. Money groups thousands and rounds, so 1234567.5 at 0 places
    // gives "1,234,568", and money with no places uses 2. A plain double with no format drops a
    // zero fraction ("2800"). yesno maps true to 是 and the text "0" to 否.
    void fieldFormats_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << QVariant(QStringLiteral("精装修")) << QString() << QStringLiteral("精装修");
        QTest::newRow("null") << QVariant() << QStringLiteral("money:2") << QString();
        QTest::newRow("date value") << QVariant(QDate(2024, 4, 1)) << QString()
                                    << QStringLiteral("2024-04-01");
        QTest::newRow("date text") << QVariant(QStringLiteral("2024-04-01"))
                                   << QStringLiteral("date:yyyy年M月d日") << QStringLiteral("2024年4月1日");
        QTest::newRow("server date time")
            << QVariant(QDateTime(QDate(2024, 4, 1), QTime(0, 0))) << QStringLiteral("date:yyyy-MM-dd")
            << QStringLiteral("2024-04-01");
        QTest::newRow("bad date kept")
            << QVariant(QStringLiteral("明年")) << QStringLiteral("date:yyyy") << QStringLiteral("明年");
        QTest::newRow("money text") << QVariant(QStringLiteral("1500.0000")) << QStringLiteral("money:2")
                                    << QStringLiteral("1,500.00");
        QTest::newRow("money big") << QVariant(1234567.5) << QStringLiteral("money:0")
                                   << QStringLiteral("1,234,568");
        QTest::newRow("money default places")
            << QVariant(99) << QStringLiteral("money") << QStringLiteral("99.00");
        QTest::newRow("number") << QVariant(96) << QStringLiteral("number:0") << QStringLiteral("96");
        QTest::newRow("plain double") << QVariant(2800.0) << QString() << QStringLiteral("2800");
        QTest::newRow("yes") << QVariant(true) << QStringLiteral("yesno") << QStringLiteral("是");
        QTest::newRow("no from text")
            << QVariant(QStringLiteral("0")) << QStringLiteral("yesno") << QStringLiteral("否");
    }
    void fieldFormats() {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        QCOMPARE(ReportRenderer::formatValue(value, format), shown);
    }

    void savedTemplateLoadsBackIdentical() {
        QTemporaryDir dir;
        const ReportTemplate shipped = ReportTemplate::load(shippedTemplate(QStringLiteral("出售单.Rtm")));
        const QString path = dir.filePath(QStringLiteral("copy.Rtm"));
        shipped.save(path);
        const ReportTemplate back = ReportTemplate::load(path);
        QCOMPARE(back, shipped);
        const QString again = dir.filePath(QStringLiteral("again.Rtm"));
        back.save(again);
        // A second save of the reloaded template must give identical bytes, so save writes the
        // same output for equal templates.
        QCOMPARE(fileBytes(again), fileBytes(path));
    }

    // The designer saves on a full disk: the save fails saying so, and the template the agency
    // had stays whole.
    void saveOnAFullDiskKeepsTheTemplate() {
        SmallDisk disk(QStringLiteral("256k"));
        if (!disk.isReady())
            QSKIP("a small tmpfs cannot be mounted here (needs root and mount rights)");
        const QString path = disk.path() + QStringLiteral("/出租单.Rtm");
        const QByteArray before = fileBytes(shippedTemplate(QStringLiteral("出租单.Rtm")));
        writeFile(path, before);
        ReportTemplate changed = ReportTemplate::load(path);
        changed.margins = QMarginsF(10, 10, 10, 10);
        // fill is expected to take the remaining space with a file named "filler".
        QVERIFY(disk.fill(QStringLiteral("filler")));
        try {
            // save must throw a ReportError whose message carries the system's text for a full
            // device.
            changed.save(path);
            QFAIL("the template was reported saved on a full disk");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("No space left on device")), e.what());
        }
        // The old template keeps its bytes. The listing, hidden files included, shows no temporary
        // file left beside it.
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("filler"), QStringLiteral("出租单.Rtm")}));
    }

    void badTemplatesAreRefusedNamingTheFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("says");
        const QByteArray good = fileBytes(shippedTemplate(QStringLiteral("出租单.Rtm")));
        // Content that is not a JSON object of this format is refused as a foreign file; an empty
        // file counts as truncated.
        QTest::newRow("text file") << QByteArray("这是一份说明\r\n")
                                   << QStringLiteral("不是本系统的报表模板");
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                << QStringLiteral("不是本系统的报表模板");
        QTest::newRow("other json") << QByteArray("{\"items\": []}")
                                    << QStringLiteral("不是本系统的报表模板");
        QTest::newRow("json array") << QByteArray("[1, 2]") << QStringLiteral("不是本系统的报表模板");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("截断");
        // QByteArray::replace changes every '"type": "label"', turning each label into a picture
        // whose photo is negative, fractional or text. Each case must be refused with a message
        // that mentions photo.
        for (const char* photo : {"-1", "1.5", "\"封面\""}) {
            QByteArray bad = good;
            bad.replace("\"type\": \"label\"", QByteArray("\"type\": \"picture\", \"photo\": ") + photo);
            QTest::newRow(QByteArray("photo ").append(photo).constData()) << bad << QStringLiteral("photo");
        }
        // Half the bytes cuts the JSON mid-way, which is reported as truncated, like the empty
        // file.
        QTest::newRow("truncated") << good.left(good.size() / 2) << QStringLiteral("截断");
        QTest::newRow("future version")
            << withRoot([](QJsonObject& r) { r.insert(QStringLiteral("version"), 2); })
            << QStringLiteral("较新版本");
        QTest::newRow("no version") << withRoot([](QJsonObject& r) { r.remove(QStringLiteral("version")); })
                                    << QStringLiteral("格式版本");
        QTest::newRow("no items") << withRoot([](QJsonObject& r) { r.remove(QStringLiteral("items")); })
                                  << QStringLiteral("项目列表");
        // Item numbers in messages count from 1: a string placed in item 0's "x" is reported as
        // item 1.
        QTest::newRow("wrong kind of value") << withRoot([](QJsonObject& r) {
            QJsonArray items = r.value(QStringLiteral("items")).toArray();
            QJsonObject first = items[0].toObject();
            first.insert(QStringLiteral("x"), QStringLiteral("left"));
            items[0] = first;
            r.insert(QStringLiteral("items"), items);
        }) << QStringLiteral("第 1 项的属性“x”应为数字");
        QTest::newRow("missing named label") << withRoot([](QJsonObject& r) {
            QJsonArray items = r.value(QStringLiteral("items")).toArray();
            for (qsizetype i = 0; i < items.size(); ++i)
                if (items[i].toObject().value(QStringLiteral("name")).toString() ==
                    QLatin1String("PLbCompanyTel"))
                    items.removeAt(i--);
            r.insert(QStringLiteral("items"), items);
        }) << QStringLiteral("缺少标签 PLbCompanyTel");
    }
    void badTemplatesAreRefusedNamingTheFile() {
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("出租单.Rtm"));
        writeFile(path, content);
        const QDateTime written = QFileInfo(path).lastModified();

        Report report;
        // A valid layout is loaded first, so the test can see that a refused load leaves it in
        // place.
        report.loadTemplate(shippedTemplate(QStringLiteral("出售单.Rtm")));
        const ReportTemplate before = report.layout();
        try {
            report.loadTemplate(path, BillPrinter::namedLabels());
            QFAIL("a bad template was accepted");
        } catch (const ReportError& e) {
            // The message must name the absolute path as well as the reason.
            QVERIFY2(e.message().contains(QFileInfo(path).absoluteFilePath()), qPrintable(e.message()));
            QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        }
        QCOMPARE(report.layout(), before); // the previous layout stays
        QCOMPARE(fileBytes(path), content);
        // Same bytes and same modification time: a refused load never writes to the file.
        QCOMPARE(QFileInfo(path).lastModified(), written);
    }

    // A picture bound to the record's photos: its number written and read back; the shipped bills
    // keep their layout (no photo on them); the lease bill with a cover picture added shows the
    // cover where the item stands, and a record without a cover leaves the place empty.
    void coverPictureOnBill() {
        // Every item of all four shipped bills has photo 0, so none binds a record photo.
        for (const QString& bill : {QStringLiteral("出租单.Rtm"), QStringLiteral("出售单.Rtm"),
                                    QStringLiteral("求租单.Rtm"), QStringLiteral("求购单.Rtm")})
            for (const ReportItem& item : ReportTemplate::load(shippedTemplate(bill)).items)
                QVERIFY2(item.photo == 0, qPrintable(bill));

        ReportTemplate layout = ReportTemplate::load(shippedTemplate(QStringLiteral("出租单.Rtm")));
        ReportItem cover;
        cover.kind = ReportItem::Kind::Picture;
        cover.name = QStringLiteral("PCover");
        cover.photo = 1;
        // 40 by 30 mm, the same 4:3 shape as the 400 by 300 image below, so the picture fills its
        // place exactly.
        cover.rect = QRectF(150, 20, 40, 30);
        layout.items.append(cover);
        const ReportTemplate again = ReportTemplate::fromJson(layout.toJson(), QStringLiteral("x.Rtm"));
        QCOMPARE(again.items.constLast().photo, 1);
        QCOMPARE(again.items.constLast(), cover);

        QImage red(400, 300, QImage::Format_RGB32);
        red.fill(Qt::red);
        // JPEG bytes made in memory, which the record carries under the key for photo 1.
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "JPEG");
        QTemporaryDir dir;
        // Item rects are relative to the margins, so with 6.35 mm margins the cover stands at
        // 156.35, 26.35 mm on the paper.
        const QRectF onPaper = cover.rect.translated(layout.margins.left(), layout.margins.top());
        for (const bool withCover : {true, false}) {
            Report report;
            report.setLayout(layout);
            QVariantMap record = leaseRecord();
            if (withCover)
                record.insert(ReportItem::photoKey(1), jpeg);
            const QString pdf =
                dir.filePath(withCover ? QStringLiteral("with.pdf") : QStringLiteral("without.pdf"));
            report.renderToPdf(pdf, record);
            QVERIFY(pdfText(pdf).contains(QStringLiteral("滨江区望江路88号锦绣花园3幢602室")));
            const QImage page = pdfPage(pdf, 50);
            QVERIFY(!page.isNull());
            // Shrinking the place by 2 mm on each side keeps blurred JPEG and antialiased edges
            // out of the count.
            const int inside = redPixels(page, 50, onPaper.adjusted(2, 2, -2, -2));
            if (withCover) {
                // The 4:3 photo fills the 4:3 place.
                const double area =
                    (onPaper.width() - 4) * (onPaper.height() - 4) * (50 / 25.4) * (50 / 25.4);
                // The inner place is 36 × 26 = 936 mm², about 936 × 3.875 ≈ 3627 pixels at 50 dpi,
                // so more than about 3264 red pixels are required.
                QVERIFY2(inside > area * 0.9, qPrintable(QString::number(inside)));
            } else {
                // Without a cover the place stays blank, with no red at all.
                QCOMPARE(inside, 0);
            }
            // This strip ends at 140 mm, left of the cover's edge at 156.35 mm, so any red in it
            // would mean the picture was drawn out of place.
            QCOMPARE(redPixels(page, 50, QRectF(0, 0, 140, 297)), 0);
        }
    }
};

QTEST_MAIN(TestReportTemplate)
#include "tst_ReportTemplate.moc"
