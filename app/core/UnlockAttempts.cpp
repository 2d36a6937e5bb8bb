/*
 * Counts failed unlock attempts and, once the free ones are spent, sets a deadline before the next
 * try that doubles with each further failure. Times come from an injectable clock. failed logs
 * every attempt to the audit trail, and succeeded clears both count and deadline. waitRefusal
 * gives the text to show while the wait lasts, or empty when none.
 */
#include "UnlockAttempts.h"

#include "AuditTrail.h"
#include "ErrorLog.h"
#include "Session.h"

UnlockAttempts::UnlockAttempts(Clock clock) : m_clock(std::move(clock)) {
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTimeUtc(); };
}

int UnlockAttempts::waitSeconds() const {
    if (!m_waitUntil.isValid())
        return 0;
    // secsTo turns negative once the deadline passes, which reads as no wait.
    const qint64 left = m_clock().secsTo(m_waitUntil);
    return left > 0 ? int(left) : 0;
}

QString UnlockAttempts::waitRefusal() const {
    const int wait = waitSeconds();
    return wait > 0 ? QStringLiteral("密码错误次数过多,请%1秒后再试!!!").arg(wait) : QString();
}

void UnlockAttempts::failed(const QString& typedCode) {
    ++m_failures;
    if (m_failures >= Free) {
        // The first locked failure waits FirstWaitSeconds, the next twice that; the cap keeps the
        // shift at most 1024 times.
        const int doublings = qMin(m_failures - Free, 10);
        m_waitUntil = m_clock().addSecs(qint64(FirstWaitSeconds) << doublings);
    }
    try {
        AuditTrail::event(Session::current().ADOConnection1, QStringLiteral("锁定"),
                          QStringLiteral("解锁失败"),
                          QStringLiteral("用户代码「%1」；第%2次").arg(typedCode.left(20)).arg(m_failures));
    } catch (const std::exception& e) {
        // The lock holds whether or not the log row could be written.
        ErrorLog::write(QStringLiteral("TsyssdForm"),
                        {QStringLiteral("解锁失败未能记录"), QString::fromUtf8(e.what())});
    }
}

void UnlockAttempts::succeeded() {
    m_failures = 0;
    // An invalid deadline makes waitSeconds return 0.
    m_waitUntil = {};
}
