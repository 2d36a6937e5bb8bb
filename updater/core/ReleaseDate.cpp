/*
 * Tries each date-time pattern, then the date-only ones, on whitespace-collapsed text and returns
 * the first valid result.
 */
#include "ReleaseDate.h"

#include <QStringList>

QDateTime ReleaseDate::parse(const QString& text) {
    static const QStringList dateTimes = {
        QStringLiteral("yyyy-M-d H:m:s"), QStringLiteral("yyyy-M-d H:m"),   QStringLiteral("yyyy/M/d H:m:s"),
        QStringLiteral("yyyy/M/d H:m"),   QStringLiteral("yyyy-M-dTH:m:s"),
    };
    static const QStringList dates = {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")};
    const QString t = text.simplified();
    for (const QString& f : dateTimes) {
        const QDateTime dt = QDateTime::fromString(t, f);
        if (dt.isValid())
            return dt;
    }
    for (const QString& f : dates) {
        const QDate d = QDate::fromString(t, f);
        // A date alone is taken as the start of that day in local time.
        if (d.isValid())
            return d.startOfDay();
    }
    return {};
}
