/*
 * Ties a line edit to the shared column binding: each text change is stored unless the binding is
 * putting a value in itself, the end of editing settles the text, and Esc on a refused text is
 * handled before the line edit sees it.
 */
#include "DbEdit.h"

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent), DbFieldBinding(this) {
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!isShowing())
            storeText(text);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] { finishEditing(text()); });
}

void DbEdit::setReadOnly(bool readOnly) {
    m_readOnlyWanted = readOnly;
    applyReadOnly();
}

void DbEdit::applyReadOnly() {
    const bool readOnly = m_readOnlyWanted || isMasked();
    if (readOnly == QLineEdit::isReadOnly())
        return;
    QLineEdit::setReadOnly(readOnly);
    updateLook();
}

void DbEdit::showValue() {
    const QString value = fieldText();
    if (text() != value) {
        setText(value);
        setCursorPosition(0);
    }
    applyReadOnly();
}

void DbEdit::columnChanged() {
    const int limit = textLimit();
    // 32767 is the line edit's own default, so a column without a size gets no extra limit.
    setMaxLength(limit > 0 ? limit : 32767);
}

bool DbEdit::event(QEvent* event) {
    if (handleRevertKey(event))
        return true;
    return QLineEdit::event(event);
}
