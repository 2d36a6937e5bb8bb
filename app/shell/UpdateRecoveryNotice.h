#pragma once

#include <QString>

class QWidget;

// What the updater's recovery did at this start (an install cut short, finished or undone): it
// goes to the error log at once, and is told once, after the login, in a message box.
class UpdateRecoveryNotice {
public:
    // text: the summary first, then what went wrong, one item a line; empty when the recovery had
    // nothing to do. problem: some file could not be put back, or the journal was not followed.
    UpdateRecoveryNotice(const QString& text, bool problem);

    // The first call shows the message; later calls, or one with nothing to tell, do nothing.
    void tell(QWidget* parent);

private:
    QString m_text;
    bool m_problem = false;
    bool m_told = false;
};
