#include "AgencyStatistics.h"

#include "DatabaseConnection.h"
#include "DateText.h"
#include "FreeQuery.h"
#include "SqlDialect.h"

#include <QHash>

#include <algorithm>
#include <map>

namespace {

const QString LeaseTable = QStringLiteral("H_出租表");
const QString SaleTable = QStringLiteral("H_出售表");
const QString Leased = QStringLiteral("已出租");
const QString Sold = QStringLiteral("已出售");
const QString LeaseOffered = QStringLiteral("未出租");
const QString SaleOffered = QStringLiteral("未出售");

QDate dateOf(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return DateText::parse(v.toString().left(10));
}

// A period query: :From and :To bound as the engine's dates, the agent where the text names one.
class PeriodQuery {
public:
    PeriodQuery(DatabaseConnection& c, const QString& sql, const QDate& from, const QDate& to) : m_query(c) {
        m_query.setSql(sql);
        const SqlDialect& d = c.dialect();
        m_query.setParam(QStringLiteral("From"), d.dateValue(from));
        m_query.setParam(QStringLiteral("To"), d.dateValue(to));
    }
    FreeQuery& operator*() { return m_query; }
    FreeQuery* operator->() { return &m_query; }

private:
    FreeQuery m_query;
};

QString inPeriod(const QString& column) {
    return QStringLiteral(" %1 >= :From AND %1 <= :To").arg(column);
}

} // namespace

AgencyStatistics::AgencyStatistics(DatabaseConnection& connection) : m_connection(connection) {}

QList<AgencyStatistics::Month> AgencyStatistics::months(const QDate& from, const QDate& to,
                                                        const QString& agent) const {
    const SqlDialect& d = m_connection.dialect();
    const bool oneAgent = !agent.isEmpty();
    auto registered = [&](const char* kind, const QString& table) {
        return QStringLiteral("SELECT '%1' AS k, %2 AS m, 0 AS c FROM %3 WHERE%4%5")
            .arg(QLatin1String(kind), d.monthOf(QStringLiteral("编辑日期")), table,
                 inPeriod(QStringLiteral("编辑日期")),
                 oneAgent ? QStringLiteral(" AND 编辑人 = :Agent") : QString());
    };
    auto closed = [&](const char* kind, const QString& table, const char* state) {
        return QStringLiteral("SELECT '%1' AS k, %2 AS m, 佣金金额 AS c FROM %3 WHERE 状态位 = :%4 AND%5%6")
            .arg(QLatin1String(kind), d.monthOf(QStringLiteral("受理日期")), table, QLatin1String(state),
                 inPeriod(QStringLiteral("受理日期")),
                 oneAgent ? QStringLiteral(" AND 受理人 = :Agent") : QString());
    };
    const QString sql = QStringLiteral("SELECT k, m, COUNT(*) AS n, SUM(c) AS c FROM (") +
                        QStringList{registered("LL", LeaseTable),
                                    registered("SL", SaleTable),
                                    registered("RD", QStringLiteral("H_求租表")),
                                    registered("PD", QStringLiteral("H_求购表")),
                                    closed("LC", LeaseTable, "Leased"),
                                    closed("SC", SaleTable, "Sold")}
                            .join(QStringLiteral(" UNION ALL ")) +
                        QStringLiteral(") x GROUP BY k, m");
    PeriodQuery q(m_connection, sql, from, to);
    q->setParam(QStringLiteral("Leased"), Leased);
    q->setParam(QStringLiteral("Sold"), Sold);
    if (oneAgent)
        q->setParam(QStringLiteral("Agent"), agent);
    q->open();
    std::map<QString, Month> byMonth;
    for (q->first(); !q->eof(); q->next()) {
        const QString m = q->text(QStringLiteral("m"));
        Month& month = byMonth[m];
        month.month = m;
        const QString k = q->text(QStringLiteral("k"));
        const int n = q->value(QStringLiteral("n")).toInt();
        if (k == QLatin1String("LL"))
            month.leaseListings = n;
        else if (k == QLatin1String("SL"))
            month.saleListings = n;
        else if (k == QLatin1String("RD"))
            month.rentDemands = n;
        else if (k == QLatin1String("PD"))
            month.purchaseDemands = n;
        else {
            (k == QLatin1String("LC") ? month.leasesClosed : month.salesClosed) = n;
            month.commission += q->value(QStringLiteral("c")).toDouble();
        }
    }
    QList<Month> out;
    for (const auto& [m, month] : byMonth)
        out << month;
    return out;
}

QList<AgencyStatistics::Month> AgencyStatistics::withEmptyMonths(const QList<Month>& months,
                                                                 const QDate& from, const QDate& to) {
    QList<Month> out;
    if (!from.isValid() || !to.isValid() || to < from)
        return months;
    int i = 0;
    for (QDate m(from.year(), from.month(), 1); m <= to; m = m.addMonths(1)) {
        const QString key = m.toString(QStringLiteral("yyyy-MM"));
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
    }
    return t;
}

QList<AgencyStatistics::Stock> AgencyStatistics::stock(const QDate& from, const QDate& to) const {
    auto offered = [&](const char* kind, const QString& table, const char* state) {
        return QStringLiteral(
                   "SELECT COALESCE(NULLIF(区域, ''), '%1') AS d, COALESCE(NULLIF(房型, ''), '%1') AS l, "
                   "'%2' AS k FROM %3 WHERE 状态位 = :%4 AND%5")
            .arg(unfilled(), QLatin1String(kind), table, QLatin1String(state),
                 inPeriod(QStringLiteral("编辑日期")));
    };
    const QString sql = QStringLiteral("SELECT d, l, k, COUNT(*) AS n FROM (") +
                        offered("L", LeaseTable, "LeaseOffered") + QStringLiteral(" UNION ALL ") +
                        offered("S", SaleTable, "SaleOffered") + QStringLiteral(") x GROUP BY d, l, k");
    PeriodQuery q(m_connection, sql, from, to);
    q->setParam(QStringLiteral("LeaseOffered"), LeaseOffered);
    q->setParam(QStringLiteral("SaleOffered"), SaleOffered);
    q->open();
    std::map<std::pair<QString, QString>, Stock> cells;
    for (q->first(); !q->eof(); q->next()) {
        const QString district = q->text(QStringLiteral("d"));
        const QString layout = q->text(QStringLiteral("l"));
        Stock& s = cells[{district, layout}];
        s.district = district;
        s.layout = layout;
        (q->text(QStringLiteral("k")) == QLatin1String("L") ? s.leases : s.sales) =
            q->value(QStringLiteral("n")).toInt();
    }
    QList<Stock> out;
    for (const auto& [key, s] : cells)
        out << s;
    return out;
}

namespace {
QString onlyAgent(const QString& agentCode) {
    return agentCode.isEmpty() ? QString() : QStringLiteral(" AND 受理人代码 = :AgentCode");
}
} // namespace

QList<AgencyStatistics::Deal> AgencyStatistics::deals(const QDate& from, const QDate& to,
                                                      const QString& agentCode) const {
    auto closed = [&](const QString& kind, const QString& table, const char* state, const char* client,
                      const char* price) {
        return QStringLiteral(
                   "SELECT '%1' AS kind, 收件号, 受理日期, 受理人, 房屋地址, 区域, 房型, %2 AS client, "
                   "%3 AS price, 佣金金额 FROM %4 WHERE 状态位 = :%5 AND%6%7")
            .arg(kind, QString::fromUtf8(client), QString::fromUtf8(price), table, QLatin1String(state),
                 inPeriod(QStringLiteral("受理日期")), onlyAgent(agentCode));
    };
    const QString sql = closed(QStringLiteral("出租"), LeaseTable, "Leased", "承租人姓名", "承租价格") +
                        QStringLiteral(" UNION ALL ") +
                        closed(QStringLiteral("出售"), SaleTable, "Sold", "购买人姓名", "购买价格") +
                        QStringLiteral(" ORDER BY 3, 2, 1");
    PeriodQuery q(m_connection, sql, from, to);
    q->setParam(QStringLiteral("Leased"), Leased);
    q->setParam(QStringLiteral("Sold"), Sold);
    if (!agentCode.isEmpty())
        q->setParam(QStringLiteral("AgentCode"), agentCode);
    q->open();
    QList<Deal> out;
    out.reserve(q->recordCount());
    for (q->first(); !q->eof(); q->next()) {
        Deal deal;
        deal.kind = q->text(QStringLiteral("kind"));
        deal.bill = q->text(QStringLiteral("收件号"));
        deal.date = dateOf(q->value(QStringLiteral("受理日期")));
        deal.agent = q->text(QStringLiteral("受理人"));
        deal.address = q->text(QStringLiteral("房屋地址"));
        deal.district = q->text(QStringLiteral("区域"));
        deal.layout = q->text(QStringLiteral("房型"));
        deal.client = q->text(QStringLiteral("client"));
        deal.price = q->value(QStringLiteral("price")).toDouble();
        deal.commission = q->value(QStringLiteral("佣金金额")).toDouble();
        out << deal;
    }
    return out;
}

QList<AgencyStatistics::AgentMonth> AgencyStatistics::commissionByAgent(const QDate& from, const QDate& to,
                                                                        const QString& agentCode) const {
    const SqlDialect& d = m_connection.dialect();
    auto closed = [&](const char* kind, const QString& table, const char* state) {
        return QStringLiteral("SELECT COALESCE(受理人, '') AS a, %1 AS m, '%2' AS k, 佣金金额 AS c FROM %3 "
                              "WHERE 状态位 = :%4 AND%5%6")
            .arg(d.monthOf(QStringLiteral("受理日期")), QLatin1String(kind), table, QLatin1String(state),
                 inPeriod(QStringLiteral("受理日期")), onlyAgent(agentCode));
    };
    const QString sql = QStringLiteral("SELECT a, m, k, COUNT(*) AS n, SUM(c) AS c FROM (") +
                        closed("L", LeaseTable, "Leased") + QStringLiteral(" UNION ALL ") +
                        closed("S", SaleTable, "Sold") + QStringLiteral(") x GROUP BY a, m, k");
    PeriodQuery q(m_connection, sql, from, to);
    q->setParam(QStringLiteral("Leased"), Leased);
    q->setParam(QStringLiteral("Sold"), Sold);
    if (!agentCode.isEmpty())
        q->setParam(QStringLiteral("AgentCode"), agentCode);
    q->open();
    std::map<std::pair<QString, QString>, AgentMonth> cells;
    for (q->first(); !q->eof(); q->next()) {
        const QString agent = q->text(QStringLiteral("a"));
        const QString month = q->text(QStringLiteral("m"));
        AgentMonth& a = cells[{agent, month}];
        a.agent = agent;
        a.month = month;
        (q->text(QStringLiteral("k")) == QLatin1String("L") ? a.leasesClosed : a.salesClosed) =
            q->value(QStringLiteral("n")).toInt();
        a.commission += q->value(QStringLiteral("c")).toDouble();
    }
    QList<AgentMonth> out;
    for (const auto& [key, a] : cells)
        out << a;
    return out;
}

QStringList AgencyStatistics::agents() const {
    QStringList parts{QStringLiteral("SELECT 用户姓名 AS n FROM S_用户表")};
    for (const QString& table : {LeaseTable, SaleTable})
        parts << QStringLiteral("SELECT 受理人 FROM %1").arg(table);
    for (const char* table : {"H_出租表", "H_出售表", "H_求租表", "H_求购表"})
        parts << QStringLiteral("SELECT 编辑人 FROM %1").arg(QString::fromUtf8(table));
    FreeQuery q(m_connection);
    q.setSql(parts.join(QStringLiteral(" UNION ")));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        const QString name = q.text(QStringLiteral("n")).trimmed();
        if (!name.isEmpty() && !out.contains(name))
            out << name;
    }
    std::sort(out.begin(), out.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    return out;
}
