#pragma once

#include "ResultsWindow.h"

// 报表查询: one of the three reports over a period, printable and exportable.
//   成交明细: every deal of the history with its commission and its shares, totals last;
//   房源库存: the listings offered on the period's last day, by district and layout;
//   佣金汇总: deals and commission shares per agent and month, each agent's total after their months.
class TFrm_Report : public ResultsWindow {
    Q_OBJECT
public:
    enum class Kind { Deals, Stock, Commission };

    explicit TFrm_Report(Kind kind, QWidget* parent = nullptr);

    static QString titleOf(Kind kind);
    Kind kind() const { return m_kind; }
    ResultTable* GridReport;

protected:
    void query() override;
    QString subtitle() const override;

private:
    Kind m_kind;
};
