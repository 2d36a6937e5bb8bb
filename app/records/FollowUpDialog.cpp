#include "FollowUpDialog.h"

#include "ErrorGuard.h"
#include "MessageBoxService.h"
#include "ProgramLook.h"
#include "Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FollowUpDialog::FollowUpDialog(const QString& subject, const QStringList& ways, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("添加跟进"));
    setFont(ProgramLook::song(14));
    auto* outer = new QVBoxLayout(this);
    auto* head = new QLabel(subject, this);
    head->setAccessibleName(subject);
    outer->addWidget(head);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    CbWay = new QComboBox(this);
    CbWay->setObjectName(QStringLiteral("CbWay"));
    CbWay->setAccessibleName(QStringLiteral("跟进方式"));
    CbWay->addItems(ways.isEmpty() ? FollowUps::ways() : ways);
    form->addRow(QStringLiteral("跟进方式："), CbWay);
    EdText = new QPlainTextEdit(this);
    EdText->setObjectName(QStringLiteral("EdText"));
    EdText->setAccessibleName(QStringLiteral("跟进内容"));
    EdText->setTabChangesFocus(true);
    EdText->setMinimumSize(420, 110);
    form->addRow(QStringLiteral("跟进内容："), EdText);
    auto* next = new QHBoxLayout;
    CkNext = new QCheckBox(QStringLiteral("约定下次跟进"), this);
    CkNext->setObjectName(QStringLiteral("CkNext"));
    CkNext->setAccessibleName(QStringLiteral("约定下次跟进"));
    CkNext->setChecked(true);
    DtNext = new QDateEdit(QDate::currentDate().addDays(3), this);
    DtNext->setObjectName(QStringLiteral("DtNext"));
    DtNext->setAccessibleName(QStringLiteral("下次跟进日期"));
    DtNext->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DtNext->setCalendarPopup(true);
    next->addWidget(CkNext);
    next->addWidget(DtNext);
    next->addStretch(1);
    form->addRow(QStringLiteral("下次跟进："), next);
    connect(CkNext, &QCheckBox::toggled, DtNext, &QWidget::setEnabled);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtOk = new QPushButton(QStringLiteral("确定"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtOk->setAccessibleName(QStringLiteral("确定"));
    BtOk->setDefault(true);
    BtCancel = new QPushButton(QStringLiteral("取消"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    BtCancel->setAccessibleName(QStringLiteral("取消"));
    buttons->addWidget(BtOk);
    buttons->addWidget(BtCancel);
    outer->addLayout(buttons);
    connect(BtOk, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { OkClick(); }));
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
    EdText->setFocus();
}

FollowUps::NewFollowUp FollowUpDialog::entry() const {
    FollowUps::NewFollowUp f;
    f.way = CbWay->currentText();
    f.text = EdText->toPlainText().trimmed();
    f.next = CkNext->isChecked() ? DtNext->date() : QDate();
    f.userCode = Session::current().CurrentUser.UserCode;
    return f;
}

void FollowUpDialog::OkClick() {
    if (EdText->toPlainText().trimmed().isEmpty()) {
        MessageBoxService::inform(this, emptyText());
        EdText->setFocus();
        return;
    }
    accept();
}
