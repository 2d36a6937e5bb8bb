/*
 * Hooks the dictionary data set so each saved change is checked for a duplicate type and value
 * inside the batch's transaction and then written to the audit trail; forLog widens what a change
 * logs when its value moved.
 */
#include "DictionaryEntries.h"

#include "AuditTrail.h"
#include "BatchChange.h"
#include "BatchDataSet.h"
#include "FreeQuery.h"

namespace {
const QString kType = QStringLiteral("TypeName");
const QString kValue = QStringLiteral("Value");
} // namespace

void DictionaryEntries::watch(BatchDataSet& data, const QString& business) {
    data.addChangeWatcher([business](DatabaseConnection& connection, const BatchChange& change) {
        // The count runs after the row is written, so 1 is the row itself and 2 or more is a
        // duplicate; deletions skip it, and throwing stops the batch before the log line.
        if (change.kind != BatchChange::Kind::Deleted) {
            FreeQuery q(connection);
            q.setSql(QStringLiteral("Select count(*) from S_字典 where TypeName=:TypeName and Value=:Value"));
            q.setParam(kType, change.afterValue(kType).toString());
            q.setParam(kValue, change.afterValue(kValue).toString());
            q.open();
            if (q.value(0).toLongLong() > 1)
                throw Duplicate();
        }
        AuditTrail::write(connection, forLog(change), business);
    });
}

BatchChange DictionaryEntries::forLog(const BatchChange& change) {
    BatchChange logged = change;
    // Changing a value from A to B clears the key column, so the log names every column old and
    // new.
    if (change.kind == BatchChange::Kind::Modified &&
        change.changedColumns().contains(kValue, Qt::CaseInsensitive))
        logged.keyColumn.clear(); // every column, the value included, among the changes
    return logged;
}
