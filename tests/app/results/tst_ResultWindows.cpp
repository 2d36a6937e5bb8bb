/*
 * Drives the results pages, the reports, their previews and the list window's export as a clerk
 * would, on each engine SessionTestBed::engines() lists, and compares what they show and write
 * with the figures worked out from ResultsFixture. Each test sets up a GuiTestScope and a
 * SessionTestBed, fills it, picks a user type in Session::current() and opens a window through
 * onModal, whose handler does the checking. Grids are read through ExportTable, with captions as
 * row 0, so the expected rows line up with the exported files. File dialogs are answered by a
 * ModalSeam::drive handler, registered before the click that opens the dialog. init clears the
 * recorded message boxes so each test reads only its own.
 */
#include "BandedGrid.h"
#include "BarChart.h"
#include "BillPrinter.h"
#include "DateText.h"
#include "ExportCommand.h"
#include "ExportReadBack.h"
#include "ExportTable.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "RangeDateEdit.h"
#include "RecordDetailWindow.h"
#include "ReportPreviewDialog.h"
#include "ResultTable.h"
#include "ResultsFixture.h"
#include "Session.h"
#include "SessionTestBed.h"
#include "ShowResults.h"
#include "ShowSaleForm.h"
#include "TFrm_AllStat.h"
#include "TFrm_PersonStat.h"
#include "TFrm_Report.h"
#include "TFrm_Sale.h"
#include "TUser.h"
#include "TablePreviewDialog.h"
#include "TestSupport.h"
#include "UserRights.h"
#include "WindowDriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>

// The results pages, the reports and the export and PDF commands driven as a clerk drives them,
// on every engine.
class TestResultWindows : public QObject {
    Q_OBJECT

    static void addEngines() {
        // Gives one data row per engine, named after it, for the tests whose only column is the
        // engine.
        QTest::addColumn<QString>("engine");
        for (const QString& engine : SessionTestBed::engines())
            QTest::newRow(engine.toUtf8()) << engine;
    }

    // Types the dates as text and clicks 查询, so every check after it reads the first quarter of
    // 2024 rather than the page's opening period.
    static void setQuarter(ResultsWindow* w) {
        w->Dtp1->setText(QStringLiteral("2024-01-01"));
        w->Dtp2->setText(QStringLiteral("2024-03-31"));
        QTest::mouseClick(w->TbQuery, Qt::LeftButton);
    }

    // Row 0 holds the column captions and the data rows follow as ExportTable reads them. Callers
    // therefore use mid(1) or value(n) to skip the captions; value(2), for example, is the second
    // data row.
    static QList<QStringList> grid(const QTableView* view) {
        const ExportTable t = ExportTable::fromView(view);
        QList<QStringList> out;
        QStringList head;
        for (int c = 0; c < t.columnCount(); ++c)
            head << t.caption(c);
        out << head;
        for (int r = 0; r < t.rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < t.columnCount(); ++c)
                row << t.text(r, c);
            out << row;
        }
        return out;
    }

    // The grid as a file keeps it: money with two places.
    static QList<QStringList> asFiled(const QTableView* view) {
        QList<QStringList> rows = grid(view);
        const ExportTable t = ExportTable::fromView(view);
        // Starts at 1 to leave the caption row alone. Only non-empty cells of Money columns
        // change, so "1200.5" becomes "1200.50" while an empty total cell stays empty.
        for (int r = 1; r < rows.size(); ++r)
            for (int c = 0; c < t.columnCount(); ++c)
                if (t.kind(c) == ExportTable::Kind::Money && !rows[r][c].isEmpty())
                    rows[r][c] = QString::number(rows[r][c].toDouble(), 'f', 2);
        return rows;
    }

    // Builds a month's row in GridMonths column order, with commission always to two places: 300
    // gives "300.00" and 8450.75 gives "8450.75".
    static QStringList monthRow(const ResultsFixture::Month& m) {
        return {m.month,
                QString::number(m.leaseListings),
                QString::number(m.saleListings),
                QString::number(m.rentDemands),
                QString::number(m.purchaseDemands),
                QString::number(m.leasesClosed),
                QString::number(m.salesClosed),
                QString::number(m.deals()),
                QString::number(m.commission, 'f', 2),
                QString::number(m.followUps),
                QString::number(m.viewings)};
    }

    static void exportVia(ResultsWindow* w, QToolButton* button, const QString& path, const char* suffix) {
        // Set before the click, because the click opens the save dialog modally, and this handler
        // is what fills in the path and file type.
        ModalSeam::drive([&](QWidget* d) {
            ExportReadBack::answerSaveDialog(qobject_cast<QFileDialog*>(d), path, suffix);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        Q_UNUSED(w);
    }

private slots:
    // Forgets the message boxes of earlier tests, so last() and shown() only see the current one.
    void init() { MessageBoxService::clearShown(); }

    // A sortable table sorts by a header click on the values (9 before 10, 99.00 before 1200.50,
    // dates by day; empty cells last), and 导出 takes the rows in the order shown.
    void sortableTableSortsByValueAndExportsAsShown() {
        GuiTestScope scope;
        using K = ExportTable::Kind;
        ResultTable table;
        table.setColumns({{QStringLiteral("名称"), K::Text, 0},
                          {QStringLiteral("笔数"), K::Number, 0},
                          {QStringLiteral("佣金"), K::Money, 0},
                          {QStringLiteral("日期"), K::Date, 0}});
        table.setSortable(true);
        table.setRows({{QStringLiteral("甲"), 9, 1200.5, QDate(2024, 3, 1)},
                       {QStringLiteral("乙"), 100, 99.0, QDate(2023, 12, 31)},
                       {QStringLiteral("丙"), 10, 15000.0, QDate(2024, 1, 15)},
                       {QStringLiteral("合计"), 119, QVariant(), QVariant()}});
        table.resize(600, 300);
        table.show();
        QHeaderView* header = table.horizontalHeader();
        // Clicks 5 pixels inside the section's left edge, halfway down the header.
        auto click = [&](int column) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        };
        auto column = [&](int c) {
            QStringList out;
            for (int r = 0; r < table.rowCount(); ++r)
                out << table.cellText(r, c);
            return out;
        };
        const QString d1 = DateText::format(QDate(2023, 12, 31));
        const QString d2 = DateText::format(QDate(2024, 1, 15));
        const QString d3 = DateText::format(QDate(2024, 3, 1));
        // Numbers sort by value, so 9 comes before 10. A text sort would give 10, 100, 119, 9. The
        // second click reverses the order.
        click(1);
        QCOMPARE(column(1), (QStringList{"9", "10", "100", "119"}));
        click(1);
        QCOMPARE(column(1), (QStringList{"119", "100", "10", "9"}));
        click(2);
        // 99.00 comes before 1200.50, which a text sort would put first. The empty money cell
        // stays last.
        QCOMPARE(column(2), (QStringList{"99.00", "1200.50", "15000.00", ""}));
        click(3);
        QCOMPARE(column(3), (QStringList{d1, d2, d3, ""}));
        // Whole rows move with the date sort. Their names follow the dates 2023-12-31, 2024-01-15
        // and 2024-03-01, and the row with no date comes last.
        QCOMPARE(column(0), (QStringList{"乙", "丙", "甲", "合计"}));
        // Money cells are aligned right and centred vertically.
        QCOMPARE(table.model()->index(1, 2).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));

        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("sorted.csv"));
        ModalSeam::drive([&](QWidget* d) {
            ExportReadBack::answerSaveDialog(qobject_cast<QFileDialog*>(d), csv, "*.csv");
        });
        // The export follows the last sort shown, by date, so the CSV rows come out in the same
        // order as column 0 above.
        QVERIFY(ExportCommand::run(&table, &table, QStringLiteral("排序")));
        QCOMPARE(ExportReadBack::csv(csv), (QList<QStringList>{{"名称", "笔数", "佣金", "日期"},
                                                               {"乙", "100", "99.00", d1},
                                                               {"丙", "10", "15000.00", d2},
                                                               {"甲", "9", "1200.50", d3},
                                                               {"合计", "119", "", ""}}));
        // The kinds given in setColumns are the ones ExportTable reads back from the view, so the
        // export can treat each column by its kind.
        const ExportTable t = ExportTable::fromView(&table);
        QCOMPARE(t.kind(1), K::Number);
        QCOMPARE(t.kind(2), K::Money);
        QCOMPARE(t.kind(3), K::Date);
    }

    void operatorSeesOwnFigures_data() { addEngines(); }
    void operatorSeesOwnFigures() {
        QFETCH(QString, engine);
        GuiTestScope scope;
        SessionTestBed bed(engine);
        ResultsFixture::fill(bed);
        onModal<TFrm_PersonStat>(
            [] { ShowPersonStatForm(nullptr); },
            [](TFrm_PersonStat* w) {
                // 张三 is an operator: only his own name, not to be changed.
                QCOMPARE(w->CBAgent->count(), 1);
                QCOMPARE(w->CBAgent->currentText(), QStringLiteral("张三"));
                QVERIFY(!w->CBAgent->isEnabled());
                setQuarter(w);
                QList<QStringList> expected;
                for (const ResultsFixture::Month& m : ResultsFixture::monthsOf("张三"))
                    expected << monthRow(m);
                // The last row is the total of 张三's months, worked out by AgencyStatistics::total.
                expected << monthRow(AgencyStatistics::total(ResultsFixture::monthsOf("张三")));
                // mid(1) drops the caption row. What remains is one row per month of the quarter,
                // then the total.
                QCOMPARE(grid(w->GridMonths).mid(1), expected);
                // The charts show the same months.
                QCOMPARE(w->ChartDeals->categories(), (QStringList{"1月", "2月", "3月"}));
                // Each series has one value per month, matching the grid. Here the second series
                // of ChartDeals and the first of ChartCommission are checked.
                QCOMPARE(w->ChartDeals->series()[1].values, (QList<double>{0, 0, 1}));
                QCOMPARE(w->ChartCommission->series()[0].values, (QList<double>{300, 0, 8450.75}));
            });
    }

    void administratorPicksAnyAgent_data() { addEngines(); }
    void administratorPicksAnyAgent() {
        QFETCH(QString, engine);
        GuiTestScope scope;
        SessionTestBed bed(engine);
        ResultsFixture::fill(bed);
        Session::current().CurrentUser.UserType = QStringLiteral("管理员");
        onModal<TFrm_PersonStat>(
            [] { ShowPersonStatForm(nullptr); },
            [](TFrm_PersonStat* w) {
                QVERIFY(w->CBAgent->isEnabled());
                // An administrator's list starts with the all-agents entry.
                QCOMPARE(w->CBAgent->itemText(0), TFrm_PersonStat::allAgents());
                // Greater than zero: 李四 is listed after the all-agents entry.
                QVERIFY(w->CBAgent->findText(QStringLiteral("李四")) > 0);
                w->CBAgent->setCurrentText(QStringLiteral("李四"));
                setQuarter(w);
                // value(2) skips the captions and January, so it is February, monthsOf("李四")[1].
                QCOMPARE(grid(w->GridMonths).value(2), monthRow(ResultsFixture::monthsOf("李四")[1]));
                // The period is kept and only the agent changes. The query has to be run again for
                // the grid to change.
                w->CBAgent->setCurrentIndex(0);
                QTest::mouseClick(w->TbQuery, Qt::LeftButton);
                // value(3) is March, agencyMonths()[2], the agency's figures over all agents.
                QCOMPARE(grid(w->GridMonths).value(3), monthRow(ResultsFixture::agencyMonths()[2]));
            });
    }

    void periodEndBeforeStart() {
        GuiTestScope scope;
        // No rows are filled: the only check is that a reversed period is refused with this
        // message.
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        Session::current().CurrentUser.UserType = QStringLiteral("管理员");
        onModal<TFrm_AllStat>([] { ShowAllStatForm(nullptr); },
                              [](TFrm_AllStat* w) {
                                  w->Dtp1->setText(QStringLiteral("2024-03-01"));
                                  w->Dtp2->setText(QStringLiteral("2024-02-01"));
                                  QTest::mouseClick(w->TbQuery, Qt::LeftButton);
                                  QCOMPARE(MessageBoxService::last().text,
                                           QStringLiteral("结束日期不能早于开始日期!"));
                              });
    }

    void wholeAgency_data() { addEngines(); }
    void wholeAgency() {
        QFETCH(QString, engine);
        GuiTestScope scope;
        SessionTestBed bed(engine);
        ResultsFixture::fill(bed);
        Session::current().CurrentUser.UserType = QStringLiteral("管理员");
        onModal<TFrm_AllStat>(
            [] { ShowAllStatForm(nullptr); },
            [](TFrm_AllStat* w) {
                setQuarter(w);
                QList<QStringList> expected;
                for (const ResultsFixture::Month& m : ResultsFixture::agencyMonths())
                    expected << monthRow(m);
                expected << monthRow(AgencyStatistics::total(ResultsFixture::agencyMonths()));
                QCOMPARE(grid(w->GridMonths).mid(1), expected);
                // Standing on 03-31: L3, L5 (let the day after), L6; S2, S3.
                QCOMPARE(grid(w->GridStock).last(), (QStringList{"合计", "", "3", "2", "5"}));
                // Three categories in this order, one of them (未填).
                QCOMPARE(w->ChartStock->categories(), (QStringList{"(未填)", "上城区", "西湖区"}));
                // The second stock series has 2 in 上城区 only.
                QCOMPARE(w->ChartStock->series()[1].values, (QList<double>{0, 2, 0}));
                QCOMPARE(w->ChartRegistrations->series()[0].values, (QList<double>{1, 3, 1}));
                QCOMPARE(w->ChartDeals->categories(), (QStringList{"1月", "2月", "3月"}));
                // Over two years the months carry their year where it changes.
                w->Dtp1->setText(QStringLiteral("2023-11-01"));
                QTest::mouseClick(w->TbQuery, Qt::LeftButton);
                // The year goes on the first month and again where January starts a new year,
                // joined to the month by <br>.
                QCOMPARE(w->ChartDeals->categories(),
                         (QStringList{"11月<br>2023年", "12月", "1月<br>2024年", "2月", "3月"}));
                // Every value axis counts in whole steps: 17 thousand in steps of 5 to 20.
                for (BarChart* chart : {w->ChartRegistrations, w->ChartDeals, w->ChartStock}) {
                    // For example, a top of 20 with 5 ticks gives a step of 5. Comparing the step
                    // with its floor checks that it is whole.
                    const double step = chart->axisTop() / (chart->axisTicks() - 1);
                    QCOMPARE(step, std::floor(step));
                }
                QCOMPARE(w->ChartDeals->axisTop(), 20.0);
            });
    }

    // Each report: its rows, then exported (xlsx and csv) and read back equal to the grid, then
    // printed to the preview and that preview written as a PDF.
    void reportsPrintAndExport_data() {
        QTest::addColumn<QString>("engine");
        // The report kind is carried as an int and turned back into TFrm_Report::Kind in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("lastRow");
        // Text that must show up in the written PDF, taken from the report's own rows.
        QTest::addColumn<QString>("inPdf");
        for (const QString& engine : SessionTestBed::engines()) {
            const QByteArray e = engine.toUtf8();
            // Four deals. Their commission totals 25750.75, which must appear in the PDF.
            QTest::newRow(e + " 成交明细")
                << engine << int(TFrm_Report::Kind::Deals)
                << QStringList{"", "合计", "4 笔", "", "", "", "", "", "0.00", "25750.75", ""} << "25750.75";
            // The stock total row is 3 leases, 2 sales and 5 in all. The PDF must include a room
            // type listed in stock.
            QTest::newRow(e + " 房源库存") << engine << int(TFrm_Report::Kind::Stock)
                                           << QStringList{"合计", "", "3", "2", "5"} << "三室两厅";
            // 2 leases and 2 sales make 4 deals. A single 17000.00 figure must appear in the PDF.
            QTest::newRow(e + " 佣金汇总")
                << engine << int(TFrm_Report::Kind::Commission)
                << QStringList{"合计", "", "2", "2", "4", "25750.75"} << "17000.00";
        }
    }
    void reportsPrintAndExport() {
        QFETCH(QString, engine);
        QFETCH(int, kind);
        QFETCH(QStringList, lastRow);
        QFETCH(QString, inPdf);
        GuiTestScope scope;
        SessionTestBed bed(engine);
        ResultsFixture::fill(bed);
        Session::current().CurrentUser.UserType = QStringLiteral("管理员");
        QTemporaryDir dir;
        onModal<TFrm_Report>([&] { ShowReportForm(TFrm_Report::Kind(kind), nullptr); },
                             [&](TFrm_Report* w) {
                                 setQuarter(w);
                                 const QList<QStringList> shown = grid(w->GridReport);
                                 QCOMPARE(shown.last(), lastRow);

                                 const QString xlsx = dir.filePath(QStringLiteral("report.xlsx"));
                                 exportVia(w, w->TbExport, xlsx, "*.xlsx");
                                 // An information box marks a finished export. If it is not shown,
                                 // the message's text is printed with the failure.
                                 QVERIFY2(MessageBoxService::last().icon == MsgIcon::Information,
                                          qPrintable(MessageBoxService::last().text));
                                 // From the xlsx only the row count, the captions and the total
                                 // row are compared. The CSV below is compared in full.
                                 QList<QStringList> back = ExportReadBack::xlsxTexts(xlsx);
                                 QCOMPARE(back.size(), shown.size());
                                 QCOMPARE(back.first(), shown.first());
                                 QCOMPARE(back.last(), lastRow);
                                 const QString csv = dir.filePath(QStringLiteral("report.csv"));
                                 exportVia(w, w->TbExport, csv, "*.csv");
                                 QCOMPARE(ExportReadBack::csv(csv), shown);

                                 // Printing opens a TablePreviewDialog as a child of the report
                                 // window, found with findChild.
                                 QTest::mouseClick(w->TbPrint, Qt::LeftButton);
                                 auto* preview = w->findChild<TablePreviewDialog*>();
                                 QVERIFY(preview);
                                 // The pages are laid out after the dialog opens, so this waits
                                 // until there is at least one page.
                                 QTRY_VERIFY(preview->pageCount() >= 1);
                                 const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
                                 // The PDF dialog is checked by its objectName, then answered the
                                 // same way as the export dialogs.
                                 ModalSeam::drive([&](QWidget* d) {
                                     auto* fd = qobject_cast<QFileDialog*>(d);
                                     QCOMPARE(fd->objectName(), QStringLiteral("PdfDialog"));
                                     ExportReadBack::answerSaveDialog(fd, pdf, "*.pdf");
                                 });
                                 preview->exportPdfAction()->trigger();
                                 // The PDF has to hold the report's title, the row's text and the
                                 // period's start date.
                                 const QString text = ExportReadBack::pdfText(pdf);
                                 QVERIFY2(text.contains(TFrm_Report::titleOf(TFrm_Report::Kind(kind))),
                                          qPrintable(text));
                                 QVERIFY2(text.contains(inPdf), qPrintable(text));
                                 QVERIFY(text.contains(QStringLiteral("2024-01-01")));
                                 delete preview;
                             });
    }

    // 导出 on a list window writes the grid as shown (its columns, filter and sort); the bill's
    // preview writes the bill as a PDF.
    void listExportAndBillPdf_data() { addEngines(); }
    void listExportAndBillPdf() {
        QFETCH(QString, engine);
        GuiTestScope scope;
        SessionTestBed bed(engine);
        const QDate today = QDate::currentDate();
        const QString phone = QStringLiteral("13900001111");
        // Creates three unsold listings, 00000021 to 00000023, priced 81 to 83 and edited one to
        // three days ago. Only the second is in 上城区. Each address has a comma and double quotes,
        // so the CSV has to quote the field and still read back the same.
        for (int i = 1; i <= 3; ++i)
            bed.insertRow(
                QStringLiteral("H_出售表"),
                {{QStringLiteral("收件号"), QStringLiteral("0000002%1").arg(i)},
                 {QStringLiteral("房屋地址"), QStringLiteral("江城路%1号, \"东\"").arg(i)},
                 {QStringLiteral("售价"), 80 + i},
                 {QStringLiteral("区域"), i == 2 ? QStringLiteral("上城区") : QStringLiteral("西湖区")},
                 {QStringLiteral("联系电话一"), phone},
                 {QStringLiteral("编辑日期"), today.addDays(-i)},
                 {QStringLiteral("编辑人"), QStringLiteral("张三")},
                 {QStringLiteral("状态位"), QStringLiteral("未出售")}});
        QTemporaryDir dir;
        onModal<TFrm_Sale>(&ShowSaleForm, [&](TFrm_Sale* list) {
            QCOMPARE(list->TbExport->text(), QStringLiteral("导出"));
            QVERIFY(list->TbExport->isVisible());
            // The 西湖区 filter keeps 00000021 and 00000023. Sorted descending, 00000023 comes first,
            // so there are 3 rows: captions plus two.
            QVERIFY(list->dxDBGrid1->setFilter(QStringLiteral("区域"), QStringLiteral("西湖区")));
            list->dxDBGrid1->sortOn(QStringLiteral("收件号"), Qt::DescendingOrder);
            const QList<QStringList> shown = grid(list->dxDBGrid1);
            QCOMPARE(shown.size(), 3);
            // Columns are found by caption, because the grid's column order is not fixed here.
            const int bill = int(shown[0].indexOf(QStringLiteral("收件号")));
            QCOMPARE(shown[1][bill], QStringLiteral("00000023"));

            const QString csv = dir.filePath(QStringLiteral("出售.csv"));
            exportViaList(list, csv, "*.csv");
            // The CSV matches the grid as shown, with its filter, its sort and money to two
            // places.
            QCOMPARE(ExportReadBack::csv(csv), asFiled(list->dxDBGrid1));
            const QString xlsx = dir.filePath(QStringLiteral("出售.xlsx"));
            exportViaList(list, xlsx, "*.xlsx");
            // The sheet holds captions plus two rows. Each cell is a pair of type and value.
            const QJsonArray sheet = ExportReadBack::xlsx(xlsx);
            QCOMPARE(sheet.size(), 3);
            const int price = int(shown[0].indexOf(QStringLiteral("售价")));
            const int date = int(shown[0].indexOf(QStringLiteral("编辑日期")));
            QVERIFY(price >= 0 && date >= 0);
            // Row 1 is 00000023: its price is numeric ("n") with value 83, and its edit date is
            // three days back, written in ISO form.
            QCOMPARE(sheet[1].toArray()[price].toArray()[0].toString(), QStringLiteral("n"));
            QCOMPARE(sheet[1].toArray()[price].toArray()[1].toDouble(), 83.0);
            QCOMPARE(sheet[1].toArray()[date].toArray()[1].toString(),
                     today.addDays(-3).toString(Qt::ISODate));
            // The bill number stays text with its zeros; the phone as the grid shows it.
            QCOMPARE(sheet[2].toArray()[bill].toArray()[1].toString(), QStringLiteral("00000021"));
            // The phone column is found by its caption 联系电话.
            const int tel = int(shown[0].indexOf(QStringLiteral("联系电话")));
            QVERIFY(tel >= 0);
            // Row 2 is 00000021. Its phone is written as the grid shows it.
            QCOMPARE(sheet[2].toArray()[tel].toArray()[1].toString(), shown[2][tel]);

            // The focused row's bill in the preview, written as a PDF.
            list->dxDBGrid1->focusFirst();
            QTest::mouseClick(list->TbPrint, Qt::LeftButton);
            // The bill printer belongs to the list's detail window. Its preview is the one
            // printing opened.
            BillPrinter* printer = list->detailWindow()->report();
            QVERIFY(printer && printer->preview());
            const QString pdf = dir.filePath(QStringLiteral("bill.pdf"));
            ModalSeam::drive([&](QWidget* d) {
                auto* fd = qobject_cast<QFileDialog*>(d);
                // The suggested file name ends with the focused row's bill, 00000023, the first
                // row after the sort.
                QVERIFY(fd->selectedFiles().value(0).endsWith(QStringLiteral("出售单-00000023")));
                ExportReadBack::answerSaveDialog(fd, pdf, "*.pdf");
            });
            printer->preview()->exportPdfAction()->trigger();
            const QString text = ExportReadBack::pdfText(pdf);
            // 江城路3号 is the address of 00000023, the focused bill.
            QVERIFY2(text.contains(QStringLiteral("江城路3号")), qPrintable(text));
            delete printer->preview();
        });
    }

private:
    // Does the same as exportVia, but for the list window. It also checks for the information box
    // that follows a finished export.
    static void exportViaList(TFrm_Sale* list, const QString& path, const char* suffix) {
        ModalSeam::drive([&](QWidget* d) {
            ExportReadBack::answerSaveDialog(qobject_cast<QFileDialog*>(d), path, suffix);
        });
        QTest::mouseClick(list->TbExport, Qt::LeftButton);
        QVERIFY2(MessageBoxService::last().icon == MsgIcon::Information,
                 qPrintable(MessageBoxService::last().text));
    }

    // 成交明细 and 佣金汇总 show an operator's own deals only, unless an administrator granted the
    // right to others' figures; 全部业务统计 is refused without it.
    void reportsByRole_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("lastRow");
        for (const QString& engine : SessionTestBed::engines()) {
            const QByteArray e = engine.toUtf8();
            const int deals = int(TFrm_Report::Kind::Deals);
            const int commission = int(TFrm_Report::Kind::Commission);
            const QStringList allDeals{"", "合计", "4 笔", "", "", "", "", "", "0.00", "25750.75"};
            const QStringList allCommission{"合计", "", "2", "2", "4", "25750.75"};
            // An operator sees only his own 3 deals, with 8750.75 in commission.
            QTest::newRow(e + " operator 成交明细")
                << engine << "操作员" << false << deals
                << QStringList{"", "合计", "3 笔", "", "", "", "", "", "0.00", "8750.75"};
            // His own figures are 2 leases and 1 sale, 3 deals in all.
            QTest::newRow(e + " operator 佣金汇总") << engine << "操作员" << false << commission
                                                    << QStringList{"合计", "", "2", "1", "3", "8750.75"};
            // With the right granted to zs, the operator gets the same totals as an administrator.
            QTest::newRow(e + " operator granted 成交明细")
                << engine << "操作员" << true << deals << allDeals;
            QTest::newRow(e + " administrator 佣金汇总")
                << engine << "管理员" << false << commission << allCommission;
        }
    }
    void reportsByRole() {
        QFETCH(QString, engine);
        QFETCH(QString, type);
        QFETCH(bool, granted);
        QFETCH(int, kind);
        QFETCH(QStringList, lastRow);
        GuiTestScope scope;
        SessionTestBed bed(engine);
        ResultsFixture::fill(bed);
        // The right is stored while the user type is 管理员. The row's own type is set after that, so
        // the report runs under the role being tested.
        if (granted) {
            Session::current().CurrentUser.UserType = QStringLiteral("管理员");
            UserRights::store(QStringLiteral("zs"), UserRights::Right::AllFigures, true);
        }
        Session::current().CurrentUser.UserType = type;
        onModal<TFrm_Report>([&] { ShowReportForm(TFrm_Report::Kind(kind), nullptr); },
                             [&](TFrm_Report* w) {
                                 setQuarter(w);
                                 QCOMPARE(grid(w->GridReport).last(), lastRow);
                             });
        // By the comparison below, the unattended count goes up by one only when 全部业务统计 is allowed
        // to open.
        const int before = ModalSeam::unattended();
        ShowAllStatForm(nullptr);
        const bool allowed = granted || type == QStringLiteral("管理员");
        QCOMPARE(ModalSeam::unattended(), before + (allowed ? 1 : 0));
        // When allowed, no message box is shown. When refused, there is exactly the refusal text.
        QCOMPARE(MessageBoxService::shown().isEmpty(), allowed);
        if (!allowed)
            QCOMPARE(MessageBoxService::last().text, QStringLiteral("无权限,请找管理员!!!"));
    }
};

// Runs the private slots in turn, each data-driven one once for each row of its _data slot.
QTEST_MAIN(TestResultWindows)
#include "tst_ResultWindows.moc"
