/*
 * Tests the record matcher and its windows against each database engine the test bed offers. A
 * database kept per engine is emptied before each case, and demand and listing rows are inserted
 * into it. Each row is then read back whole, the way a detail window passes it, and handed to
 * RecordMatcher::query, whose SQL and parameters are run to collect "bill:score" pairs. The
 * data-driven rules test checks filters, bands and score from both sides, and order checks the
 * ranking. windows drives the modal chain from a demand's detail through F10 and Enter to the
 * matched lease's detail, with message boxes recorded from init.
 */
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "DatabaseConnection.h"
#include "FreeQuery.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "RecordListWindow.h"
#include "RecordMatchWindow.h"
#include "RecordMatcher.h"
#include "SessionTestBed.h"
#include "ShowRentForm.h"
#include "ShowSaleForm.h"
#include "TFrm_RentDetail.h"
#include "TSetValue.h"
#include "TestSupport.h"
#include "WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTest>
#include <QToolButton>

#include <memory>

// 配对 both ways: the rules as a table of cases (every rule and band edge, each case run from the
// demand and from the listing), the order of the results, and the windows as a clerk works them.
class TestMatching : public QObject {
    Q_OBJECT

private:
    // Kept across test functions so the database is built once per engine and replaced only when
    // the engine changes.
    std::unique_ptr<SessionTestBed> m_bed;
    // Engine m_bed was built for; empty until the first bed() call, so that call always builds.
    QString m_engine;

    // One database per engine for the whole table of cases, emptied before each case.
    SessionTestBed& bed(const QString& engine) {
        if (m_engine != engine) {
            // The old bed is destroyed before the new one is built, so two engines' beds never
            // exist at once.
            m_bed.reset();
            m_bed = std::make_unique<SessionTestBed>(engine);
            m_engine = engine;
        }
        // All four tables are cleared on every call, even right after building, so no case sees
        // rows from an earlier one; order and windows rely on this for their exact counts and
        // lists.
        for (const char* t : {"H_出租表", "H_出售表", "H_求租表", "H_求购表"}) {
            FreeQuery q(m_bed->connection());
            q.setSql(QStringLiteral("delete from %1").arg(QString::fromUtf8(t)));
            q.execute();
        }
        return *m_bed;
    }

    // A row as the detail window hands it over: every column as the database gives it.
    static QVariantMap record(SessionTestBed& bed, const QString& table, int id) {
        FreeQuery q(bed.connection());
        // The table name is pasted into the SQL because only values can be bound; the id is bound
        // as a parameter.
        q.setSql(QStringLiteral("select * from %1 where ID = :id").arg(table));
        q.setParam(QStringLiteral("id"), id);
        q.open();
        QVariantMap out;
        const QSqlRecord r = q.record();
        // Keyed by each column name as the driver reports it, so the matcher gets the same keys as
        // from a real detail window.
        for (int i = 0; i < r.count(); ++i)
            out.insert(r.fieldName(i), q.value(i));
        return out;
    }

    // "bill:score" of every row the matcher finds for the record, in its order.
    static QStringList found(SessionTestBed& bed, const QString& table, int id, RecordMatcher::Bands bands) {
        // The matcher returns SQL plus named parameters for this engine; each parameter is bound
        // by name before the query opens.
        const RecordMatcher::Query m =
            RecordMatcher::query(table, record(bed, table, id), bands, bed.connection().engine());
        FreeQuery q(bed.connection());
        q.setSql(m.sql);
        for (auto it = m.params.cbegin(); it != m.params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        // Stays empty when nothing matches, which rules expects for a score of -1.
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.text(QStringLiteral("收件号")) + u':' + q.text(RecordMatcher::scoreColumn());
        return out;
    }

    // The row every case starts from: price 2000 under the given column (租金 for rent, 售价 for
    // sale), area 80, floor 5 and today's edit date. With a 15% price band and a 20% area band
    // these give the 1700..2300 and 64..96 edges used in the table.
    static QVariantMap demand(const QString& price) {
        return {{QStringLiteral("收件号"), QStringLiteral("E0000001")},
                {QStringLiteral("区域"), QStringLiteral("西湖区")},
                {QStringLiteral("房型"), QStringLiteral("两室一厅")},
                {price, 2000},
                {QStringLiteral("建筑面积"), 80},
                {QStringLiteral("楼层"), 5},
                {QStringLiteral("朝向"), QStringLiteral("朝南")},
                {QStringLiteral("装修情况"), QStringLiteral("精装修")},
                {QStringLiteral("编辑人"), QStringLiteral("李四")},
                {QStringLiteral("编辑人代码"), QStringLiteral("li")},
                {QStringLiteral("编辑日期"), QDate::currentDate()}};
    }

    static QVariantMap listing(const QString& price, const QString& state) {
        // A listing is the demand with another bill number and a state, so with no changes the
        // pair agree on everything and score 3.
        QVariantMap m = demand(price);
        m.insert(QStringLiteral("收件号"), QStringLiteral("L0000001"));
        m.insert(QStringLiteral("状态位"), state);
        return m;
    }

    // Values changed or (null QVariant) emptied.
    static QVariantMap with(QVariantMap m, const QVariantMap& changes) {
        // insert overwrites existing keys, and a null QVariant stays in the map as a null value
        // rather than removing the key.
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            m.insert(it.key(), it.value());
        return m;
    }

private slots:
    void init() {
        // Message boxes are recorded from the start of each test function and the record cleared,
        // so the final shownTexts() check in windows sees only its own boxes.
        MessageBoxService::startRecording();
        MessageBoxService::clearShown();
    }

    // Drops the last engine's bed once all tests have run.
    void cleanupTestCase() { m_bed.reset(); }

    void rules_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("sale");           // purchase demand and sale listing, else rent and lease
        QTest::addColumn<QVariantMap>("demand");  // changes to the demand
        QTest::addColumn<QVariantMap>("listing"); // changes to the listing
        QTest::addColumn<int>("priceBand");
        QTest::addColumn<int>("score"); // -1: no match either way
        // A null QVariant, used in the cases to empty a column.
        const QVariant none;
        const QString rent = QStringLiteral("租金");
        const QString price = QStringLiteral("售价");
        struct Case {
            const char* name;
            bool sale;
            QVariantMap demand;
            QVariantMap listing;
            int priceBand;
            int score;
        };
        // A demand without a rule's value drops that rule, while a listing without it fails the
        // match. Worked edges: 2000.01 × 0.85 = 1700.0085 is in and 1700.0084 is out; 1234567.8901
        // × 1.15 = 1419753.073615, so .0736 is in and .0737 is out. Padded values show that 区域 and
        // 状态位 are compared trimmed, and an all-blank 区域 counts as unset.
        const QList<Case> cases{
            {"all agree", false, {}, {}, 15, 3},
            {"楼层 differs", false, {}, {{"楼层", 6}}, 15, 2},
            {"朝向 differs", false, {}, {{"朝向", "朝北"}}, 15, 2},
            {"装修 differs", false, {}, {{"装修情况", "毛坯"}}, 15, 2},
            {"none of the three", false, {}, {{"楼层", 1}, {"朝向", "朝北"}, {"装修情况", "毛坯"}}, 15, 0},
            {"demand gives no 楼层", false, {{"楼层", none}}, {}, 15, 2},
            {"price at the lower edge", false, {}, {{rent, 1700}}, 15, 3},
            {"price under the band", false, {}, {{rent, 1699.99}}, 15, -1},
            {"price at the upper edge", false, {}, {{rent, 2300}}, 15, 3},
            {"price over the band", false, {}, {{rent, 2300.01}}, 15, -1},
            {"a narrower band", false, {}, {{rent, 1800}}, 10, 3},
            {"under the narrower band", false, {}, {{rent, 1799}}, 10, -1},
            {"area at the lower edge", false, {}, {{"建筑面积", 64}}, 15, 3},
            {"area under the band", false, {}, {{"建筑面积", 63}}, 15, -1},
            {"area at the upper edge", false, {}, {{"建筑面积", 96}}, 15, 3},
            {"area over the band", false, {}, {{"建筑面积", 97}}, 15, -1},
            {"other 区域", false, {}, {{"区域", "上城区"}}, 15, -1},
            {"other 房型", false, {}, {{"房型", "三室一厅"}}, 15, -1},
            {"demand gives no 区域", false, {{"区域", ""}}, {{"区域", "上城区"}}, 15, 3},
            {"demand gives no 房型", false, {{"房型", none}}, {{"房型", "复式"}}, 15, 3},
            {"listing gives no 区域", false, {}, {{"区域", ""}}, 15, -1},
            {"demand gives no price", false, {{rent, none}}, {{rent, 9000}}, 15, 3},
            {"demand gives no area", false, {{"建筑面积", 0}}, {{"建筑面积", 300}}, 15, 3},
            {"listing gives no price", false, {}, {{rent, none}}, 15, -1},
            {"let listing", false, {}, {{"状态位", "已出租"}}, 15, -1},
            {"cancelled listing", false, {}, {{"状态位", "已作废"}}, 15, -1},
            {"decimal price at the lower edge", false, {{rent, 2000.01}}, {{rent, 1700.0085}}, 15, 3},
            {"decimal price under the lower edge", false, {{rent, 2000.01}}, {{rent, 1700.0084}}, 15, -1},
            {"decimal price at the upper edge", false, {{rent, 2000.01}}, {{rent, 2300.0115}}, 15, 3},
            {"decimal price over the upper edge", false, {{rent, 2000.01}}, {{rent, 2300.0116}}, 15, -1},
            {"state and 区域 with blanks",
             false,
             {{"区域", " 西湖区"}},
             {{"状态位", "未出租 "}, {"区域", "西湖区  "}},
             15,
             3},
            {"blank 区域 is none", false, {{"区域", "  "}}, {{"区域", " 上城区"}}, 15, 3},
            {"sale: decimal price at the upper edge",
             true,
             {{price, 1234567.8901}},
             {{price, 1419753.0736}},
             15,
             3},
            {"sale: decimal price over the upper edge",
             true,
             {{price, 1234567.8901}},
             {{price, 1419753.0737}},
             15,
             -1},
            {"sale: all agree", true, {}, {}, 15, 3},
            {"sale: price at the upper edge", true, {}, {{price, 2300}}, 15, 3},
            {"sale: price over the band", true, {}, {{price, 2300.5}}, 15, -1},
            {"sale: other 区域", true, {}, {{"区域", "滨江区"}}, 15, -1},
            {"sold listing", true, {}, {{"状态位", "已出售"}}, 15, -1},
            {"cancelled sale listing", true, {}, {{"状态位", "已作废"}}, 15, -1},
        };
        // Every case is added once per engine, named "engine: case".
        for (const QString& engine : SessionTestBed::engines())
            for (const Case& c : cases)
                QTest::addRow("%s: %s", qPrintable(engine), c.name)
                    << engine << c.sale << c.demand << c.listing << c.priceBand << c.score;
    }

    // Each case from both sides: the demand finds the listing exactly when the listing finds the
    // demand, with the same score.
    void rules() {
        QFETCH(QString, engine);
        QFETCH(bool, sale);
        QFETCH(QVariantMap, demand);
        QFETCH(QVariantMap, listing);
        QFETCH(int, priceBand);
        QFETCH(int, score);
        // Gives this case empty tables.
        SessionTestBed& b = bed(engine);
        // The price column and the tables follow the sale flag; open is the state a listing must
        // have to be found.
        const QString price = sale ? QStringLiteral("售价") : QStringLiteral("租金");
        const QString demandTable = sale ? QStringLiteral("H_求购表") : QStringLiteral("H_求租表");
        const QString listingTable = sale ? QStringLiteral("H_出售表") : QStringLiteral("H_出租表");
        const QString open = sale ? QStringLiteral("未出售") : QStringLiteral("未出租");
        // insertRow's returned ID is what record() later looks the row up by.
        const int d = b.insertRow(demandTable, with(TestMatching::demand(price), demand));
        const int l = b.insertRow(listingTable, with(TestMatching::listing(price, open), listing));
        // The second band, 20, is the area band: 80 ±20% gives the 64 and 96 edges in the table.
        const RecordMatcher::Bands bands{priceBand, 20};
        // Both directions run on the same pair of rows, so any asymmetry in the matcher's SQL
        // shows up as differing lists.
        const QStringList fromDemand = found(b, demandTable, d, bands);
        const QStringList fromListing = found(b, listingTable, l, bands);
        // A score of -1 expects nothing from either side; otherwise exactly one row, the other
        // side's bill with that score.
        QCOMPARE(fromDemand,
                 score < 0 ? QStringList() : QStringList{QStringLiteral("L0000001:%1").arg(score)});
        QCOMPARE(fromListing,
                 score < 0 ? QStringList() : QStringList{QStringLiteral("E0000001:%1").arg(score)});
    }

    void order_data() {
        QTest::addColumn<QString>("engine");
        // One row per engine, named by the engine.
        for (const QString& e : SessionTestBed::engines())
            QTest::newRow(e.toUtf8()) << e;
    }

    // Best first: the score, then the price nearest the demand's, then the newest.
    void order() {
        QFETCH(QString, engine);
        SessionTestBed& b = bed(engine);
        const QString rent = QStringLiteral("租金");
        const int d = b.insertRow(QStringLiteral("H_求租表"), demand(rent));
        const QVariantMap base = listing(rent, QStringLiteral("未出租"));
        const QDate today = QDate::currentDate();
        // Trace of the expected list. D (1950) and B (2050) are both 50 from 2000 with score 3,
        // and D comes first because B was edited three days earlier. A (2200) is 200 away. C
        // agrees only on 装修, so it scores 1 and comes last despite its exact price. E at 2500 is
        // outside the default band, and F is let.
        b.insertLease(with(base, {{"收件号", "A"}, {rent, 2200}}));
        b.insertLease(with(base, {{"收件号", "B"}, {rent, 2050}, {"编辑日期", today.addDays(-3)}}));
        b.insertLease(with(base, {{"收件号", "C"}, {rent, 2000}, {"楼层", 9}, {"朝向", "朝北"}}));
        b.insertLease(with(base, {{"收件号", "D"}, {rent, 1950}}));
        b.insertLease(with(base, {{"收件号", "E"}, {rent, 2500}}));
        b.insertLease(with(base, {{"收件号", "F"}, {rent, 2000}, {"状态位", "已出租"}}));
        // Empty bands take the matcher's defaults, which here keep 2200 and drop 2500.
        QCOMPARE(found(b, QStringLiteral("H_求租表"), d, {}), (QStringList{"D:3", "B:3", "A:3", "C:1"}));
    }

    // Same per-engine rows as order.
    void windows_data() { order_data(); }

    // From a rent demand's detail: F10 lists the fitting lease listings best first (another
    // agent's owner number masked), Enter opens the first in the lease windows, focused on it,
    // with its detail over the list.
    void windows() {
        QFETCH(QString, engine);
        SessionTestBed& b = bed(engine);
        GuiTestScope scope;
        const QString rent = QStringLiteral("租金");
        // The demand is entered under the same editor as A0000012, the lease whose phone the grid
        // shows whole.
        b.insertRow(
            QStringLiteral("H_求租表"),
            with(demand(rent), {{"编辑人", "张三"}, {"编辑人代码", "zs"}, {"联系电话一", "13900001111"}}));
        const QVariantMap base = listing(rent, QStringLiteral("未出租"));
        // The ID is kept to check the lease list's focus. A0000011 agrees on all three and scores
        // 3, so it is first. A0000012 differs on 楼层 and 朝向, scores 1 and is second. A0000013 lies
        // in another 区域 and is dropped, hence a count of 2.
        const int first = b.insertLease(with(base, {{"收件号", "A0000011"},
                                                    {"房屋地址", "文三路 168 号 2 单元 301"},
                                                    {"联系人", "王先生"},
                                                    {"联系电话一", "13812345678"}}));
        b.insertLease(with(base, {{"收件号", "A0000012"},
                                  {"房屋地址", "学院路 77 号 1 单元 502"},
                                  {"楼层", 2},
                                  {"朝向", "朝北"},
                                  {"编辑人", "张三"},
                                  {"编辑人代码", "zs"},
                                  {"联系电话一", "0571-88123456"}}));
        b.insertLease(with(base, {{"收件号", "A0000013"}, {"区域", "萧山区"}}));
        bool detailSeen = false;
        // The calls nest in the order the windows open: the rent list, then F3 on its grid for the
        // demand's detail, then F10 for the match window, then Enter for the lease list.
        onModal<RecordListWindow>(&ShowRentForm, [&](RecordListWindow* list) {
            onModal<RecordDetailWindow>(
                [&] { QTest::keyClick(list->dxDBGrid1, Qt::Key_F3); },
                [&](RecordDetailWindow* detail) {
                    QVERIFY(detail->TbMatch && detail->TbMatch->isVisible());
                    QCOMPARE(detail->TbMatch->text(), QStringLiteral("配对"));
                    QVERIFY(detail->TbMatch->toolTip().contains(QStringLiteral("F10")));
                    onModal<RecordMatchWindow>(
                        [&] { QTest::keyClick(detail->editor(QStringLiteral("DBEdtAddress")), Qt::Key_F10); },
                        [&](RecordMatchWindow* w) {
                            BatchDataSet* data = w->data();
                            QCOMPARE(data->recordCount(), 2);
                            const int bill = data->columnIndex(QStringLiteral("收件号"));
                            const int phone = data->columnIndex(QStringLiteral("联系电话一"));
                            QCOMPARE(data->valueAt(0, bill).toString(), QStringLiteral("A0000011"));
                            QCOMPARE(data->valueAt(1, bill).toString(), QStringLiteral("A0000012"));
                            // What the grid shows: 李四's owner masked, the clerk's own whole.
                            QCOMPARE(data->data(data->index(0, phone)).toString(),
                                     QStringLiteral("138****5678"));
                            QCOMPARE(data->data(data->index(1, phone)).toString(),
                                     QStringLiteral("0571-88123456"));
                            QVERIFY(w->LbCriteria->text().contains(QStringLiteral("租金 2000 (±15%)")));
                            QCOMPARE(w->LbCount->text(), QStringLiteral("双击或按回车键查看该记录。"));
                            // When the variable names a directory, a screenshot of the match
                            // window is saved there for each engine; otherwise this step is
                            // skipped.
                            const QString dir = qEnvironmentVariable("LINTARA_GRAB_DIR");
                            if (!dir.isEmpty())
                                w->grab().save(dir + QStringLiteral("/match-") + engine +
                                               QStringLiteral(".png"));
                            onModal<RecordListWindow>(
                                [&] { QTest::keyClick(w->dxDBGrid1, Qt::Key_Return); },
                                [&](RecordListWindow* leaseList) {
                                    QCOMPARE(leaseList->family().table, QStringLiteral("H_出租表"));
                                    // The list's current key is the lease's ID, so Enter focused
                                    // the row picked in the match window.
                                    QCOMPARE(leaseList->dxDBGrid1->currentKey().toInt(), first);
                                    // The detail goes over the list once the list stands.
                                    ModalSeam::drive([&](QWidget* shown) {
                                        auto* leaseDetail = qobject_cast<RecordDetailWindow*>(shown);
                                        QVERIFY(leaseDetail);
                                        QCOMPARE(leaseDetail->family().table, QStringLiteral("H_出租表"));
                                        QCOMPARE(qobject_cast<QLineEdit*>(
                                                     leaseDetail->editor(QStringLiteral("DBEdtId")))
                                                     ->text(),
                                                 QStringLiteral("A0000011"));
                                        detailSeen = true;
                                    });
                                    QTRY_VERIFY(detailSeen);
                                });
                        });
                });
        });
        // Checked again outside the chain, because a failing QVERIFY inside a callback returns
        // only from that lambda.
        QVERIFY(detailSeen);
        // No driver is left registered, so every expected window did appear.
        QCOMPARE(ModalSeam::pendingDrivers(), 0);
        // No message box was shown during the whole walk.
        QCOMPARE(shownTexts(), QStringList());
    }
};

// Generates main, which creates the application object and runs each private slot in turn.
QTEST_MAIN(TestMatching)
#include "tst_Matching.moc"
