#pragma once

#include "ReasonedError.h"

#include <QString>

class QSqlError;

// Every failure of the database layer reaches callers as a DbError carrying the engine's message
// and, where a user can act on it, its kind (a row another workstation changed, a full disk, a
// server out of reach, a locked file).
class DbError : public ReasonedError {
public:
    explicit DbError(const QString& message, FailureKind kind = FailureKind::Unknown,
                     const QString& detail = QString())
        : ReasonedError(message, kind, detail) {}
    explicit DbError(const std::string& message) : DbError(QString::fromStdString(message)) {}
    explicit DbError(const char* message) : DbError(QString::fromUtf8(message)) {}

    // The one place a QSqlError becomes an exception: context (may be empty) plus the engine's text.
    static DbError fromSqlError(const QSqlError& error, const QString& context = QString());

    // The kind of an engine's error: by its code (an SQLite result code, or a five-character
    // SQLSTATE from PostgreSQL and ODBC), else by the words of its text.
    static FailureKind kindOf(const QSqlError& error);
};
