/*
 * Logs each export as a 导出 event with its row count, on the session's connection.
 */
#include "ExportLog.h"

#include "AuditTrail.h"
#include "Session.h"

void ExportLog::write(const QString& what, int rows) {
    AuditTrail::event(Session::current().ADOConnection1, what, QStringLiteral("导出"),
                      QStringLiteral("%1 行").arg(rows));
}
