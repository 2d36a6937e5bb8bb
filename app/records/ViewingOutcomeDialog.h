#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "带看结果": how a viewing went (满意, 一般, 不满意) and a note.
class ViewingOutcomeDialog : public QDialog {
    Q_OBJECT
public:
    ViewingOutcomeDialog(const QString& outcome, const QString& note, QWidget* parent = nullptr);

    QString outcome() const;
    QString note() const;

    QComboBox* CbOutcome;
    QLineEdit* EdNote;
    QPushButton* BtOk;
    QPushButton* BtCancel;
};
