/*
 * Builds the 添加跟进 dialog on DialogForm: a list of ways, a text box, and a checkbox with a date for
 * the next follow-up. 确定 runs OkClick, which keeps the dialog open while the text is empty. After
 * acceptance, entry() reads the fields into a NewFollowUp carrying the logged-in user's code.
 */
#include "FollowUpDialog.h"

#include "DialogForm.h"
#include "ErrorGuard.h"
#include "MessageBoxService.h"
#include "Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

FollowUpDialog::FollowUpDialog(const QString& subject, const QStringList& ways, QWidget* parent)
    : QDialog(parent) {
    DialogForm f(this, QStringLiteral("添加跟进"), subject);
    CbWay = f.add(new QComboBox(this), QStringLiteral("CbWay"), QStringLiteral("跟进方式"));
    // An empty list falls back to FollowUps::ways().
    CbWay->addItems(ways.isEmpty() ? FollowUps::ways() : ways);
    EdText = f.add(new QPlainTextEdit(this), QStringLiteral("EdText"), QStringLiteral("跟进内容"));
    // Tab moves to the next field instead of typing a tab into the text.
    EdText->setTabChangesFocus(true);
    EdText->setMinimumSize(420, 110);
    auto* next = new QHBoxLayout;
    CkNext = new QCheckBox(QStringLiteral("约定下次跟进"), this);
    CkNext->setObjectName(QStringLiteral("CkNext"));
    CkNext->setAccessibleName(QStringLiteral("约定下次跟进"));
    // A next follow-up is planned by default, three days from today; the toggled connection below
    // disables the date while the box is unchecked.
    CkNext->setChecked(true);
    DtNext = new QDateEdit(QDate::currentDate().addDays(3), this);
    DtNext->setObjectName(QStringLiteral("DtNext"));
    DtNext->setAccessibleName(QStringLiteral("下次跟进日期"));
    DtNext->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DtNext->setCalendarPopup(true);
    next->addWidget(CkNext);
    next->addWidget(DtNext);
    next->addStretch(1);
    f.form()->addRow(QStringLiteral("下次跟进："), next);
    connect(CkNext, &QCheckBox::toggled, DtNext, &QWidget::setEnabled);
    f.addButtons(BtOk, BtCancel);
    // The handler is wrapped by ErrorGuard::wrap.
    connect(BtOk, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { OkClick(); }));
    EdText->setFocus();
}

FollowUps::NewFollowUp FollowUpDialog::entry() const {
    FollowUps::NewFollowUp f;
    f.way = CbWay->currentText();
    f.text = EdText->toPlainText().trimmed();
    // Unchecked gives an invalid QDate, meaning no next follow-up.
    f.next = CkNext->isChecked() ? DtNext->date() : QDate();
    f.userCode = Session::current().CurrentUser.UserCode;
    return f;
}

void FollowUpDialog::OkClick() {
    // Text of blanks only counts as empty; the dialog stays open and the cursor goes back to the
    // text.
    if (EdText->toPlainText().trimmed().isEmpty()) {
        MessageBoxService::inform(this, emptyText());
        EdText->setFocus();
        return;
    }
    accept();
}
