#include "FollowUpReminder.h"

#include "ChangeNotices.h"
#include "DatabaseConnection.h"
#include "ErrorGuard.h"
#include "FollowUps.h"
#include "KeyPreview.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "OpenRecord.h"
#include "PhoneMask.h"
#include "ProgramEnd.h"
#include "ProgramLook.h"
#include "Session.h"
#include "ToolBarItems.h"
#include "ToolWindowFrame.h"
#include "ToolbarGlyphs.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

bool FollowUpReminder::s_returning = false;

namespace {
constexpr int kTableRole = Qt::UserRole + 1;
constexpr int kIdRole = Qt::UserRole + 2;
constexpr int kFollowUpRole = Qt::UserRole + 3;
} // namespace

FollowUpReminder::FollowUpReminder(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("跟进提醒"));
    ToolWindowFrame frame(
        this,
        Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint, 4);
    TbOpen = frame.addOpenButton();
    TbDone = frame.addButton(QStringLiteral("TbDone"), QStringLiteral("已办"), ToolbarGlyphs::Deal);
    TbDone->setToolTip(QStringLiteral("标为已办，不再提醒"));
    frame.addSeparator();
    Tbclose = frame.addButton(QStringLiteral("Tbclose"), QStringLiteral("退出"), 5);
    frame.endTools();
    QVBoxLayout* outer = frame.outer();
    outer->addWidget(ToolBarItems::titlePanel(this, QStringLiteral("跟进提醒")));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("LvDue"));
    m_list->setAccessibleName(QStringLiteral("到期跟进"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setHeaderLabels({QStringLiteral("下次跟进"), QStringLiteral("业务"), QStringLiteral("收件号"),
                             QStringLiteral("房屋地址"), QStringLiteral("联系人"), QStringLiteral("联系电话"),
                             QStringLiteral("方式"), QStringLiteral("内容")});
    for (const auto& [column, width] :
         {std::pair{0, 100}, {1, 60}, {2, 80}, {3, 240}, {4, 80}, {5, 120}, {6, 50}})
        m_list->setColumnWidth(column, width);
    outer->addWidget(m_list, 1);
    LbCount = new QLabel(this);
    LbCount->setObjectName(QStringLiteral("LbCount"));
    LbCount->setContentsMargins(8, 2, 8, 2);
    outer->addWidget(LbCount);
    resize(1000, 520);

    connect(TbOpen, &QToolButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { TbOpenClick(); }));
    connect(TbDone, &QToolButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { TbDoneClick(); }));
    connect(Tbclose, &QToolButton::clicked, this, [this](bool) { close(); });
    connect(&Session::current().ADOConnection1.notices(), &ChangeNotices::written, this,
            ErrorGuard::wrap(this, [this](const QString& table, const QString&, qint64) {
                if (table == FollowUps::table())
                    refresh();
            }));
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            ErrorGuard::wrap(this, [this](QTreeWidgetItem*, int) { TbOpenClick(); }));
    m_keys = new KeyPreview(this, [this](QKeyEvent* e) {
        bool taken = false;
        ErrorGuard::run(this, [&] { taken = FormKeyDown(e); });
        return taken;
    });
    refresh();
}

FollowUpReminder::~FollowUpReminder() = default;

void FollowUpReminder::refresh() {
    const QString table =
        m_list->currentItem() ? m_list->currentItem()->data(0, kTableRole).toString() : QString();
    const qint64 id = m_list->currentItem() ? m_list->currentItem()->data(0, kIdRole).toLongLong() : 0;
    m_list->clear();
    DatabaseConnection& c = Session::current().ADOConnection1;
    const QString user = Session::current().CurrentUser.UserCode;
    const std::vector<FollowUps::Due> due = FollowUps::due(c, user, QDate::currentDate());
    QList<QTreeWidgetItem*> items;
    QTreeWidgetItem* again = nullptr;
    for (const FollowUps::Due& d : due) {
        // H_出租表 -> 出租
        auto* item =
            new QTreeWidgetItem({d.next.toString(Qt::ISODate), d.familyTable.mid(2, 2), d.bill, d.address,
                                 d.contact, PhoneMask::shown(d.phone, d.ownerCode), d.way, d.text});
        item->setData(0, kTableRole, d.familyTable);
        item->setData(0, kIdRole, d.recordId);
        item->setData(0, kFollowUpRole, d.id);
        if (d.familyTable == table && d.recordId == id && !again)
            again = item;
        items << item;
    }
    m_list->addTopLevelItems(items);
    if (!items.isEmpty())
        m_list->setCurrentItem(again ? again : items.first());
    const int all = int(due.size()) < FollowUps::kDueShown
                        ? int(due.size())
                        : FollowUps::dueCount(c, user, QDate::currentDate());
    const QString said = all > items.size()
                             ? QStringLiteral("到期跟进 %1 条，列出最早的 %2 条").arg(all).arg(items.size())
                             : QStringLiteral("到期跟进 %1 条").arg(items.size());
    LbCount->setText(said);
    LbCount->setAccessibleName(said);
    TbOpen->setEnabled(!items.isEmpty());
    TbDone->setEnabled(!items.isEmpty());
}

void FollowUpReminder::TbOpenClick() {
    const QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    OpenRecord(item->data(0, kTableRole).toString(), item->data(0, kIdRole), this);
    refresh();
}

void FollowUpReminder::TbDoneClick() {
    const QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    // The list reads itself again when the core tells of the change.
    if (!FollowUps::markDone(Session::current().ADOConnection1, item->data(0, kFollowUpRole).toLongLong(),
                             Session::current().CurrentUser.UserCode))
        refresh();
}

bool FollowUpReminder::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        TbOpenClick();
        return true;
    case Qt::Key_Escape:
    case Qt::Key_F9:
        close();
        return true;
    default:
        return false;
    }
}

void FollowUpReminder::check(QWidget* parent) {
    if (s_returning) {
        s_returning = false;
        return;
    }
    if (ProgramEnd::requested() || !Session::current().loggedIn())
        return;
    DatabaseConnection* connection = Session::openConnection();
    if (!connection)
        return;
    const int due =
        FollowUps::dueCount(*connection, Session::current().CurrentUser.UserCode, QDate::currentDate());
    if (due == 0 || !MessageBoxService::ask(parent, question(due)))
        return;
    s_returning = true;
    FollowUpReminder window(parent);
    ModalSeam::exec(&window);
}
