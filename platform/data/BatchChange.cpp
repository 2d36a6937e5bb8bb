/*
 * Reads a change's values by column name and works out which columns it touched, counting null and
 * empty text as the same nothing.
 */
#include "BatchChange.h"

namespace {
QVariant valueIn(const QStringList& columns, const QVariantList& values, const QString& column) {
    // An exact name is tried first, then a case-insensitive one; an unknown name, or a position
    // past the values (as in an insert's empty before), gives a null QVariant.
    const qsizetype i = columns.indexOf(column, 0);
    if (i >= 0 && i < values.size())
        return values[i];
    for (qsizetype c = 0; c < columns.size() && c < values.size(); ++c) {
        if (columns[c].compare(column, Qt::CaseInsensitive) == 0)
            return values[c];
    }
    return {};
}

// Null and empty text are the same "nothing" to a reader of the change.
bool blank(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}
} // namespace

QVariant BatchChange::key() const {
    // A deleted row has no after, so its key is read from before.
    return kind == Kind::Deleted ? beforeValue(keyColumn) : afterValue(keyColumn);
}

QStringList BatchChange::changedColumns() const {
    QStringList changed;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QVariant was = c < before.size() ? before[c] : QVariant();
        const QVariant now = c < after.size() ? after[c] : QVariant();
        // Example: null before and "" after are both blank, so the column is not listed.
        if (blank(was) != blank(now) || (!blank(was) && was != now))
            changed << columns[c];
    }
    return changed;
}

QVariant BatchChange::beforeValue(const QString& column) const {
    return valueIn(columns, before, column);
}

QVariant BatchChange::afterValue(const QString& column) const {
    return valueIn(columns, after, column);
}
