/*
 * Turns the agency's tables into report figures by building SQL text, binding every value as a
 * parameter and folding the grouped rows into sorted C++ lists. The anonymous helpers supply the
 * pieces. PeriodQuery binds the inclusive :From/:To range, and countedDeals and dealShares yield
 * the non-cancelled deals, the latter as one row per commission share. bindDeals binds the :Lease
 * and :Cancelled values those pieces refer to, so any query built from them needs it before open.
 * months, stock and commissionByAgent let the database group, then merge its rows in ordered
 * std::maps, while eachDeal streams the deal list row by row. Agent codes become current names
 * through userNames, which reads the whole user table on every call.
 */
#include "AgencyStatistics.h"

#include "DatabaseConnection.h"
#include "DateText.h"
#include "DealLedger.h"
#include "FollowUps.h"
#include "FreeQuery.h"
#include "SqlDialect.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

namespace {

// Table names and the 状态位 texts of the listings; stock binds the four state texts as parameters
// rather than writing them into the SQL.
const QString LeaseTable = QStringLiteral("H_出租表");
const QString SaleTable = QStringLiteral("H_出售表");
const QString Leased = QStringLiteral("已出租");
const QString Sold = QStringLiteral("已出售");
const QString LeaseOffered = QStringLiteral("未出租");
const QString SaleOffered = QStringLiteral("未出售");

// Driver values may arrive as QDate, QDateTime or text; a date-time contributes only its date
// part.
QDate dateOf(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // The file keeps dates as "yyyy-MM-dd" texts: read those directly, a hundred thousand of them
    // in a year's deal list, and leave any other text to the program's own reading.
    const QString text = v.toString().left(10);
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    return iso.isValid() ? iso : DateText::parse(text);
}

// A period query: :From and :To bound as the engine's dates, the agent where the text names one.
class PeriodQuery {
public:
    // Binds both range ends at construction in the dialect's date form, so every period query
    // compares dates the engine's way; further parameters are set afterwards through -> or *,
    // before open.
    PeriodQuery(DatabaseConnection& c, const QString& sql, const QDate& from, const QDate& to) : m_query(c) {
        m_query.setSql(sql);
        const SqlDialect& d = c.dialect();
        m_query.setParam(QStringLiteral("From"), d.dateValue(from));
        m_query.setParam(QStringLiteral("To"), d.dateValue(to));
    }
    // Dereferencing yields the wrapped FreeQuery, so helpers taking FreeQuery&, such as bindDeals,
    // can work on it.
    FreeQuery& operator*() { return m_query; }
    FreeQuery* operator->() { return &m_query; }

private:
    FreeQuery m_query;
};

// Both ends are inclusive. The text begins with a space because callers paste it straight after
// WHERE or AND, as in "WHERE%3".
QString inPeriod(const QString& column) {
    return QStringLiteral(" %1 >= :From AND %1 <= :To").arg(column);
}

// The month of a deal, or its day where the caller folds days into months itself.
QString periodOf(const SqlDialect& d, const QString& column, bool byDay) {
    // Days stay the raw column so grouping follows the date index; commissionByAgent instead wants
    // the dialect's month expression.
    return byDay ? column : d.monthOf(column);
}

// The deals of the period that count: k (LC, SC), m (month or day), the columns asked for.
QString countedDeals(const SqlDialect& d, const QString& columns, const QString& where, bool byDay) {
    // where is appended verbatim after the period test and must itself begin with " AND". k is
    // 'LC' only when 业务 equals the bound :Lease text; every other business counts as a sale.
    return QStringLiteral("SELECT CASE WHEN 业务 = :Lease THEN 'LC' ELSE 'SC' END AS k, %1 AS m, %2 FROM "
                          "S_成交记录 WHERE 状态 <> :Cancelled AND%3%4")
        .arg(periodOf(d, QStringLiteral("成交日期"), byDay), columns, inPeriod(QStringLiteral("成交日期")),
             where);
}

// Every share of the period's counted deals: agent code (a), the name where there is no code (n),
// k, m and the share of the commission (c). A deal without share rows is one share of 100% to its
// handling agent.
QString dealShares(const SqlDialect& d, const QString& agentFilter, bool byDay = false) {
    // Unshared deals (分成数 = 0) give one row each with the full commission. The filter matches the
    // handling agent's code or, for a deal stored without a code, the stored name, so someone
    // known only by name can be selected.
    const QString own = countedDeals(
        d,
        QStringLiteral("COALESCE(受理人代码, '') AS a, CASE WHEN COALESCE(受理人代码, '') = '' THEN "
                       "COALESCE(受理人, '') ELSE '' END AS n, 佣金金额 AS c"),
        QStringLiteral(" AND 分成数 = 0") +
            (agentFilter.isEmpty()
                 ? QString()
                 : QStringLiteral(" AND (受理人代码 = :Agent OR (COALESCE(受理人代码, '') = '' "
                                  "AND 受理人 = :Agent))")),
        byDay);
    // Shared deals (分成数 > 0) give one row per share row, the commission scaled by its percentage:
    // 3000 at 比例 40 gives 1200. Only the share's user code is used, so n is always empty here and
    // a name never matches.
    const QString shared =
        QStringLiteral(
            "SELECT CASE WHEN x.业务 = :Lease THEN 'LC' ELSE 'SC' END AS k, %1 AS m, s.用户代码 AS a, "
            "'' AS n, x.佣金金额 * s.比例 / 100 AS c FROM S_成交记录 x JOIN S_佣金分成 s ON "
            "s.成交编号 = x.编号 WHERE x.分成数 > 0 AND x.状态 <> :Cancelled AND x.成交日期 >= :From "
            "AND x.成交日期 <= :To%2")
            .arg(periodOf(d, QStringLiteral("x.成交日期"), byDay),
                 agentFilter.isEmpty() ? QString() : QStringLiteral(" AND s.用户代码 = :Agent"));
    // UNION ALL keeps identical rows, such as two equal shares of one agent in the same month,
    // which a plain UNION would merge into one.
    return own + QStringLiteral(" UNION ALL ") + shared;
}

// Every query built from countedDeals or dealShares refers to both names, so both must be bound
// before open; the lease test compares 业务 with the text 出租.
void bindDeals(FreeQuery& q) {
    q.setParam(QStringLiteral("Lease"), QStringLiteral("出租"));
    q.setParam(QStringLiteral("Cancelled"), DealLedger::cancelled());
}

} // namespace

AgencyStatistics::AgencyStatistics(DatabaseConnection& connection) : m_connection(connection) {}

// Codes are trimmed and blank codes skipped; a repeated code keeps the last name read, since
// QHash::insert replaces.
QHash<QString, QString> AgencyStatistics::userNames() const {
    FreeQuery q(m_connection);
    q.setSql(QStringLiteral("SELECT 用户代码, 用户姓名 FROM S_用户表"));
    q.open();
    QHash<QString, QString> names;
    for (q.first(); !q.eof(); q.next()) {
        const QString code = q.text(QStringLiteral("用户代码")).trimmed();
        if (!code.isEmpty())
            names.insert(code, q.text(QStringLiteral("用户姓名")).trimmed());
    }
    return names;
}

// Falls back to the key itself, so a key that is a name (former staff) shows as that name. Each
// call reads the whole user table.
QString AgencyStatistics::agentName(const QString& key) const {
    return userNames().value(key, key);
}

QList<AgencyStatistics::Month> AgencyStatistics::months(const QDate& from, const QDate& to,
                                                        const QString& agent) const {
    const SqlDialect& d = m_connection.dialect();
    const bool oneAgent = !agent.isEmpty();
    // Counted by day (the indexes' own order, so no sort of the year's rows) and folded into months
    // here. k: the figure; l: the leases among the deals; n: all of them; c: the commission.
    auto registered = [&](const char* kind, const QString& table) {
        return QStringLiteral(
                   "SELECT '%1' AS k, 编辑日期 AS m, 0 AS l, COUNT(*) AS n, 0 AS c FROM %2 WHERE%3%4 "
                   "GROUP BY 编辑日期")
            .arg(QLatin1String(kind), table, inPeriod(QStringLiteral("编辑日期")),
                 oneAgent ? QStringLiteral(" AND 编辑人 = :AgentName") : QString());
    };
    QStringList parts{registered("LL", LeaseTable), registered("SL", SaleTable),
                      registered("RD", QStringLiteral("H_求租表")),
                      registered("PD", QStringLiteral("H_求购表"))};
    // For one agent, deals come from dealShares, so a shared deal counts once for that agent with
    // only their part of the commission. Agency-wide, the ledger is read directly, so a shared
    // deal counts once with its whole commission instead of once per share.
    if (oneAgent)
        parts << QStringLiteral(
                     "SELECT 'D' AS k, m, SUM(CASE WHEN k = 'LC' THEN 1 ELSE 0 END) AS l, COUNT(*) AS n, "
                     "SUM(c) AS c FROM (%1) y GROUP BY m")
                     .arg(dealShares(d, agent, true));
    else
        parts << QStringLiteral(
                     "SELECT 'D' AS k, 成交日期 AS m, SUM(CASE WHEN 业务 = :Lease THEN 1 ELSE 0 END) "
                     "AS l, COUNT(*) AS n, SUM(佣金金额) AS c FROM S_成交记录 WHERE 状态 <> :Cancelled "
                     "AND%1 GROUP BY 成交日期")
                     .arg(inPeriod(QStringLiteral("成交日期")));
    // All five parts use the same :From/:To names, so the single binding in PeriodQuery covers
    // every branch of the union.
    PeriodQuery q(m_connection, parts.join(QStringLiteral(" UNION ALL ")), from, to);
    bindDeals(*q);
    if (oneAgent) {
        // Registrations carry the name alone: the agent's current one.
        q->setParam(QStringLiteral("Agent"), agent);
        // agentName falls back to the key, so a former staff key, being a name, is matched against
        // 编辑人 as it is.
        q->setParam(QStringLiteral("AgentName"), agentName(agent));
    }
    q->open();
    // Keyed by "yyyy-MM" text, whose string order is calendar order, so each month appears once
    // and the result comes out sorted.
    std::map<QString, Month> byMonth;
    for (q->first(); !q->eof(); q->next()) {
        // Each row is one day; the rows of two days in the same month both land on that month's
        // entry.
        const QString m = dateOf(q->value(QStringLiteral("m"))).toString(QStringLiteral("yyyy-MM"));
        Month& month = byMonth[m];
        month.month = m;
        const QString k = q->text(QStringLiteral("k"));
        const int n = q->value(QStringLiteral("n")).toInt();
        if (k == QLatin1String("LL"))
            month.leaseListings += n;
        else if (k == QLatin1String("SL"))
            month.saleListings += n;
        else if (k == QLatin1String("RD"))
            month.rentDemands += n;
        else if (k == QLatin1String("PD"))
            month.purchaseDemands += n;
        else {
            // A deal row splits n into leases and sales: a day with 3 deals where l is 2 adds 2
            // leasesClosed and 1 salesClosed.
            const int leases = q->value(QStringLiteral("l")).toInt();
            month.leasesClosed += leases;
            month.salesClosed += n - leases;
            month.commission += q->value(QStringLiteral("c")).toDouble();
        }
    }
    // Follow-ups and viewings are the agents' by user code.
    for (const FollowUps::Counts& n : FollowUps::counts(m_connection, from, to, agent)) {
        // Merged by the month text FollowUps returns, so a month with follow-ups but no
        // registrations or deals still gets a row.
        Month& month = byMonth[n.month];
        month.month = n.month;
        month.followUps += n.followUps;
        month.viewings += n.viewings;
    }
    QList<Month> out;
    for (const auto& [m, month] : byMonth)
        out << month;
    return out;
}

QList<AgencyStatistics::Month> AgencyStatistics::withEmptyMonths(const QList<Month>& months,
                                                                 const QDate& from, const QDate& to) {
    QList<Month> out;
    // An invalid or reversed period returns the input untouched; otherwise the input must already
    // be in month order, as months() returns it.
    if (!from.isValid() || !to.isValid() || to < from)
        return months;
    int i = 0;
    // Starts on the first day of from's month, so a to in the middle of its month still includes
    // that month. Mid-January to early March with only February present gives an empty January,
    // February, then an empty March.
    for (QDate m(from.year(), from.month(), 1); m <= to; m = m.addMonths(1)) {
        const QString key = m.toString(QStringLiteral("yyyy-MM"));
        // Months sorting before the current key, such as ones before the period, are kept in place
        // rather than dropped; the loop after the walk likewise appends any beyond to.
        while (i < months.size() && months[i].month < key)
            out << months[i++];
        if (i < months.size() && months[i].month == key) {
            out << months[i++];
        } else {
            Month empty;
            empty.month = key;
            out << empty;
        }
    }
    while (i < months.size())
        out << months[i++];
    return out;
}

// An empty list gives a row of zeros labelled 合计.
AgencyStatistics::Month AgencyStatistics::total(const QList<Month>& months) {
    Month t;
    t.month = QStringLiteral("合计");
    for (const Month& m : months) {
        t.leaseListings += m.leaseListings;
        t.saleListings += m.saleListings;
        t.rentDemands += m.rentDemands;
        t.purchaseDemands += m.purchaseDemands;
        t.leasesClosed += m.leasesClosed;
        t.salesClosed += m.salesClosed;
        t.commission += m.commission;
        t.followUps += m.followUps;
        t.viewings += m.viewings;
    }
    return t;
}

QList<AgencyStatistics::Stock> AgencyStatistics::stock(const QDate& day) const {
    // 编辑日期 is the day a listing was registered or last offered again; a listing in a deal now
    // was still offered on the day when its deal came later. Each state read from the stock index
    // alone, never from the wide rows.
    auto standing = [&](const char* kind, const QString& table, const char* state, bool dealt) {
        return QStringLiteral(
                   "SELECT COALESCE(NULLIF(区域, ''), '%1') AS d, COALESCE(NULLIF(房型, ''), '%1') AS l, "
                   "'%2' AS k FROM %3 WHERE 状态位 = :%4 AND 编辑日期 <= :Day%5")
            .arg(unfilled(), QLatin1String(kind), table, QLatin1String(state),
                 dealt ? QStringLiteral(" AND 受理日期 > :Day") : QString());
    };
    // The union only tags rows; counting happens once in the outer GROUP BY, giving one row per
    // district, layout and L/S tag.
    const QString sql =
        QStringLiteral("SELECT d, l, k, COUNT(*) AS n FROM (") +
        QStringList{standing("L", LeaseTable, "LeaseOffered", false),
                    standing("L", LeaseTable, "Leased", true), standing("S", SaleTable, "SaleOffered", false),
                    standing("S", SaleTable, "Sold", true)}
            .join(QStringLiteral(" UNION ALL ")) +
        QStringLiteral(") x GROUP BY d, l, k");
    FreeQuery q(m_connection);
    q.setSql(sql);
    q.setParam(QStringLiteral("Day"), m_connection.dialect().dateValue(day));
    q.setParam(QStringLiteral("LeaseOffered"), LeaseOffered);
    q.setParam(QStringLiteral("SaleOffered"), SaleOffered);
    q.setParam(QStringLiteral("Leased"), Leased);
    q.setParam(QStringLiteral("Sold"), Sold);
    q.open();
    // Pairs order by district, then layout, by plain string comparison. The L and S rows of a cell
    // fill its two counts, each assigned once because grouping yields one row per tag.
    std::map<std::pair<QString, QString>, Stock> cells;
    for (q.first(); !q.eof(); q.next()) {
        const QString district = q.text(QStringLiteral("d"));
        const QString layout = q.text(QStringLiteral("l"));
        Stock& s = cells[{district, layout}];
        s.district = district;
        s.layout = layout;
        (q.text(QStringLiteral("k")) == QLatin1String("L") ? s.leases : s.sales) =
            q.value(QStringLiteral("n")).toInt();
    }
    QList<Stock> out;
    for (const auto& [key, s] : cells)
        out << s;
    return out;
}

QList<AgencyStatistics::Deal> AgencyStatistics::deals(const QDate& from, const QDate& to,
                                                      const QString& agentCode) const {
    QList<Deal> out;
    // Appending copies each deal, which matters because eachDeal reuses one Deal object for every
    // row.
    eachDeal(from, to, agentCode, [&](const Deal& deal) { out << deal; });
    return out;
}

void AgencyStatistics::eachDeal(const QDate& from, const QDate& to, const QString& agentCode,
                                const std::function<void(const Deal&)>& visit) const {
    // One agent's deals: those they handled and those they hold a share of.
    const QString onlyAgent =
        agentCode.isEmpty()
            ? QString()
            : QStringLiteral(" AND (x.受理人代码 = :AgentCode OR EXISTS (SELECT 1 FROM S_佣金分成 a WHERE "
                             "a.成交编号 = x.编号 AND a.用户代码 = :ShareCode))");
    // Each deal looks its house up in one table: the other join's key is NULL, which seeks nothing.
    const QString sql =
        QStringLiteral("SELECT x.编号, x.业务, x.收件号, x.成交日期, x.受理人代码, x.受理人, x.客户, "
                       "x.成交价格, x.佣金金额, x.分成数, COALESCE(l.房屋地址, s.房屋地址) AS 房屋地址, "
                       "COALESCE(l.区域, s.区域) AS 区域, COALESCE(l.房型, s.房型) AS 房型 "
                       "FROM S_成交记录 x "
                       "LEFT JOIN H_出租表 l ON l.ID = CASE WHEN x.业务 = :Lease THEN x.记录ID END "
                       "LEFT JOIN H_出售表 s ON s.ID = CASE WHEN x.业务 <> :Lease THEN x.记录ID END "
                       "WHERE x.状态 <> :Cancelled AND x.成交日期 >= :From AND x.成交日期 <= :To%1 "
                       "ORDER BY x.成交日期, x.收件号, x.业务, x.编号")
            .arg(onlyAgent);
    // :AgentCode and :ShareCode get the same code; they are separate names for the two places the
    // filter tests it.
    PeriodQuery q(m_connection, sql, from, to);
    bindDeals(*q);
    if (!agentCode.isEmpty()) {
        q->setParam(QStringLiteral("AgentCode"), agentCode);
        q->setParam(QStringLiteral("ShareCode"), agentCode);
    }
    const QHash<QString, QString> names = userNames();
    // No code gives the stored name, and a known code gives the current user name. An unknown code
    // keeps the stored name, or shows the code when nothing is stored.
    auto nameOf = [&](const QString& code, const QString& stored) {
        return code.isEmpty() ? stored : names.value(code, stored.isEmpty() ? code : stored);
    };
    // The shares of the shared deals of the period, by deal.
    QHash<qint64, QStringList> shared;
    {
        // Reads every share of every shared deal dated in the period, with no agent or state
        // filter, so the lookup by deal number below finds the shares of whichever deals the main
        // query returns.
        PeriodQuery s(
            m_connection,
            QStringLiteral("SELECT s.成交编号, s.用户代码, s.比例 FROM S_佣金分成 s JOIN S_成交记录 x ON "
                           "x.编号 = s.成交编号 WHERE x.分成数 > 0 AND x.成交日期 >= :From AND x.成交日期 "
                           "<= :To ORDER BY s.成交编号, s.编号"),
            from, to);
        s->open();
        for (s->first(); !s->eof(); s->next()) {
            const QString code = s->text(QStringLiteral("用户代码")).trimmed();
            // Each share becomes "name percent%" in share-row order; 'g' with 6 digits prints 40.0
            // as 40 and 33.5 as 33.5. A blank code yields an empty name.
            shared[s->value(QStringLiteral("成交编号")).toLongLong()] << QStringLiteral("%1 %2%").arg(
                nameOf(code, QString()),
                QString::number(s->value(QStringLiteral("比例")).toDouble(), 'g', 6));
        }
    }
    // A hundred thousand rows: read as they come, each column looked up once, not by name on every
    // row.
    int cId = -1, cKind = 0, cBill = 0, cDate = 0, cCode = 0, cAgent = 0, cShares = 0, cAddress = 0,
        cDistrict = 0, cLayout = 0, cClient = 0, cPrice = 0, cCommission = 0;
    // One Deal is reused and each of its fields is overwritten before visit, so a caller that
    // keeps a deal must copy it.
    Deal deal;
    q->each([&](const QVariantList& row) {
        // Column positions are resolved on the first row only; cId staying -1 until then serves as
        // the flag.
        if (cId < 0) {
            const auto at = [&](const QString& name) { return q->columnIndex(name); };
            cId = at(QStringLiteral("编号"));
            cKind = at(QStringLiteral("业务"));
            cBill = at(QStringLiteral("收件号"));
            cDate = at(QStringLiteral("成交日期"));
            cCode = at(QStringLiteral("受理人代码"));
            cAgent = at(QStringLiteral("受理人"));
            cShares = at(QStringLiteral("分成数"));
            cAddress = at(QStringLiteral("房屋地址"));
            cDistrict = at(QStringLiteral("区域"));
            cLayout = at(QStringLiteral("房型"));
            cClient = at(QStringLiteral("客户"));
            cPrice = at(QStringLiteral("成交价格"));
            cCommission = at(QStringLiteral("佣金金额"));
        }
        // NULL columns, such as the house columns when neither LEFT JOIN found a row, become empty
        // strings.
        auto text = [&](int column) {
            const QVariant& v = row[column];
            return v.isNull() ? QString() : v.toString();
        };
        deal.kind = text(cKind);
        deal.bill = text(cBill);
        deal.date = dateOf(row[cDate]);
        deal.agent = nameOf(text(cCode).trimmed(), text(cAgent));
        // Only deals marked shared look their shares up, joined with a full-width comma; a shared
        // deal with no share rows read gets an empty text.
        deal.shares = row[cShares].toInt() > 0
                          ? shared.value(row[cId].toLongLong()).join(QStringLiteral("，"))
                          : QString();
        deal.address = text(cAddress);
        deal.district = text(cDistrict);
        deal.layout = text(cLayout);
        deal.client = text(cClient);
        deal.price = row[cPrice].toDouble();
        deal.commission = row[cCommission].toDouble();
        visit(deal);
    });
}

QList<AgencyStatistics::AgentMonth> AgencyStatistics::commissionByAgent(const QDate& from, const QDate& to,
                                                                        const QString& agentCode) const {
    const SqlDialect& d = m_connection.dialect();
    // cnt counts share rows, so a deal shared between two agents counts once for each, with their
    // part of the commission: 1000 split 60/40 gives 600 and 400.
    const QString sql = QStringLiteral("SELECT a, n, m, k, COUNT(*) AS cnt, SUM(c) AS c FROM (") +
                        dealShares(d, agentCode) + QStringLiteral(") x GROUP BY a, n, m, k");
    PeriodQuery q(m_connection, sql, from, to);
    bindDeals(*q);
    if (!agentCode.isEmpty())
        q->setParam(QStringLiteral("Agent"), agentCode);
    q->open();
    const QHash<QString, QString> names = userNames();
    // Keyed by the name shown: the same person under a code and under a name no user has any more
    // is one row of the report.
    std::map<std::pair<QString, QString>, AgentMonth> cells;
    for (q->first(); !q->eof(); q->next()) {
        const QString code = q->text(QStringLiteral("a")).trimmed();
        // A blank code means an unshared deal of someone known only by name; an unknown code is
        // shown as itself.
        const QString agent =
            code.isEmpty() ? q->text(QStringLiteral("n")).trimmed() : names.value(code, code);
        const QString month = q->text(QStringLiteral("m"));
        // Cells accumulate with += because several groups can meet in one cell: the LC and SC
        // groups of a month, and a code group and a name group that show the same text.
        AgentMonth& a = cells[{agent, month}];
        a.agent = agent;
        a.month = month;
        (q->text(QStringLiteral("k")) == QLatin1String("LC") ? a.leasesClosed : a.salesClosed) +=
            q->value(QStringLiteral("cnt")).toInt();
        a.commission += q->value(QStringLiteral("c")).toDouble();
    }
    QList<AgentMonth> out;
    for (const auto& [key, a] : cells)
        out << a;
    return out;
}

QList<AgencyStatistics::Agent> AgencyStatistics::agents() const {
    const QHash<QString, QString> names = userNames();
    QList<Agent> out;
    QSet<QString> seen;
    // Every user is listed, even two sharing a name. seen records names, not codes, so a name
    // found below that equals a user's name is not added again.
    for (auto it = names.begin(); it != names.end(); ++it) {
        out << Agent{it.key(), it.value(), true};
        seen.insert(it.value());
    }
    // Names no user has: former staff, known by name alone.
    QStringList parts{
        QStringLiteral("SELECT 受理人 AS n FROM S_成交记录 WHERE COALESCE(受理人代码, '') = ''")};
    // UNION removes duplicate names across the five sources; the result column takes the name n
    // from the first SELECT.
    for (const char* table : {"H_出租表", "H_出售表", "H_求租表", "H_求购表"})
        parts << QStringLiteral("SELECT 编辑人 FROM %1").arg(QString::fromUtf8(table));
    FreeQuery q(m_connection);
    q.setSql(parts.join(QStringLiteral(" UNION ")));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QString name = q.text(QStringLiteral("n")).trimmed();
        // Names are compared after trimming, so variants differing only in surrounding spaces give
        // one entry.
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            out << Agent{name, name, false};
        }
    }
    // Locale-aware name order; the key breaks ties, so users sharing a name are ordered by code.
    std::sort(out.begin(), out.end(), [](const Agent& a, const Agent& b) {
        const int c = a.name.localeAwareCompare(b.name);
        return c != 0 ? c < 0 : a.key < b.key;
    });
    return out;
}
