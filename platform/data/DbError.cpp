/*
 * Turns a failed Qt SQL call into a DbError whose message merges the engine's texts and whose
 * FailureKind lets callers react to a full disk, an unreachable server or a lock held elsewhere.
 * kindOf tries the error's native code first: a five-character code goes to the SQLSTATE table, a
 * numeric one to the SQLite table. When neither gives a kind, it falls back to searching the
 * message words. fromSqlError builds the text and asks kindOf for the kind, so every DbError made
 * from a QSqlError carries both.
 */
#include "DbError.h"

#include <QSqlError>

#include <array>

namespace {
FailureKind fromSqlState(const QString& state) {
    if (state == QLatin1String("53100"))
        return FailureKind::DiskFull;
    // Class 08 (connection exception); the server shutting down or not yet accepting; an ODBC
    // connection time-out.
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
        state == QLatin1String("57P02") || state == QLatin1String("57P03") || state == QLatin1String("HYT01"))
        return FailureKind::ServerUnreachable;
    // Another transaction holds what this one needs: a deadlock, a lock not granted in time, a
    // serialisation failure.
    if (state == QLatin1String("40P01") || state == QLatin1String("55P03") ||
        state == QLatin1String("40001") || state == QLatin1String("HYT00"))
        return FailureKind::Busy;
    return FailureKind::Unknown;
}

FailureKind fromSqliteCode(int code) {
    // Extended codes keep the primary code in the low byte. For example, 261 & 0xff = 5, which
    // gives Busy.
    switch (code & 0xff) { // the primary code of an extended one
    case 13:               // SQLITE_FULL
        return FailureKind::DiskFull;
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return FailureKind::Busy;
    default:
        return FailureKind::Unknown;
    }
}

FailureKind fromText(const QString& text) {
    struct Words {
        const char* words;
        FailureKind kind;
    };
    // Searched in this order, case-insensitively, and the first phrase found decides. A text
    // matching a disk phrase and a connection phrase therefore counts as DiskFull.
    static const std::array<Words, 16> known{{
        {"no space left on device", FailureKind::DiskFull},
        {"disk is full", FailureKind::DiskFull},
        {"disk quota exceeded", FailureKind::DiskFull},
        {"could not extend file", FailureKind::DiskFull},
        {"could not connect", FailureKind::ServerUnreachable},
        {"connection refused", FailureKind::ServerUnreachable},
        {"server closed the connection", FailureKind::ServerUnreachable},
        {"no connection to the server", FailureKind::ServerUnreachable},
        {"could not translate host name", FailureKind::ServerUnreachable},
        {"timeout expired", FailureKind::ServerUnreachable},
        {"communication link failure", FailureKind::ServerUnreachable},
        {"network is unreachable", FailureKind::ServerUnreachable},
        {"no route to host", FailureKind::ServerUnreachable},
        {"terminating connection", FailureKind::ServerUnreachable},
        {"database is locked", FailureKind::Busy},
        {"database table is locked", FailureKind::Busy},
    }};
    for (const Words& w : known)
        if (text.contains(QLatin1String(w.words), Qt::CaseInsensitive))
            return w.kind;
    return FailureKind::Unknown;
}
} // namespace

FailureKind DbError::kindOf(const QSqlError& error) {
    // ODBC may join the codes of several records with ";": the first one decides.
    const QString code = error.nativeErrorCode().section(u';', 0, 0).trimmed();
    bool numeric = false;
    const int number = code.toInt(&numeric);
    FailureKind kind = FailureKind::Unknown;
    // Length is checked before numeric-ness, so an all-digit code such as "40001" goes to the
    // SQLSTATE table. toUpper lets a lowercase "hyt00" match.
    if (code.size() == 5)
        kind = fromSqlState(code.toUpper());
    else if (numeric)
        kind = fromSqliteCode(number);
    // Also reached when a recognised code maps to nothing; the words of both texts may still name
    // the kind.
    if (kind == FailureKind::Unknown)
        kind = fromText(error.databaseText() + u'\n' + error.driverText());
    return kind;
}

DbError DbError::fromSqlError(const QSqlError& error, const QString& context) {
    QString text = error.databaseText().trimmed();
    const QString driverText = error.driverText().trimmed();
    // An empty database text takes the driver text alone. Otherwise the driver text is prefixed
    // unless it is already contained. For example, driver "Unable to execute" and database "x"
    // give "Unable to execute: x".
    if (text.isEmpty())
        text = driverText;
    else if (!driverText.isEmpty() && !text.contains(driverText))
        text = driverText + QStringLiteral(": ") + text;
    if (text.isEmpty())
        text = QStringLiteral("unknown database error");
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    return DbError(text, kindOf(error));
}
