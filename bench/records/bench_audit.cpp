// What the change log adds to sending a one-row batch: the same lease list opened twice on one
// connection, one data set with the log's watcher and one without, and one changed row sent
// through each in turn, many times, in the same run.
//
//   bench_audit [rows] [sends]                          a House.HDB in a temporary folder
//   bench_audit [rows] [sends] postgresql host port user database script.sql
//                                                       an empty PostgreSQL database, given its script
//
// Prints the median and best milliseconds per send for both and the added cost in percent.

#include "AuditTrail.h"
#include "BatchDataSet.h"
#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "DateText.h"
#include "DbError.h"
#include "FreeQuery.h"
#include "HouseDbMaker.h"
#include "Session.h"
#include "SqlDialect.h"
#include "TUser.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void runScript(DatabaseConnection& c, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read ") + path);
    QString text;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (!line.trimmed().startsWith(QStringLiteral("--")))
            text += line + u'\n';
    for (const QString& statement : text.split(u';')) {
        if (statement.trimmed().isEmpty())
            continue;
        FreeQuery q(c);
        q.setSql(statement);
        q.execute();
    }
}

void fill(DatabaseConnection& c, int rows) {
    c.begin();
    FreeQuery q(c);
    q.setSql(
        QStringLiteral("Insert into H_出租表 (收件号,房屋地址,联系人,编辑人,编辑日期,状态位,租金) values "
                       "(:Bill,:Address,:Contact,:Editor,:Day,:State,:Rent)"));
    for (int i = 0; i < rows; ++i) {
        q.setParam(QStringLiteral("Bill"), QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')));
        q.setParam(QStringLiteral("Address"), QStringLiteral("杭州市西湖区文三路%1号").arg(i));
        q.setParam(QStringLiteral("Contact"), QStringLiteral("王先生"));
        q.setParam(QStringLiteral("Editor"), QStringLiteral("张三"));
        q.setParam(QStringLiteral("Day"), c.dialect().dateParam(DateText::today()));
        q.setParam(QStringLiteral("State"), QStringLiteral("未出租"));
        q.setParam(QStringLiteral("Rent"), 2000 + i % 500);
        q.execute();
    }
    c.commit();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args.value(1).toInt() : 2000;
    const int sends = args.size() > 2 ? args.value(2).toInt() : 300;
    try {
        DateText::setShortFormat(QString::fromLatin1(DateText::Iso));
        Session session;
        session.CurrentUser.UserCode = QStringLiteral("zs");
        session.CurrentUser.UserFullName = QStringLiteral("张三");
        QTemporaryDir dir;
        ConnectionSettings s;
        if (args.value(3) == QLatin1String("postgresql")) {
            s.engine = SqlEngine::PostgreSql;
            s.server = args.value(4);
            s.port = args.value(5).toInt();
            s.user = args.value(6);
            s.database = args.value(7);
        } else {
            s.engine = SqlEngine::SqlCipher;
            s.filePath = dir.filePath(QStringLiteral("House.HDB"));
            s.key = ConnectionSettings::localFilePassword();
            HouseDbMaker::make(s.filePath, s.key);
        }
        DatabaseConnection c;
        c.open(s);
        if (s.engine == SqlEngine::PostgreSql)
            runScript(c, args.value(8));
        fill(c, rows);

        BatchDataSet plain(c), logged(c);
        AuditTrail::watch(logged, QStringLiteral("房屋出租管理"));
        for (BatchDataSet* set : {&plain, &logged}) {
            set->setTableName(QStringLiteral("H_出租表"));
            set->setSql(QStringLiteral("Select * from H_出租表 Order by ID"));
            set->open();
        }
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
        FreeQuery q(c);
        q.setSql(QStringLiteral("select count(*) from S_操作日志"));
        q.open();
        const double a = median(without), b = median(with);
        std::printf("engine %s, %d rows, %d sends each\n",
                    s.engine == SqlEngine::SqlCipher ? "sqlcipher" : "postgresql", rows, sends);
        std::printf("send_one_row_ms_median without_log %.3f with_log %.3f\n", a, b);
        std::printf("send_one_row_ms_best without_log %.3f with_log %.3f\n",
                    *std::min_element(without.begin(), without.end()),
                    *std::min_element(with.begin(), with.end()));
        std::printf("log rows written %lld (expected %d)\n", q.value(0).toLongLong(), sends);
        std::printf("added by the log %.1f%% (aim < 20%%)\n", (b - a) / a * 100.0);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
