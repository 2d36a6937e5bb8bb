/*
 * One results window type serves three reports, chosen by Kind at construction, which fixes the
 * title and the grid's columns. query() then fills the grid with rows built for that kind. Deal
 * rows come one per callback from eachDeal, with a total row at the end. Stock rows come from
 * TFrm_AllStat::stockRows for the stock at the period's end date. Commission rows list each
 * agent's months, then a subtotal, then one grand total. A user without the AllFigures right is
 * limited to their own user code for deals and commission; the stock report takes no agent.
 */
#include "TFrm_Report.h"

#include "AgencyStatistics.h"
#include "RangeDateEdit.h"
#include "ResultTable.h"
#include "Session.h"
#include "TFrm_AllStat.h"
#include "UserRights.h"

#include <QVBoxLayout>

namespace {
using K = ExportTable::Kind;

// Each list must have as many cells as the rows its builder makes: 11 for deals, 5 for stock, 6
// for commission. A value outside the enum falls through and gets no columns.
QList<ResultTable::Column> columnsOf(TFrm_Report::Kind kind) {
    switch (kind) {
    case TFrm_Report::Kind::Deals:
        return {{QStringLiteral("成交日期"), K::Date, 100},  {QStringLiteral("类别"), K::Text, 60},
                {QStringLiteral("收件号"), K::Text, 100},    {QStringLiteral("受理人"), K::Text, 90},
                {QStringLiteral("房屋地址"), K::Text, 260},  {QStringLiteral("区域"), K::Text, 90},
                {QStringLiteral("房型"), K::Text, 90},       {QStringLiteral("客户"), K::Text, 90},
                {QStringLiteral("成交价格"), K::Money, 110}, {QStringLiteral("佣金"), K::Money, 110},
                {QStringLiteral("佣金分成"), K::Text, 160}};
    case TFrm_Report::Kind::Stock:
        return {{QStringLiteral("区域"), K::Text, 110},
                {QStringLiteral("房型"), K::Text, 110},
                {QStringLiteral("出租房源"), K::Number, 0},
                {QStringLiteral("出售房源"), K::Number, 0},
                {QStringLiteral("合计"), K::Number, 0}};
    case TFrm_Report::Kind::Commission:
        return {{QStringLiteral("受理人"), K::Text, 110},   {QStringLiteral("月份"), K::Text, 90},
                {QStringLiteral("出租成交"), K::Number, 0}, {QStringLiteral("出售成交"), K::Number, 0},
                {QStringLiteral("成交合计"), K::Number, 0}, {QStringLiteral("佣金"), K::Money, 120}};
    }
    return {};
}

// The deals straight from the query into the grid's rows, the total last.
QList<QVariantList> dealRows(const AgencyStatistics& stats, const QDate& from, const QDate& to,
                             const QString& agent) {
    // The rows and both sums grow inside the eachDeal callback, so everything is done in one pass
    // over the query.
    QList<QVariantList> rows;
    double price = 0;
    double commission = 0;
    stats.eachDeal(from, to, agent, [&](const AgencyStatistics::Deal& d) {
        rows.emplaceBack(QVariantList{d.date, d.kind, d.bill, d.agent, d.address, d.district, d.layout,
                                      d.client, d.price, d.commission, d.shares});
        price += d.price;
        commission += d.commission;
    });
    // The count is taken before the total row is added. Three deals give "3 笔".
    const qsizetype count = rows.size();
    // The total row keeps all 11 cells so it lines up with the columns. The date is left invalid
    // and the text cells empty; only price and commission carry sums.
    rows << QVariantList{QVariant(),
                         QStringLiteral("合计"),
                         QStringLiteral("%1 笔").arg(count),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         price,
                         commission,
                         QString()};
    return rows;
}

// Rows for one agent must be next to each other, because a subtotal is written whenever the next
// entry's agent differs or the list ends. For example, A Jan, A Feb, B Jan gives A Jan, A Feb, A
// 小计, B Jan, B 小计, then 合计. An empty list gives the 合计 row alone.
QList<QVariantList> commissionRows(const QList<AgencyStatistics::AgentMonth>& months) {
    QList<QVariantList> rows;
    AgencyStatistics::AgentMonth sub;
    AgencyStatistics::AgentMonth all;
    auto add = [](AgencyStatistics::AgentMonth& to, const AgencyStatistics::AgentMonth& m) {
        to.leasesClosed += m.leasesClosed;
        to.salesClosed += m.salesClosed;
        to.commission += m.commission;
    };
    // 成交合计 is computed here as leases plus sales; it is not read from the data.
    auto row = [](const QString& agent, const QString& month, const AgencyStatistics::AgentMonth& m) {
        return QVariantList{agent,       month, m.leasesClosed, m.salesClosed, m.leasesClosed + m.salesClosed,
                            m.commission};
    };
    for (int i = 0; i < months.size(); ++i) {
        const AgencyStatistics::AgentMonth& m = months[i];
        rows << row(m.agent, m.month, m);
        add(sub, m);
        add(all, m);
        if (i + 1 == months.size() || months[i + 1].agent != m.agent) {
            rows << row(m.agent, QStringLiteral("小计"), sub);
            // Only the subtotal is reset after each agent; the grand total keeps adding across all
            // agents.
            sub = {};
        }
    }
    rows << row(QStringLiteral("合计"), QString(), all);
    return rows;
}
} // namespace

// The same text becomes the window title and the grid's accessible name.
QString TFrm_Report::titleOf(Kind kind) {
    switch (kind) {
    case Kind::Deals:
        return QStringLiteral("成交明细");
    case Kind::Stock:
        return QStringLiteral("房源库存（期末在库）");
    case Kind::Commission:
        return QStringLiteral("佣金汇总");
    }
    return {};
}

TFrm_Report::TFrm_Report(Kind kind, QWidget* parent)
    : ResultsWindow(QStringLiteral("Frm_Report"), titleOf(kind), parent), m_kind(kind) {
    GridReport = addTable(this);
    GridReport->setObjectName(QStringLiteral("GridReport"));
    GridReport->setAccessibleName(titleOf(kind));
    GridReport->setColumns(columnsOf(kind));
    body()->addWidget(GridReport);
}

// Dtp2's text is the end date, the only date the stock query uses.
QString TFrm_Report::subtitle() const {
    // The stock is the one standing on the period's last day.
    if (m_kind == Kind::Stock)
        return ResultsWindow::subtitle() + QStringLiteral("    在库截至 %1").arg(Dtp2->text());
    return ResultsWindow::subtitle();
}

void TFrm_Report::query() {
    const AgencyStatistics stats(Session::current().ADOConnection1);
    // Without the right to others' figures a user's reports hold their own deals only.
    const QString agent =
        UserRights::held(UserRights::Right::AllFigures) ? QString() : Session::current().CurrentUser.UserCode;
    switch (m_kind) {
    case Kind::Deals:
        GridReport->setRows(dealRows(stats, from(), to(), agent));
        break;
    case Kind::Stock:
        // Only to() is used: the stock is taken on that day, whatever the user's rights.
        GridReport->setRows(TFrm_AllStat::stockRows(stats.stock(to())));
        break;
    case Kind::Commission:
        GridReport->setRows(commissionRows(stats.commissionByAgent(from(), to(), agent)));
        break;
    }
}
