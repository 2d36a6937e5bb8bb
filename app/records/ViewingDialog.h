#pragma once

#include "FollowUps.h"

#include <QDialog>

class QDateTimeEdit;
class QLineEdit;
class QPushButton;

// "带看": a viewing of a listing planned for a demand's client: the listing's bill number (given
// when the viewing starts from 配对), when, and a note.
class ViewingDialog : public QDialog {
    Q_OBJECT
public:
    ViewingDialog(const QString& subject, const QString& listingBill, QWidget* parent = nullptr);

    QString listingBill() const;
    QString plannedTime() const;
    QString note() const;
    void OkClick();

    QLineEdit* EdListing;
    QDateTimeEdit* DtPlanned;
    QLineEdit* EdNote;
    QPushButton* BtOk;
    QPushButton* BtCancel;

    static QString noListingText() { return QStringLiteral("请填写要带看房源的收件号。"); }
};
