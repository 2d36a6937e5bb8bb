/*
 * Builds the shared layout of the entry dialogs: a vertical layout on the dialog holding an
 * optional heading label and a form layout for the fields, with addButtons putting the button row
 * under them. Every widget and layout is parented to the dialog; DialogForm keeps only pointers to
 * them.
 */
#include "DialogForm.h"

#include "ProgramLook.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DialogForm::DialogForm(QDialog* dialog, const QString& title, const QString& subject) : m_dialog(dialog) {
    dialog->setWindowTitle(title);
    dialog->setFont(ProgramLook::song(14));
    m_outer = new QVBoxLayout(dialog);
    // An empty subject adds no label, so the form sits at the top.
    if (!subject.isEmpty()) {
        auto* head = new QLabel(subject, dialog);
        head->setAccessibleName(subject);
        m_outer->addWidget(head);
    }
    m_form = new QFormLayout;
    m_outer->addLayout(m_form);
}

void DialogForm::addButtons(QPushButton*& ok, QPushButton*& cancel) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto button = [this, buttons](const QString& objectName, const QString& caption) {
        auto* b = new QPushButton(caption, m_dialog);
        b->setObjectName(objectName);
        b->setAccessibleName(caption);
        buttons->addWidget(b);
        return b;
    };
    ok = button(QStringLiteral("BtOk"), QStringLiteral("确定"));
    // Enter presses 确定; only 取消 is connected here, and the dialog connects 确定 to its own handler.
    ok->setDefault(true);
    cancel = button(QStringLiteral("BtCancel"), QStringLiteral("取消"));
    m_outer->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, m_dialog, &QDialog::reject);
}
