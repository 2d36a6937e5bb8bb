#pragma once

#include "DbError.h"

#include <QString>

class BatchDataSet;
struct BatchChange;

// The rules of the dictionary's rows. A type holds each value once: two equal rows could be
// neither changed nor deleted any more, since a row is found by its values. The change log keeps
// both the old and the new value of a changed row.
class DictionaryEntries {
public:
    // A save refused because the type holds the value already.
    class Duplicate : public DbError {
    public:
        Duplicate() : DbError(duplicateMessage()) {}
    };

    static QString duplicateMessage() { return QStringLiteral("该类型中已有此值!!!"); }

    // Watches the batches of the dictionary window's data set inside their transaction: a written
    // row whose type and value the table now holds twice (typed again, or saved meanwhile by
    // another workstation) fails the batch with Duplicate; every change goes to the change log
    // under business.
    static void watch(BatchDataSet& data, const QString& business);
    // The change as the log writes it: a row whose value changed is logged with its type and
    // value, old and new, since the value named alone would name the new one only.
    static BatchChange forLog(const BatchChange& change);
};
