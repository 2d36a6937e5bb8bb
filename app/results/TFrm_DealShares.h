#pragma once

#include "DealLedger.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

// 佣金分成 of one deal: the agents (users) and their percent, summing to 100. No rows, or the
// handling agent alone at 100%, leaves the commission wholly to the handling agent.
class TFrm_DealShares : public QDialog {
    Q_OBJECT
public:
    TFrm_DealShares(qint64 deal, const QString& title, QWidget* parent = nullptr);

    QTableWidget* GridShares;
    QPushButton* BtnAdd;
    QPushButton* BtnRemove;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

    void addShare(const QString& code, double percent);
    QList<DealLedger::Share> shares() const;
    void BtnOkClick();

private:
    qint64 m_deal;
    QList<std::pair<QString, QString>> m_users; // code, name
};
