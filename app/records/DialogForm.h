#pragma once

#include <QFormLayout>
#include <QString>
#include <QWidget>

class QDialog;
class QPushButton;
class QVBoxLayout;

// The frame of the small entry dialogs: the title in the program's font, a heading line naming
// what the entry is about, a form of captioned fields, then 确定 and 取消 (取消 rejects; what 确定
// does is the dialog's own).
class DialogForm {
public:
    // subject empty: no heading line.
    DialogForm(QDialog* dialog, const QString& title, const QString& subject = QString());

    // A field under its name: object name, accessible name and the caption "name：".
    template <class Field> Field* add(Field* field, const QString& objectName, const QString& name) {
        field->setObjectName(objectName);
        field->setAccessibleName(name);
        m_form->addRow(name + QStringLiteral("："), field);
        return field;
    }
    QFormLayout* form() const { return m_form; }
    // The buttons' row, last; 确定 is the default button.
    void addButtons(QPushButton*& ok, QPushButton*& cancel);

private:
    QDialog* m_dialog;
    QVBoxLayout* m_outer;
    QFormLayout* m_form;
};
