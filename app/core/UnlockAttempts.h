#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The lock window's wrong passwords: three are allowed, then each further attempt waits, twice as
// long as the wait before (30 s, 60 s, 120 s ...), so a password cannot be guessed at the
// keyboard of an unattended workstation. Every wrong attempt is logged.
class UnlockAttempts {
public:
    static constexpr int Free = 3;
    static constexpr int FirstWaitSeconds = 30;

    // The time now; replaceable so a test moves the clock instead of waiting.
    using Clock = std::function<QDateTime()>;
    explicit UnlockAttempts(Clock clock = {});

    // Seconds still to wait before the next attempt is taken, 0 when one may try now.
    int waitSeconds() const;
    // The refusal shown while an attempt must wait, else empty.
    QString waitRefusal() const;
    // A wrong password: counted, logged, and the wait after the free attempts set.
    void failed(const QString& typedCode);
    // The right password: the count starts again.
    void succeeded();
    int failures() const { return m_failures; }

private:
    Clock m_clock;
    int m_failures = 0;
    QDateTime m_waitUntil;
};
