/*
 * Writes a non-empty recovery text to the error log on construction, one entry line per text line,
 * then shows it in a single message box on the first tell(), with a warning icon when problem is
 * set.
 */
#include "UpdateRecoveryNotice.h"

#include "ErrorLog.h"
#include "MessageBoxService.h"

UpdateRecoveryNotice::UpdateRecoveryNotice(const QString& text, bool problem)
    : m_text(text), m_problem(problem) {
    if (!m_text.isEmpty())
        ErrorLog::write(QStringLiteral("在线升级"), m_text.split(QLatin1Char('\n')));
}

void UpdateRecoveryNotice::tell(QWidget* parent) {
    if (m_told || m_text.isEmpty())
        return;
    m_told = true;
    MessageBoxService::show(parent, QStringLiteral("提示"), m_text,
                            m_problem ? MsgIcon::Warning : MsgIcon::Information, MsgButtons::Ok);
}
