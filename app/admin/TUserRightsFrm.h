#pragma once

#include "UserRights.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QPushButton;

// "用户权限": an administrator grants or withdraws each right of one operator; the boxes start
// from what the operator holds now, and 确定 stores every box that changed.
class TUserRightsFrm : public QDialog {
    Q_OBJECT
public:
    TUserRightsFrm(const QString& userCode, const QString& userName, QWidget* parent = nullptr);

    QCheckBox* box(UserRights::Right right) const { return m_boxes.value(right); }
    QPushButton* BtnOK;
    QPushButton* BtnExit;

    void BtnOKClick();

private:
    QString m_userCode;
    QSet<UserRights::Right> m_held;
    QHash<UserRights::Right, QCheckBox*> m_boxes;
};
