#include "ViewingOutcomeDialog.h"

#include "FollowUps.h"
#include "ProgramLook.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ViewingOutcomeDialog::ViewingOutcomeDialog(const QString& outcome, const QString& note, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("带看结果"));
    setFont(ProgramLook::song(14));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    CbOutcome = new QComboBox(this);
    CbOutcome->setObjectName(QStringLiteral("CbOutcome"));
    CbOutcome->setAccessibleName(QStringLiteral("带看结果"));
    CbOutcome->addItems(FollowUps::outcomes());
    if (const int i = CbOutcome->findText(outcome); i >= 0)
        CbOutcome->setCurrentIndex(i);
    form->addRow(QStringLiteral("带看结果："), CbOutcome);
    EdNote = new QLineEdit(note, this);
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
    connect(BtOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
    CbOutcome->setFocus();
}

QString ViewingOutcomeDialog::outcome() const {
    return CbOutcome->currentText();
}

QString ViewingOutcomeDialog::note() const {
    return EdNote->text().trimmed();
}
