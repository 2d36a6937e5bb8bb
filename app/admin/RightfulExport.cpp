/*
 * Gates an export on the export right and logs it: users without the right see a refusal, and only
 * a file actually written is logged with its row count.
 */
#include "RightfulExport.h"

#include "ExportCommand.h"
#include "ExportLog.h"
#include "ExportTable.h"
#include "MessageBoxService.h"
#include "UserRights.h"

bool RightfulExport::run(QWidget* window, const ExportTable& table, const QString& what) {
    if (!UserRights::held(UserRights::Right::Export)) {
        MessageBoxService::refuse(window, UserRights::refusalText());
        return false;
    }
    if (!ExportCommand::run(window, table, what))
        return false;
    ExportLog::write(what, table.rowCount());
    return true;
}
