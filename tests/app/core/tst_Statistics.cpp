#include "AgencyStatistics.h"
#include "ResultsFixture.h"
#include "Session.h"
#include "SessionTestBed.h"

#include <QTest>

using Month = AgencyStatistics::Month;
using Stock = AgencyStatistics::Stock;
using AgentMonth = AgencyStatistics::AgentMonth;

namespace QTest {
template <> char* toString(const Month& m) {
    return qstrdup(QStringLiteral("%1 登记 %2/%3/%4/%5 成交 %6/%7 佣金 %8")
                       .arg(m.month)
                       .arg(m.leaseListings)
                       .arg(m.saleListings)
                       .arg(m.rentDemands)
                       .arg(m.purchaseDemands)
                       .arg(m.leasesClosed)
                       .arg(m.salesClosed)
                       .arg(m.commission, 0, 'f', 4)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

// The figures of the results pages and reports against the hand-counted fixture, on every engine.
class TestStatistics : public QObject {
    Q_OBJECT

private slots:
    void months_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<Month>>("expected");
        for (const QString& engine : SessionTestBed::engines()) {
            const QByteArray e = engine.toUtf8();
            const QDate q1(2024, 1, 1), q1end(2024, 3, 31);
            QTest::newRow(e + " agency, quarter")
                << engine << QString() << q1 << q1end << ResultsFixture::agencyMonths();
            // Agents by user code.
            QTest::newRow(e + " 张三 (operator)")
                << engine << "zs" << q1 << q1end << ResultsFixture::monthsOf("张三");
            QTest::newRow(e + " 李四") << engine << "ls" << q1 << q1end << ResultsFixture::monthsOf("李四");
            // The last day alone: L4 registered, E2 registered, L2 let; nothing of the day after.
            QTest::newRow(e + " last day") << engine << QString() << q1end << q1end
                                           << QList<Month>{{"2024-03", 1, 0, 1, 0, 1, 0, 450.5}};
            // The first day alone: L1 registered (its deal is later).
            QTest::newRow(e + " first day")
                << engine << QString() << q1 << q1 << QList<Month>{{"2024-01", 1, 0, 0, 0, 0, 0, 0}};
            // The day after: E3 registered, L5 let by 李四 for 999.
            QTest::newRow(e + " day after") << engine << QString() << QDate(2024, 4, 1) << QDate(2024, 4, 30)
                                            << QList<Month>{{"2024-04", 0, 0, 1, 0, 1, 0, 999}};
            QTest::newRow(e + " nobody") << engine << "王五" << q1 << q1end << QList<Month>{};
        }
    }
    void months() {
        QFETCH(QString, engine);
        QFETCH(QString, agent);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<Month>, expected);
        SessionTestBed bed(engine);
        ResultsFixture::fill(bed);
        const QList<Month> got = AgencyStatistics(Session::current().ADOConnection1).months(from, to, agent);
        QCOMPARE(got.size(), expected.size());
        for (int i = 0; i < got.size(); ++i)
            QCOMPARE(got[i], expected[i]);
    }

    void emptyMonthsAndTotal() {
        const QList<Month> some{{"2024-02", 1, 0, 0, 0, 1, 0, 10}};
        const QList<Month> all =
            AgencyStatistics::withEmptyMonths(some, QDate(2023, 12, 15), QDate(2024, 3, 1));
        QStringList names;
        for (const Month& m : all)
            names << m.month;
        QCOMPARE(names, (QStringList{"2023-12", "2024-01", "2024-02", "2024-03"}));
        QCOMPARE(all[2], some[0]);
        const Month total = AgencyStatistics::total(ResultsFixture::agencyMonths());
        QCOMPARE(total.registrations(), 13);
        QCOMPARE(total.deals(), 4);
        QCOMPARE(total.commission, 25750.75);
    }

    void reports_data() {
        QTest::addColumn<QString>("engine");
        for (const QString& engine : SessionTestBed::engines())
            QTest::newRow(engine.toUtf8()) << engine;
    }
    void reports() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        ResultsFixture::fill(bed);
        const AgencyStatistics stats(Session::current().ADOConnection1);
        const QDate from(2024, 1, 1), to(2024, 3, 31);

        // Offered on the last day: L3, L6 (no district), S2, S3 (reopened), and L5, let only the day
        // after (no district, no layout).
        QList<Stock> stock = stats.stock(to);
        const QList<Stock> expectedStock{{"(未填)", "(未填)", 1, 0},
                                         {"(未填)", "一室一厅", 1, 0},
                                         {"上城区", "三室两厅", 0, 1},
                                         {"上城区", "两室一厅", 0, 1},
                                         {"西湖区", "两室一厅", 1, 0}};
        QCOMPARE(stock, expectedStock);
        // The day L2 was registered it stood alone; on L1's deal day L1 is let, L2 still stands and
        // S3 (registered on 01-05) is offered.
        QCOMPARE(stats.stock(QDate(2023, 12, 31)), (QList<Stock>{{"(未填)", "(未填)", 1, 0}}));
        QCOMPARE(stats.stock(QDate(2024, 1, 15)),
                 (QList<Stock>{{"(未填)", "(未填)", 1, 0}, {"上城区", "两室一厅", 0, 1}}));

        // The deals in date order with their commission.
        const QList<AgencyStatistics::Deal> deals = stats.deals(from, to);
        QStringList bills;
        double commission = 0;
        for (const AgencyStatistics::Deal& d : deals) {
            bills << d.bill;
            commission += d.commission;
        }
        QCOMPARE(bills, (QStringList{"A0000001", "B0000001", "B0000005", "A0000002"}));
        QCOMPARE(commission, 25750.75);
        // Each deal's house from its own family's table.
        QCOMPARE(deals[0].kind, QStringLiteral("出租"));
        QCOMPARE(deals[0].district, QStringLiteral("西湖区"));
        QCOMPARE(deals[0].layout, QStringLiteral("两室一厅"));
        QCOMPARE(deals[1].kind, QStringLiteral("出售"));
        QCOMPARE(deals[1].date, QDate(2024, 2, 29));
        QCOMPARE(deals[1].agent, QStringLiteral("李四"));
        QCOMPARE(deals[1].district, QStringLiteral("上城区"));
        QCOMPARE(deals[3].kind, QStringLiteral("出租"));

        // Commission per agent and month.
        const QList<AgentMonth> perAgent = stats.commissionByAgent(from, to);
        const QList<AgentMonth> expected{{"张三", "2024-01", 1, 0, 300},
                                         {"张三", "2024-03", 1, 1, 8450.75},
                                         {"李四", "2024-02", 0, 1, 17000}};
        QCOMPARE(perAgent, expected);

        // Every name that registered or handled something.
        QStringList agents;
        for (const AgencyStatistics::Agent& a : stats.agents())
            agents << a.name;
        QVERIFY(agents.contains(QStringLiteral("张三")));
        QVERIFY(agents.contains(QStringLiteral("李四")));
        QVERIFY(!agents.contains(QString()));
        QCOMPARE(agents.count(QStringLiteral("张三")), 1);
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_Statistics.moc"
