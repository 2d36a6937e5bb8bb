/*
 * Drives BillPrinter end to end in its three modes, numbered 0 design, 1 preview and 2 print. Each
 * test goes through print() with a template path, the percent, company and telephone captions, and
 * one record. Print output is redirected to a PDF with DefaultPrinter::redirectToPdf and read back
 * with pdftotext; cleanup() drops the redirect after every test function. Message boxes are
 * checked through MessageBoxService's recorded list. The modal designer is scripted by a callback
 * handed to ModalSeam::drive before print() is called; the callback receives the designer while it
 * is open. Templates are copied into a ProgramFolder, so saves never change the shipped files.
 */
#include "BillPrinter.h"
#include "BillSamples.h"
#include "DefaultPrinter.h"
#include "DesignerPage.h"
#include "DesignerProperties.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "ReportDesigner.h"
#include "ReportPreviewDialog.h"
#include "ReportTemplate.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace BillSamples;

namespace {
// Caption for the PLbYJ label, the commission percent that the printed sentence "租金的 … %收取"
// carries.
const QString Percent = QStringLiteral("35");
// Captions for PLBCompanyName and PLbCompanyTel; the print tests find both verbatim in the PDF
// text.
const QString Company = QStringLiteral("江城安居房屋中介");
const QString Tel = QStringLiteral("0571-88886666");

// A program folder of its own with the shipped lease bill, so designing never touches dist/.
struct ProgramFolder {
    // Removed together with its contents when the folder goes out of scope at the end of each
    // test.
    QTemporaryDir dir;
    QString bill;
    ProgramFolder() {
        QDir(dir.path()).mkpath(QStringLiteral("Template"));
        // leaseTemplate() gives the bill's path below a program folder. Appending it to the
        // temporary path mirrors the installed layout under Template/.
        bill = dir.path() + BillPrinter::leaseTemplate();
        QFile::copy(shippedTemplate(QStringLiteral("出租单.Rtm")), bill);
        // Owner read and write, so the designer tests can save over the copy whatever permissions
        // the file in the source tree has.
        QFile(bill).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
};

template <class T> T* named(QWidget* w, const QString& name) {
    // Looks the widget up by objectName. On a miss the warning names it, so a failing run shows
    // which panel control was not found.
    T* found = w->findChild<T*>(name);
    if (!found)
        qWarning("no widget named %s", qPrintable(name));
    return found;
}

// Types text the way an input method delivers it: key events that carry the characters.
void type(QWidget* w, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(w, key, mods);
}
} // namespace

class TestBillPrinter : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls cleanup after every test function, so a redirect set by one test never carries
    // into the next. noPrinterInstalledIsSaidClearly sets none and expects the real default
    // printer to be used.
    void cleanup() { DefaultPrinter::clearRedirect(); }

    // Parameters match without regard to case ("Preview" and "PREVIEW" both give 1). An empty or
    // unknown parameter such as "Screen" falls back to printing (2).
    void printModeFromParameter_data() {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<int>("mode");
        QTest::newRow("print") << QStringLiteral("Print") << 2;
        QTest::newRow("preview") << QStringLiteral("Preview") << 1;
        QTest::newRow("preview upper") << QStringLiteral("PREVIEW") << 1;
        QTest::newRow("design lower") << QStringLiteral("design") << 0;
        QTest::newRow("empty") << QString() << 2;
        QTest::newRow("unknown") << QStringLiteral("Screen") << 2;
    }
    void printModeFromParameter() {
        QFETCH(QString, parameter);
        QFETCH(int, mode);
        QCOMPARE(BillPrinter::modeFromParameter(parameter), mode);
    }

    void missingTemplateIsReportedAndNothingOpens_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("design") << 0;
        QTest::newRow("preview") << 1;
        QTest::newRow("print") << 2;
    }
    // The template path points into an empty temporary directory, so the file is missing in every
    // mode. print() must fail with exactly one critical box, open no preview or modal window and,
    // although a redirect is set, leave no PDF behind.
    void missingTemplateIsReportedAndNothingOpens() {
        QFETCH(int, mode);
        GuiTestScope scope;
        QTemporaryDir dir;
        DefaultPrinter::redirectToPdf(dir.filePath(QStringLiteral("out.pdf")));
        BillPrinter bill;
        QVERIFY(!bill.print(nullptr, mode, dir.path() + BillPrinter::saleTemplate(), Percent, Company, Tel,
                            leaseRecord()));
        QCOMPARE(MessageBoxService::shown().size(), 1);
        QCOMPARE(MessageBoxService::last().text, QStringLiteral("打印模板丢失,请与管理员联系!!!"));
        QCOMPARE(MessageBoxService::last().caption, QStringLiteral("提示"));
        QCOMPARE(MessageBoxService::last().icon, MsgIcon::Critical);
        QVERIFY(!bill.preview());
        QCOMPARE(ModalSeam::unattended(), 0);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out.pdf"))));
    }

    void previewOpensNotModalWithTheBill() {
        GuiTestScope scope;
        ProgramFolder folder;
        QWidget window; // the list or detail window that prints
        window.show();
        BillPrinter bill(leaseColumns());
        // The visible window serves as the parent; print() returns true once the preview is up.
        QVERIFY(bill.print(&window, BillPrinter::Preview, folder.bill, Percent, Company, Tel, leaseRecord()));
        ReportPreviewDialog* preview = bill.preview();
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QVERIFY(!preview->isModal());
        QCOMPARE(preview->windowModality(), Qt::NonModal);
        QCOMPARE(ModalSeam::unattended(), 0);
        QCOMPARE(MessageBoxService::shown().size(), 0);
        // Pages are laid out after the dialog shows, so QTRY_COMPARE waits for the count to reach
        // 1.
        QTRY_COMPARE(preview->pageCount(), 1);
        QCOMPARE(preview->printer()->pageLayout().pageSize().id(), QPageSize::A4);
        // The lower-case name still finds the label PLbYJ, and its caption is the percent passed
        // to print().
        QCOMPARE(bill.report().labelCaption(QStringLiteral("plbyj")), Percent);
        if (!lookDir().isEmpty())
            preview->grab().save(lookDir() + QStringLiteral("/preview.png"));
        preview->close(); // frees itself
        // preview() turns null only after the dialog has freed itself, which QTRY_VERIFY waits for
        // instead of checking at once.
        QTRY_VERIFY(!bill.preview());
    }

    void printerModePrintsWithoutAnyDialog() {
        GuiTestScope scope;
        ProgramFolder folder;
        const QString pdf = folder.dir.filePath(QStringLiteral("printed.pdf"));
        DefaultPrinter::redirectToPdf(pdf);
        BillPrinter bill;
        // With no parent, Print mode shows no preview and no message box and writes straight to
        // the redirected PDF.
        QVERIFY(bill.print(nullptr, BillPrinter::Print, folder.bill, Percent, Company, Tel, leaseRecord()));
        QCOMPARE(MessageBoxService::shown().size(), 0);
        QCOMPARE(ModalSeam::unattended(), 0);
        QVERIFY(!bill.preview());
        const QString text = pdfText(pdf);
        // pdftotext may put spacing between separate labels. \s* lets the sentence, the caption 35
        // and "%收取" match however far apart they are drawn.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("租金的\\s*35\\s*%收取"))),
                 qPrintable(text));
        QVERIFY(text.contains(Company));
        QVERIFY(text.contains(Tel));
        QVERIFY(text.contains(QStringLiteral("00000123")));
    }

    void noPrinterInstalledIsSaidClearly() {
        // Without a redirect, printing goes to the real default printer, so this test runs only
        // where none is installed.
        if (DefaultPrinter::installed())
            QSKIP("this machine has a printer; the test would print on it");
        GuiTestScope scope;
        ProgramFolder folder;
        BillPrinter bill;
        QVERIFY(!bill.print(nullptr, BillPrinter::Print, folder.bill, Percent, Company, Tel, leaseRecord()));
        QCOMPARE(MessageBoxService::shown().size(), 1);
        QVERIFY2(MessageBoxService::last().text.contains(QStringLiteral("没有安装打印机")),
                 qPrintable(MessageBoxService::last().text));
        QCOMPARE(MessageBoxService::last().icon, MsgIcon::Critical);
    }

    // Each row writes its content over the copied bill and names a phrase the error must contain.
    // The rows are: bytes that are not the format's JSON, a version higher than the one read, JSON
    // cut off mid-item, and a well-formed file whose item list lacks the required label PLbYJ.
    void badTemplateIsReportedAndLeftAlone_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("says");
        QTest::newRow("not ours") << QByteArray("PK\x03\x04 old report file")
                                  << QStringLiteral("不是本系统的报表模板");
        const QByteArray ours = "{\"format\": \"Lintara report template\", ";
        QTest::newRow("future version")
            << ours + "\"version\": 7, \"items\": []}" << QStringLiteral("较新版本");
        QTest::newRow("truncated") << ours + "\"version\": 1, \"items\": [{\"ty" << QStringLiteral("截断");
        QTest::newRow("no named labels")
            << ours + "\"version\": 1, \"items\": []}" << QStringLiteral("缺少标签 PLbYJ");
    }
    void badTemplateIsReportedAndLeftAlone() {
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        GuiTestScope scope;
        ProgramFolder folder;
        {
            QFile f(folder.bill);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        BillPrinter bill;
        // All three modes must refuse the same file, design mode included, so the designer never
        // opens on a template it cannot read.
        for (int mode : {0, 1, 2}) {
            QVERIFY(!bill.print(nullptr, mode, folder.bill, Percent, Company, Tel, leaseRecord()));
            // The message names the absolute path of the bad file, whatever the mode.
            QVERIFY2(MessageBoxService::last().text.contains(QFileInfo(folder.bill).absoluteFilePath()),
                     qPrintable(MessageBoxService::last().text));
            QVERIFY2(MessageBoxService::last().text.contains(says),
                     qPrintable(MessageBoxService::last().text));
        }
        // One box for each of the three attempts.
        QCOMPARE(MessageBoxService::shown().size(), 3);
        QCOMPARE(ModalSeam::unattended(), 0); // no designer opened on it
        QVERIFY(!bill.preview());
        // Refusing must not rewrite or repair the file: its bytes stay exactly as written.
        QCOMPARE(fileBytes(folder.bill), content);
    }

    void designModeOpensTheDesignerModallyAndPrintsNothing() {
        GuiTestScope scope;
        ProgramFolder folder;
        const QByteArray before = fileBytes(folder.bill);
        const QString pdf = folder.dir.filePath(QStringLiteral("printed.pdf"));
        DefaultPrinter::redirectToPdf(pdf);
        bool seen = false;
        // The callback receives the modal widget. The assertions inside it check that the designer
        // is visible and modal and has loaded the bill with its PLbYJ label.
        ModalSeam::drive([&](QWidget* w) {
            auto* designer = qobject_cast<ReportDesigner*>(w);
            QVERIFY(designer);
            QVERIFY(designer->isVisible() && designer->isModal());
            QVERIFY(designer->layout().indexOf(QStringLiteral("PLbYJ")) >= 0);
            seen = true;
        });
        BillPrinter bill(leaseColumns());
        QVERIFY(bill.print(nullptr, BillPrinter::Design, folder.bill, Percent, Company, Tel, leaseRecord()));
        // seen is checked right after print(), so print() returns only after the callback has run.
        QVERIFY(seen);
        // Zero pending drivers shows that this one designer consumed the queued callback.
        QCOMPARE(ModalSeam::pendingDrivers(), 0);
        QCOMPARE(MessageBoxService::shown().size(), 0);
        // Design mode prints nothing and, with no edits made, leaves the template bytes unchanged.
        QVERIFY(!QFileInfo::exists(pdf));
        QCOMPARE(fileBytes(folder.bill), before);
    }

    void designerEditsSavesAndTheNextPrintUsesIt() {
        GuiTestScope scope;
        ProgramFolder folder;
        ReportTemplate designed;
        ModalSeam::drive([&](QWidget* w) {
            auto* designer = static_cast<ReportDesigner*>(w);
            DesignerPage* page = designer->page();
            const ReportTemplate& t = designer->layout();
            const int percent = t.indexOf(QStringLiteral("PLbYJ"));
            const QRectF start = t.items[percent].rect;

            // Select with the mouse; the panel shows the item and keeps the program's name fixed.
            QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, page->centreOf(percent));
            QCOMPARE(page->selected(), percent);
            auto* name = named<QLineEdit>(designer, QStringLiteral("名称"));
            QCOMPARE(name->text(), QStringLiteral("PLbYJ"));
            QVERIFY(name->isReadOnly());

            // Arrow keys move by half a millimetre, Ctrl by a tenth, Shift resizes.
            press(page, Qt::Key_Right);
            press(page, Qt::Key_Right);
            press(page, Qt::Key_Down, Qt::ControlModifier);
            press(page, Qt::Key_Right, Qt::ShiftModifier);
            // Worked example: from start (x, y, w, h) the rect becomes (x + 0.5 + 0.5, y + 0.1, w
            // + 0.5, h). The left-position spin box follows the model at once.
            QCOMPARE(t.items[percent].rect,
                     QRectF(start.x() + 1.0, start.y() + 0.1, start.width() + 0.5, start.height()));
            QCOMPARE(named<QDoubleSpinBox>(designer, QStringLiteral("左侧位置"))->value(), start.x() + 1.0);

            // Deleting a label the program fills is refused.
            named<QToolButton>(designer, QStringLiteral("删除"))->click();
            // The refusal shows a message box naming the label, and the item can still be found
            // afterwards.
            QVERIFY(MessageBoxService::last().text.contains(QStringLiteral("PLbYJ")));
            QVERIFY(t.indexOf(QStringLiteral("PLbYJ")) >= 0);

            // A new label, its text, size, bold and alignment through the panel.
            const qsizetype count = t.items.size();
            named<QToolButton>(designer, QStringLiteral("添加标签"))->click();
            // The new label is appended, so its index is the old count, and it becomes the
            // selection that the panel edits.
            QCOMPARE(t.items.size(), count + 1);
            const int added = int(count);
            QCOMPARE(page->selected(), added);
            auto* text = named<QLineEdit>(designer, QStringLiteral("文字"));
            // selectAll first, so the typed text replaces the new label's default text instead of
            // adding to it.
            text->selectAll();
            type(text, QStringLiteral("看房请提前预约"));
            named<QDoubleSpinBox>(designer, QStringLiteral("字号"))->setValue(14);
            // The bold box is found by its visible text, not by object name.
            for (QCheckBox* c : designer->findChildren<QCheckBox*>())
                if (c->text() == QStringLiteral("粗体"))
                    c->click();
            // Index 2 of the horizontal alignment combo is expected to set the right-alignment
            // flag.
            named<QComboBox>(designer, QStringLiteral("水平对齐"))->setCurrentIndex(2);
            auto* width = named<QDoubleSpinBox>(designer, QStringLiteral("宽度"));
            width->setValue(60);
            // Each panel edit lands in the template item at once, without saving.
            QCOMPARE(t.items[added].text, QStringLiteral("看房请提前预约"));
            QCOMPARE(t.items[added].fontSize, 14.0);
            QVERIFY(t.items[added].bold);
            QVERIFY(t.items[added].alignment & Qt::AlignRight);
            if (!lookDir().isEmpty()) {
                designer->resize(1280, 860);
                designer->grab().save(lookDir() + QStringLiteral("/designer.png"));
            }

            // Drag it down 10 mm with the mouse.
            const QRectF before = t.items[added].rect;
            const QPoint from = page->centreOf(added);
            // page->zoom() converts millimetres to screen pixels, so the drag covers 10 mm at any
            // zoom; qRound makes it whole pixels.
            const QPoint to = from + QPoint(0, qRound(10 * page->zoom()));
            QTest::mousePress(page, Qt::LeftButton, Qt::NoModifier, from);
            // The move is sent by hand so that its buttons() carry the held left button, and the
            // page sees a move made while dragging.
            QMouseEvent move(QEvent::MouseMove, to, page->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(page, &move);
            QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, to);
            QCOMPARE(t.items[added].rect.x(), before.x());
            // x must not change on a vertical drag. y may be off by up to half a millimetre,
            // allowing for the rounding of 10 mm to whole pixels.
            QVERIFY(qAbs(t.items[added].rect.y() - (before.y() + 10)) <= 0.5);

            // A field picked from the family's columns, then bound to another in the panel.
            auto* field = named<QToolButton>(designer, QStringLiteral("添加字段"));
            QAction* rent = nullptr;
            // The columns given to BillPrinter's constructor appear as actions in the add-field
            // menu. Triggering 租金 adds a field bound to that column and selects it.
            for (QAction* a : field->menu()->actions())
                if (a->text() == QStringLiteral("租金"))
                    rent = a;
            QVERIFY(rent);
            rent->trigger();
            const int fieldIndex = page->selected();
            QCOMPARE(t.items[fieldIndex].column, QStringLiteral("租金"));
            auto* column = named<QComboBox>(designer, QStringLiteral("字段"));
            // Rebinding through the 字段 combo changes the item's column. The combo lists every one
            // of the 23 lease columns.
            column->setCurrentIndex(column->findText(QStringLiteral("合同号")));
            QCOMPARE(t.items[fieldIndex].column, QStringLiteral("合同号"));
            QCOMPARE(column->count(), leaseColumns().size());

            // A line stays; a box is added and deleted with the Delete key.
            named<QToolButton>(designer, QStringLiteral("添加线条"))->click();
            QCOMPARE(t.items.last().kind, ReportItem::Kind::Line);
            named<QToolButton>(designer, QStringLiteral("添加方框"))->click();
            QCOMPARE(t.items.last().kind, ReportItem::Kind::Box);
            const qsizetype withBox = t.items.size();
            // Clicking the box's centre selects it. Delete then removes it, since it is not a
            // named label, and leaves nothing selected.
            QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, page->centreOf(int(withBox - 1)));
            press(page, Qt::Key_Delete);
            QCOMPARE(t.items.size(), withBox - 1);
            QCOMPARE(page->selected(), -1);

            // A picture of the record's cover, then of its second photo; the file row shows only for
            // a picture of a file.
            named<QToolButton>(designer, QStringLiteral("添加照片"))->click();
            // A new picture is bound to photo 1, shown as 封面照片. The file row stays hidden because
            // the picture is not of a file; choosing 照片 2 sets photo 2.
            QCOMPARE(t.items.last().kind, ReportItem::Kind::Picture);
            QCOMPARE(t.items.last().photo, 1);
            auto* source = named<QComboBox>(designer, QStringLiteral("图片来源"));
            QCOMPARE(source->currentText(), QStringLiteral("封面照片"));
            QVERIFY(!named<QLineEdit>(designer, QStringLiteral("图片文件"))->isVisibleTo(designer));
            source->setCurrentIndex(source->findText(QStringLiteral("照片 2")));
            QCOMPARE(t.items.last().photo, 2);

            QVERIFY(designer->isModified());
            // Saving clears the modified flag. designed keeps a copy of the saved template for
            // comparison after the designer has closed.
            named<QToolButton>(designer, QStringLiteral("保存"))->click();
            QVERIFY(!designer->isModified());
            designed = t;
        });
        BillPrinter bill(leaseColumns());
        // print() returns after the designer closes, so the file now holds the saved layout.
        QVERIFY(bill.print(nullptr, BillPrinter::Design, folder.bill, Percent, Company, Tel, leaseRecord()));
        QCOMPARE(ModalSeam::pendingDrivers(), 0);

        const ReportTemplate back = ReportTemplate::load(folder.bill);
        QCOMPARE(back.items.size(), designed.items.size());
        // Items are compared one by one first, so a mismatch names the item; then the whole
        // template is compared.
        for (qsizetype i = 0; i < back.items.size(); ++i)
            QVERIFY2(back.items[i] == designed.items[i], qPrintable(designed.items[i].name));
        QCOMPARE(back, designed);

        const QString pdf = folder.dir.filePath(QStringLiteral("printed.pdf"));
        DefaultPrinter::redirectToPdf(pdf);
        // Printing from the saved file shows the new label's text, and the percent sentence still
        // reads 35.
        QVERIFY(bill.print(nullptr, BillPrinter::Print, folder.bill, Percent, Company, Tel, leaseRecord()));
        const QString printed = pdfText(pdf);
        QVERIFY2(printed.contains(QStringLiteral("看房请提前预约")), qPrintable(printed));
        QVERIFY(printed.contains(QRegularExpression(QStringLiteral("租金的\\s*35\\s*%收取"))));
    }

    void closingTheDesignerAsksBeforeSaving_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::newRow("yes saves") << int(MsgAnswer::Yes) << true;
        QTest::newRow("no discards") << int(MsgAnswer::No) << false;
    }
    void closingTheDesignerAsksBeforeSaving() {
        QFETCH(int, answer);
        QFETCH(bool, saved);
        GuiTestScope scope;
        ProgramFolder folder;
        const QByteArray before = fileBytes(folder.bill);
        ModalSeam::drive([&](QWidget* w) {
            auto* designer = static_cast<ReportDesigner*>(w);
            DesignerPage* page = designer->page();
            // Item 0 is selected and moved left by one half-millimetre step, which makes the
            // designer ask before closing.
            QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, page->centreOf(0));
            press(page, Qt::Key_Left);
            // The answer is queued before clicking 关闭, so the confirmation box takes it instead of
            // waiting for a user.
            MessageBoxService::queueAnswer(MsgAnswer(answer));
            named<QToolButton>(designer, QStringLiteral("关闭"))->click();
            QVERIFY(!designer->isVisible());
        });
        BillPrinter bill;
        QVERIFY(bill.print(nullptr, BillPrinter::Design, folder.bill, Percent, Company, Tel, leaseRecord()));
        QCOMPARE(MessageBoxService::last().caption, QStringLiteral("确认"));
        // Yes saves, so the bytes differ; No discards, so they match the copied original.
        QCOMPARE(fileBytes(folder.bill) != before, saved);
        // A saved item 0 sits 0.5 mm left of the shipped one; for example, a shipped x of 10.0
        // reads back as 9.5.
        if (saved)
            QCOMPARE(ReportTemplate::load(folder.bill).items[0].rect.x(),
                     ReportTemplate::load(shippedTemplate(QStringLiteral("出租单.Rtm"))).items[0].rect.x() -
                         0.5);
    }
};

QTEST_MAIN(TestBillPrinter)
#include "tst_BillPrinter.moc"
