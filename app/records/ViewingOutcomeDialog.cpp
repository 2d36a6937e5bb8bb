/*
 * Builds the viewing outcome form through DialogForm: FollowUps' outcomes, preselected to the
 * given one, plus a note field. OK accepts without any check.
 */
#include "ViewingOutcomeDialog.h"

#include "DialogForm.h"
#include "FollowUps.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

ViewingOutcomeDialog::ViewingOutcomeDialog(const QString& outcome, const QString& note, QWidget* parent)
    : QDialog(parent) {
    DialogForm f(this, QStringLiteral("带看结果"));
    CbOutcome = f.add(new QComboBox(this), QStringLiteral("CbOutcome"), QStringLiteral("带看结果"));
    CbOutcome->addItems(FollowUps::outcomes());
    // An outcome that is not in the list leaves the box's default selection in place.
    if (const int i = CbOutcome->findText(outcome); i >= 0)
        CbOutcome->setCurrentIndex(i);
    EdNote = f.add(new QLineEdit(note, this), QStringLiteral("EdNote"), QStringLiteral("备注"));
    EdNote->setMaxLength(200);
    EdNote->setMinimumWidth(360);
    f.addButtons(BtOk, BtCancel);
    connect(BtOk, &QPushButton::clicked, this, &QDialog::accept);
    CbOutcome->setFocus();
}

QString ViewingOutcomeDialog::outcome() const {
    return CbOutcome->currentText();
}

// The note comes back trimmed; the outcome comes back exactly as listed.
QString ViewingOutcomeDialog::note() const {
    return EdNote->text().trimmed();
}
