/*
 * Checkbox editor for one operator's rights. The constructor reads the rights the operator holds
 * once and builds one box for each right in UserRights::all(), ticked to match. BtnOKClick
 * compares each box with that snapshot and stores only the differences.
 */
#include "TUserRightsFrm.h"

#include "ErrorGuard.h"
#include "MessageBoxService.h"
#include "ProgramLook.h"
#include "Session.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TUserRightsFrm::TUserRightsFrm(const QString& userCode, const QString& userName, QWidget* parent)
    : QDialog(parent), m_userCode(userCode) {
    setObjectName(QStringLiteral("UserRightsFrm"));
    setWindowTitle(QStringLiteral("用户权限"));
    setFont(ProgramLook::song(13));
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("%1（%2）的权限").arg(userName, userCode), this);
    auto* list = new QVBoxLayout(group);
    // This is the snapshot compared against on 确定. Changes made elsewhere while the dialog is open
    // are not seen.
    m_held = UserRights::operatorRights(Session::current().ADOConnection1, userCode);
    for (UserRights::Right r : UserRights::all()) {
        auto* box = new QCheckBox(UserRights::name(r), group);
        box->setObjectName(QStringLiteral("CkRight%1").arg(int(r)));
        box->setAccessibleName(UserRights::name(r));
        box->setChecked(m_held.contains(r));
        list->addWidget(box);
        m_boxes.insert(r, box);
    }
    outer->addWidget(group);
    auto* buttons = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnExit = new QPushButton(QStringLiteral("取消"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnExit);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { BtnOKClick(); }));
    // 取消 closes without storing anything.
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TUserRightsFrm::BtnOKClick() {
    for (UserRights::Right r : UserRights::all()) {
        const bool wanted = m_boxes.value(r)->isChecked();
        if (wanted != m_held.contains(r))
            UserRights::store(m_userCode, r, wanted);
    }
    MessageBoxService::inform(this, QStringLiteral("保存成功！"));
    accept();
}
