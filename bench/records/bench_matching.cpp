// 配对 and the duplicate question at an agency's whole history: 100,000 lease listings and 100,000
// rent demands, on the SQLCipher file and (with LINTARA_PG_PORT set) on PostgreSQL. Median and
// slowest of 100 lookups each, against a plain scan of the same table by the sqlcipher command line
// and by psql in the same run.
#include "BenchSize.h"
#include "DatabaseConnection.h"
#include "DuplicateCheck.h"
#include "FreeQuery.h"
#include "LeaseFamily.h"
#include "RecordMatcher.h"
#include "RentFamily.h"
#include "ScratchDatabase.h"
#include "SqlDialect.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// Value pools that fill draws from at random; kRoads is also used by address.
const QStringList kAreas{"西湖区", "上城区", "拱墅区", "滨江区", "萧山区", "余杭区", "临平区", "钱塘区"};
const QStringList kKinds{"一室零厅", "一室一厅", "两室一厅", "两室两厅", "三室一厅",
                         "三室两厅", "四室两厅", "复式",     "别墅",     "店面"};
const QStringList kFacing{"朝南", "朝北", "朝东", "朝西", "南北", "东西", "东南", "西南"};
const QStringList kDecor{"毛坯", "简单装修", "中等装修", "精装修", "豪华装修"};
const QStringList kRoads{"文三路", "学院路", "教工路", "古墩路", "莫干山路", "天目山路", "延安路", "解放路"};

// Builds "13" plus nine digits: the modulo is applied first, so 100000000 + i * 7919 % 900000000
// always has nine digits. For i = 1 that is 100007919, giving "13100007919", which the switch
// turns into "131-0000-7919".
QString phone(int i) {
    const QString digits =
        QStringLiteral("13%1").arg(100000000 + i * 7919 % 900000000, 9, 10, QLatin1Char('0'));
    // Written the ways clerks write numbers.
    switch (i % 3) {
    // Case 0 gives eleven bare digits, case 1 gives 3-4-4 groups joined by hyphens, and the
    // default gives the same groups joined by spaces.
    case 0:
        return digits;
    case 1:
        return digits.left(3) + u'-' + digits.mid(3, 4) + u'-' + digits.mid(7);
    default:
        return digits.left(3) + u' ' + digits.mid(3, 4) + u' ' + digits.mid(7);
    }
}

// The road cycles every 8 values of i, the number every 400, the unit every 2,400 and the room
// every 72,000, so address(i) equals address(i + 72000). For example, i = 401 gives 学院路2号2单元101室.
QString address(int i) {
    return QStringLiteral("%1%2号%3单元%4室")
        .arg(kRoads[i % kRoads.size()])
        .arg(1 + i % 400)
        .arg(1 + i / 400 % 6)
        .arg(101 + i / 2400 % 30);
}

// rows listings (a quarter still to let) or demands, registered over the last three years.
void fill(DatabaseConnection& c, const QString& table, bool listings, int rows) {
    // Every row goes in inside one transaction, committed at the end.
    c.begin();
    FreeQuery q(c);
    // Only listings get the 状态位 column and its :l parameter. Contact and editor are fixed literals
    // in the statement.
    q.setSql(QStringLiteral(
                 "insert into %1 (收件号,房屋地址,建筑面积,房型,朝向,楼层,租金,区域,装修情况,联系人,"
                 "联系电话一,编辑人,编辑日期%2) values (:a,:b,:c,:d,:e,:f,:g,:h,:i,'陈建国',:j,'张三',:k%3)")
                 .arg(table, listings ? QStringLiteral(",状态位") : QString(),
                      listings ? QStringLiteral(",:l") : QString()));
    const SqlDialect& dialect = c.dialect();
    // Fixed seeds, 1 for listings and 2 for demands, make every run fill the same values.
    QRandomGenerator random(listings ? 1 : 2);
    for (int i = 0; i < rows; ++i) {
        // The 收件号 is i padded with zeros to eight digits, so i = 42 gives 00000042.
        q.setParam(QStringLiteral("a"), QString::number(i).rightJustified(8, u'0'));
        // Demand i takes the address of listing i + 7, so demand addresses overlap listing
        // addresses.
        q.setParam(QStringLiteral("b"), address(listings ? i : i + 7));
        q.setParam(QStringLiteral("c"), 30 + random.bounded(170));
        q.setParam(QStringLiteral("d"), kKinds[random.bounded(kKinds.size())]);
        q.setParam(QStringLiteral("e"), kFacing[random.bounded(kFacing.size())]);
        q.setParam(QStringLiteral("f"), 1 + random.bounded(30));
        q.setParam(QStringLiteral("g"), 1000 + random.bounded(4000));
        q.setParam(QStringLiteral("h"), kAreas[random.bounded(kAreas.size())]);
        q.setParam(QStringLiteral("i"), kDecor[random.bounded(kDecor.size())]);
        // Demand phones start at index 500000, apart from the listing indexes 0 to rows − 1.
        q.setParam(QStringLiteral("j"), phone(listings ? i : i + 500000));
        q.setParam(QStringLiteral("k"),
                   dialect.dateValue(QDate::currentDate().addDays(-random.bounded(1095))));
        if (listings) {
            // s is 0 to 3: 0 gives 未出租 (about a quarter), 3 gives 已作废, and 1 or 2 give 已出租.
            const int s = random.bounded(4);
            q.setParam(QStringLiteral("l"), s == 0   ? QStringLiteral("未出租")
                                            : s == 3 ? QStringLiteral("已作废")
                                                     : QStringLiteral("已出租"));
        }
        q.execute();
    }
    c.commit();
}

// Reads the row with this ID into a map with one entry per column name, which is the form
// RecordMatcher::query takes.
QVariantMap row(DatabaseConnection& c, const QString& table, int id) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("select * from %1 where ID = :id").arg(table));
    q.setParam(QStringLiteral("id"), id);
    q.open();
    QVariantMap out;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        out.insert(r.fieldName(i), q.value(i));
    return out;
}

// What measure reports: median and slowest time in milliseconds, and the mean number of rows found
// per call.
struct Figures {
    double median = 0;
    double slowest = 0;
    double rows = 0; // mean rows found
};

// Times each call separately and sums the row counts the calls return. After sorting, the median
// is the element at size / 2, which for 100 runs is the 51st fastest, and the slowest is the last.
Figures measure(int runs, const std::function<int(int)>& once) {
    std::vector<double> times;
    long found = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        found += once(i);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back(), double(found) / runs};
}

void print(const char* what, const Figures& f) {
    std::printf("  %-44s median %7.2f ms  slowest %7.2f ms  (%.1f rows)\n", what, f.median, f.slowest,
                f.rows);
    std::fflush(stdout);
}

// Wall time in milliseconds for a whole external process, start included; -1 means wait for it
// without a time limit.
double timedProcess(const QString& program, const QStringList& args) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    return t.nsecsElapsed() / 1e6;
}

void run(const QString& engine, int rows) {
    ScratchDatabase db(engine);
    DatabaseConnection c(QStringLiteral("bench"));
    c.open(db.settings());
    std::printf("%s, %d lease listings and %d rent demands\n", qPrintable(engine), rows, rows);
    std::fflush(stdout);
    fill(c, QStringLiteral("H_出租表"), true, rows);
    fill(c, QStringLiteral("H_求租表"), false, rows);
    // ANALYZE after the bulk fill gives the PostgreSQL planner statistics on the new rows before
    // anything is timed.
    if (engine == u"postgresql") {
        FreeQuery analyze(c);
        analyze.setSql(QStringLiteral("ANALYZE"));
        analyze.execute();
    }

    const int runs = 100;
    // The listings still to let: only they are offered to demands.
    std::vector<int> offered;
    {
        FreeQuery q(c);
        q.setSql(QStringLiteral("select ID from H_出租表 where 状态位 = '未出租' order by ID"));
        q.open();
        // IDs of the 未出租 listings, in ID order, so the picks below are the same every run.
        for (q.first(); !q.eof(); q.next())
            offered.push_back(q.value(0).toInt());
    }
    const auto matchFrom = [&](const QString& table) {
        // The table is captured by value because the outer lambda's parameter is gone once it
        // returns, while c and offered live for the rest of run.
        return [&c, &offered, table, rows](int i) {
            // Multiplying by 997 spreads the 100 picks. Listings are picked only from offered,
            // while demands use IDs 1 to rows: for example, i = 1 with rows = 100000 gives ID 998.
            const int id =
                table == u"H_出租表" ? offered[size_t(i * 997) % offered.size()] : 1 + (i * 997) % rows;
            const QVariantMap record = row(c, table, id);
            // The matcher builds the SQL and its named parameters from the record, and the lookup
            // counts as the rows that query returns.
            const RecordMatcher::Query m = RecordMatcher::query(table, record, {}, c.engine());
            FreeQuery q(c);
            q.setSql(m.sql);
            for (auto it = m.params.cbegin(); it != m.params.cend(); ++it)
                q.setParam(it.key(), it.value());
            q.open();
            return q.recordCount();
        };
    };
    print("配对 from a rent demand (100,000 listings)", measure(runs, matchFrom(QStringLiteral("H_求租表"))));
    print("配对 from a lease listing to let (100,000 demands)",
          measure(runs, matchFrom(QStringLiteral("H_出租表"))));

    const RecordFamily& lease = LeaseFamily::get();
    const RecordFamily& rent = RentFamily::get();
    // Every other number and address is one registered before, written another way.
    print("duplicate check, listing telephone", measure(runs, [&](int i) {
              // Odd i takes a registered listing number with its hyphens removed, so a 3-4-4
              // hyphen form becomes bare digits and a spaced form keeps its spaces. Even i uses an
              // index past the listings that were filled.
              const QString tel = i % 2 ? phone(i * 13 % rows).remove(u'-') : phone(rows + i);
              return int(DuplicateCheck::samePhone(c, lease, {tel, QString()}).size());
          }));
    print("duplicate check, listing address", measure(runs, [&](int i) {
              // Odd i takes a registered address with a space inserted after its third character.
              const QString a = i % 2 ? address(i * 13 % rows).insert(3, u' ') : address(rows * 2 + i);
              return int(DuplicateCheck::sameAddress(c, lease, a).size());
          }));
    print("duplicate check, listing telephone and address", measure(runs, [&](int i) {
              // Both checks run on the same registered listing's phone and address, and the count
              // is their sum.
              return int(DuplicateCheck::samePhone(c, lease, {phone(i * 13 % rows), QString()}).size() +
                         DuplicateCheck::sameAddress(c, lease, address(i * 13 % rows)).size());
          }));
    print(
        "duplicate check, demand telephone", measure(runs, [&](int i) {
            // Demand phones were filled from index 500000 + i, so 500000 + i * 13 % rows always
            // names a number a demand was filled with.
            return int(DuplicateCheck::samePhone(c, rent, {phone(500000 + i * 13 % rows), QString()}).size());
        }));

    // The same lookup as a plain scan, by the engine's own command line.
    const QString scan =
        QStringLiteral("select 收件号 from H_出租表 where replace(replace(联系电话一,'-',''),' ','') "
                       "= '%1' or 房屋地址 like '%%2%';")
            .arg(phone(42).remove(u'-'), address(42));
    // The scan and a bare "select 1" are each run as their own process, so the second shows how
    // much of the first is process start and keying.
    if (engine == u"sqlcipher") {
        const ConnectionSettings& s = db.settings();
        const double ms = timedProcess(QStringLiteral("sqlcipher"),
                                       {s.filePath, QStringLiteral("PRAGMA key='%1';").arg(s.key), scan});
        const double start = timedProcess(
            QStringLiteral("sqlcipher"),
            {s.filePath, QStringLiteral("PRAGMA key='%1';").arg(s.key), QStringLiteral("select 1;")});
        std::printf("  plain scan, sqlcipher command line             %7.2f ms (%.2f ms of it starting)\n",
                    ms, start);
    } else {
        const ConnectionSettings& s = db.settings();
        // -qAt makes psql quiet and prints bare, unaligned tuples, so the output holds only the
        // rows.
        const QStringList base{QStringLiteral("-h"),  s.server, QStringLiteral("-p"), QString::number(s.port),
                               QStringLiteral("-U"),  s.user,   QStringLiteral("-d"), s.database,
                               QStringLiteral("-qAt")};
        const double ms =
            timedProcess(QStringLiteral("psql"), base + QStringList{QStringLiteral("-c"), scan});
        const double start = timedProcess(
            QStringLiteral("psql"), base + QStringList{QStringLiteral("-c"), QStringLiteral("select 1")});
        std::printf("  plain scan, psql                               %7.2f ms (%.2f ms of it starting)\n",
                    ms, start);
    }
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : BenchSize::pick(100000, 300);
    run(QStringLiteral("sqlcipher"), rows);
    // PostgreSQL runs only when TestSupport::pgAvailable() says a test server is reachable;
    // otherwise the skip line is printed.
    if (TestSupport::pgAvailable())
        run(QStringLiteral("postgresql"), rows);
    else
        std::printf("postgresql: skipped (set LINTARA_PG_PORT to a running test server)\n");
    return 0;
}
