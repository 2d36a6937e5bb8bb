/*
 * Lets the logged-in user change their own password in two stages. ShowModifyPassWordForm opens
 * the dialog with the new-password fields and 确定 disabled. Pressing Enter in 原密码 checks the entry
 * against the session's stored password, and only a match enables the rest. 确定 requires the two
 * new entries to agree and checks the length. It then stores the password, updates the session
 * copy and writes an audit entry. Enter in the later fields only moves focus onward and saves
 * nothing.
 */
#include "TModifyPassWordFrm.h"

#include "AuditTrail.h"

#include "EditorLabel.h"
#include "ErrorGuard.h"
#include "InputEdits.h"
#include "LoginRules.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "PasswordHash.h"
#include "ProgramLook.h"
#include "Session.h"
#include "TUser.h"
#include "UserPasswords.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TModifyPassWordFrm::TModifyPassWordFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ModifyPassWordFrm"));
    setWindowTitle(QStringLiteral("密码修改"));
    setFont(ProgramLook::song(13));
    setFixedSize(269, 219);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 18);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(14);
    // Builds one labelled, masked password row in grid row r. All three rows share the same
    // masking and layout.
    auto row = [&](int r, const QString& caption, const QString& name) {
        auto* label = new QLabel(caption, this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        grid->addWidget(label, r, 0, Qt::AlignRight);
        grid->addWidget(edit, r, 1);
        EditorLabel::attach(label, edit);
        return edit;
    };
    EdtOld = row(0, QStringLiteral("原密码："), QStringLiteral("EdtOld"));
    EdtNew = row(1, QStringLiteral("新密码："), QStringLiteral("EdtNew"));
    EdtVerify = row(2, QStringLiteral("校  验："), QStringLiteral("EdtVerify"));
    // The caption carries spaces for alignment; the accessible name leaves them out.
    EdtVerify->setAccessibleName(QStringLiteral("校验"));
    outer->addLayout(grid);
    outer->addStretch(1);

    auto* buttons = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnExit = new QPushButton(QStringLiteral("退出"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    for (QPushButton* b : {BtnOK, BtnExit})
        b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addSpacing(20);
    buttons->addWidget(BtnExit);
    buttons->addStretch(1);
    outer->addLayout(buttons);

    connect(EdtOld, &QLineEdit::returnPressed, this, ErrorGuard::wrap(this, [this] { EdtOldKeyPress(); }));
    connect(EdtNew, &QLineEdit::returnPressed, this, ErrorGuard::wrap(this, [this] { EdtNewKeyPress(); }));
    connect(EdtVerify, &QLineEdit::returnPressed, this,
            ErrorGuard::wrap(this, [this] { EdtVerifyKeyPress(); }));
    connect(BtnOK, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { BtnOKClick(); }));
    connect(BtnExit, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { BtnExitClick(); }));
}

void TModifyPassWordFrm::EdtOldKeyPress() {
    // Checked as the login checks it: against the stored hash, trimmed, letter case kept.
    const QString typed = LoginRules::trimBlanks(EdtOld->text());
    if (!LoginRules::passwordMatches(Session::current().CurrentUser.UserPassword, typed)) {
        MessageBoxService::refuse(this, QStringLiteral("原密码输入错误!"));
        // After a wrong old password, the later fields stay disabled and this field is emptied, so
        // the next attempt starts fresh.
        EdtOld->clear();
        EdtOld->setFocus(Qt::OtherFocusReason);
        return;
    }
    EdtNew->setEnabled(true);
    EdtVerify->setEnabled(true);
    BtnOK->setEnabled(true);
    EdtNew->setFocus(Qt::OtherFocusReason);
}

void TModifyPassWordFrm::EdtNewKeyPress() {
    // Enter here only moves focus forward. Nothing is saved until 确定 is clicked.
    if (EdtVerify->isEnabled())
        EdtVerify->setFocus(Qt::OtherFocusReason);
}

void TModifyPassWordFrm::EdtVerifyKeyPress() {
    // 确定 is enabled only after the old password has matched, so before that Enter here does
    // nothing.
    if (BtnOK->isEnabled())
        BtnOK->setFocus(Qt::OtherFocusReason);
}

void TModifyPassWordFrm::BtnOKClick() {
    TrimEdits(this);
    // The agreement check ignores letter case, so "Abc" and "aBC" pass. What is stored is the text
    // in 新密码.
    if (EdtNew->text().toUpper() != EdtVerify->text().toUpper()) {
        MessageBoxService::refuse(this, QStringLiteral("密码校验不正确，请重新输入!"));
        EdtNew->clear();
        EdtVerify->clear();
        EdtNew->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Only 新密码 is measured, after trimming. When it is too long, both entries are kept so the user
    // can shorten them.
    if (EdtNew->text().size() > PasswordHash::MaxPasswordLength) {
        MessageBoxService::refuse(
            this, QStringLiteral("新密码不能超过%1个字符!!!").arg(PasswordHash::MaxPasswordLength));
        EdtNew->setFocus(Qt::OtherFocusReason);
        return;
    }
    // In memory at once, so the lock window and a second change in this login know it.
    Session::current().CurrentUser.UserPassword =
        StoreUserPassword(Session::current().CurrentUser.UserId, EdtNew->text());
    // Who changed a password and when; never the value.
    AuditTrail::event(Session::current().ADOConnection1, QStringLiteral("密码修改"),
                      QStringLiteral("修改密码"),
                      QStringLiteral("用户代码「%1」").arg(Session::current().CurrentUser.UserCode));
    MessageBoxService::inform(this, QStringLiteral("密码修改成功！"));
    // The dialog closes only after the store and the audit entry have both returned.
    accept();
}

void TModifyPassWordFrm::BtnExitClick() {
    reject();
}

void ShowModifyPassWordForm() {
    auto dialog = std::make_unique<TModifyPassWordFrm>();
    // Every field starts empty and only 原密码 is enabled. EdtOldKeyPress enables the rest once the
    // old password matches.
    ClearInputs(dialog.get());
    dialog->EdtNew->setEnabled(false);
    dialog->EdtVerify->setEnabled(false);
    dialog->BtnOK->setEnabled(false);
    ModalSeam::exec(dialog.get());
}
