// The one search over the four record families at 100,000 records each, on the SQLCipher file and
// on PostgreSQL: building the index of an existing database (its first opening) and its size a
// record, then 100 searches
// each by 4 digits of a phone, by 2 characters of an address and by bill number (median and
// slowest), against a plain LIKE scan of the same tables by the sqlcipher command line and psql.
//   bench_search [records per table = 100000] [LIKE scans per kind = 20] [sqlcipher|postgresql]
//   (small: 300, 2; both engines)
// PostgreSQL is measured when LINTARA_PG_PORT names a running test server.
#include "BenchSize.h"
#include "DatabaseConnection.h"
#include "DateText.h"
#include "DbError.h"
#include "FreeQuery.h"
#include "LintaraSchema.h"
#include "RecordFamily.h"
#include "RecordSearch.h"
#include "ScratchDatabase.h"
#include "SearchIndex.h"
#include "Session.h"
#include "SqlDialect.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {

// The index is drawn with r.bounded(32), so this table must keep exactly 32 entries. Districts is
// drawn with r.bounded(8) and must keep its 8.
const char* Streets[] = {"文三路", "文二路", "学院路",   "教工路",   "莫干山路", "湖墅南路", "庆春路",
                         "解放路", "延安路", "凤起路",   "体育场路", "天目山路", "古墩路",   "紫金港路",
                         "秋涛路", "望江路", "江南大道", "滨盛路",   "长河路",   "西兴路",   "市心路",
                         "金城路", "人民路", "北山街",   "南山路",   "曙光路",   "保俶路",   "环城北路",
                         "中河路", "建国路", "钱江路",   "新业路"};
const char* Districts[] = {"西湖区", "上城区", "拱墅区", "滨江区", "萧山区", "余杭区", "临平区", "钱塘区"};
// Each character in these UTF-8 strings is one choice. pick decodes the string and takes a single
// character from it.
const char* Surnames =
    "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈";
const char* Given = "伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰萍红建国志文斌波辉鹏宇浩然晨欣怡";

// The phone, address and bill of one written record, kept so the search queries can later be cut
// from real data.
struct Sample {
    QString phone;
    QString address;
    QString bill;
};

// The string is decoded on every call. bounded(size) gives an index from 0 to size-1, and mid(at,
// 1) returns that one character.
QString pick(QRandomGenerator& r, const char* chars) {
    const QString all = QString::fromUtf8(chars);
    return all.mid(int(r.bounded(all.size())), 1);
}

// A surname, then one given character, then a second given character two times in three, because
// bounded(3) is nonzero for 1 and 2.
QString name(QRandomGenerator& r) {
    return pick(r, Surnames) + pick(r, Given) + (r.bounded(3) ? pick(r, Given) : QString());
}

QString mobile(QRandomGenerator& r) {
    static const char* heads[] = {"138", "139", "135", "136", "137", "150",
                                  "151", "158", "159", "186", "187", "188"};
    // One of the 12 heads followed by 8 random digits gives an 11-digit number.
    QString s = QString::fromLatin1(heads[r.bounded(12)]);
    for (int i = 0; i < 8; ++i)
        s += QChar(u'0' + r.bounded(10));
    return s;
}

// Rows of one table written many to a statement.
void insertRecords(DatabaseConnection& c, const QString& table, int family, int count, qint64 firstBill,
                   QRandomGenerator& r, std::vector<Sample>& samples) {
    // Families 1 and 2 get the state column and two party columns, family 1 the first pair of
    // names and family 2 the second. The other families write only the eight shared columns.
    const bool listing = family <= 2;
    QStringList columns{QStringLiteral("收件号"), QStringLiteral("房屋地址"),   QStringLiteral("建筑面积"),
                        QStringLiteral("联系人"), QStringLiteral("联系电话一"), QStringLiteral("联系电话二"),
                        QStringLiteral("编辑人"), QStringLiteral("编辑日期")};
    if (listing)
        columns << QStringLiteral("状态位")
                << (family == 1 ? QStringLiteral("承租人姓名") : QStringLiteral("购买人姓名"))
                << (family == 1 ? QStringLiteral("承租人联系电话") : QStringLiteral("购买人联系电话"));
    // Each statement carries 50 rows of placeholders: 8 × 50 = 400 binds for a plain family, or 11
    // × 50 = 550 for a listing.
    constexpr int Rows = 50;
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString one = QStringLiteral("(") + marks.join(u',') + QStringLiteral(")");
    QStringList all;
    for (int i = 0; i < Rows; ++i)
        all << one;
    QSqlQuery q(c.database());
    // The statement is prepared once and run for every full batch, with positional binds refilled
    // each time.
    if (!q.prepare(QStringLiteral("insert into %1 (%2) values %3")
                       .arg(table, columns.join(QStringLiteral(", ")), all.join(u','))))
        throw DbError::fromSqlError(q.lastError());
    const QDate today = QDate::currentDate();
    int bound = 0;
    for (int i = 0; i < count; ++i) {
        // The bill number is padded to 8 digits: with firstBill 1 and i 122, it becomes
        // "00000123".
        const QString bill = QString::number(firstBill + i).rightJustified(8, u'0');
        // The address is a district, then a street, then four numbers. The last number is
        // bounded(1,30)*100 + bounded(1,5), for example 12*100+3 = 1203.
        const QString address = QString::fromUtf8(Districts[r.bounded(8)]) +
                                QString::fromUtf8(Streets[r.bounded(32)]) +
                                QStringLiteral("%1号%2幢%3单元%4室")
                                    .arg(r.bounded(1, 400))
                                    .arg(r.bounded(1, 30))
                                    .arg(r.bounded(1, 6))
                                    .arg(r.bounded(1, 30) * 100 + r.bounded(1, 5));
        const QString phone = mobile(r);
        // The value order must match the column order above, because binding is positional.
        QVariantList v{bill,
                       address,
                       int(r.bounded(30, 200)),
                       name(r),
                       phone,
                       r.bounded(5) == 0 ? QStringLiteral("0571-8%1").arg(r.bounded(1000000, 9999999))
                                         : QString(),
                       name(r),
                       c.dialect().dateValue(today.addDays(-int(r.bounded(5 * 365))))};
        if (listing) {
            // Three records in ten are marked dealt and get a party name and a mobile number. The
            // others get the undealt state and empty strings.
            const bool dealt = r.bounded(10) < 3;
            v << (dealt ? (family == 1 ? QStringLiteral("已出租") : QStringLiteral("已出售"))
                        : (family == 1 ? QStringLiteral("未出租") : QStringLiteral("未出售")))
              << (dealt ? name(r) : QString()) << (dealt ? mobile(r) : QString());
        }
        // bound keeps counting across rows until a whole batch of 50 rows is filled.
        for (const QVariant& value : v)
            q.bindValue(bound++, value);
        // A record is sampled with chance 1/(count/100+1). For 100,000 records that is 1 in 1001,
        // about 100 samples a table; for 300 it is 1 in 4, about 75.
        if (r.bounded(count / 100 + 1) == 0)
            samples.push_back({phone, address, bill});
        // Only a full batch is executed, and the bind position then starts again from 0.
        if (bound == Rows * columns.size()) {
            if (!q.exec())
                throw DbError::fromSqlError(q.lastError());
            bound = 0;
        }
    }
    // Rows left in a partly filled batch would never be written, so the count must be a multiple
    // of 50. The full batches before it have already run.
    if (bound != 0)
        throw DbError("records per table must be a multiple of 50");
}

// Retries random substrings until SearchIndex::normalize keeps the requested length. The text must
// be at least length characters long. For an 11-digit phone and length 4, the start position
// ranges over 0 to 7.
QString part(QRandomGenerator& r, const QString& text, int length) {
    for (;;) {
        const int at = int(r.bounded(text.size() - length + 1));
        const QString s = text.mid(at, length);
        if (SearchIndex::normalize(s).size() == length)
            return s;
    }
}

// median and slowest are in milliseconds; hits is the average number of records listed per query.
struct Figures {
    double median = 0;
    double slowest = 0;
    double hits = 0;
};

// Sorts a copy of the times. It takes the upper middle as the median and the last as the slowest,
// and divides hits by the number of queries. times must not be empty.
Figures figures(std::vector<double> times, double hits) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back(), hits / double(times.size())};
}

// The scan a database without the index would make for one query: every searched column of the
// four tables with LIKE '%text%' (the bill number from its start).
QString likeScan(const QString& text) {
    // One select per family, joined with union all. The bill column is matched from its start
    // ('text%'), and every search column is matched anywhere ('%text%'). The outer count(*) totals
    // the matches of all four tables.
    QStringList parts;
    for (const RecordFamily* f : SearchIndex::families()) {
        QStringList conditions{QStringLiteral("收件号 like '%1%'").arg(text)};
        for (const QString& c : f->searchColumns)
            conditions << QStringLiteral("%1 like '%%2%'").arg(c, text);
        parts << QStringLiteral("select ID from %1 where %2")
                     .arg(f->table, conditions.join(QStringLiteral(" or ")));
    }
    return QStringLiteral("select count(*) from (%1) x;").arg(parts.join(QStringLiteral(" union all ")));
}

// Runs the scans in one command-line session and reads the times it prints for each.
Figures cliScans(const QString& program, const QStringList& args, const QString& timing,
                 const QString& pattern, const QStringList& queries) {
    // The timing command goes first, then one scan per line. The whole script is piped to the
    // tool's standard input.
    QString script = timing + u'\n';
    for (const QString& q : queries)
        script += likeScan(q) + u'\n';
    QProcess p;
    p.start(program, args);
    p.write(script.toUtf8());
    // Closing the write channel ends the tool's input, so it exits after the last scan.
    // waitForFinished(-1) then waits with no time limit.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<double> times;
    const QRegularExpression re(pattern);
    for (auto it = re.globalMatch(out); it.hasNext();)
        times.push_back(it.next().captured(1).toDouble() * (program == QLatin1String("psql") ? 1 : 1000));
    // When nothing matched, the first 300 characters of output and errors are shown and all-zero
    // figures are returned.
    if (times.empty()) {
        std::printf("%s printed no times: %s %s\n", qPrintable(program), qPrintable(out.left(300)),
                    qPrintable(QString::fromUtf8(p.readAllStandardError()).left(300)));
        return {};
    }
    return figures(times, 0);
}

// The schema step that makes the index's structures: the one whose statements make S_检索进度.
const SchemaStep& searchIndexStep(SqlEngine engine) {
    // Searches the shared step list for the first step whose statements for this engine create the
    // progress table. It returns a reference into that list and throws when no step does.
    const std::vector<SchemaStep>& steps = LintaraSchema::steps();
    const auto makesIndex = [engine](const SchemaStep& s) {
        const QStringList statements = s.statements(engine);
        return std::any_of(statements.begin(), statements.end(), [](const QString& sql) {
            return sql.contains(QStringLiteral("CREATE TABLE")) && sql.contains(SearchIndex::progressTable());
        });
    };
    const auto it = std::find_if(steps.begin(), steps.end(), makesIndex);
    if (it == steps.end())
        throw DbError(QStringLiteral("no schema step makes S_检索进度"));
    return *it;
}

qint64 number(DatabaseConnection& c, const QString& sql) {
    // Returns the first column of the query's result as an integer. textOf below does the same but
    // returns text.
    FreeQuery q(c);
    q.setSql(sql);
    q.open();
    return q.value(0).toLongLong();
}

QString textOf(DatabaseConnection& c, const QString& sql) {
    FreeQuery q(c);
    q.setSql(sql);
    q.open();
    return q.value(0).toString();
}

void run(const QString& engine, int perTable, int scans) {
    // An agency that shows every number directly: a phone query is matched on all of its digits.
    Session session;
    session.AppGlobals.ShowTel = true;
    ScratchDatabase db(engine);
    DatabaseConnection c(QStringLiteral("bench_") + engine);
    c.open(db.settings());
    // A fixed seed, and the engine's date form draws no random numbers, so both engines get the
    // same records and samples for the same perTable.
    QRandomGenerator r(20261211);
    std::vector<Sample> samples;
    QElapsedTimer t;
    t.start();
    // All four tables are written in one transaction, and the printed time includes the commit.
    c.begin();
    // Indexed by searchCode - 1, so search codes must run from 1 to 4. The fourth family's bills
    // start after the first three's range.
    qint64 bills[] = {1, 1, 1, perTable + 1};
    for (const RecordFamily* f : SearchIndex::families())
        insertRecords(c, f->table, f->searchCode, perTable, bills[f->searchCode - 1], r, samples);
    c.commit();
    std::printf("\n== %s: %d records in each of the four tables (written in %.1f s)\n", qPrintable(engine),
                perTable, t.nsecsElapsed() / 1e9);
    if (c.engine() == SqlEngine::PostgreSql) {
        std::printf("database LC_CTYPE %s\n", qPrintable(textOf(c, QStringLiteral("SHOW lc_ctype"))));
        // The records of a database in daily use, as the server's own vacuum leaves them after a
        // load, not one that is still busy with it while the searches are timed.
        FreeQuery settle(c);
        for (const RecordFamily* f : SearchIndex::families()) {
            // Runs once for each family's table.
            settle.setSql(QStringLiteral("VACUUM (ANALYZE) %1").arg(f->table));
            settle.execute();
        }
    }

    // The database as an older program left it: the records without their index, which the
    // schema step's structures and the build after the first opening then give it.
    FreeQuery q(c);
    // This lambda hides the function name run inside this scope and executes one statement on q.
    const auto run = [&q](const QString& sql) {
        q.setSql(sql);
        q.execute();
    };
    // SQLCipher drops each family's own full-text table and the progress table, then runs VACUUM
    // so the file shrinks to the records alone. PostgreSQL drops the one shared text table and the
    // progress table.
    if (c.engine() == SqlEngine::SqlCipher) {
        for (const RecordFamily* f : SearchIndex::families())
            run(QStringLiteral("DROP TABLE %1").arg(SearchIndex::ftsTable(*f)));
        run(QStringLiteral("DROP TABLE S_检索进度"));
        run(QStringLiteral("VACUUM"));
    } else {
        run(QStringLiteral("DROP TABLE S_检索文"));
        run(QStringLiteral("DROP TABLE S_检索进度"));
    }
    // The file size without the index, taken for the SQLCipher file only; it is 0 for PostgreSQL.
    const qint64 before = engine == QLatin1String("sqlcipher") ? QFileInfo(db.settings().filePath).size() : 0;
    const SchemaStep& step = searchIndexStep(c.engine());
    // t is not restarted between the schema step and the build, so buildS includes stepS.
    t.restart();
    c.begin();
    for (const QString& sql : step.statements(c.engine()))
        run(sql);
    c.commit();
    const double stepS = t.nsecsElapsed() / 1e9;
    int chunks = 0;
    // The callback counts each call and returns true every time, so the build runs to its end.
    SearchIndex::build(c, [&chunks](qint64, qint64) { return ++chunks > 0; });
    const double buildS = t.nsecsElapsed() / 1e9;
    // The records of all four tables: 400,000 at the default size.
    const double records = 4.0 * perTable;
    std::printf(
        "index built on first opening   %.1f s (schema step %.2f s, %d chunks, each its own transaction)\n",
        buildS, stepS, chunks - 1);
    if (engine == QLatin1String("sqlcipher")) {
        // The growth of the file, divided by all records, gives the index bytes per record.
        const qint64 after = QFileInfo(db.settings().filePath).size();
        std::printf(
            "index size                     %.0f bytes a record; file %.0f MB (%.0f MB without the index), "
            "%lld free pages\n",
            (after - before) / records, after / 1e6, before / 1e6,
            number(c, QStringLiteral("PRAGMA freelist_count")));
    } else {
        std::printf("index size                     %.0f bytes a record (S_检索文 with its indexes)\n",
                    number(c, QStringLiteral("SELECT pg_total_relation_size('s_检索文')")) / records);
    }

    // A separate seed picks 100 samples for the queries. samples must not be empty. The bill comes
    // from a second, independently drawn sample.
    QRandomGenerator pickR(7);
    QStringList phones, addresses, billNos;
    for (int i = 0; i < 100; ++i) {
        const Sample& s = samples[pickR.bounded(quint32(samples.size()))];
        phones << part(pickR, s.phone, 4);
        addresses << part(pickR, s.address, 2);
        billNos << samples[pickR.bounded(quint32(samples.size()))].bill;
    }
    struct Kind {
        const char* label;
        const QStringList* queries;
    };
    const Kind kinds[] = {{"4 digits of a phone", &phones},
                          {"2 characters of an address", &addresses},
                          {"bill number", &billNos}};
    for (const Kind& k : kinds) {
        std::vector<double> times;
        double hits = 0;
        // Only RecordSearch::find is timed. The hits of every query are summed and then averaged
        // in figures.
        for (const QString& text : *k.queries) {
            t.restart();
            const RecordSearch::Result result = RecordSearch::find(c, text);
            times.push_back(t.nsecsElapsed() / 1e6);
            hits += result.hits.size();
        }
        const Figures f = figures(times, hits);
        std::printf("search, %-27s median %6.2f ms, slowest %6.2f ms (%.0f records listed on average)\n",
                    k.label, f.median, f.slowest, f.hits);
    }

    for (const Kind& k : kinds) {
        // Only the first scans queries of each kind go to the command line; mid returns fewer if
        // the list is shorter.
        const QStringList queries = k.queries->mid(0, scans);
        Figures f;
        const char* tool = "";
        if (engine == QLatin1String("sqlcipher")) {
            tool = "sqlcipher CLI";
            // The script first keys the file and turns on the timer, whose "Run Time: real" line
            // gives seconds for each scan.
            f = cliScans(QStringLiteral("sqlcipher"), {db.settings().filePath},
                         QStringLiteral("PRAGMA key='%1';\n.timer on").arg(db.settings().key),
                         QStringLiteral("Run Time: real ([0-9.]+)"), queries);
        } else {
            tool = "psql";
            // -X skips the user's startup file and -q quiets notices. \timing prints "Time: … ms"
            // after each scan.
            f = cliScans(QStringLiteral("psql"),
                         {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"),
                          db.settings().server, QStringLiteral("-p"), QString::number(db.settings().port),
                          QStringLiteral("-U"), db.settings().user, QStringLiteral("-d"),
                          db.settings().database},
                         QStringLiteral("\\timing on"), QStringLiteral("Time: ([0-9.]+) ms"), queries);
        }
        std::printf("LIKE scan (%s), %-27s median %6.1f ms, slowest %6.1f ms (%d scans)\n", tool, k.label,
                    f.median, f.slowest, int(queries.size()));
    }
    // The connection is closed before the scratch database is dropped.
    c.close();
    // A few hundred MB a run: the next run's searches would share the server with its vacuum.
    if (c.engine() == SqlEngine::PostgreSql)
        TestSupport::pgDropDatabase(db.settings().database);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Line buffering makes each line appear as soon as it is printed, even when the output is
    // piped.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    DateText::setShortFormat(QString::fromLatin1(DateText::Iso));
    const int perTable = argc > 1 ? atoi(argv[1]) : BenchSize::pick(100000, 300);
    const int scans = argc > 2 ? atoi(argv[2]) : BenchSize::pick(20, 2);
    // A third argument names the one engine to measure.
    const QString only = argc > 3 ? QString::fromLatin1(argv[3]) : QString();
    try {
        // sqlcipher runs when no engine is named or it is the one named. Any other name skips it
        // and goes on to PostgreSQL.
        if (only.isEmpty() || only == QLatin1String("sqlcipher"))
            run(QStringLiteral("sqlcipher"), perTable, scans);
        if (only == QLatin1String("sqlcipher"))
            return 0;
        // The server's database with C's character classes, where it knows no Chinese letters.
        qputenv("LINTARA_PG_CTYPE", "C");
        if (TestSupport::pgAvailable())
            run(QStringLiteral("postgresql"), perTable, scans);
        else
            std::printf("\nPostgreSQL not measured: LINTARA_PG_PORT names no test server\n");
    } catch (const std::exception& e) {
        // Any std::exception from either run ends the program with exit code 1.
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
