#pragma once

#include <QList>
#include <QString>

class BatchDataSet;
class DatabaseConnection;
struct BatchChange;

// The change log (S_操作日志): every row a batch of a list window inserts, changes or deletes leaves
// one row there, written by a change watcher inside the batch's transaction, so a record and its log
// row commit or roll back together. A row tells when, who (user code and name), which workstation,
// which business and table, which record (key and bill number), what happened, and the values.
class AuditTrail {
public:
    static QString table() { return QStringLiteral("S_操作日志"); }

    // The actions the log names.
    static QString inserted() { return QStringLiteral("新增"); }
    static QString modified() { return QStringLiteral("修改"); }
    static QString deleted() { return QStringLiteral("删除"); }
    static QString stateChanged() { return QStringLiteral("状态变更"); }

    // Logs every row the data set's batches write; business: what the log names as the business
    // (the list window's caption).
    static void watch(BatchDataSet& data, const QString& business);

    // What a change is: 新增, 删除, 状态变更 (状态位 moved) or 修改; empty for a change that changed
    // no value (nothing is logged for it).
    static QString action(const BatchChange& change);
    // The values in a compact, readable form: "列「旧」→「新」" for a change, "列「值」" for the
    // values a new row was given or a deleted row held, separated by "；". Passwords never show.
    static QString describe(const BatchChange& change);
    // Writes one row for an event that is not a record's change (a login, a setting, a backup):
    // business as the log names it, action (up to 10 characters) and details, never a password.
    static void event(DatabaseConnection& connection, const QString& business, const QString& action,
                      const QString& details);
    // Writes the log row of one change on connection (inside the caller's transaction).
    static void write(DatabaseConnection& connection, const BatchChange& change, const QString& business);
    // The log rows of many changes, in their order, with one statement.
    static void write(DatabaseConnection& connection, const QList<BatchChange>& changes,
                      const QString& business);
};
