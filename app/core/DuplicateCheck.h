#pragma once

#include <QString>
#include <QStringList>

class DatabaseConnection;
struct RecordFamily;

// Whether a new record looks like one registered before: the same telephone number, or for
// listings the same address, compared without blanks and punctuation (CompareKeys). The database
// computes the keys from the columns themselves and indexes them, so a row saved by any
// workstation counts at once and nothing extra has to be kept current.
class DuplicateCheck {
public:
    // Bill numbers of the family's rows (in its duplicate state) whose telephone columns hold one
    // of the numbers given, oldest first. Empty numbers never match.
    static QStringList samePhone(DatabaseConnection& connection, const RecordFamily& family,
                                 const QStringList& phones);
    // Bill numbers of the family's rows (in its duplicate state) at the same address.
    static QStringList sameAddress(DatabaseConnection& connection, const RecordFamily& family,
                                   const QString& address);

    // The questions: "已有相同电话的房源: A0000001、A0000007, 仍要保存吗？".
    static QString phoneQuestion(const QString& noun, const QStringList& bills);
    static QString addressQuestion(const QString& noun, const QStringList& bills);
};
