#pragma once

#include "DealLedger.h"
#include "ResultsWindow.h"

class QComboBox;
class QPushButton;

// 成交记录 (administrators): the deal history over a period with its filters (business, state,
// agent), printable and exportable; 佣金分成 sets how the chosen deal's commission is shared.
class TFrm_DealLedger : public ResultsWindow {
    Q_OBJECT
public:
    explicit TFrm_DealLedger(QWidget* parent = nullptr);

    QComboBox* CBKind;
    QComboBox* CBState;
    QComboBox* CBAgent;
    QPushButton* BtnShares;
    ResultTable* GridDeals;

    static QString all() { return QStringLiteral("全部"); }
    const QList<DealLedger::Entry>& entries() const { return m_entries; }
    // The deal of the grid's current row, or 0.
    qint64 currentDeal() const;
    void BtnSharesClick();

protected:
    void query() override;

private:
    QComboBox* addFilter(const char* name, const QString& label);

    QList<DealLedger::Entry> m_entries;
};
