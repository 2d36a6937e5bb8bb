#pragma once

#include "Ttemplet.h"

class QComboBox;
class QLineEdit;

// "操作日志": the change log for administrators, on the list template. The query bar chooses the
// period (both days included), the user, the business and a bill number (a part of it is enough);
// double-click shows a row's whole change text.
class TFrm_AuditLog : public Ttemplet {
    Q_OBJECT
public:
    explicit TFrm_AuditLog(QWidget* parent = nullptr);

    QLabel* LbUser;
    QComboBox* CbUser;
    QLabel* LbBusiness;
    QComboBox* CbBusiness;
    QLabel* LbBill;
    QLineEdit* EdtBill;

    // The first list: the last days up to today, everybody, every business.
    void OpenLog();
    // The users and businesses the log holds, after "全部".
    void FillChoices();
    void BtQueryClick();
    void dxDBGrid1DblClick();
    // 导出, for holders of the right, logged.
    void TbExportClick() override;

    static QString allChoice() { return QStringLiteral("全部"); }
    static constexpr int OpeningDays = 7;

protected:
    bool FormKeyDown(QKeyEvent* event) override;
};

// The opening routine of the basic-data page's entry; operators are refused.
void ShowAuditLogForm();
