// What the change log adds to sending a one-row batch: the same lease list opened twice on one
// connection, one data set with the log's watcher and one without, and one changed row sent
// through each in turn, many times, in the same run.
//
//   bench_audit [rows] [sends]              a House.HDB in a temporary folder
//   bench_audit [rows] [sends] postgresql   a new database on the PostgreSQL test server
//                                           (LINTARA_PG_PORT and friends, as for the tests)
//
// Prints the median and best milliseconds per send for both and the added cost in percent.

#include "AuditTrail.h"
#include "BatchDataSet.h"
#include "BenchLeaseSession.h"
#include "BenchSize.h"
#include "DateText.h"
#include "DbError.h"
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
    const int sends = args.size() > 2 ? args.value(2).toInt() : BenchSize::pick(300, 20);
    try {
        DateText::setShortFormat(QString::fromLatin1(DateText::Iso));
        BenchLeaseSession s(args.value(3), rows);
        BatchDataSet &plain = s.plain, &logged = s.watched;
        AuditTrail::watch(s.watched, QStringLiteral("房屋出租管理"));
        s.open();
        // Turn about, so both meet the same state of the file, cache and server.
        std::vector<double> without, with;
        QElapsedTimer t;
        for (int i = 0; i < sends; ++i) {
            for (BatchDataSet* set : {&plain, &logged}) {
                // Each set on rows of its own half: the other's sends would make its rows stale.
                const int half = set->recordCount() / 2;
                set->setCurrentRow((i * 7) % half + (set == &plain ? 0 : half));
                set->setValue(QStringLiteral("联系人"), QStringLiteral("李%1").arg(i));
                t.restart();
                set->applyBatch();
                (set == &plain ? without : with).push_back(t.nsecsElapsed() / 1e6);
            }
        }
        FreeQuery q(s.connection);
        q.setSql(QStringLiteral("select count(*) from S_操作日志"));
        q.open();
        const double a = median(without), b = median(with);
        std::printf("engine %s, %d rows, %d sends each\n", s.engineName(), rows, sends);
        std::printf("send_one_row_ms_median without_log %.3f with_log %.3f\n", a, b);
        std::printf("send_one_row_ms_best without_log %.3f with_log %.3f\n",
                    *std::min_element(without.begin(), without.end()),
                    *std::min_element(with.begin(), with.end()));
        std::printf("log rows written %lld (expected %d)\n", q.value(0).toLongLong(), sends);
        std::printf("added by the log %.1f%% (aim < 20%%)\n", (b - a) / a * 100.0);
        // A log that lost or doubled a change is a broken benchmark, whatever its figures.
        if (q.value(0).toLongLong() != sends)
            return 1;
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
