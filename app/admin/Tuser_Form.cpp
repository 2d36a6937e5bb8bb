/*
 * Manages the rows of S_用户表 in a template window, with the password column masked. From there it
 * drives adding users, deleting them, changing a password and editing an operator's rights. Adding
 * and editing go through a TuseraddForm bound to the window's DsData, which ShowUserForm attaches
 * with setEditDialog before it calls OpenUsers. Administrators load every user, while others load
 * only their own row, so 改密 can reach only that row. Deletions are applied through the batch and
 * undone in the data set if the write fails.
 */
#include "Tuser_Form.h"

#include "ExportTable.h"
#include "TUserRightsFrm.h"
#include "ToolbarGlyphs.h"
#include "UserRights.h"

#include "AuditTrail.h"
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "ErrorGuard.h"
#include "GridCellDelegate.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "PanelStatusBar.h"
#include "RightfulExport.h"
#include "Session.h"
#include "ShellRoutines.h"
#include "SystemParams.h"
#include "TUser.h"
#include "TuseraddForm.h"
#include "UserAccounts.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include <memory>

namespace {
// The password column never shows what is stored.
class MaskedCellDelegate : public GridCellDelegate {
public:
    using GridCellDelegate::GridCellDelegate;
    // Every row shows the same fixed text, whatever is stored.
    QString displayText(const QVariant&, const QLocale&) const override {
        return Tuser_Form::dxDBGrid1Column4GetText();
    }
};

const QString kNoRight = QStringLiteral("无权限,请找管理员!!!");
} // namespace

Tuser_Form::Tuser_Form(QWidget* parent) : Ttemplet(SessionFrame(), parent) {
    setObjectName(QStringLiteral("user_Form"));
    setWindowTitle(QStringLiteral("用户信息管理"));
    Panel1->setText(QStringLiteral("系统用户管理"));
    Panel2->hide();

    // These members are aliases for the template's own buttons, not new widgets.
    ToolButton1 = TbNew;
    ToolButton2 = TbDelete;
    ToolButton5 = TbModfiy;
    ToolButton5->setText(QStringLiteral("改密"));
    ToolButton5->setAccessibleName(QStringLiteral("改密"));
    ToolButton8 = TbClose;
    TbRights = addToolButton(QStringLiteral("TbRights"), QStringLiteral("权限"), ToolbarGlyphs::User);
    // Among the window's own buttons, before the separator of 退出.
    if (auto* bar = qobject_cast<QBoxLayout*>(TbRights->parentWidget()->layout())) {
        // Moves the rights button in front of ToolSep3. If the bar's layout is not a QBoxLayout,
        // the button stays where addToolButton placed it.
        bar->removeWidget(TbRights);
        bar->insertWidget(bar->indexOf(ToolSep3), TbRights);
    }
    for (QWidget* w : {static_cast<QWidget*>(TbRefresh), static_cast<QWidget*>(TbPrint),
                       static_cast<QWidget*>(ToolSep1), static_cast<QWidget*>(ToolSep2)})
        w->hide();

    // The table and key field tell the batch where to write rows back; the audit trail is labelled
    // with the panel caption.
    QryData->setTableName(QStringLiteral("S_用户表"));
    QryData->setKeyField(QStringLiteral("编号"));
    AuditTrail::watch(*QryData, Panel1->text());
    dxDBGrid1->clearLayout();
    dxDBGrid1->addBand(QStringLiteral("用户信息一览表"));
    dxDBGrid1->addColumn(QStringLiteral("用户代码"), QStringLiteral("用户代码"), 160);
    dxDBGrid1->addColumn(QStringLiteral("用户姓名"), QStringLiteral("用户姓名"), 160);
    dxDBGrid1->addColumn(QStringLiteral("用户口令"), QStringLiteral("用户口令"), 160);
    dxDBGrid1->addColumn(QStringLiteral("类型"), QStringLiteral("类型"), 120);
    dxDBGrid1->setKeyField(QStringLiteral("编号"));
    dxDBGrid1->setCellsCentred(true);
    dxDBGrid1->setHint(QString());

    connect(ToolButton1, &QToolButton::clicked, this,
            ErrorGuard::wrap(this, [this](bool) { ToolButton1Click(); }));
    connect(ToolButton2, &QToolButton::clicked, this,
            ErrorGuard::wrap(this, [this](bool) { ToolButton2Click(); }));
    connect(ToolButton5, &QToolButton::clicked, this,
            ErrorGuard::wrap(this, [this](bool) { ToolButton5Click(); }));
    connect(TbRights, &QToolButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { TbRightsClick(); }));
    // ToolButton8 is the template's close button.
}

QString Tuser_Form::dxDBGrid1Column4GetText() {
    return QStringLiteral("********");
}

void Tuser_Form::OpenUsers() {
    QryData->close();
    // A non-administrator's query is limited to the row whose 编号 equals the current user's id.
    if (UserAccounts::isAdministrator(Session::current().CurrentUser.UserType)) {
        QryData->setSql(QStringLiteral("select * from S_用户表"));
    } else {
        QryData->setSql(QStringLiteral("select * from S_用户表 where 编号=:userid"));
        QryData->setParam(QStringLiteral("userid"), Session::current().CurrentUser.UserId);
    }
    QryData->open();
    // The column index is looked up after opening because it depends on what "select *" returns.
    // The check for an existing delegate keeps a reopen from installing a second one.
    const int password = QryData->columnIndex(QStringLiteral("用户口令"));
    if (password >= 0 && !dxDBGrid1->itemDelegateForColumn(password))
        dxDBGrid1->setItemDelegateForColumn(password, new MaskedCellDelegate(dxDBGrid1));
}

void Tuser_Form::ToolButton1Click() {
    if (!UserAccounts::isAdministrator(Session::current().CurrentUser.UserType)) {
        MessageBoxService::refuse(this, kNoRight);
        return;
    }
    // The dialog is reset before the row is appended. The new row's type starts as the operator
    // type, which showForRow then selects in the combo.
    m_dialog->prepareNew();
    QryData->append();
    QryData->setValue(QStringLiteral("类型"), UserAccounts::operatorType());
    m_dialog->showForRow();
}

void Tuser_Form::ToolButton2Click() {
    if (!UserAccounts::isAdministrator(Session::current().CurrentUser.UserType)) {
        MessageBoxService::refuse(this, kNoRight);
        return;
    }
    if (QryData->isEmpty())
        return;
    // A non-empty refusal text stops the delete; that text comes from the row's id and type and
    // from the current user.
    const QString refusal =
        UserAccounts::deleteRefusal(QryData->value(QStringLiteral("编号")).toInt(),
                                    QryData->text(QStringLiteral("类型")), Session::current().CurrentUser);
    if (!refusal.isEmpty()) {
        MessageBoxService::refuse(this, refusal);
        return;
    }
    if (MessageBoxService::show(this, QStringLiteral("警告"),
                                QStringLiteral("确认要删除") + QryData->text(QStringLiteral("用户姓名")) +
                                    QStringLiteral("用户吗?"),
                                MsgIcon::Warning, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // Removing the row from the data set comes before writing it.
    QryData->deleteCurrent();
    try {
        QryData->applyBatch();
    } catch (...) {
        // The row comes back: it is still in the database.
        QryData->cancelBatch();
        // Rethrown after the row is restored, so the ErrorGuard wrapper reports the failure.
        throw;
    }
}

void Tuser_Form::ToolButton5Click() {
    // No administrator check is needed here, because a non-administrator has only their own row
    // loaded.
    if (QryData->isEmpty())
        return;
    m_dialog->preparePasswordChange();
    m_dialog->showForRow();
}

void Tuser_Form::TbRightsClick() {
    if (!UserAccounts::isAdministrator(Session::current().CurrentUser.UserType)) {
        MessageBoxService::refuse(this, kNoRight);
        return;
    }
    if (QryData->isEmpty())
        return;
    // Rights apply only to operators; an administrator row is refused.
    if (UserAccounts::isAdministrator(QryData->text(QStringLiteral("类型")))) {
        MessageBoxService::refuse(this, QStringLiteral("管理员拥有全部权限!!!"));
        return;
    }
    TUserRightsFrm dialog(QryData->text(QStringLiteral("用户代码")),
                          QryData->text(QStringLiteral("用户姓名")), this);
    ModalSeam::exec(&dialog);
}

void Tuser_Form::TbExportClick() {
    // Built from the grid's own columns, the password column never among them.
    const QHeaderView* header = dxDBGrid1->horizontalHeader();
    const QAbstractItemModel* model = dxDBGrid1->model();
    QList<int> columns;
    // Walks the columns in visual order, keeping those that are not hidden and whose header is not
    // 用户口令.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical) &&
            model->headerData(logical, Qt::Horizontal).toString() != QStringLiteral("用户口令"))
            columns << logical;
    }
    RightfulExport::run(this, ExportTable::fromModel(model, columns, Panel1->text()), Panel1->text());
}

void Tuser_Form::ToolButton8Click() {
    close();
}

bool Tuser_Form::FormKeyDown(QKeyEvent* event) {
    // F2 adds, F3 changes the password and F4 deletes, each only when the button is enabled; other
    // keys go to the template.
    switch (event->key()) {
    case Qt::Key_F2:
        return clickIfEnabled(ToolButton1);
    case Qt::Key_F3:
        return clickIfEnabled(ToolButton5);
    case Qt::Key_F4:
        return clickIfEnabled(ToolButton2);
    default:
        return Ttemplet::FormKeyDown(event);
    }
}

void ShowUserForm() {
    if (!UserRights::held(UserRights::Right::UserAdmin)) {
        MessageBoxService::refuse(nullptr, kNoRight);
        return;
    }
    auto window = std::make_unique<Tuser_Form>();
    // The edit dialog works on the window's data set and is attached before OpenUsers fills it.
    auto dialog = std::make_unique<TuseraddForm>(window->DsData);
    window->setEditDialog(dialog.get());
    FillStatusBar(window.get(), window->StatusBar1);
    window->OpenUsers();
    ModalSeam::exec(window.get());
    // The dialog is released explicitly while the window, which holds a plain pointer to it, still
    // exists.
    dialog.reset();
}
