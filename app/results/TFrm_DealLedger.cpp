/*
 * Builds the deal ledger window: three filter combo boxes and a 佣金分成 button are slotted into the
 * period bar, and one ResultTable in the body lists the deals. query() turns the filter choices
 * into a DealLedger::Filter, keeps the fetched entries in m_entries, shows them as rows and
 * selects the first. BtnSharesClick opens TFrm_DealShares for the deal of the current row. When
 * that dialog is accepted it reruns the query through TbQueryClick, so the shares column is
 * refreshed.
 */
#include "TFrm_DealLedger.h"

#include "AgencyStatistics.h"
#include "ErrorGuard.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "ResultTable.h"
#include "Session.h"
#include "TFrm_DealShares.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_DealLedger::TFrm_DealLedger(QWidget* parent)
    : ResultsWindow(QStringLiteral("Frm_DealLedger"), QStringLiteral("成交记录"), parent) {
    using K = ExportTable::Kind;
    CBKind = addFilter("CBKind", QStringLiteral("业务"));
    // Item 0 is 全部; query() treats index 0 as no filter.
    CBKind->addItems({all(), QStringLiteral("出租"), QStringLiteral("出售")});
    CBState = addFilter("CBState", QStringLiteral("状态"));
    CBState->addItems({all(), DealLedger::open(), DealLedger::closed(), DealLedger::cancelled()});
    CBAgent = addFilter("CBAgent", QStringLiteral("经纪人"));
    CBAgent->addItem(all());
    // Each agent item carries its key as data, and query() filters by that key rather than the
    // name. The list is read once, when the window opens.
    for (const AgencyStatistics::Agent& a : AgencyStatistics(Session::current().ADOConnection1).agents())
        CBAgent->addItem(a.name, a.key);
    CBAgent->setMinimumWidth(120);
    BtnShares = new QPushButton(QStringLiteral("佣金分成"), Panel2);
    BtnShares->setObjectName(QStringLiteral("BtnShares"));
    BtnShares->setAccessibleName(BtnShares->text());
    // Inserting at count() - 1 keeps the button ahead of the stretch the base window added last.
    Panel2Layout->insertWidget(Panel2Layout->count() - 1, BtnShares);
    connect(BtnShares, &QPushButton::clicked, this,
            [this] { ErrorGuard::run(this, [this] { BtnSharesClick(); }); });

    GridDeals = addTable(this);
    GridDeals->setObjectName(QStringLiteral("GridDeals"));
    GridDeals->setAccessibleName(QStringLiteral("成交记录"));
    // Column 0 holds the deal number, which currentDeal reads back. BtnSharesClick also reads
    // columns 1, 3 and 7, so reordering these columns means changing those indexes.
    GridDeals->setColumns({{QStringLiteral("编号"), K::Number, 60},
                           {QStringLiteral("成交日期"), K::Date, 100},
                           {QStringLiteral("业务"), K::Text, 50},
                           {QStringLiteral("收件号"), K::Text, 100},
                           {QStringLiteral("受理人"), K::Text, 80},
                           {QStringLiteral("客户"), K::Text, 80},
                           {QStringLiteral("成交价格"), K::Money, 110},
                           {QStringLiteral("佣金"), K::Money, 100},
                           {QStringLiteral("合同号"), K::Text, 100},
                           {QStringLiteral("状态"), K::Text, 50},
                           {QStringLiteral("结束日期"), K::Date, 100},
                           {QStringLiteral("佣金分成"), K::Text, 200}});
    GridDeals->setSelectionBehavior(QAbstractItemView::SelectRows);
    body()->addWidget(GridDeals);
}

QComboBox* TFrm_DealLedger::addFilter(const char* name, const QString& label) {
    // The label is the combo box's buddy, so its mnemonic moves focus to the box.
    auto* caption = new QLabel(label + QStringLiteral("："), Panel2);
    auto* box = new QComboBox(Panel2);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(label);
    caption->setBuddy(box);
    Panel2Layout->insertWidget(Panel2Layout->count() - 1, caption);
    Panel2Layout->insertWidget(Panel2Layout->count() - 1, box);
    return box;
}

void TFrm_DealLedger::query() {
    DealLedger::Filter f;
    f.from = from();
    f.to = to();
    // Business and state are filtered by the item's shown text; the agent is filtered by its key.
    if (CBKind->currentIndex() > 0)
        f.business = CBKind->currentText();
    if (CBState->currentIndex() > 0)
        f.state = CBState->currentText();
    if (CBAgent->currentIndex() > 0)
        f.agent = CBAgent->currentData().toString();
    m_entries = DealLedger::entries(Session::current().ADOConnection1, f);
    QList<QVariantList> rows;
    rows.reserve(m_entries.size());
    for (const DealLedger::Entry& e : m_entries)
        rows << QVariantList{e.id,
                             e.date,
                             e.business,
                             e.bill,
                             e.agent,
                             e.client,
                             e.price,
                             e.commission,
                             e.contract,
                             e.state,
                             e.ended.isValid() ? QVariant(e.ended) : QVariant(),
                             e.shares};
    GridDeals->setRows(rows);
    if (!rows.isEmpty())
        GridDeals->selectRow(0);
}

qint64 TFrm_DealLedger::currentDeal() const {
    // The current index is a proxy row. cellText reads through the same proxy, so the row and its
    // text stay matched after sorting.
    const int row = GridDeals->currentIndex().row();
    if (row < 0 || row >= GridDeals->rowCount())
        return 0;
    // The number column shows the plain integer text, so a shown "57" reads back as 57; 0 stands
    // for no current row.
    return GridDeals->cellText(row, 0).toLongLong();
}

void TFrm_DealLedger::BtnSharesClick() {
    const qint64 deal = currentDeal();
    if (deal == 0) {
        MessageBoxService::refuse(this, QStringLiteral("请先选择一笔成交!"));
        return;
    }
    const int row = GridDeals->currentIndex().row();
    const QString title =
        QStringLiteral("收件号 %1  %2  佣金 %3 元")
            .arg(GridDeals->cellText(row, 3), GridDeals->cellText(row, 1), GridDeals->cellText(row, 7));
    TFrm_DealShares dialog(deal, title, this);
    // The ledger is queried again only when the shares were saved.
    if (ModalSeam::exec(&dialog) == QDialog::Accepted)
        TbQueryClick();
}
