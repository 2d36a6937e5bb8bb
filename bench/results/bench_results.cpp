// The results pages and the reports over one year with 100,000 deals in the deal history (the
// query, the table and the charts filled; one deal in ten shared between two agents), and the export of a
// 100,000-row list to .xlsx and .csv against the sqlcipher command line writing the same rows as CSV, in the
// same run on the same file.
#include "AgencyStatistics.h"
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "BenchListings.h"
#include "BenchSize.h"
#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "DateText.h"
#include "DealLedger.h"
#include "ExportTable.h"
#include "FreeQuery.h"
#include "ScratchDatabase.h"
#include "Session.h"
#include "TFrm_AllStat.h"
#include "TFrm_PersonStat.h"
#include "TFrm_Report.h"
#include "TFrm_Sale.h"
#include "TFrm_SaleDetail.h"
#include "TSetValue.h"
#include "TUser.h"
#include "TableExporter.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {
double ms(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

// Sorts a copy and returns the upper middle element: with 7 runs, the 4th smallest. The vector
// must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Agents and Codes pair by index, so Codes[i] is the user code of Agents[i]; "ls" belongs to 李四.
const QStringList Agents = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
                            QStringLiteral("赵六"), QStringLiteral("钱七")};
const QStringList Codes = {QStringLiteral("zs"), QStringLiteral("ls"), QStringLiteral("ww"),
                           QStringLiteral("zl"), QStringLiteral("qq")};

// deals rows of 2024, half leases and half sales, spread over the year and the agents; and as
// many unsold sale listings registered in the last ten days (the list to export).
void fill(DatabaseConnection& c, int deals, int listings) {
    // The users and the deal rows are written in one transaction.
    c.begin();
    FreeQuery q(c);
    q.setSql(QStringLiteral("insert into S_用户表 (用户代码,用户姓名,类型) values (:a,:b,'操作员')"));
    for (int i = 0; i < Agents.size(); ++i) {
        q.setParam(QStringLiteral("a"), Codes[i]);
        q.setParam(QStringLiteral("b"), Agents[i]);
        q.execute();
    }
    // Two passes, one per table, each with its state and price column. Each writes deals/2 rows,
    // so an odd count writes one deal fewer than asked: 5 gives 4.
    for (const auto& [table, state, price] :
         {std::tuple{QStringLiteral("H_出租表"), QStringLiteral("已出租"), QStringLiteral("承租价格")},
          std::tuple{QStringLiteral("H_出售表"), QStringLiteral("已出售"), QStringLiteral("购买价格")}}) {
        q.setSql(
            QStringLiteral("insert into %1 (收件号,房屋地址,房型,区域,编辑人,编辑日期,状态位,受理人,受理日期,"
                           "佣金金额,%2) values (:a,:b,'两室一厅','西湖区',:c,:d,:e,:c,:f,:g,:h)")
                .arg(table, price));
        for (int i = 0; i < deals / 2; ++i) {
            // 2024 has 366 days, so the day cycles through the year: i = 366 falls on Jan 1 again.
            const QDate day = QDate(2024, 1, 1).addDays(i % 366);
            // Bill numbers start again from 00000000 in each table.
            q.setParam(QStringLiteral("a"), QString::number(i).rightJustified(8, u'0'));
            q.setParam(QStringLiteral("b"), QStringLiteral("文三路%1号").arg(i));
            // The five agents take turns, and :c fills both the editor and 受理人.
            q.setParam(QStringLiteral("c"), Agents[i % Agents.size()]);
            // The edit date is seven days before the accept date, so the first rows are edited in
            // late December 2023.
            q.setParam(QStringLiteral("d"), DateText::format(day.addDays(-7)));
            q.setParam(QStringLiteral("e"), state);
            q.setParam(QStringLiteral("f"), DateText::format(day));
            // Commission runs from 100 to 999 and price from 2000 to 6999, cycling with i.
            q.setParam(QStringLiteral("g"), 100 + i % 900);
            q.setParam(QStringLiteral("h"), 2000 + i % 5000);
            q.execute();
        }
    }
    // This transaction is committed before the listings are written, so those are written between
    // the two transactions. The "S" bill prefix keeps their numbers apart from the digits-only
    // ones above.
    c.commit();
    BenchListings::sale().remark(QString()).billPrefix(QStringLiteral("S")).insert(c, listings);
    c.begin();
    // The history as the upgrade makes it of these rows; every tenth deal shared 60/40.
    DealLedger::fill(c);
    // Every deal whose 编号 is divisible by 10 gets a 60 share for its own agent.
    q.setSql(
        QStringLiteral("insert into S_佣金分成 (成交编号,用户代码,比例) select 编号, 受理人代码, 60 from "
                       "S_成交记录 where 编号 % 10 = 0"));
    q.execute();
    // Those deals also get a 40 share for "ls", unless "ls" is the agent.
    q.setSql(QStringLiteral(
        "insert into S_佣金分成 (成交编号,用户代码,比例) select 编号, 'ls', 40 from S_成交记录 "
        "where 编号 % 10 = 0 and 受理人代码 <> 'ls'"));
    q.execute();
    // Only the deals that actually have two shares get 分成数 = 2.
    q.setSql(QStringLiteral("update S_成交记录 set 分成数 = 2 where 编号 % 10 = 0 and 受理人代码 <> 'ls'"));
    q.execute();
    // The deals "ls" took on keep no share rows. For example, deal 20 by zs ends with (zs,60) and
    // (ls,40), while deal 30 by ls ends with none.
    q.setSql(QStringLiteral(
        "delete from S_佣金分成 where 成交编号 in (select 编号 from S_成交记录 where 编号 % 10 "
        "= 0 and 受理人代码 = 'ls')"));
    q.execute();
    c.commit();
    // Runs after the commit, so the planner's statistics cover every new row.
    q.setSql(QStringLiteral("ANALYZE"));
    q.execute();
}

double reportOnce(TFrm_Report::Kind kind) {
    // The window is built and its period set before the timer starts, so only the query click is
    // timed.
    TFrm_Report w(kind);
    w.setPeriod(QDate(2024, 1, 1), QDate(2024, 12, 31));
    QElapsedTimer t;
    t.start();
    w.TbQueryClick();
    return ms(t);
}

template <class Window> double resultsOnce(const QString& agent = QString()) {
    Window w;
    // Only the personal statistics window has the agent box; if constexpr lets the other windows
    // compile without it.
    if constexpr (std::is_same_v<Window, TFrm_PersonStat>)
        w.CBAgent->setCurrentText(agent);
    w.setPeriod(QDate(2024, 1, 1), QDate(2024, 12, 31));
    QElapsedTimer t;
    t.start();
    w.TbQueryClick();
    return ms(t);
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DateText::setShortFormat(QString::fromLatin1(DateText::Iso));
    const int deals = argc > 1 ? atoi(argv[1]) : BenchSize::pick(100000, 500);
    const int runs = argc > 2 ? atoi(argv[2]) : BenchSize::pick(7, 1);
    const ScratchDatabase db(QStringLiteral("sqlcipher"));
    const ConnectionSettings& s = db.settings();
    QTemporaryDir dir; // the exported files
    Session session;
    session.ADOConnection1.open(s);
    // The export list gets as many listings as there are deals.
    fill(session.ADOConnection1, deals, deals);
    session.AppGlobals.AppPath = QFileInfo(s.filePath).path();
    // The current user is set before any window is built.
    session.CurrentUser.UserFullName = QStringLiteral("张三");
    session.CurrentUser.UserType = QStringLiteral("管理员");

    std::vector<double> all, one, agency, query, queryOne, dealRead, dealList, stock, commission;
    for (int i = 0; i < runs; ++i) {
        // A fresh statistics object each run. The same year is queried for all agents and then for
        // code "ls".
        const AgencyStatistics stats(session.ADOConnection1);
        QElapsedTimer t;
        t.start();
        stats.months(QDate(2024, 1, 1), QDate(2024, 12, 31));
        query.push_back(ms(t));
        t.restart();
        stats.months(QDate(2024, 1, 1), QDate(2024, 12, 31), QStringLiteral("ls"));
        queryOne.push_back(ms(t));
        t.restart();
        int read = 0;
        // The callback only counts deals, so this time is the reading alone. A count different
        // from deals is reported.
        stats.eachDeal(QDate(2024, 1, 1), QDate(2024, 12, 31), QString(),
                       [&](const AgencyStatistics::Deal&) { ++read; });
        dealRead.push_back(ms(t));
        if (read != deals)
            std::printf("deals read %d, not %d\n", read, deals);
        // The window's all-agents text is chosen in its agent box.
        all.push_back(resultsOnce<TFrm_PersonStat>(TFrm_PersonStat::allAgents()));
        one.push_back(resultsOnce<TFrm_PersonStat>(QStringLiteral("李四")));
        agency.push_back(resultsOnce<TFrm_AllStat>());
        dealList.push_back(reportOnce(TFrm_Report::Kind::Deals));
        stock.push_back(reportOnce(TFrm_Report::Kind::Stock));
        commission.push_back(reportOnce(TFrm_Report::Kind::Commission));
    }
    std::printf("deals in 2024                      %d\n", deals);
    std::printf("the monthly query alone (median)   %.1f ms all, %.1f ms one agent\n", median(query),
                median(queryOne));
    std::printf("个人中介统计, all agents (median)  %.1f ms\n", median(all));
    std::printf("个人中介统计, one agent (median)   %.1f ms\n", median(one));
    std::printf("全部业务统计 (median)              %.1f ms\n", median(agency));
    std::printf("the deals read alone (median)      %.1f ms\n", median(dealRead));
    std::printf("成交明细 (median)                  %.1f ms\n", median(dealList));
    std::printf("房源库存 (median)                  %.1f ms\n", median(stock));
    std::printf("佣金汇总 (median)                  %.1f ms\n", median(commission));

    // The export: the sale list opened over its rows (as shown), written out.
    TFrm_Sale list;
    TFrm_SaleDetail detail;
    list.setDetailWindow(&detail);
    list.SetOpeningRange();
    list.BtQueryClick();
    // The table is built once from the grid, and every round writes that same table.
    const ExportTable table = ExportTable::fromView(list.dxDBGrid1);
    std::vector<double> xlsx, csv, cli;
    // runs/2 rounds, at least one: 7 runs give 3 rounds.
    for (int i = 0; i < std::max(1, runs / 2); ++i) {
        QElapsedTimer t;
        t.start();
        TableExporter::write(table, dir.filePath(QStringLiteral("list.xlsx")), TableExporter::Format::Xlsx);
        xlsx.push_back(ms(t));
        t.restart();
        TableExporter::write(table, dir.filePath(QStringLiteral("list.csv")), TableExporter::Format::Csv);
        csv.push_back(ms(t));
        t.restart();
        QProcess p;
        // The output goes to a file, so the command line's time also covers writing the CSV.
        p.setStandardOutputFile(dir.filePath(QStringLiteral("cli.csv")));
        p.start(
            QStringLiteral("sqlcipher"),
            {QStringLiteral("-csv"), QStringLiteral("-header"), s.filePath,
             QStringLiteral("PRAGMA key='%1';").arg(s.key),
             QStringLiteral("select * from H_出售表 where 编辑日期 between '%1' and '%2' and 状态位='未出售' "
                            "order by 编辑日期 desc;")
                 .arg(DateText::format(QDate::currentDate().addDays(-10)), DateText::today())});
        p.waitForFinished(-1);
        cli.push_back(ms(t));
    }
    std::printf("rows exported                      %d (x %d columns)\n", table.rowCount(),
                table.columnCount());
    std::printf("export .xlsx (median)              %.1f ms, %.1f MB\n", median(xlsx),
                QFileInfo(dir.filePath(QStringLiteral("list.xlsx"))).size() / 1e6);
    std::printf("export .csv (median)               %.1f ms\n", median(csv));
    // The ratio compares the .xlsx export against the command line's CSV.
    std::printf("sqlcipher CLI to CSV (median)      %.1f ms (%.2f x for the .xlsx)\n", median(cli),
                median(xlsx) / median(cli));
    return 0;
}
