#include "ViewingDialog.h"

#include "ErrorGuard.h"
#include "MessageBoxService.h"
#include "ProgramLook.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

ViewingDialog::ViewingDialog(const QString& subject, const QString& listingBill, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("带看"));
    setFont(ProgramLook::song(14));
    auto* outer = new QVBoxLayout(this);
    auto* head = new QLabel(subject, this);
    head->setAccessibleName(subject);
    outer->addWidget(head);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    EdListing = new QLineEdit(listingBill, this);
    EdListing->setObjectName(QStringLiteral("EdListing"));
    EdListing->setAccessibleName(QStringLiteral("房源收件号"));
    EdListing->setReadOnly(!listingBill.isEmpty());
    form->addRow(QStringLiteral("房源收件号："), EdListing);
    // The next full hour, the usual way a viewing is agreed.
    const QDateTime now = QDateTime::currentDateTime();
    DtPlanned = new QDateTimeEdit(QDateTime(now.date(), QTime(now.time().hour(), 0)).addSecs(3600), this);
    DtPlanned->setObjectName(QStringLiteral("DtPlanned"));
    DtPlanned->setAccessibleName(QStringLiteral("计划时间"));
    DtPlanned->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
    DtPlanned->setCalendarPopup(true);
    form->addRow(QStringLiteral("计划时间："), DtPlanned);
    EdNote = new QLineEdit(this);
    EdNote->setObjectName(QStringLiteral("EdNote"));
    EdNote->setAccessibleName(QStringLiteral("备注"));
    EdNote->setMaxLength(200);
    EdNote->setMinimumWidth(360);
    form->addRow(QStringLiteral("备注："), EdNote);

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
    (listingBill.isEmpty() ? static_cast<QWidget*>(EdListing) : DtPlanned)->setFocus();
}

QString ViewingDialog::listingBill() const {
    return EdListing->text().trimmed();
}

QString ViewingDialog::plannedTime() const {
    return DtPlanned->dateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

QString ViewingDialog::note() const {
    return EdNote->text().trimmed();
}

void ViewingDialog::OkClick() {
    if (listingBill().isEmpty()) {
        MessageBoxService::inform(this, noListingText());
        EdListing->setFocus();
        return;
    }
    accept();
}
