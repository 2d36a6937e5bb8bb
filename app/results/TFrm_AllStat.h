#pragma once

#include "AgencyStatistics.h"
#include "ResultsWindow.h"

class BarChart;

// 全部业务统计: the whole agency month by month (registrations of every family, deals,
// commission) with its charts, and the listings still on offer by district and layout with a
// chart by district.
class TFrm_AllStat : public ResultsWindow {
    Q_OBJECT
public:
    explicit TFrm_AllStat(QWidget* parent = nullptr);

    ResultTable* GridMonths;
    ResultTable* GridStock;
    BarChart* ChartRegistrations;
    BarChart* ChartDeals;
    BarChart* ChartStock;

    const QList<AgencyStatistics::Month>& shownMonths() const { return m_months; }
    const QList<AgencyStatistics::Stock>& shownStock() const { return m_stock; }

    // The stock table's columns and rows, totals last (shared with the stock report).
    static QList<QVariantList> stockRows(const QList<AgencyStatistics::Stock>& stock);

protected:
    void query() override;

private:
    QList<AgencyStatistics::Month> m_months;
    QList<AgencyStatistics::Stock> m_stock;
};
