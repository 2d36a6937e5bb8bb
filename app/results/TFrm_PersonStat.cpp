/*
 * Builds the per-agent monthly statistics page: an agent picker in the results window's filter
 * panel, and a splitter with the month table on the left and two bar charts on the right. query()
 * reads the months for the chosen period and agent from AgencyStatistics and keeps them in
 * m_months. It feeds the same list to the table, with a total row added at the end, and to both
 * charts, so shownMonths() always matches what is drawn. The picker stores each user code as item
 * data, and agent() hands that code to the query. An administrator can pick every agent; anyone
 * else sees only their own entry, and the picker is disabled.
 */
#include "TFrm_PersonStat.h"

#include "BarChart.h"
#include "ResultTable.h"
#include "Session.h"
#include "TUser.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
bool isAdministrator() {
    // Compares the session user's type with the literal "管理员". Any other value, including an empty
    // type, is treated as an operator.
    return Session::current().CurrentUser.UserType == QStringLiteral("管理员");
}
} // namespace

TFrm_PersonStat::TFrm_PersonStat(QWidget* parent)
    : ResultsWindow(QStringLiteral("Frm_PersonStat"), QStringLiteral("个人中介统计"), parent) {
    LbAgent = new QLabel(QStringLiteral("经纪人："), Panel2);
    LbAgent->setObjectName(QStringLiteral("LbAgent"));
    CBAgent = new QComboBox(Panel2);
    CBAgent->setObjectName(QStringLiteral("CBAgent"));
    CBAgent->setAccessibleName(QStringLiteral("经纪人"));
    CBAgent->setMinimumWidth(140);
    LbAgent->setBuddy(CBAgent);
    // Inserting at count() - 1 places the label and picker before the item the panel's layout
    // already holds last, so that item stays at the end.
    Panel2Layout->insertWidget(Panel2Layout->count() - 1, LbAgent);
    Panel2Layout->insertWidget(Panel2Layout->count() - 1, CBAgent);
    if (isAdministrator()) {
        // This first entry carries no data, so agent() returns an empty string for it and query()
        // asks for every agent's figures.
        CBAgent->addItem(allAgents());
        // The display text is the agent's name and the item data is its key, which agent() reads
        // back.
        for (const AgencyStatistics::Agent& a : AgencyStatistics(Session::current().ADOConnection1).agents())
            CBAgent->addItem(a.name, a.key);
    } else {
        // An operator's own results only.
        CBAgent->addItem(Session::current().CurrentUser.UserFullName,
                         Session::current().CurrentUser.UserCode);
        // With a single entry the picker could not change anything anyway; disabling it also shows
        // that the choice is fixed.
        CBAgent->setEnabled(false);
    }

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("Splitter1"));
    GridMonths = addTable(split);
    GridMonths->setObjectName(QStringLiteral("GridMonths"));
    GridMonths->setAccessibleName(QStringLiteral("月度业绩"));
    GridMonths->setColumns(monthColumns());
    auto* charts = new QWidget(split);
    auto* chartLayout = new QVBoxLayout(charts);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    ChartDeals = new BarChart(QStringLiteral("每月成交笔数"), charts);
    ChartDeals->setObjectName(QStringLiteral("ChartDeals"));
    ChartCommission = new BarChart(QStringLiteral("每月佣金（元）"), charts);
    ChartCommission->setObjectName(QStringLiteral("ChartCommission"));
    chartLayout->addWidget(ChartDeals);
    chartLayout->addWidget(ChartCommission);
    split->addWidget(GridMonths);
    split->addWidget(charts);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    // Equal stretch factors split any extra width evenly between the two sides; setSizes only
    // gives the starting widths of 700 and 560 pixels.
    split->setSizes({700, 560}); // the whole table beside the charts at 1280 pixels
    body()->addWidget(split);
}

QString TFrm_PersonStat::agent() const {
    // An empty picker gives currentIndex -1 and so an empty key, the same as "(全部)", whose item
    // has no data.
    return CBAgent->currentIndex() < 0 ? QString() : CBAgent->currentData().toString();
}

// The order and count of the columns (eleven) must match monthRow. A width of 0 is passed as it
// stands to ResultTable.
QList<ResultTable::Column> TFrm_PersonStat::monthColumns() {
    using K = ExportTable::Kind;
    return {{QStringLiteral("月份"), K::Text, 80},      {QStringLiteral("出租登记"), K::Number, 0},
            {QStringLiteral("出售登记"), K::Number, 0}, {QStringLiteral("求租登记"), K::Number, 0},
            {QStringLiteral("求购登记"), K::Number, 0}, {QStringLiteral("出租成交"), K::Number, 0},
            {QStringLiteral("出售成交"), K::Number, 0}, {QStringLiteral("成交合计"), K::Number, 0},
            {QStringLiteral("佣金"), K::Money, 110},    {QStringLiteral("跟进"), K::Number, 0},
            {QStringLiteral("带看"), K::Number, 0}};
}

// Must match monthColumns cell for cell. m.deals() fills the 成交合计 column between the sales closed
// and the commission.
QVariantList TFrm_PersonStat::monthRow(const AgencyStatistics::Month& m) {
    return {m.month,       m.leaseListings, m.saleListings, m.rentDemands, m.purchaseDemands, m.leasesClosed,
            m.salesClosed, m.deals(),       m.commission,   m.followUps,   m.viewings};
}

void TFrm_PersonStat::query() {
    const AgencyStatistics stats(Session::current().ADOConnection1);
    // The months from the query and the period's from() and to() go through withEmptyMonths; table
    // rows and chart categories are both built from the result.
    m_months = AgencyStatistics::withEmptyMonths(stats.months(from(), to(), agent()), from(), to());
    QList<QVariantList> rows;
    QStringList categories;
    BarChart::Series leases{QStringLiteral("出租成交"), {}};
    BarChart::Series sales{QStringLiteral("出售成交"), {}};
    BarChart::Series commission{QStringLiteral("佣金"), {}};
    for (const AgencyStatistics::Month& m : m_months) {
        rows << monthRow(m);
        categories << m.month;
        leases.values << m.leasesClosed;
        sales.values << m.salesClosed;
        commission.values << m.commission;
    }
    // The total row goes to the table only. The charts keep exactly one category per month in
    // m_months.
    rows << monthRow(AgencyStatistics::total(m_months));
    GridMonths->setRows(rows);
    // Both charts get the same month labels. The deals chart shows two series per month (leases
    // and sales), and the commission chart shows one.
    ChartDeals->setData(BarChart::monthLabels(categories), {leases, sales});
    ChartCommission->setData(BarChart::monthLabels(categories), {commission});
}

QString TFrm_PersonStat::subtitle() const {
    // Uses the picker's visible text, so a printout for everyone reads "经纪人：(全部)".
    return ResultsWindow::subtitle() + QStringLiteral("    经纪人：%1").arg(CBAgent->currentText());
}
