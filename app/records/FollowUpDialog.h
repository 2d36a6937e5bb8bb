#pragma once

#include "FollowUps.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;

// "添加跟进": the way (the dictionary's 跟进方式), what was said, and when to follow up next.
class FollowUpDialog : public QDialog {
    Q_OBJECT
public:
    // ways: the dictionary's ways (the usual ones when it holds none).
    FollowUpDialog(const QString& subject, const QStringList& ways, QWidget* parent = nullptr);

    FollowUps::NewFollowUp entry() const;
    void OkClick();

    QComboBox* CbWay;
    QPlainTextEdit* EdText;
    QCheckBox* CkNext;
    QDateEdit* DtNext;
    QPushButton* BtOk;
    QPushButton* BtCancel;

    static QString emptyText() { return QStringLiteral("请填写跟进内容。"); }
};
