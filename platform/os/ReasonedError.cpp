/*
 * Keeps the message as UTF-8 in what(), which message() decodes back.
 */
#include "ReasonedError.h"

ReasonedError::ReasonedError(const QString& message, FailureKind kind, const QString& detail)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_detail(detail) {}
