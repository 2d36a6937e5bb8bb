#pragma once

#include "ResultsWindow.h"

// 报表查询: one of the three reports over a period, printable and exportable.
//   成交明细: every deal with its commission, totals last;
//   房源库存: listings registered in the period and still offered, by district and layout;
//   佣金汇总: deals and commission per agent and month, each agent's total after their months.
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

private:
    Kind m_kind;
};
