#pragma once

#include <QList>
#include <QString>

struct RecordFamily;

// The record families the program keeps, each described once (RecordFamily): the search, 配对, the
// duplicate question, opening a record and the schema's indexes all read these descriptions, so
// a new family is one more description here. The reminder windows are a view of the lease
// listings, not a family of their own.
class FamilyRegistry {
public:
    // Lease and sale listings, rent and purchase demands, in that order.
    static const QList<const RecordFamily*>& all();
    // The family of a table (compared without regard to case), or null.
    static const RecordFamily* byTable(const QString& table);
    // The family searched under 类别 code, or null.
    static const RecordFamily* bySearchCode(int code);
};
