/*
 * Tests the spreadsheet reader and the import into the lease table. initTestCase runs a Python
 * script that writes every fixture sheet into one temporary directory, which all tests read from.
 * Each import test builds a SessionTestBed for the current engine row and maps the sheet's header
 * row onto the table's columns with ImportMapping::guess. It then surveys the rows, runs the
 * import, and checks the written records, bill counter, change log and search index. The
 * remembered-mapping file is deleted at the start of the run and again after mappingRemembered, so
 * no test's guess depends on another test's choices.
 */
#include "AuditTrail.h"
#include "BatchDataSet.h"
#include "BillNumbers.h"
#include "DateText.h"
#include "FamilyWatchers.h"
#include "FreeQuery.h"
#include "ImportMapping.h"
#include "LeaseFamily.h"
#include "RecordFamily.h"
#include "RecordImport.h"
#include "RecordSearch.h"
#include "RecordStateMachine.h"
#include "RightRefused.h"
#include "Session.h"
#include "SessionTestBed.h"
#include "SpreadsheetReader.h"
#include "UserRights.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Listings read from sheets written by other programs (openpyxl, xlwt, a GBK and a tab-separated
// text file, a hand-made workbook) into the lease table on every engine: each row's problems, the
// rows written as a clerk's saves write them, and an import stopped midway.
class TestRecordImport : public QObject {
    Q_OBJECT

private:
    // Filled by the script in initTestCase and shared by every test; fileChangedAfterTheSurvey
    // also writes a per-engine copy into it.
    QTemporaryDir m_dir;

    // Path of a fixture inside m_dir; the name is taken as UTF-8 so Chinese file names would
    // survive.
    QString file(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // Renders each row of one sheet as "line:cell|cell", the form readers_data's expected strings
    // use; the callback answers true on every row.
    static QStringList lines(const QString& path, int sheet) {
        QStringList out;
        SpreadsheetReader::read(path, sheet, [&](int line, const QStringList& cells) {
            // The line number is the reader's own, so a row the sheet leaves out shows as a gap,
            // as in inline.xlsx, which jumps from 1 to 3.
            out << QStringLiteral("%1:%2").arg(line).arg(cells.join(u'|'));
            return true;
        });
        return out;
    }

    // What is registered before the import: one listing with a telephone the sheets repeat.
    static void registered(SessionTestBed& bed) {
        // Its telephone is the one a later sheet row repeats, which gives that row the reason
        // "电话已登记：A0000031".
        bed.insertLease({{QStringLiteral("收件号"), QStringLiteral("A0000031")},
                         {QStringLiteral("房屋地址"), QStringLiteral("学院路 77 号")},
                         {QStringLiteral("联系电话一"), QStringLiteral("057188881234")},
                         {QStringLiteral("状态位"), QStringLiteral("未出租")},
                         {QStringLiteral("编辑日期"), QDate(2024, 1, 2)}});
        // Only 西湖 is allowed, so the row from 滨江 fails the dictionary check until problems() adds
        // it.
        bed.addDictValue(QStringLiteral("区域"), QStringLiteral("西湖"));
        // The row whose 房型 is far over 20 characters fails on length, not on the dictionary.
        for (const char* kind : {"一室", "两室", "两室一厅"})
            bed.addDictValue(QStringLiteral("房型"), QString::fromUtf8(kind));
    }

    // The guess holds one entry per header, with "" for a header that is not imported; for
    // example, 备注不导入 maps to "" in problems().
    static void map(RecordImport& import, const QString& path, int sheet) {
        const QStringList headers = RecordImport::headers(path, sheet);
        import.setMapping(ImportMapping::guess(LeaseFamily::get().table, import.columns(), headers));
    }

private slots:
    // Every test function runs once for each engine row and reads it with QFETCH_GLOBAL.
    void initTestCase_data() { SessionTestBed::addEngineRows(); }

    void initTestCase() {
        // Test mode redirects the standard writable locations, so removing the memory file never
        // touches a real user's remembered mappings.
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(ImportMapping::memoryFile());
        QVERIFY(m_dir.isValid());
        QProcess p;
        // IMPORT_SHEETS_SCRIPT is a macro naming the script; it gets the temporary directory as
        // its only argument.
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(IMPORT_SHEETS_SCRIPT), m_dir.path()});
        // Up to 60 seconds for the script; a non-zero exit fails the whole case and shows the
        // script's error output.
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }

    void readers_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<QStringList>("expected"); // some of the rows read, "line:cell|cell"
        // The header row that all four listing sheets share; its last header is the one the
        // mapping leaves out.
        const QString first =
            QStringLiteral("1:房屋地址|房型|租金|竣工日期|区域|联系人|联系电话一|备注不导入");
        const QString dated =
            QStringLiteral("2:文一路 1 号|两室一厅|1800|2020-05-17|西湖|王先生|13900000001|x");
        // Sheet index 1, because the workbook's first sheet is 说明.
        QTest::newRow("xlsx by openpyxl, second sheet, a date in a custom format")
            << "listings.xlsx" << 1 << QStringList{"说明", "房源"}
            << QStringList{first, dated, "11:文一路 9 号|两室|1234.5|2019/3/2|西湖|冯|13900000009"};
        // The impossible date 2023-13-45 is read as the text it is; the survey later rejects it.
        QTest::newRow("xls by xlwt") << "listings.xls" << 0 << QStringList{"房源", "空表"}
                                     << QStringList{first, dated,
                                                    "5:文一路 4 号|一室|900|2023-13-45|西湖|钱|13900000004"};
        QTest::newRow("csv in GBK, a quoted field with a comma, a quote and a line break")
            << "listings_gbk.csv" << 0 << QStringList{"listings_gbk"}
            << QStringList{first, "2:文一路 1 号|两室一厅|1800|2020-05-17|西湖|王先生|13900000001|x",
                           QStringLiteral(
                               "11:文一路 9 号|两室|1234.5|2019/3/2|西湖|冯|13900000009|南面,\"阳光\"\n好")};
        // Row 4 has an empty date cell, which shows as nothing between two bars.
        QTest::newRow("UTF-8 without a byte order mark, tabs")
            << "listings_tab.txt" << 0 << QStringList{"listings_tab"}
            << QStringList{first, "4:文一路 3 号|一室|面议||西湖|赵|13900000003"};
        // The missing row 2 and the skipped middle cell both come out empty, and the leading
        // spaces of the address are kept.
        QTest::newRow("inline strings, rich text runs, a skipped row and cell")
            << "inline.xlsx" << 0 << QStringList{"手写"}
            << QStringList{"1:房屋地址||租金", "3:  湖墅路 3 号||2500.25"};
        // Entities and CDATA come out as plain text, and an empty row still appears as "2:".
        const QStringList markup{"1:A&B <C> 中文|湖 墅|<原样> & 保留", "2:", "3:一行\n二行||是|2||-0.5"};
        QTest::newRow("prefixes, references, CDATA, comments, phonetic runs, empty elements")
            << "markup.xlsx" << 0 << QStringList{"前缀", "宽字"} << markup;
        // The same expected list proves that the UTF-16 encoding changes nothing that is read.
        QTest::newRow("the same sheet in UTF-16")
            << "markup.xlsx" << 1 << QStringList{"前缀", "宽字"} << markup;
    }

    void readers() {
        QFETCH(QString, name);
        QFETCH(int, sheet);
        QFETCH(QStringList, sheets);
        QFETCH(QStringList, expected);
        const QString path = m_dir.filePath(name);
        // Sheet names are compared in order and in full; rows are only checked by containment, so
        // other rows may appear too.
        QCOMPARE(SpreadsheetReader::sheets(path), sheets);
        const QStringList read = lines(path, sheet);
        for (const QString& e : expected)
            QVERIFY2(read.contains(e), qPrintable(e + QStringLiteral("\nread:\n") + read.join(u'\n')));
    }

    void notASpreadsheet() {
        QFile f(file("broken.xlsx"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file starts with the zip local-header signature, so only its content shows that it
        // is not a workbook.
        f.write("PK\x03\x04 not really a zip");
        f.close();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, SpreadsheetReader::sheets(f.fileName()));
        // A sheet that stops midway is an error, not the rows before it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, lines(file("cut.xlsx"), 0));
    }

    void problems_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("sheet");
        QTest::newRow("xlsx") << "listings.xlsx" << 1;
        QTest::newRow("xls") << "listings.xls" << 0;
        QTest::newRow("gbk csv") << "listings_gbk.csv" << 0;
        QTest::newRow("tab text") << "listings_tab.txt" << 0;
    }

    // Every sheet says the same about the same rows, and only the sound ones are written.
    void problems() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, name);
        QFETCH(int, sheet);
        SessionTestBed bed(engine);
        registered(bed);
        const QString path = m_dir.filePath(name);
        RecordImport import(LeaseFamily::get(), bed.connection());
        map(import, path, sheet);
        // Eight entries for eight headers; the trailing "" leaves 备注不导入 out.
        QCOMPARE(import.mapping(),
                 (QStringList{"房屋地址", "房型", "租金", "竣工日期", "区域", "联系人", "联系电话一", ""}));

        // The survey reads and judges the rows without writing anything.
        const RecordImport::Survey survey = import.survey(path, sheet);
        const QHash<int, QString> expected{
            {2, ""},
            {3, "房型“三室两厅两卫带阁楼加一个很大很大的露台和一个花园”过长（最多 20 字）"},
            {4, "租金“面议”不是数字"},
            {5, "竣工日期“2023-13-45”不是日期"},
            {6, "“滨江”不在字典“区域”中"},
            {7, "电话已登记：A0000031"},
            {8, "电话与第 2 行相同"},
            {9, "地址与第 2 行相同"},
            {11, ""},
        };
        QCOMPARE(survey.firstRows.size(), 9);
        for (const RecordImport::Row& row : survey.firstRows)
            QCOMPARE(RecordImport::reasonOf(row), expected.value(row.line, QStringLiteral("?")));
        QCOMPARE(survey.rows, 9);
        QCOMPARE(survey.rowsWithProblems, 7);
        QCOMPARE(survey.notInDictionary.value(QStringLiteral("区域")), QStringList{"滨江"});

        // The counter read before the run is the number the first imported record takes, as the
        // comparison below shows.
        const qint64 counter = bed.billCounter(QStringLiteral("A"));
        const RecordImport::Outcome outcome = import.run(path, sheet);
        QCOMPARE(outcome.imported, 2);
        QCOMPARE(outcome.skipped.size(), 7);
        QVERIFY(outcome.error.isEmpty());
        QCOMPARE(outcome.skipped.first().line, 3);
        QCOMPARE(outcome.skipped.first().cells.value(0), QStringLiteral("文一路 2 号"));

        // Written as a clerk's new records: bill numbers drawn from the counter, the clerk, today, the first
        // state.
        FreeQuery q(bed.connection());
        q.setSql(QStringLiteral("Select * from H_出租表 where 房屋地址 like :A order by ID"));
        q.setParam(QStringLiteral("A"), QStringLiteral("文一路%"));
        q.open();
        QStringList rows;
        for (q.first(); !q.eof(); q.next())
            rows << QStringList{q.text(QStringLiteral("收件号")),     q.text(QStringLiteral("房屋地址")),
                                q.text(QStringLiteral("租金")),       q.text(QStringLiteral("竣工日期")),
                                q.text(QStringLiteral("状态位")),     q.text(QStringLiteral("编辑人")),
                                q.text(QStringLiteral("编辑人代码")), q.text(QStringLiteral("编辑日期"))}
                        .join(u'|');
        const QString today = DateText::today();
        // 2019/3/2 is stored as 2019-03-02 and 1234.5 stays as it is; the editor fields come from
        // the bed's logged-in user.
        QCOMPARE(rows, (QStringList{QStringLiteral("%1|文一路 1 号|1800|2020-05-17|未出租|张三|zs|%2")
                                        .arg(BillNoText(counter), today),
                                    QStringLiteral("%1|文一路 9 号|1234.5|2019-03-02|未出租|张三|zs|%2")
                                        .arg(BillNoText(counter + 1), today)}));
        // Two records drew two numbers: counter and counter + 1.
        QCOMPARE(bed.billCounter(QStringLiteral("A")), counter + 2);
        // The change log and the search index, as for saves; and the import itself in the log.
        QCOMPARE(RecordSearch::find(bed.connection(), QStringLiteral("文一路")).hits.size(), 2);
        FreeQuery log(bed.connection());
        log.setSql(QStringLiteral("Select count(*) from S_操作日志 where 操作=:Op"));
        log.setParam(QStringLiteral("Op"), AuditTrail::inserted());
        log.open();
        // One inserted-record log row per written record, plus one separate 导入 row for the import
        // as a whole.
        QCOMPARE(log.value(0).toInt(), 2);
        log.setSql(QStringLiteral("Select 变更内容 from S_操作日志 where 操作=:Op"));
        log.setParam(QStringLiteral("Op"), QStringLiteral("导入"));
        log.open();
        QCOMPARE(log.text(QStringLiteral("变更内容")), QStringLiteral("2 行"));

        // Added to the dictionary, the row from 滨江 passes the next time.
        import.addToDictionary(QStringLiteral("区域"), QStringLiteral("滨江"));
        const RecordImport::Survey again = import.survey(path, sheet);
        QCOMPARE(RecordImport::reasonOf(again.firstRows[4]), QString());
    }

    // Rows the clerk unticked stay out; duplicates go in when the clerk wants them.
    void choices() {
        QFETCH_GLOBAL(QString, engine);
        SessionTestBed bed(engine);
        registered(bed);
        const QString path = file("listings.xlsx");
        RecordImport import(LeaseFamily::get(), bed.connection());
        map(import, path, 1);
        import.setImportDuplicates(true);
        const RecordImport::Outcome outcome = import.run(path, 1, {11});
        QCOMPARE(outcome.imported, 4); // lines 2, 7, 8, 9
        QStringList reasons;
        for (const RecordImport::Skipped& s : outcome.skipped)
            if (s.line == 11)
                reasons << s.reason;
        QCOMPARE(reasons, QStringList{"未选择导入"});
    }

    void stoppedMidway_data() {
        QTest::addColumn<bool>("surveyed");
        QTest::newRow("read from the file") << false;
        QTest::newRow("the rows the survey read") << true;
    }

    void stoppedMidway() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(bool, surveyed);
        SessionTestBed bed(engine);
        const QString path = file("many.xlsx");
        RecordImport import(LeaseFamily::get(), bed.connection());
        map(import, path, 0);
        import.setBatchSize(10);
        if (surveyed)
            QCOMPARE(import.survey(path, 0).rows, 25);
        int asked = 0;
        // The callback answers true once and false the second time. The run stops after two
        // batches, so 20 rows stay written and the last 5 are not.
        const RecordImport::Outcome outcome = import.run(path, 0, {}, [&](int) { return ++asked < 2; });
        QVERIFY(outcome.cancelled);
        QCOMPARE(outcome.batches, 2);
        QCOMPARE(outcome.imported, 20);
        QCOMPARE(bed.leaseCount(), 20);
    }

    // A file saved again between the survey and the import is read again: what is written is what
    // the file holds now.
    void fileChangedAfterTheSurvey() {
        QFETCH_GLOBAL(QString, engine);
        SessionTestBed bed(engine);
        // One file per engine, because every engine row shares m_dir.
        const QString path = m_dir.filePath(QStringLiteral("changing_%1.xlsx").arg(engine));
        // QFile::copy does not overwrite, so a file left from an earlier run is removed first.
        QFile::remove(path);
        QVERIFY(QFile::copy(file("many.xlsx"), path));
        RecordImport import(LeaseFamily::get(), bed.connection());
        map(import, path, 0);
        QCOMPARE(import.survey(path, 0).rows, 25);
        QFile::remove(path);
        QVERIFY(QFile::copy(file("inline.xlsx"), path));
        const RecordImport::Outcome outcome = import.run(path, 0);
        // The headers and the one data row come from inline.xlsx, the file now on disk, not from
        // the surveyed many.xlsx.
        QCOMPARE(outcome.headers, (QStringList{"房屋地址", "", "租金"}));
        QCOMPARE(outcome.imported, 1);
        QCOMPARE(bed.leaseCount(), 1);
    }

    // Batch after batch while a clerk saves a listing between two of them: each batch's bill numbers
    // follow one another and none is drawn twice; an imported listing's change-log row says what the
    // save of the same listing says; a search right after the import finds every imported listing.
    void batchesBesideASave() {
        QFETCH_GLOBAL(QString, engine);
        SessionTestBed bed(engine);
        const RecordFamily& family = LeaseFamily::get();
        const QString path = file("many.xlsx"); // 25 listings on 莫干山路
        RecordImport import(family, bed.connection());
        map(import, path, 0);
        import.setBatchSize(10);

        // The clerk's list window: its data set as the window sets it up.
        BatchDataSet list(bed.connection());
        // "where 1=0" opens the data set empty, so it posts only the row the save appends.
        list.setSql(family.baseSql + QStringLiteral(" where 1=0"));
        list.setTableName(family.table);
        list.setKeyField(family.keyField);
        FamilyWatchers::attach(family, list);
        // The window draws from the same counter as the import, which is what lets the two
        // interleave.
        list.setNumbering(family.billColumn, [&] { return QVariant(NextBillNo(family.billType)); });
        AuditTrail::watch(list, family.listCaption);
        list.open();
        const Session& s = bed.session();
        const auto save = [&] {
            list.append();
            RecordStateMachine(family, list)
                .presetNewRow(s.CurrentUser.UserFullName, QDate::currentDate(), s.CurrentUser.UserCode);
            list.setValue(QStringLiteral("房屋地址"), QStringLiteral("莫干山路 1 号"));
            list.setValue(QStringLiteral("租金"), 1000);
            list.setValue(QStringLiteral("联系电话一"), QStringLiteral("13800000000"));
            list.applyBatch();
            return list.text(family.billColumn);
        };

        const qint64 counter = bed.billCounter(QStringLiteral("A"));
        QString saved;
        // The save happens once, between the first and second batches.
        const RecordImport::Outcome outcome = import.run(path, 0, {}, [&](int) {
            if (saved.isEmpty())
                saved = save();
            return true;
        });
        QCOMPARE(outcome.imported, 25);
        QCOMPARE(outcome.batches, 3);
        // The first batch took counter through counter + 9, so the save draws counter + 10.
        QCOMPARE(saved, BillNoText(counter + 10));

        FreeQuery q(bed.connection());
        q.setSql(QStringLiteral("Select 收件号 from H_出租表 where 收件号<>:Saved order by ID"));
        q.setParam(QStringLiteral("Saved"), saved);
        q.open();
        QStringList imported;
        for (q.first(); !q.eof(); q.next())
            imported << q.text(QStringLiteral("收件号"));
        QStringList expected;
        // counter through counter + 25 is 26 numbers; without the saved one, that leaves the 25
        // imported.
        for (qint64 n = counter; n <= counter + 25; ++n)
            if (n != counter + 10)
                expected << BillNoText(n);
        QCOMPARE(imported, expected);
        // 25 imported plus 1 saved give 26 draws.
        QCOMPARE(bed.billCounter(QStringLiteral("A")), counter + 26);

        // The first row of the sheet holds what the clerk saved: the same log row but for the bill.
        const auto logged = [&](const QString& bill) {
            FreeQuery log(bed.connection());
            log.setSql(
                QStringLiteral("Select 用户代码, 操作人, 工作站, 业务, 表名, 操作, 变更内容 from S_操作日志 "
                               "where 收件号=:Bill"));
            log.setParam(QStringLiteral("Bill"), bill);
            log.open();
            QStringList rows;
            for (log.first(); !log.eof(); log.next()) {
                QStringList fields;
                for (int c = 0; c < log.columnNames().size(); ++c)
                    fields << log.value(c).toString().replace(bill, QStringLiteral("#"));
                rows << fields.join(u'|');
            }
            return rows;
        };
        const QStringList ofSave = logged(saved);
        QCOMPARE(ofSave.size(), 1);
        QVERIFY(ofSave.first().contains(QStringLiteral("收件号「#」")));
        // The record drawn first, counter, holds the sheet's first row.
        QCOMPARE(logged(BillNoText(counter)), ofSave);

        // 26 hits: the 25 imported listings and the one saved by the window.
        QCOMPARE(RecordSearch::find(bed.connection(), QStringLiteral("莫干山路")).hits.size(), 26);
        QCOMPARE(RecordSearch::find(bed.connection(), QStringLiteral("13800000024")).hits.size(), 1);
    }

    void mappingRemembered() {
        QFETCH_GLOBAL(QString, engine);
        SessionTestBed bed(engine);
        RecordImport import(LeaseFamily::get(), bed.connection());
        const QString table = LeaseFamily::get().table;
        const QStringList headers{"地址", "租金", "联系电话一", "联系人", "状态"};
        // 状态 is the state 导出 writes: a new record takes its own.
        QCOMPARE(ImportMapping::guess(table, import.columns(), headers),
                 (QStringList{"", "租金", "联系电话一", "联系人", ""}));
        // After remember, the same headers under the same table guess the clerk's choice,
        // including 地址 mapped to 房屋地址.
        ImportMapping::remember(table, headers, {"房屋地址", "租金", "联系电话一", "", ""});
        QCOMPARE(ImportMapping::guess(table, import.columns(), headers),
                 (QStringList{"房屋地址", "租金", "联系电话一", "", ""}));
        // Removed so that later engine rows guess from the headers alone.
        QFile::remove(ImportMapping::memoryFile());
    }

    void refusedWithoutTheRight() {
        QFETCH_GLOBAL(QString, engine);
        SessionTestBed bed(engine);
        FreeQuery q(bed.connection());
        // '0' denies 导入 to zs.
        q.setSql(QStringLiteral("Insert into S_用户权限 (用户代码,权限,允许) values ('zs','导入','0')"));
        q.execute();
        // Without forgetting, the session might keep rights it read before the insert, and the
        // constructor would not see the refusal.
        bed.session().forgetRights();
        QVERIFY_THROWS_EXCEPTION(RightRefused, RecordImport(LeaseFamily::get(), bed.connection()));
    }
};

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TestRecordImport)
#include "tst_RecordImport.moc"
