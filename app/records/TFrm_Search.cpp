/*
 * Shows search hits as a two-level tree: a bold, full-width line per family, with that family's
 * records beneath it. Each record line keeps its family code and key in item data. ShowResult
 * rebuilds the tree and the summary from a result. Activating a record line, or pressing the open
 * button, passes the record to the opener, reruns the searcher on the same text and reselects the
 * record.
 */
#include "TFrm_Search.h"

#include "FamilyRegistry.h"
#include "RecordFamily.h"

#include "DateText.h"
#include "ErrorGuard.h"
#include "PhoneMask.h"
#include "ProgramLook.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Both values sit on column 0. Family lines carry FamilyRole too, so only having no parent marks a
// line as a family line.
const int FamilyRole = Qt::UserRole;
const int IdRole = Qt::UserRole + 1;

// Joins the non-blank numbers with " / ", each shown through PhoneMask for its owner; two blanks
// give an empty string.
QString phones(const QString& owner, const QString& first, const QString& second) {
    QStringList shown;
    for (const QString& p : {first, second})
        if (!p.trimmed().isEmpty())
            shown << PhoneMask::shown(p, owner);
    return shown.join(QStringLiteral(" / "));
}
} // namespace

TFrm_Search::TFrm_Search(Opener opener, Searcher searcher, QWidget* parent)
    : QDialog(parent), m_opener(std::move(opener)), m_searcher(std::move(searcher)) {
    setObjectName(QStringLiteral("Frm_Search"));
    setWindowTitle(QStringLiteral("查找结果"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(ProgramLook::song(14));
    resize(1180, 640);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->setSpacing(6);
    Panel1 = new QLabel(QStringLiteral("查找结果"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFont(ProgramLook::song(24));
    Panel1->setAutoFillBackground(true);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, QColor(217, 232, 240));
    Panel1->setPalette(pal);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    outer->addWidget(Panel1);

    LBSummary = new QLabel(this);
    LBSummary->setObjectName(QStringLiteral("LBSummary"));
    LBSummary->setWordWrap(true);
    LBSummary->setContentsMargins(10, 0, 10, 0);
    outer->addWidget(LBSummary);

    TvResults = new QTreeWidget(this);
    TvResults->setObjectName(QStringLiteral("TvResults"));
    TvResults->setAccessibleName(QStringLiteral("查找结果"));
    TvResults->setHeaderLabels({QStringLiteral("收件号"), QStringLiteral("状态"), QStringLiteral("房屋地址"),
                                QStringLiteral("联系人"), QStringLiteral("联系电话"),
                                QStringLiteral("成交人"), QStringLiteral("成交人电话"),
                                QStringLiteral("录入日期"), QStringLiteral("录入人")});
    TvResults->setRootIsDecorated(true);
    TvResults->setUniformRowHeights(true);
    TvResults->setAlternatingRowColors(true);
    TvResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    TvResults->setToolTip(QStringLiteral("回车或双击打开记录"));
    TvResults->setStyleSheet(QStringLiteral("QTreeWidget::item { padding: 3px 0px; }"));
    // Pixel widths of the nine columns, in header order.
    const int widths[] = {150, 70, 290, 90, 190, 80, 130, 100, 70};
    for (int c = 0; c < int(std::size(widths)); ++c)
        TvResults->setColumnWidth(c, widths[c]);
    outer->addWidget(TvResults, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    buttons->addStretch(1);
    BtOpen = new QPushButton(QStringLiteral("打开"), this);
    BtOpen->setObjectName(QStringLiteral("BtOpen"));
    BtClose = new QPushButton(QStringLiteral("关闭"), this);
    BtClose->setObjectName(QStringLiteral("BtClose"));
    // Enter belongs to the list (it opens the current record), never to a button.
    for (QPushButton* b : {BtOpen, BtClose}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    connect(TvResults, &QTreeWidget::itemActivated, this,
            ErrorGuard::wrap(this, [this](QTreeWidgetItem* item, int) { activated(item); }));
    connect(BtOpen, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { BtOpenClick(); }));
    connect(BtClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Looks the caption up by search code; an unknown code gives an empty caption, so its group line
// shows only the count.
QString TFrm_Search::familyCaption(int family) {
    const RecordFamily* f = FamilyRegistry::bySearchCode(family);
    return f ? f->searchCaption : QString();
}

// Hits must arrive ordered by family. A new group line starts whenever the family differs from the
// previous hit's, so a family split by another would get two group lines and two counts.
void TFrm_Search::ShowResult(const QString& text, const RecordSearch::Result& result) {
    m_text = text;
    TvResults->clear();
    QTreeWidgetItem* group = nullptr;
    QStringList counts;
    for (const SearchHit& h : result.hits) {
        if (!group || group->data(0, FamilyRole).toInt() != h.family) {
            group = new QTreeWidgetItem(TvResults);
            group->setData(0, FamilyRole, h.family);
            // The group's text is written after all hits are placed, once its child count is
            // known.
            QFont f = font();
            f.setBold(true);
            group->setFont(0, f);
            group->setFirstColumnSpanned(true);
            group->setExpanded(true);
        }
        auto* line = new QTreeWidgetItem(group);
        line->setData(0, FamilyRole, h.family);
        line->setData(0, IdRole, h.id);
        line->setText(0, h.bill);
        line->setText(1, h.state);
        line->setText(2, h.address);
        line->setText(3, h.person);
        // The contact shows up to two phones; the party shows one, with the second slot passed
        // empty.
        line->setText(4, phones(h.phoneOwner, h.phone, h.phone2));
        line->setText(5, h.party);
        line->setText(6, phones(h.partyPhoneOwner, h.partyPhone, QString()));
        line->setText(7, h.date.isValid() ? DateText::format(h.date) : QString());
        line->setText(8, h.registeredBy);
    }
    // Example: a family in cutFamilies with 50 lines reads "caption（前 50 条）", showing the list
    // stops there; any other family reads "caption（50 条）".
    for (int g = 0; g < TvResults->topLevelItemCount(); ++g) {
        QTreeWidgetItem* item = TvResults->topLevelItem(g);
        const int family = item->data(0, FamilyRole).toInt();
        const bool cut = result.cutFamilies.contains(family);
        const QString count = cut ? QStringLiteral("前 %1 条").arg(item->childCount())
                                  : QStringLiteral("%1 条").arg(item->childCount());
        item->setText(0, QStringLiteral("%1（%2）").arg(familyCaption(family), count));
        counts << QStringLiteral("%1 %2").arg(familyCaption(family), count);
    }
    // An empty result still gets a sentence, since the rerun after opening a record can come back
    // empty.
    QString summary =
        result.isEmpty()
            ? QStringLiteral("没有找到与“%1”相符的记录。").arg(text)
            : QStringLiteral("与“%1”相符的记录：%2。").arg(text, counts.join(QStringLiteral("，")));
    if (!result.cutFamilies.isEmpty())
        summary += QStringLiteral("记录太多，只列出每类的前 %1 条，请输入更多的字缩小范围。")
                       .arg(RecordSearch::Limit);
    LBSummary->setText(summary);
    // Focus lands on the first record line, when the first group has one, so Enter opens it at
    // once.
    if (QTreeWidgetItem* first = TvResults->topLevelItem(0); first && first->childCount() > 0)
        TvResults->setCurrentItem(first->child(0));
    TvResults->setFocus();
}

bool TFrm_Search::currentRecord(int& family, qint64& id) const {
    const QTreeWidgetItem* item = TvResults->currentItem();
    // A family line or an empty tree returns false and leaves family and id untouched.
    if (!item || !item->parent())
        return false;
    family = item->data(0, FamilyRole).toInt();
    id = item->data(0, IdRole).toLongLong();
    return true;
}

// Activating a family line folds or unfolds it; a record line opens as the button would.
void TFrm_Search::activated(QTreeWidgetItem* item) {
    if (!item->parent()) {
        item->setExpanded(!item->isExpanded());
        return;
    }
    BtOpenClick();
}

// Nothing happens without a current record or an opener. After opening, the search runs again on
// the stored text, because the record may have changed or dropped out, and the same record is
// reselected if still listed. Without a searcher the lines stay as they were.
void TFrm_Search::BtOpenClick() {
    int family = 0;
    qint64 id = 0;
    if (!currentRecord(family, id) || !m_opener)
        return;
    m_opener(family, id);
    if (m_searcher) {
        ShowResult(m_text, m_searcher(m_text));
        select(family, id);
    }
}

// Searches every group for the line with this family and key and makes it current; if none
// matches, the current line stays where ShowResult put it.
void TFrm_Search::select(int family, qint64 id) {
    for (int g = 0; g < TvResults->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = TvResults->topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c) {
            QTreeWidgetItem* line = group->child(c);
            if (line->data(0, FamilyRole).toInt() == family && line->data(0, IdRole).toLongLong() == id) {
                TvResults->setCurrentItem(line);
                return;
            }
        }
    }
}
