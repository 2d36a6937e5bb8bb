/*
 * Builds the viewing form through DialogForm and reads its fields back trimmed. The bill field is
 * read-only when a bill is given and takes first focus when none is. OK accepts only once a bill
 * is entered.
 */
#include "ViewingDialog.h"

#include "DialogForm.h"
#include "ErrorGuard.h"
#include "MessageBoxService.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>

ViewingDialog::ViewingDialog(const QString& subject, const QString& listingBill, QWidget* parent)
    : QDialog(parent) {
    DialogForm f(this, QStringLiteral("带看"), subject);
    EdListing =
        f.add(new QLineEdit(listingBill, this), QStringLiteral("EdListing"), QStringLiteral("房源收件号"));
    EdListing->setReadOnly(!listingBill.isEmpty());
    // The next full hour, the usual way a viewing is agreed.
    const QDateTime now = QDateTime::currentDateTime();
    // Example: at 14:37 the time is cut to 14:00 and an hour is added, giving 15:00; at 23:20 it
    // gives 00:00 on the next day.
    DtPlanned =
        f.add(new QDateTimeEdit(QDateTime(now.date(), QTime(now.time().hour(), 0)).addSecs(3600), this),
              QStringLiteral("DtPlanned"), QStringLiteral("计划时间"));
    DtPlanned->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
    DtPlanned->setCalendarPopup(true);
    EdNote = f.add(new QLineEdit(this), QStringLiteral("EdNote"), QStringLiteral("备注"));
    EdNote->setMaxLength(200);
    EdNote->setMinimumWidth(360);
    f.addButtons(BtOk, BtCancel);
    connect(BtOk, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { OkClick(); }));
    (listingBill.isEmpty() ? static_cast<QWidget*>(EdListing) : DtPlanned)->setFocus();
}

QString ViewingDialog::listingBill() const {
    return EdListing->text().trimmed();
}

// Same minute-level format the editor displays.
QString ViewingDialog::plannedTime() const {
    return DtPlanned->dateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

QString ViewingDialog::note() const {
    return EdNote->text().trimmed();
}

// A blank or whitespace-only bill keeps the dialog open, with a message and focus back on the bill
// field.
void ViewingDialog::OkClick() {
    if (listingBill().isEmpty()) {
        MessageBoxService::inform(this, noListingText());
        EdListing->setFocus();
        return;
    }
    accept();
}
