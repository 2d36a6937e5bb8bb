// Follow-ups at an agency's whole history: 100,000 lease listings of one agent with 10 follow-ups
// each (the last one of each record due on every second record), on the SQLCipher file and (with
// LINTARA_PG_PORT set) on PostgreSQL. Measured: the 跟进 panel of a record with 1,000 follow-ups
// filling, the agent's due list, saving one follow-up, and the no-follow-up mark of 1,000 listed
// records.
#include "BatchDataSet.h"
#include "BenchSize.h"
#include "DatabaseConnection.h"
#include "DateText.h"
#include "FollowUpPanel.h"
#include "FollowUps.h"
#include "FreeQuery.h"
#include "LeaseFamily.h"
#include "ScratchDatabase.h"
#include "Session.h"
#include "SqlDialect.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
struct Figures {
    double median = 0;
    double slowest = 0;
};

// Passes the run index to once and returns the sorted middle, the upper one for an even count, and
// the last time as the slowest. runs must be at least 1.
Figures measure(int runs, const std::function<void(int)>& once) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        once(i);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void print(const char* what, const Figures& f, qint64 rows) {
    std::printf("  %-46s median %8.2f ms  slowest %8.2f ms  (%lld rows)\n", what, f.median, f.slowest,
                static_cast<long long>(rows));
    std::fflush(stdout);
}

void execute(DatabaseConnection& c, const QString& sql) {
    FreeQuery q(c);
    q.setSql(sql);
    q.execute();
}

// Each engine gets its own scratch database, filled with the session user zs as agent. Then every
// measured step runs against it.
void run(const QString& engine, int records) {
    const ScratchDatabase db(engine);
    Session session;
    session.ADOConnection1.open(db.settings());
    session.CurrentUser.UserCode = QStringLiteral("zs");
    session.CurrentUser.UserFullName = QStringLiteral("张三");
    DatabaseConnection& c = session.ADOConnection1;
    const bool pg = engine == u"postgresql";
    std::printf("%s, %d lease listings with 10 follow-ups each\n", qPrintable(engine), records);
    std::fflush(stdout);
    QElapsedTimer fillTime;
    fillTime.start();
    c.begin();
    {
        FreeQuery q(c);
        q.setSql(QStringLiteral(
            "insert into H_出租表 (收件号,房屋地址,建筑面积,房型,租金,区域,联系人,联系电话一,编辑人,"
            "编辑人代码,编辑日期,状态位) values (:a,:b,80,'两室一厅',2000,'西湖区','陈建国',"
            "'13805718888','张三','zs',:d,'未出租')"));
        // 收件号 is the index zero-padded to 8 digits, and 编辑日期 spreads over the last 400 days.
        for (int i = 0; i < records; ++i) {
            q.setParam(QStringLiteral("a"), QString::number(i).rightJustified(8, u'0'));
            q.setParam(QStringLiteral("b"), QStringLiteral("西湖区文三路%1号").arg(i));
            q.setParam(QStringLiteral("d"), c.dialect().dateValue(QDate::currentDate().addDays(-(i % 400))));
            q.execute();
        }
    }
    // Ten follow-ups a record in one statement: nine done, the last due on every second record.
    const QString date = pg ? QStringLiteral("DATE '%1'") : QStringLiteral("'%1'");
    // The cross join with ten values of k gives ten follow-ups per record, each on a different
    // day. Only k = 9 has a next date and 已办 0. Even IDs get the earlier date, so they count as
    // due, and odd IDs get the far one.
    execute(c, QStringLiteral(
                   "insert into S_跟进记录 (表名,记录ID,跟进时间,用户代码,方式,内容,下次日期,已办) "
                   "select 'H_出租表', h.ID, '2026-01-1' || n.k || ' 10:00:00', 'zs', '电话', "
                   "'电话联系业主，约定周末再谈价格', case when n.k = 9 then (case when h.ID % 2 = 0 then "
                   "%1 else %2 end) else null end, case when n.k = 9 then 0 else 1 end from H_出租表 h "
                   "cross join (select 0 as k union all select 1 union all select 2 union all select 3 "
                   "union all select 4 union all select 5 union all select 6 union all select 7 union "
                   "all select 8 union all select 9) n")
                   .arg(date.arg(QStringLiteral("2026-01-01")), date.arg(QStringLiteral("2099-01-01"))));
    c.commit();
    // Refreshes PostgreSQL's statistics after the bulk fill, before anything is timed.
    if (pg)
        execute(c, QStringLiteral("ANALYZE"));
    FreeQuery n(c);
    n.setSql(QStringLiteral("select count(*) from S_跟进记录"));
    n.open();
    std::printf("  (%lld follow-ups filled in %.1f s)\n", n.value(0).toLongLong(),
                fillTime.nsecsElapsed() / 1e9);

    // Saving a follow-up: 1,000 of them on one record, as the panel writes them.
    const qint64 busy = 1;
    FollowUps::NewFollowUp f;
    f.way = QStringLiteral("面谈");
    f.text = QStringLiteral("带客户看房，客户觉得价格偏高");
    f.userCode = QStringLiteral("zs");
    f.next = QDate::currentDate().addDays(3);
    const int saves = BenchSize::pick(1000, 50);
    print("saving a follow-up",
          measure(saves, [&](int) { FollowUps::add(c, QStringLiteral("H_出租表"), busy, f); }), 1);

    // The panel of that record (its 1,000 and more follow-ups).
    BatchDataSet data(c);
    data.setSql(QStringLiteral("select * from H_出租表 where ID = 1"));
    data.setTableName(QStringLiteral("H_出租表"));
    data.setKeyField(QStringLiteral("ID"));
    data.open();
    FollowUpPanel panel(LeaseFamily::get());
    panel.setSource(&data);
    // Each refresh refills the panel. Its top-level item count is printed as the rows.
    const Figures fill = measure(20, [&](int) { panel.refresh(); });
    print("the 跟进 panel of a record filling", fill, panel.list()->topLevelItemCount());

    // The agent's due list.
    qint64 due = 0;
    const Figures dueList = measure(
        20, [&](int) { due = qint64(FollowUps::due(c, QStringLiteral("zs"), QDate::currentDate()).size()); });
    print("the due list of one agent (its earliest 1,000)", dueList, due);
    qint64 dueAll = 0;
    const Figures count = measure(
        20, [&](int) { dueAll = FollowUps::dueCount(c, QStringLiteral("zs"), QDate::currentDate()); });
    print("the due count of one agent (the announcement)", count, dueAll);

    // The mark of a list of 1,000 records.
    QList<qint64> listed;
    // IDs 1 + (i*37 % records) fall in 1..records. With 100,000 records they are 1,000 distinct
    // IDs, since 37 shares no factor with it.
    for (int i = 0; i < std::min(records, 1000); ++i)
        listed << 1 + qint64(i) * 37 % records;
    qint64 marked = 0;
    const Figures mark = measure(
        20, [&](int) { marked = FollowUps::lastContacts(c, QStringLiteral("H_出租表"), listed).size(); });
    print("last follow-ups of 1,000 listed records", mark, marked);
}
} // namespace

int main(int argc, char** argv) {
    // Set before QApplication, so the panel's widgets can be built without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DateText::setShortFormat(QString::fromLatin1(DateText::Iso));
    // atoi gives 0 for a non-number.
    const int records = argc > 1 ? atoi(argv[1]) : BenchSize::pick(100000, 300);
    run(QStringLiteral("sqlcipher"), records);
    if (TestSupport::pgAvailable())
        run(QStringLiteral("postgresql"), records);
    else
        std::printf("postgresql: skipped (set LINTARA_PG_PORT to a running test server)\n");
    return 0;
}
