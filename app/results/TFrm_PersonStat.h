#pragma once

#include "AgencyStatistics.h"
#include "ResultTable.h"
#include "ResultsWindow.h"

class BarChart;
class QComboBox;

// 个人中介统计: one agent's month by month (or every agent's together): listings and demands
// registered, leases and sales closed, commission, with the deals and the commission as bar
// charts beside the table. An operator sees only their own figures; an administrator picks any
// agent or "(全部)".
class TFrm_PersonStat : public ResultsWindow {
    Q_OBJECT
public:
    explicit TFrm_PersonStat(QWidget* parent = nullptr);

    QLabel* LbAgent;
    QComboBox* CBAgent;
    ResultTable* GridMonths;
    BarChart* ChartDeals;
    BarChart* ChartCommission;

    static QString allAgents() { return QStringLiteral("(全部)"); }
    // The agent the figures are for; empty: every agent.
    QString agent() const;
    const QList<AgencyStatistics::Month>& shownMonths() const { return m_months; }

    // The monthly table's columns and a month's row (shared with the whole-agency page).
    static QList<ResultTable::Column> monthColumns();
    static QVariantList monthRow(const AgencyStatistics::Month& m);

protected:
    void query() override;
    QString subtitle() const override;

private:
    QList<AgencyStatistics::Month> m_months;
};
