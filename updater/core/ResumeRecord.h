#pragma once

#include <QString>

// What a partial copy in "update/" belongs to: the release date of its list row, the server's
// full length and the server's ETag or Last-Modified. A copy is continued only while all three
// still match; otherwise its bytes may be of another release and it starts again from zero.
class ResumeRecord {
public:
    QString datetime;
    qint64 length = -1;
    QString validator;

    bool operator==(const ResumeRecord&) const = default;

    // The record of a copy lies beside it, hidden (".<name>.resume"), or in a folder of records
    // given (where a copy's name could be that of another copy's record): "<folder>/<name>".
    static QString pathFor(const QString& copy, const QString& folder = QString());
    // An empty record (length -1) when there is none or it cannot be read.
    static ResumeRecord read(const QString& copy, const QString& folder = QString());
    static bool write(const QString& copy, const ResumeRecord& record, const QString& folder = QString());
    static void remove(const QString& copy, const QString& folder = QString());
};
