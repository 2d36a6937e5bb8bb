#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// What one sent batch did to one row, as the change watchers of a batch data set see it inside the
// batch's transaction. Values are in the data set's kept form (text never null, money as double,
// dates as QDate), one per column in the data set's column order.
struct BatchChange {
    enum class Kind { Inserted, Modified, Deleted };

    Kind kind = Kind::Inserted;
    QString table;
    QString keyColumn;
    QStringList columns;
    QVariantList before; // the row as this data set read it; empty for an insert
    QVariantList after;  // the row as the database now holds it; empty for a delete

    QVariant key() const;
    // Columns whose value differs between before and after (null and empty text count as equal),
    // so for an insert the columns given a value, for a delete the columns that had one.
    QStringList changedColumns() const;
    QVariant beforeValue(const QString& column) const;
    QVariant afterValue(const QString& column) const;
};
