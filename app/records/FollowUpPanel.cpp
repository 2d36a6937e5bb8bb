/*
 * Shows the follow-ups of the record under a BatchDataSet's cursor and lets the user add them;
 * demand families also get viewings and their outcomes. setSource ties refresh to cursor moves,
 * state changes, sent batches and ChangeNotices for FollowUps::table() on this record. refresh
 * fills the list from FollowUps::list and sets the summary. The buttons open FollowUpDialog,
 * ViewingDialog or ViewingOutcomeDialog and write through FollowUps without calling refresh
 * themselves. Each database call goes through the current session's connection.
 */
#include "FollowUpPanel.h"

#include "BatchDataSet.h"
#include "ChangeNotices.h"
#include "DatabaseConnection.h"
#include "ErrorGuard.h"
#include "FollowUpDialog.h"
#include "FollowUps.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "RecordFamily.h"
#include "Session.h"
#include "ViewingDialog.h"
#include "ViewingOutcomeDialog.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Item data on column 0: the viewing's id (0 or less for a plain follow-up) and the outcome note
// kept apart from the combined outcome text.
constexpr int kViewingRole = Qt::UserRole + 1;
constexpr int kOutcomeNoteRole = Qt::UserRole + 2;

DatabaseConnection& connection() {
    return Session::current().ADOConnection1;
}
} // namespace

FollowUpPanel::FollowUpPanel(const RecordFamily& family, QWidget* parent)
    : QWidget(parent), m_family(family) {
    setObjectName(QStringLiteral("FollowUpPanel"));
    setAccessibleName(QStringLiteral("跟进"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 2, 10, 2);
    outer->setSpacing(2);
    auto* head = new QHBoxLayout;
    outer->addLayout(head);
    auto* title = new QLabel(QStringLiteral("跟进"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    head->addWidget(title);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("LbFollowUps"));
    head->addWidget(m_summary);
    head->addStretch(1);
    const auto addButton = [this, head](const QString& name, const QString& caption,
                                        void (FollowUpPanel::*f)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAccessibleName(caption);
        // The buttons never become the default button, so Enter elsewhere in a dialog does not
        // press them.
        b->setAutoDefault(false);
        head->addWidget(b);
        // Each button calls its own member through the pointer to member, wrapped by ErrorGuard.
        connect(b, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this, f](bool) { (this->*f)(); }));
        return b;
    };
    BtAdd = addButton(QStringLiteral("BtAddFollowUp"), QStringLiteral("添加跟进 (F11)"),
                      &FollowUpPanel::AddClick);
    // Viewing buttons only for demand families whose table has a listing table; otherwise
    // BtViewing and BtOutcome are left unset, and enableButtons and the activation handler test
    // them before use.
    if (family.demand && !FollowUps::listingTableOf(family.table).isEmpty()) {
        BtViewing =
            addButton(QStringLiteral("BtViewing"), QStringLiteral("带看"), &FollowUpPanel::ViewingClick);
        BtOutcome =
            addButton(QStringLiteral("BtOutcome"), QStringLiteral("带看结果"), &FollowUpPanel::OutcomeClick);
    }

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("LvFollowUps"));
    m_list->setAccessibleName(QStringLiteral("跟进记录"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setHeaderLabels({QStringLiteral("时间"), QStringLiteral("跟进人"), QStringLiteral("方式"),
                             QStringLiteral("内容"), QStringLiteral("下次跟进"), QStringLiteral("带看结果")});
    // The text takes what the others leave; they are as wide as what they show (a time, a date, a
    // name, a way), measured in the list's own font, so none of them is cut.
    QHeaderView* header = m_list->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(36);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    const QFontMetrics metrics(m_list->font());
    const auto fit = [&](int column, const QString& widest) {
        const int text = metrics.horizontalAdvance(widest);
        const int caption = metrics.horizontalAdvance(m_list->headerItem()->text(column));
        // Width is the wider of the sample text and the column caption, plus 16 pixels of slack.
        m_list->setColumnWidth(column, std::max(text, caption) + 16);
    };
    fit(0, QStringLiteral("0000-00-00 00:00"));
    fit(1, QStringLiteral("欧阳小明"));
    fit(2, QStringLiteral("电话"));
    fit(4, QStringLiteral("0000-00-00"));
    fit(5, QStringLiteral("不满意"));
    m_list->setMinimumHeight(110);
    outer->addWidget(m_list);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { enableButtons(); });
    // Activating a row opens the outcome dialog only when BtOutcome exists and is enabled, which
    // is only on a viewing row.
    connect(m_list, &QTreeWidget::itemActivated, this, ErrorGuard::wrap(this, [this](QTreeWidgetItem*, int) {
                if (BtOutcome && BtOutcome->isEnabled())
                    OutcomeClick();
            }));
    // No source is set yet, so m_data is null and every button starts disabled.
    enableButtons();
}

void FollowUpPanel::setSource(BatchDataSet* data) {
    m_data = data;
    // A hidden panel skips the query.
    connect(data, &BatchDataSet::currentRowChanged, this, ErrorGuard::wrap(this, [this](int) {
                if (isVisible())
                    refresh();
            }));
    // Another record under the cursor, or a new one saved: it has its key only after the batch.
    const auto follow = ErrorGuard::wrap(this, [this] {
        // Reloads only when the key under the cursor changed: a new row reads 0 until its batch is
        // sent, then gets its key and is listed.
        if (isVisible() && currentId() != m_recordId)
            refresh();
    });
    connect(data, &BatchDataSet::stateChanged, this, follow);
    connect(data, &BatchDataSet::batchSent, this, follow);
    // Follow-ups and viewings of the record written anywhere (here, from 配对, another window).
    connect(&connection().notices(), &ChangeNotices::written, this,
            ErrorGuard::wrap(this, [this](const QString& table, const QString& recordTable, qint64 recordId) {
                // Only notices for the follow-up table on this exact saved record reload the list.
                if (isVisible() && table == FollowUps::table() && recordTable == m_family.table &&
                    recordId == m_recordId && m_recordId > 0)
                    refresh();
            }));
}

qint64 FollowUpPanel::currentId() const {
    // 0 for no source, no current row, an insert in progress, or a row inserted but not yet sent,
    // since none of these has a key yet.
    if (!m_data || m_data->currentRow() < 0 || m_data->state() == BatchDataSet::State::Insert ||
        m_data->rowStatus(m_data->currentRow()) == BatchDataSet::RowStatus::Inserted)
        return 0;
    return m_data->value(m_family.keyField).toLongLong();
}

QString FollowUpPanel::subject() const {
    // The dialogs' heading: the record's bill and address, empty without a source.
    return m_data ? QStringLiteral("收件号：%1  %2")
                        .arg(m_data->text(m_family.billColumn), m_data->text(QStringLiteral("房屋地址")))
                  : QString();
}

void FollowUpPanel::refresh() {
    m_recordId = currentId();
    m_list->clear();
    // Hidden until the rows are read; it is shown again below only if some row has an outcome.
    m_list->setColumnHidden(5, true);
    // No saved record: the list and the summary are emptied and only the buttons are updated.
    if (m_recordId <= 0) {
        m_summary->setText(QString());
        m_summary->setAccessibleName(QString());
        enableButtons();
        return;
    }
    DatabaseConnection& c = connection();
    const std::vector<FollowUps::Entry> entries = FollowUps::list(c, m_family.table, m_recordId);
    QList<QTreeWidgetItem*> items;
    items.reserve(int(entries.size()));
    bool anyOutcome = false;
    for (const FollowUps::Entry& e : entries) {
        QString text = e.text;
        // A viewing with a partner bill shows it in front: bill A12 and text 看房 give "[A12] 看房".
        if (e.viewingId > 0 && !e.partnerBill.isEmpty())
            text = QStringLiteral("[%1] ").arg(e.partnerBill) + text;
        QString outcome = e.outcome;
        // Outcome and note are joined by "：" only when both are present; a note alone is shown as
        // it is.
        if (!e.outcomeNote.isEmpty())
            outcome += (outcome.isEmpty() ? QString() : QStringLiteral("：")) + e.outcomeNote;
        auto* item =
            new QTreeWidgetItem({e.time.left(16), e.userName, e.way, text,
                                 e.next.isValid() ? e.next.toString(Qt::ISODate) : QString(), outcome});
        // A long text is cut in its column: the tip shows it whole.
        item->setToolTip(3, text);
        if (!outcome.isEmpty())
            item->setToolTip(5, outcome);
        anyOutcome = anyOutcome || !outcome.isEmpty();
        item->setData(0, kViewingRole, e.viewingId);
        item->setData(0, kOutcomeNoteRole, e.outcomeNote);
        // The outcome alone is kept on column 5, so OutcomeClick can prefill the dialog with
        // outcome and note separately.
        item->setData(5, Qt::UserRole, e.outcome);
        items << item;
    }
    m_list->addTopLevelItems(items);
    // The outcome column only where a viewing has one: the text has its room otherwise.
    m_list->setColumnHidden(5, !anyOutcome);
    QString said = QStringLiteral("共 %1 条").arg(entries.size());
    // The viewing count is added only for families that are not demand and have a partner table.
    if (!m_family.demand && !m_family.partnerTable.isEmpty())
        said += QStringLiteral("，带看 %1 次").arg(FollowUps::viewingCount(c, m_family.table, m_recordId));
    m_summary->setText(said);
    m_summary->setAccessibleName(said);
    // Making the first row current runs currentItemChanged, so BtOutcome follows that row.
    if (!items.isEmpty())
        m_list->setCurrentItem(items.first());
    enableButtons();
}

void FollowUpPanel::enableButtons() {
    // Add and viewing need only a current row; AddClick and planViewing still refuse a record that
    // has no key yet.
    BtAdd->setEnabled(m_data && m_data->currentRow() >= 0);
    if (BtViewing)
        BtViewing->setEnabled(BtAdd->isEnabled());
    if (BtOutcome) {
        const QTreeWidgetItem* item = m_list->currentItem();
        // An outcome belongs only to a viewing row.
        BtOutcome->setEnabled(item && item->data(0, kViewingRole).toLongLong() > 0);
    }
}

void FollowUpPanel::AddClick() {
    const qint64 id = currentId();
    // A record not yet saved has no key to attach a follow-up to.
    if (id <= 0) {
        MessageBoxService::inform(this, saveFirstText());
        return;
    }
    FollowUpDialog dialog(subject(), FollowUps::dictionaryWays(connection()), this);
    // Shown through ModalSeam::exec; anything but acceptance writes nothing.
    if (ModalSeam::exec(&dialog) != QDialog::Accepted)
        return;
    FollowUps::add(connection(), m_family.table, id, dialog.entry());
}

// Works from its parameters and the session's connection, not from the panel's record; it returns
// whether a viewing was stored.
bool FollowUpPanel::planViewing(QWidget* parent, const QString& demandTable, qint64 demandId,
                                const QString& subject, const QString& listingBill) {
    if (demandId <= 0) {
        MessageBoxService::inform(parent, saveFirstText());
        return false;
    }
    const QString listingTable = FollowUps::listingTableOf(demandTable);
    ViewingDialog dialog(subject, listingBill, parent);
    if (ModalSeam::exec(&dialog) != QDialog::Accepted)
        return false;
    FollowUps::NewViewing v;
    v.demandTable = demandTable;
    v.demandId = demandId;
    v.listingTable = listingTable;
    // The typed bill is looked up in the listing table; 0 or less means no such listing, and
    // nothing is stored.
    v.listingId = FollowUps::recordIdByBill(connection(), listingTable, dialog.listingBill());
    if (v.listingId <= 0) {
        MessageBoxService::inform(parent,
                                  QStringLiteral("没有收件号为 %1 的房源。").arg(dialog.listingBill()));
        return false;
    }
    v.plannedTime = dialog.plannedTime();
    v.userCode = Session::current().CurrentUser.UserCode;
    v.note = dialog.note();
    FollowUps::addViewing(connection(), v);
    return true;
}

void FollowUpPanel::ViewingClick() {
    planViewing(this, m_family.table, currentId(), subject(), QString());
}

void FollowUpPanel::OutcomeClick() {
    const QTreeWidgetItem* item = m_list->currentItem();
    // Does nothing when no row is current or the current row is a plain follow-up.
    const qint64 viewing = item ? item->data(0, kViewingRole).toLongLong() : 0;
    if (viewing <= 0)
        return;
    // The dialog opens with the stored outcome and note.
    ViewingOutcomeDialog dialog(item->data(5, Qt::UserRole).toString(),
                                item->data(0, kOutcomeNoteRole).toString(), this);
    if (ModalSeam::exec(&dialog) != QDialog::Accepted)
        return;
    FollowUps::setOutcome(connection(), viewing, dialog.outcome(), dialog.note());
}
