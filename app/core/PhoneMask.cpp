#include "PhoneMask.h"

#include "BatchDataSet.h"
#include "Session.h"
#include "TSetValue.h"
#include "TUser.h"

#include <QSet>

namespace {
// Separators stay where they are, so a masked number still reads like one.
bool isSeparator(QChar c) {
    return c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('(') || c == QLatin1Char(')') ||
           c == QLatin1Char('+') || c == QLatin1Char('/') || c == QChar(0xFF08) || c == QChar(0xFF09);
}
} // namespace

QString PhoneMask::mask(const QString& phone) {
    int digits = 0;
    for (QChar c : phone)
        digits += isSeparator(c) ? 0 : 1;
    // A short number would show whole with three and four kept: it keeps its last half only.
    const int head = digits >= 8 ? 3 : 0;
    const int tail = digits >= 8 ? 4 : digits / 2;
    QString out = phone;
    int n = 0;
    for (QChar& c : out) {
        if (isSeparator(c))
            continue;
        if (n >= head && n < digits - tail)
            c = QLatin1Char('*');
        ++n;
    }
    return out;
}

bool PhoneMask::seesWhole(const QString& registeredBy, const TUser& viewer, bool showAll) {
    return showAll || viewer.UserType == QStringLiteral("管理员") ||
           (!viewer.UserFullName.isEmpty() && registeredBy.trimmed() == viewer.UserFullName.trimmed());
}

QString PhoneMask::shown(const QString& phone, const QString& registeredBy) {
    return seesWhole(registeredBy, Session::current().CurrentUser, Session::current().AppGlobals.ShowTel)
               ? phone
               : mask(phone);
}

void PhoneMask::install(BatchDataSet& data, const QStringList& phoneColumns) {
    const QSet<QString> phones(phoneColumns.begin(), phoneColumns.end());
    data.setDisplayFilter([phones](const BatchDataSet& set, int row, int column, const QString& text) {
        if (text.isEmpty() || !phones.contains(set.headerData(column, Qt::Horizontal).toString()))
            return text;
        const int owner = set.columnIndex(ownerColumn());
        const QString registeredBy = owner < 0 ? QString() : set.valueAt(row, owner).toString();
        return shown(text, registeredBy);
    });
}
