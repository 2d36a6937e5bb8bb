/*
 * Turns stored spreadsheet values into the texts a reader shows: numbers without needless places,
 * date serials as "yyyy-MM-dd", and cell references into 0-based column indexes. It also judges
 * from a number format's built-in id or code whether a cell shows a date. Every method is static
 * and keeps no state.
 */
#include "SheetCell.h"

#include <QDate>

#include <cmath>

QString SheetCell::number(double value) {
    // Whole numbers below 1e15 in size print through qint64, which holds them exactly, so 3.0
    // gives "3". Infinities and NaN never take this branch.
    if (std::isfinite(value) && std::fabs(value) < 1e15 && value == std::floor(value))
        return QString::number(qint64(value));
    // Other values get ten places, then lose trailing zeros and a bare point. For example, 0.1
    // gives "0.1000000000" and then "0.1", and 1e-11 rounds to zeros and ends as "0".
    QString text = QString::number(value, 'f', 10);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString SheetCell::dateSerial(double serial, bool date1904) {
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // Days are floored, so the fraction holding the time of day is dropped: serial 2.75 gives the
    // epoch plus two days.
    return epoch.addDays(qint64(std::floor(serial))).toString(QStringLiteral("yyyy-MM-dd"));
}

bool SheetCell::isDateFormat(int builtinId, const QString& code) {
    if ((builtinId >= 14 && builtinId <= 22) || (builtinId >= 27 && builtinId <= 36) ||
        (builtinId >= 45 && builtinId <= 47) || (builtinId >= 50 && builtinId <= 58))
        return true;
    if (code.isEmpty())
        return false;
    // Letters inside double quotes or [...] sections are skipped, so "[Red]0.00" gives false,
    // while "dd/mm" gives true at its first d.
    bool quoted = false;
    int bracket = 0;
    for (const QChar c : code) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'[')
            ++bracket;
        else if (c == u']')
            bracket = qMax(0, bracket - 1);
        else if (bracket == 0 && (c == u'y' || c == u'Y' || c == u'd' || c == u'D' || c == u'm' || c == u'M'))
            return true;
    }
    return false;
}

// Reads the leading letters in base 26 with A as 1, in either case. For "AB12", A gives 1, B gives
// 1*26+2 = 28, the scan stops at '1', and the result is 27.
int SheetCell::columnOf(const QString& reference) {
    int column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        if (c >= u'A' && c <= u'Z')
            column = column * 26 + (c.unicode() - u'A' + 1);
        else if (c >= u'a' && c <= u'z')
            column = column * 26 + (c.unicode() - u'a' + 1);
        else
            break;
        ++letters;
    }
    return letters ? column - 1 : -1;
}

int SheetCell::columnOf(QByteArrayView reference) {
    int column = 0;
    int letters = 0;
    for (const char c : reference) {
        if (c >= 'A' && c <= 'Z')
            column = column * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z')
            column = column * 26 + (c - 'a' + 1);
        else
            break;
        ++letters;
    }
    return letters ? column - 1 : -1;
}
