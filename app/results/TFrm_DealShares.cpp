/*
 * Edits how one deal's commission is split among agents, as grid rows that each pair an agent
 * combo box with a percent spin box. Rows are loaded from DealLedger::shares and written back by
 * DealLedger::setShares. m_users, taken from the agents that are users, fills every row's combo
 * box, so it is filled before any addShare call. On 确定 the rows are read from the cell widgets and
 * checked by DealLedger::sharesProblem; only a list with no problem is saved, and then the dialog
 * is accepted.
 */
#include "TFrm_DealShares.h"

#include "AgencyStatistics.h"
#include "DbError.h"
#include "ErrorGuard.h"
#include "MessageBoxService.h"
#include "ProgramLook.h"
#include "Session.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFrm_DealShares::TFrm_DealShares(qint64 deal, const QString& title, QWidget* parent)
    : QDialog(parent), m_deal(deal) {
    setObjectName(QStringLiteral("Frm_DealShares"));
    setWindowTitle(QStringLiteral("佣金分成"));
    setFont(ProgramLook::song(14));
    resize(460, 320);
    DatabaseConnection& c = Session::current().ADOConnection1;
    // Only agents flagged as users can be chosen. A stored share whose code is not among them
    // loads with a blank agent.
    for (const AgencyStatistics::Agent& a : AgencyStatistics(c).agents())
        if (a.user)
            m_users.append({a.key, a.name});

    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(title, this);
    caption->setObjectName(QStringLiteral("LbDeal"));
    layout->addWidget(caption);
    GridShares = new QTableWidget(0, 2, this);
    GridShares->setObjectName(QStringLiteral("GridShares"));
    GridShares->setAccessibleName(QStringLiteral("佣金分成"));
    GridShares->setHorizontalHeaderLabels({QStringLiteral("经纪人"), QStringLiteral("比例（%）")});
    GridShares->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    GridShares->setColumnWidth(1, 120);
    GridShares->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(GridShares);
    auto* buttons = new QHBoxLayout;
    BtnAdd = new QPushButton(QStringLiteral("增加"), this);
    BtnAdd->setObjectName(QStringLiteral("BtnAdd"));
    BtnRemove = new QPushButton(QStringLiteral("删除"), this);
    BtnRemove->setObjectName(QStringLiteral("BtnRemove"));
    BtnOk = new QPushButton(QStringLiteral("确定"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    for (QPushButton* b : {BtnAdd, BtnRemove, BtnOk, BtnCancel}) {
        b->setAccessibleName(b->text());
        buttons->addWidget(b);
    }
    // The stretch at index 2 keeps 增加 and 删除 on the left and 确定 and 取消 on the right.
    buttons->insertStretch(2, 1);
    layout->addLayout(buttons);
    connect(BtnAdd, &QPushButton::clicked, this, [this] { addShare(QString(), 0); });
    connect(BtnRemove, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no row is current, and then nothing is removed.
        if (GridShares->currentRow() >= 0)
            GridShares->removeRow(GridShares->currentRow());
    });
    connect(BtnOk, &QPushButton::clicked, this, [this] { ErrorGuard::run(this, [this] { BtnOkClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The existing shares load last, after m_users and the grid exist.
    const QList<DealLedger::Share> current = DealLedger::shares(c, deal);
    for (const DealLedger::Share& s : current)
        addShare(s.code, s.percent);
}

void TFrm_DealShares::addShare(const QString& code, double percent) {
    const int row = GridShares->rowCount();
    GridShares->insertRow(row);
    auto* agent = new QComboBox(GridShares);
    agent->setAccessibleName(QStringLiteral("经纪人"));
    // The blank first item means no agent chosen. Its code reaches sharesProblem as an empty
    // string.
    agent->addItem(QString());
    for (const auto& [userCode, name] : m_users)
        agent->addItem(name, userCode);
    // findData answers -1 for an unknown code, and max turns that into 0, the blank item. A new
    // row from 增加 therefore starts with no agent either way.
    agent->setCurrentIndex(std::max(0, agent->findData(code)));
    GridShares->setCellWidget(row, 0, agent);
    auto* spin = new QDoubleSpinBox(GridShares);
    spin->setAccessibleName(QStringLiteral("比例"));
    // Percentages run from 0 to 100 with two decimals, for example 33.33.
    spin->setRange(0, 100);
    spin->setDecimals(2);
    spin->setValue(percent);
    GridShares->setCellWidget(row, 1, spin);
    // The new row becomes current, so 删除 removes it right away.
    GridShares->setCurrentCell(row, 0);
}

QList<DealLedger::Share> TFrm_DealShares::shares() const {
    QList<DealLedger::Share> out;
    for (int row = 0; row < GridShares->rowCount(); ++row) {
        // The casts hold because every row is built by addShare with a QComboBox in column 0 and a
        // QDoubleSpinBox in column 1.
        const auto* agent = static_cast<QComboBox*>(GridShares->cellWidget(row, 0));
        const auto* spin = static_cast<QDoubleSpinBox*>(GridShares->cellWidget(row, 1));
        out << DealLedger::Share{agent->currentData().toString(), spin->value()};
    }
    return out;
}

void TFrm_DealShares::BtnOkClick() {
    const QList<DealLedger::Share> list = shares();
    // A non-empty problem text is shown and the dialog stays open for correction.
    if (const QString problem = DealLedger::sharesProblem(list); !problem.isEmpty()) {
        MessageBoxService::refuse(this, problem);
        return;
    }
    // If setShares throws, the ErrorGuard around this handler reports it, accept() is never
    // reached and the dialog stays open.
    DealLedger::setShares(Session::current().ADOConnection1, m_deal, list);
    accept();
}
