#pragma once

#include <QObject>
#include <QString>

// What was written through one connection, told to whatever shows it: a window showing a record
// reads it again when told, not on a schedule of its own, whichever window or routine did the write.
class ChangeNotices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Tells that rows of table about the record (recordTable, recordId) were written.
    void tell(const QString& table, const QString& recordTable, qint64 recordId) {
        emit written(table, recordTable, recordId);
    }

signals:
    void written(const QString& table, const QString& recordTable, qint64 recordId);
};
