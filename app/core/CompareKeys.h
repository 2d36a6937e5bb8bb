#pragma once

#include "SqlEngine.h"

#include <QString>
#include <QStringList>

// The keys telephone numbers and addresses are compared by when a new record may repeat an old
// one: the text without blanks and punctuation. The database computes the same key from the
// column (an index over the expression), so a lookup costs one index probe.
class CompareKeys {
public:
    static QString phoneKey(const QString& phone);
    static QString addressKey(const QString& address);
    static QString phoneKeySql(const QString& column, SqlEngine engine);
    static QString addressKeySql(const QString& column, SqlEngine engine);
    // The indexes over the keys (none on SQL Server, which indexes no expressions).
    static QStringList indexStatements(SqlEngine engine);
};
