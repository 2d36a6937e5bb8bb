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

bool PhoneMask::seesWhole(const QString& ownerCode, const TUser& viewer, bool showAll, bool seesOthers) {
    return showAll || seesOthers ||
           (!viewer.UserCode.isEmpty() && ownerCode.trimmed() == viewer.UserCode.trimmed());
}

bool PhoneMask::seesWhole(const QString& ownerCode) {
    Session* s = Session::find();
    if (!s)
        return false;
    return seesWhole(ownerCode, s->CurrentUser, s->AppGlobals.ShowTel,
                     s->loggedIn() && s->rights().contains(UserRights::Right::SeeOthersPhones));
}

QString PhoneMask::shown(const QString& phone, const QString& ownerCode) {
    return seesWhole(ownerCode) ? phone : mask(phone);
}

void PhoneMask::install(BatchDataSet& data, const QStringList& phoneColumns,
                        const QHash<QString, QString>& owners) {
    const QSet<QString> phones(phoneColumns.begin(), phoneColumns.end());
    data.setDisplayFilter(
        [phones, owners](const BatchDataSet& set, int row, int column, const QString& text) {
            if (text.isEmpty())
                return text;
            const QString name = set.headerData(column, Qt::Horizontal).toString();
            // What the user typed here is theirs to see: masking it would eat the input.
            if (!phones.contains(name) || set.isChangedAt(row, column))
                return text;
            const int owner = set.columnIndex(owners.value(name, ownerColumn()));
            const QString ownerCode = owner < 0 ? QString() : set.valueAt(row, owner).toString();
            return shown(text, ownerCode);
        });
}
