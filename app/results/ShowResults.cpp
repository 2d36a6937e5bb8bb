/*
 * Opens each results window modally over the given parent, after any rights check, and runs its
 * first query before the window is shown. showModal takes ownership, so the window is deleted once
 * the modal run returns.
 */
#include "ShowResults.h"

#include "ErrorGuard.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "Session.h"
#include "TFrm_AllStat.h"
#include "TFrm_DealLedger.h"
#include "TFrm_PersonStat.h"
#include "UserAccounts.h"
#include "UserRights.h"

#include <memory>

namespace {
void showModal(ResultsWindow* window) {
    // The unique_ptr deletes the window when showModal returns after the modal run.
    std::unique_ptr<ResultsWindow> owned(window);
    // A failed first query is shown; the window opens all the same, to query again.
    ErrorGuard::run(window, [window] { window->TbQueryClick(); });
    ModalSeam::exec(window);
}
} // namespace

void ShowPersonStatForm(QWidget* parent) {
    showModal(new TFrm_PersonStat(parent));
}

void ShowAllStatForm(QWidget* parent) {
    // The whole agency's figures are every agent's.
    if (!UserRights::held(UserRights::Right::AllFigures)) {
        MessageBoxService::refuse(parent, UserRights::refusalText());
        return;
    }
    showModal(new TFrm_AllStat(parent));
}

void ShowReportForm(TFrm_Report::Kind kind, QWidget* parent) {
    showModal(new TFrm_Report(kind, parent));
}

void ShowDealLedgerForm(QWidget* parent) {
    // The ledger is gated on the session user's type, not on a UserRights right.
    if (!UserAccounts::isAdministrator(Session::current().CurrentUser.UserType)) {
        MessageBoxService::refuse(parent, QStringLiteral("无权限,请找管理员!!!"));
        return;
    }
    showModal(new TFrm_DealLedger(parent));
}
