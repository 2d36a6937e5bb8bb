/*
 * Builds the agency-wide statistics window. Two tables sit on the left (months, and stock by
 * district and layout) and three bar charts on the right, in a horizontal splitter inside the base
 * window's body. query() reads the month figures and the end-of-period stock, keeps them in
 * m_months and m_stock, and fills the month table and the registration and deal charts in one pass
 * over the months. The month columns and rows come from TFrm_PersonStat, so both windows lay
 * months out the same way.
 */
#include "TFrm_AllStat.h"

#include "BarChart.h"
#include "ResultTable.h"
#include "Session.h"
#include "TFrm_PersonStat.h"

#include <QGroupBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <map>

namespace {
// The box gets an empty vertical layout; callers add their widget through layout().
QGroupBox* group(const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    new QVBoxLayout(box);
    return box;
}
} // namespace

TFrm_AllStat::TFrm_AllStat(QWidget* parent)
    : ResultsWindow(QStringLiteral("Frm_AllStat"), QStringLiteral("全部业务统计"), parent) {
    using K = ExportTable::Kind;
    // The tables on the left, one above the other; the three charts on the right.
    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* tables = new QSplitter(Qt::Vertical, split);
    QGroupBox* months = group(QStringLiteral("月度业务"), tables);
    // GridMonths is added first, so it is what 打印 and 导出 take until another table gets focus.
    GridMonths = addTable(months);
    GridMonths->setObjectName(QStringLiteral("GridMonths"));
    GridMonths->setAccessibleName(QStringLiteral("月度业务"));
    GridMonths->setColumns(TFrm_PersonStat::monthColumns());
    months->layout()->addWidget(GridMonths);
    QGroupBox* stock = group(QStringLiteral("期末在售在租房源（按区域、房型）"), tables);
    GridStock = addTable(stock);
    GridStock->setObjectName(QStringLiteral("GridStock"));
    GridStock->setAccessibleName(QStringLiteral("在售在租房源"));
    // District and layout get fixed widths; the count columns are fitted to their contents.
    GridStock->setColumns({{QStringLiteral("区域"), K::Text, 110},
                           {QStringLiteral("房型"), K::Text, 110},
                           {QStringLiteral("出租房源"), K::Number, 0},
                           {QStringLiteral("出售房源"), K::Number, 0},
                           {QStringLiteral("合计"), K::Number, 0}});
    stock->layout()->addWidget(GridStock);
    tables->addWidget(months);
    tables->addWidget(stock);

    auto* charts = new QWidget(split);
    auto* chartLayout = new QVBoxLayout(charts);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    ChartRegistrations = new BarChart(QStringLiteral("每月登记"), charts);
    ChartRegistrations->setObjectName(QStringLiteral("ChartRegistrations"));
    ChartDeals = new BarChart(QStringLiteral("每月成交与佣金（千元）"), charts);
    ChartDeals->setObjectName(QStringLiteral("ChartDeals"));
    ChartStock = new BarChart(QStringLiteral("期末各区域在售在租房源"), charts);
    ChartStock->setObjectName(QStringLiteral("ChartStock"));
    for (BarChart* chart : {ChartRegistrations, ChartDeals, ChartStock}) {
        chart->setMinimumHeight(150);
        chartLayout->addWidget(chart);
    }
    split->addWidget(tables);
    split->addWidget(charts);
    // These are starting widths in pixels for the two sides; the splitter shares the real width
    // between them.
    split->setSizes({700, 560});
    body()->addWidget(split);
}

QList<QVariantList> TFrm_AllStat::stockRows(const QList<AgencyStatistics::Stock>& stock) {
    QList<QVariantList> out;
    int leases = 0;
    int sales = 0;
    for (const AgencyStatistics::Stock& s : stock) {
        // Each row's total is its leases plus its sales.
        out << QVariantList{s.district, s.layout, s.leases, s.sales, s.leases + s.sales};
        leases += s.leases;
        sales += s.sales;
    }
    // Totals come last, with an empty layout cell. Rows (3 leases, 1 sale) and (2, 4) give 合计 5,
    // 5, 10.
    out << QVariantList{QStringLiteral("合计"), QString(), leases, sales, leases + sales};
    return out;
}

void TFrm_AllStat::query() {
    const AgencyStatistics stats(Session::current().ADOConnection1);
    m_months = AgencyStatistics::withEmptyMonths(stats.months(from(), to()), from(), to());
    // Stock is counted as at the period's end date only.
    m_stock = stats.stock(to());

    QList<QVariantList> monthRows;
    QStringList categories;
    // The series are indexed 0 to 3 below, so their order here must match the order the values are
    // appended.
    QList<BarChart::Series> registered{{QStringLiteral("出租"), {}},
                                       {QStringLiteral("出售"), {}},
                                       {QStringLiteral("求租"), {}},
                                       {QStringLiteral("求购"), {}}};
    QList<BarChart::Series> deals{{QStringLiteral("出租成交"), {}},
                                  {QStringLiteral("出售成交"), {}},
                                  {QStringLiteral("佣金（千元）"), {}}};
    for (const AgencyStatistics::Month& m : m_months) {
        monthRows << TFrm_PersonStat::monthRow(m);
        categories << m.month;
        registered[0].values << m.leaseListings;
        registered[1].values << m.saleListings;
        registered[2].values << m.rentDemands;
        registered[3].values << m.purchaseDemands;
        deals[0].values << m.leasesClosed;
        deals[1].values << m.salesClosed;
        // Commission is divided by 1000 to match the 千元 in the chart's title; the table row keeps
        // the full amount through monthRow.
        deals[2].values << m.commission / 1000;
    }
    // The totals row goes to the table only; the charts have no category for it.
    monthRows << TFrm_PersonStat::monthRow(AgencyStatistics::total(m_months));
    GridMonths->setRows(monthRows);
    ChartRegistrations->setData(BarChart::monthLabels(categories), registered);
    ChartDeals->setData(BarChart::monthLabels(categories), deals);

    GridStock->setRows(stockRows(m_stock));
    // Layouts are summed per district. The std::map orders the districts by string, so the stock
    // chart's categories come out sorted. Two layouts in one district, (1, 2) and (3, 0), become
    // one pair of bars, 4 and 2.
    std::map<QString, std::pair<int, int>> byDistrict;
    for (const AgencyStatistics::Stock& s : m_stock) {
        byDistrict[s.district].first += s.leases;
        byDistrict[s.district].second += s.sales;
    }
    QStringList districts;
    BarChart::Series leases{QStringLiteral("出租房源"), {}};
    BarChart::Series sales{QStringLiteral("出售房源"), {}};
    for (const auto& [district, counts] : byDistrict) {
        districts << district;
        leases.values << counts.first;
        sales.values << counts.second;
    }
    ChartStock->setData(districts, {leases, sales});
}
