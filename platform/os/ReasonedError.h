#pragma once

#include "FailureKind.h"

#include <QString>

#include <stdexcept>

// An error that knows what kind of failure it is (see FailureKind) and may carry a detail for the
// error log (the statement that failed, the file) beyond its message.
class ReasonedError : public std::runtime_error {
public:
    explicit ReasonedError(const QString& message, FailureKind kind = FailureKind::Unknown,
                           const QString& detail = QString());

    QString message() const { return QString::fromUtf8(what()); }
    FailureKind kind() const { return m_kind; }
    QString detail() const { return m_detail; }

private:
    FailureKind m_kind;
    QString m_detail;
};
