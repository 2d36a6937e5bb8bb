// What the deal history adds to saving a deal: the same lease list opened twice on one connection,
// one data set with the history's watcher and one without, and one listing let (state, agent, date,
// tenant, price, commission) through each in turn, many times, in the same run.
//
//   bench_deal_ledger [rows] [sends]              a House.HDB in a temporary folder
//   bench_deal_ledger [rows] [sends] postgresql   a new database on the PostgreSQL test server
//
// Prints the median and best milliseconds per send for both and the added cost in percent.

#include "BatchDataSet.h"
#include "BenchLeaseSession.h"
#include "BenchSize.h"
#include "DateText.h"
#include "DbError.h"
#include "DealLedger.h"
#include "FreeQuery.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args.value(1).toInt() : BenchSize::pick(2000, 200);
    // Each data set lets listings of its own half, each once.
    const int sends = args.size() > 2 ? args.value(2).toInt() : BenchSize::pick(300, 20);
    try {
        DateText::setShortFormat(QString::fromLatin1(DateText::Iso));
        BenchLeaseSession s(args.value(3), rows);
        BatchDataSet &plain = s.plain, &logged = s.watched;
        s.watched.addChangeWatcher(&DealLedger::watch);
        s.open();
        // Turn about, so both meet the same state of the file, cache and server.
        std::vector<double> without, with;
        QElapsedTimer t;
        for (int i = 0; i < sends; ++i) {
            for (BatchDataSet* set : {&plain, &logged}) {
                // Each set on rows of its own half: the other's sends would make its rows stale.
                const int half = set->recordCount() / 2;
                // Every send lets a listing not let before.
                set->setCurrentRow(i % half + (set == &plain ? 0 : half));
                set->setValue(QStringLiteral("状态位"), QStringLiteral("已出租"));
                set->setValue(QStringLiteral("受理人"), QStringLiteral("张三"));
                set->setValue(QStringLiteral("受理日期"), QDate::currentDate());
                set->setValue(QStringLiteral("承租人姓名"), QStringLiteral("李%1").arg(i));
                set->setValue(QStringLiteral("承租价格"), 2000 + i);
                set->setValue(QStringLiteral("佣金金额"), 1000 + i);
                t.restart();
                set->applyBatch();
                (set == &plain ? without : with).push_back(t.nsecsElapsed() / 1e6);
            }
        }
        FreeQuery q(s.connection);
        q.setSql(QStringLiteral("select count(*) from S_成交记录"));
        q.open();
        const double a = median(without), b = median(with);
        std::printf("engine %s, %d rows, %d sends each\n", s.engineName(), rows, sends);
        std::printf("save_one_deal_ms_median without_history %.3f with_history %.3f\n", a, b);
        std::printf("save_one_deal_ms_best without_history %.3f with_history %.3f\n",
                    *std::min_element(without.begin(), without.end()),
                    *std::min_element(with.begin(), with.end()));
        std::printf("deals written %lld (expected %d)\n", q.value(0).toLongLong(), sends);
        std::printf("added by the history %.1f%% (aim < 20%%)\n", (b - a) / a * 100.0);
        // A history that lost or doubled a deal is a broken benchmark, whatever its figures.
        if (q.value(0).toLongLong() != sends)
            return 1;
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
