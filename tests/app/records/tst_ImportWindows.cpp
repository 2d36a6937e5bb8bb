/*
 * Exercises the import flow end to end: a Python script writes the test spreadsheets into one
 * temporary folder once for the whole test case, and every test then opens a list window through
 * onModal, opens ImportWindow from it, and picks a file with chooseFile. Each modal window is
 * driven by a handler registered before the click that opens it, and answers to message boxes are
 * queued before the action that asks. init resets the recorded message boxes and deletes the
 * remembered column mapping, so no test inherits another's choices. The data-driven tests get one
 * row per database engine from SessionTestBed::addEngineRows.
 */
#include "BatchDataSet.h"
#include "DateText.h"
#include "ExportReadBack.h"
#include "FreeQuery.h"
#include "GuiTestScope.h"
#include "ImportMapping.h"
#include "ImportReportWindow.h"
#include "ImportWindow.h"
#include "LeaseFamily.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "RecordListWindow.h"
#include "Session.h"
#include "SessionTestBed.h"
#include "ShowAlarmForm.h"
#include "ShowLeaseForm.h"
#include "ShowPurchaseForm.h"
#include "ShowRentForm.h"
#include "ShowSaleForm.h"
#include "SpreadsheetReader.h"
#include "Ttemplet.h"
#include "WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// 导入 through the list windows on every engine: the file and sheet chosen, the columns mapped,
// the preview's problems, the dictionary, the import and its report saved as a spreadsheet, a
// round trip through 导出, and an import cancelled midway.
class TestImportWindows : public QObject {
    Q_OBJECT

private:
    // Holds the generated sheets and every file the tests write (reports, exports); it lives for
    // the whole test case, so initTestCase fills it only once.
    QTemporaryDir m_dir;

    // Builds a path inside m_dir from a UTF-8 file name.
    QString file(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // Registers the dialog handler first, because clicking BtFile opens the file dialog modally;
    // the objectName check makes sure the dialog answered is the import's own file dialog before
    // the path is selected and accepted.
    static void chooseFile(ImportWindow* w, const QString& path) {
        ModalSeam::drive([&](QWidget* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QStringLiteral("ImportFileDialog"));
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
        });
        w->BtFile->click();
    }

    static void dictionary(SessionTestBed& bed) {
        for (const char* v : {"西湖", "拱墅"})
            bed.addDictValue(QStringLiteral("区域"), QString::fromUtf8(v));
        for (const char* v : {"一室", "两室", "两室一厅"})
            bed.addDictValue(QStringLiteral("房型"), QString::fromUtf8(v));
        bed.addDictValue(QStringLiteral("朝向"), QStringLiteral("南"));
        bed.addDictValue(QStringLiteral("装修情况"), QStringLiteral("精装"));
    }

    // A picture of a window at the size a clerk's screen gives it, where LINTARA_GRAB_DIR asks.
    static void grab(QWidget* w, const char* name) {
        // Does nothing unless LINTARA_GRAB_DIR is set; otherwise caps the window at 1280 by 800,
        // lets pending events settle and saves a PNG named after name in that folder.
        const QString dir = qEnvironmentVariable("LINTARA_GRAB_DIR");
        if (dir.isEmpty())
            return;
        w->resize(qMin(w->width(), 1280), qMin(w->height(), 800));
        settle();
        w->grab().save(dir + u'/' + QString::fromUtf8(name) + QStringLiteral(".png"));
    }

private slots:
    void initTestCase() {
        // Qt's test mode sends QStandardPaths writable locations to test-only folders, so files
        // the import remembers do not touch the user's real ones.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        QProcess p;
        // Runs the script named by IMPORT_SHEETS_SCRIPT with the folder path; it gets up to 60
        // seconds, and a nonzero exit fails the test case with the script's stderr.
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(IMPORT_SHEETS_SCRIPT), m_dir.path()});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }

    void init() {
        MessageBoxService::startRecording();
        MessageBoxService::clearShown();
        // Deleting the remembered mapping makes each test start from a fresh guess;
        // importThroughTheWindows later checks that its own choice was remembered.
        QFile::remove(ImportMapping::memoryFile());
    }

    // Each row stores a window's Show function as a void pointer, since the column needs a plain
    // type, and whether that list should offer import; only the reminders list has none.
    void buttonInTheLists_data() {
        QTest::addColumn<void*>("show");
        QTest::addColumn<bool>("imports");
        QTest::newRow("lease") << reinterpret_cast<void*>(&ShowLeaseForm) << true;
        QTest::newRow("sale") << reinterpret_cast<void*>(&ShowSaleForm) << true;
        QTest::newRow("rent") << reinterpret_cast<void*>(&ShowRentForm) << true;
        QTest::newRow("purchase") << reinterpret_cast<void*>(&ShowPurchaseForm) << true;
        QTest::newRow("reminders") << reinterpret_cast<void*>(&ShowAlarmForm) << false;
    }

    // Beside 导出 in every family's list that adds records; Ctrl+I opens it there.
    void buttonInTheLists() {
        QFETCH(void*, show);
        QFETCH(bool, imports);
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        // Casts the pointer back to a function taking and returning nothing and opens that list
        // modally.
        onModal<Ttemplet>(reinterpret_cast<void (*)()>(show), [&](Ttemplet* list) {
            QCOMPARE(list->TbImport->isVisibleTo(list), imports);
            QCOMPARE(list->TbImport->accessibleName(), QStringLiteral("导入"));
            // For a list without import only the hidden button's name is checked.
            if (!imports)
                return;
            const auto* bar = list->TbImport->parentWidget()->layout();
            // The import button sits directly after the export button in the same layout.
            QCOMPARE(bar->indexOf(list->TbImport), bar->indexOf(list->TbExport) + 1);
            onModal<ImportWindow>([&] { QTest::keyClick(list, Qt::Key_I, Qt::ControlModifier); },
                                  [&](ImportWindow* w) {
                                      QVERIFY(w->windowTitle().contains(list->windowTitle()));
                                      QVERIFY(!w->BtImport->isEnabled());
                                  });
        });
    }

    void importThroughTheWindows_data() { SessionTestBed::addEngineRows(); }

    void importThroughTheWindows() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        dictionary(bed);
        bed.insertLease({{QStringLiteral("收件号"), QStringLiteral("A0000031")},
                         {QStringLiteral("房屋地址"), QStringLiteral("学院路 77 号")},
                         {QStringLiteral("联系电话一"), QStringLiteral("057188881234")},
                         {QStringLiteral("状态位"), QStringLiteral("未出租")},
                         {QStringLiteral("编辑日期"), QDate(2024, 1, 2)}});
        const QString report = m_dir.filePath(QStringLiteral("未导入-%1").arg(engine));
        onModal<RecordListWindow>(&ShowLeaseForm, [&](RecordListWindow* list) {
            onModal<ImportWindow>(
                [&] { list->TbImport->click(); },
                [&](ImportWindow* w) {
                    chooseFile(w, file("listings.xlsx"));
                    // The notes sheet holds one cell: the listings' sheet is taken.
                    QCOMPARE(w->CbSheet->currentText(), QStringLiteral("房源"));
                    QCOMPARE(w->mappingBox(0)->currentData().toString(), QStringLiteral("房屋地址"));
                    QCOMPARE(w->mappingBox(0)->accessibleName(), QStringLiteral("导入到 房屋地址"));
                    QCOMPARE(w->mappingBox(7)->currentText(), QStringLiteral("（不导入）"));
                    // The preview has 9 rows; column 0 holds the tick, column 1 the sheet row
                    // number, column 2 the problem; a row with a problem is unticked and cannot be
                    // ticked.
                    QCOMPARE(w->GridPreview->rowCount(), 9);
                    QCOMPARE(w->GridPreview->item(2, 2)->text(), QStringLiteral("租金“面议”不是数字"));
                    QCOMPARE(w->GridPreview->item(2, 0)->checkState(), Qt::Unchecked);
                    QVERIFY(!(w->GridPreview->item(2, 0)->flags() & Qt::ItemIsUserCheckable));
                    QVERIFY(w->LbSummary->text().startsWith(QStringLiteral("共 9 行，其中 7 行有问题")));
                    grab(w, "import-window");

                    // 滨江 goes into the dictionary; its row then passes.
                    MessageBoxService::queueAnswer(MsgAnswer::Yes);
                    w->BtDict->click();
                    QCOMPARE(MessageBoxService::last().text,
                             QStringLiteral("以下值不在字典中，是否加入字典？\n区域：滨江"));
                    QVERIFY(w->LbSummary->text().startsWith(QStringLiteral("共 9 行，其中 6 行有问题")));
                    QVERIFY(!w->BtDict->isEnabled());
                    // The clerk leaves the last row out.
                    QCOMPARE(w->GridPreview->item(8, 1)->text(), QStringLiteral("11"));
                    w->GridPreview->item(8, 0)->setCheckState(Qt::Unchecked);

                    // Of 9 rows, 6 have problems and 1 is unticked, so 7 are skipped and 2
                    // imported, as the report text states.
                    onModal<ImportReportWindow>(
                        [&] { w->BtImport->click(); },
                        [&](ImportReportWindow* r) {
                            QCOMPARE(r->LbResult->text(),
                                     QStringLiteral(
                                         "已导入 2 行。\n以下 7 行未导入，可保存为表格，改正后再导入。"));
                            QCOMPARE(r->GridSkipped->rowCount(), 7);
                            grab(r, "import-report");
                            // The save dialog handler must wait before BtSave is clicked, since
                            // the click opens the dialog modally.
                            ModalSeam::drive([&](QWidget* d) {
                                ExportReadBack::answerSaveDialog(qobject_cast<QFileDialog*>(d), report,
                                                                 "*.csv");
                            });
                            r->BtSave->click();
                        });
                });
            // The list shows what came in.
            const QStringList shown = addresses(list->QryData);
            QVERIFY(shown.contains(QStringLiteral("文一路 1 号")));
            QVERIFY(shown.contains(QStringLiteral("文一路 5 号")));
        });
        QCOMPARE(bed.leaseCount(), 3);

        // The rows left out, in the sheet's layout with the reason and row number after it.
        QStringList lines;
        // Collects every row of the csv report as its cells joined by a bar.
        SpreadsheetReader::read(report + QStringLiteral(".csv"), 0, [&](int, const QStringList& cells) {
            lines << cells.join(u'|');
            return true;
        });
        // 8 lines: the header, then the 7 skipped rows; the header is the sheet's own columns
        // followed by 问题 and 原行号.
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines[0],
                 QStringLiteral("房屋地址|房型|租金|竣工日期|区域|联系人|联系电话一|备注不导入|问题|原行号"));
        // A skipped row keeps the sheet's values as they were, here the text 面议 in the rent
        // column, then its reason and sheet row 4.
        QCOMPARE(lines[2],
                 QStringLiteral("文一路 3 号|一室|面议||西湖|赵|13900000003||租金“面议”不是数字|4"));
        QCOMPARE(lines[7],
                 QStringLiteral("文一路 9 号|两室|1234.5|2019/3/2|西湖|冯|13900000009||未选择导入|11"));
        // The mapping chosen is offered again for this family.
        RecordImport again(LeaseFamily::get(), bed.connection());
        QCOMPARE(ImportMapping::guess(QStringLiteral("H_出租表"), again.columns(), {"房屋地址", "问题"}),
                 (QStringList{"房屋地址", ""}));
    }

    void roundTrip_data() { SessionTestBed::addEngineRows(); }

    // What 导出 wrote, 导入 reads back to the same records.
    void roundTrip() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        dictionary(bed);
        // The columns compared between the originals and their imported copies.
        const QStringList compared{"房屋地址", "建筑面积", "房型",   "朝向",       "楼层",     "租金",
                                   "区域",     "装修情况", "联系人", "联系电话一", "竣工日期", "出租方备注"};
        const auto listing = [&](const char* address, int area, const char* kind, double rent,
                                 const QVariant& built, const char* note) {
            bed.insertLease({{QStringLiteral("收件号"), QStringLiteral("A00000%1").arg(area)},
                             {QStringLiteral("房屋地址"), QString::fromUtf8(address)},
                             {QStringLiteral("建筑面积"), area},
                             {QStringLiteral("房型"), QString::fromUtf8(kind)},
                             {QStringLiteral("朝向"), QStringLiteral("南")},
                             {QStringLiteral("楼层"), 7},
                             {QStringLiteral("租金"), rent},
                             {QStringLiteral("区域"), QStringLiteral("拱墅")},
                             {QStringLiteral("装修情况"), QStringLiteral("精装")},
                             {QStringLiteral("联系人"), QStringLiteral("陈先生")},
                             {QStringLiteral("联系电话一"), QStringLiteral("0571-8765 4321")},
                             {QStringLiteral("竣工日期"), built},
                             {QStringLiteral("出租方备注"), QString::fromUtf8(note)},
                             {QStringLiteral("状态位"), QStringLiteral("未出租")},
                             {QStringLiteral("编辑人"), QStringLiteral("张三")},
                             {QStringLiteral("编辑人代码"), QStringLiteral("zs")},
                             {QStringLiteral("编辑日期"), QDate::currentDate()}});
        };
        // The first listing carries a leap-day date and a note with a comma and quotes; the second
        // has no date and an empty note; both go through export and back.
        listing("湖墅南路 1 号", 88, "两室一厅", 3200.5, QDate(2008, 2, 29), "押一付三, \"急租\"");
        listing("湖墅南路 2 号", 60, "一室", 1800, QVariant(), "");
        // With imported true the query takes rows whose bill number does not match A00000%,
        // otherwise the originals; both are ordered by address so row i of each side is the same
        // listing.
        const auto rows = [&](bool imported) {
            FreeQuery q(bed.connection());
            q.setSql(QStringLiteral("Select * from H_出租表 where 收件号 %1 like 'A00000%' order by 房屋地址")
                         .arg(imported ? QStringLiteral("not") : QString()));
            q.open();
            QStringList out;
            for (q.first(); !q.eof(); q.next()) {
                QStringList cells;
                for (const QString& c : compared)
                    cells << q.text(c);
                out << cells.join(u'|');
            }
            return out;
        };
        const QString exported = m_dir.filePath(QStringLiteral("出租-%1.xlsx").arg(engine));
        onModal<RecordListWindow>(&ShowLeaseForm, [&](RecordListWindow* list) {
            QCOMPARE(list->QryData->recordCount(), 2);
            ModalSeam::drive([&](QWidget* d) {
                ExportReadBack::answerSaveDialog(qobject_cast<QFileDialog*>(d), exported, "*.xlsx");
            });
            list->TbExport->click();
            onModal<ImportWindow>(
                [&] { list->TbImport->click(); },
                [&](ImportWindow* w) {
                    chooseFile(w, exported);
                    // Both exported rows are flagged while CkDuplicates is off; ticking it clears
                    // all flags and enables the import of both.
                    QVERIFY(w->LbSummary->text().startsWith(QStringLiteral("共 2 行，其中 2 行有问题")));
                    w->CkDuplicates->setChecked(true);
                    QVERIFY(w->LbSummary->text().startsWith(QStringLiteral("共 2 行，其中 0 行有问题")));
                    onModal<ImportReportWindow>([&] { w->BtImport->click(); },
                                                [&](ImportReportWindow* r) {
                                                    QCOMPARE(r->LbResult->text(),
                                                             QStringLiteral("已导入 2 行。"));
                                                    // Nothing was skipped, so there is no report to
                                                    // save.
                                                    QVERIFY(!r->BtSave->isEnabled());
                                                });
                });
            // 2 originals plus 2 imported rows.
            QCOMPARE(list->QryData->recordCount(), 4);
        });
        // The size check keeps the equality from passing on two empty lists.
        QCOMPARE(rows(true), rows(false));
        QCOMPARE(rows(true).size(), 2);
    }

    void cancelMidway_data() { SessionTestBed::addEngineRows(); }

    // Cancelled after the first batch: that batch stays, and the report says so.
    void cancelMidway() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        onModal<RecordListWindow>(&ShowLeaseForm, [&](RecordListWindow* list) {
            onModal<ImportWindow>(
                [&] { list->TbImport->click(); },
                [&](ImportWindow* w) {
                    // A batch size of 10 makes the first committed batch exactly 10 rows.
                    w->setBatchSize(10);
                    chooseFile(w, file("many.xlsx"));
                    // Cancels the progress dialog as soon as a batch commits; the connection's
                    // context is w, so the handler goes with the window.
                    connect(w, &ImportWindow::batchCommitted, w, [w] {
                        w->findChild<QProgressDialog*>(QStringLiteral("ImportProgress"))->cancel();
                    });
                    onModal<ImportReportWindow>(
                        [&] { w->BtImport->click(); },
                        [&](ImportReportWindow* r) {
                            QCOMPARE(r->LbResult->text(),
                                     QStringLiteral("导入已取消。已提交的 1 批共 10 行已导入，其余未导入。"));
                        });
                });
            // Only the committed batch of 10 reaches the list and the database; nothing after it
            // was written.
            QCOMPARE(list->QryData->recordCount(), 10);
        });
        QCOMPARE(bed.leaseCount(), 10);
    }
};

QTEST_MAIN(TestImportWindows)
#include "tst_ImportWindows.moc"
