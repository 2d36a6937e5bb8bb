#include "ShowResults.h"

#include "ErrorGuard.h"
#include "ModalSeam.h"
#include "TFrm_AllStat.h"
#include "TFrm_PersonStat.h"
#include "TmainForm.h"

#include <memory>

namespace {
void showModal(ResultsWindow* window) {
    std::unique_ptr<ResultsWindow> owned(window);
    // A failed first query is shown; the window opens all the same, to query again.
    ErrorGuard::run(window, [window] { window->TbQueryClick(); });
    ModalSeam::exec(window);
}
} // namespace

void ShowPersonStatForm() {
    showModal(new TFrm_PersonStat(mainForm));
}

void ShowAllStatForm() {
    showModal(new TFrm_AllStat(mainForm));
}

void ShowReportForm(TFrm_Report::Kind kind) {
    showModal(new TFrm_Report(kind, mainForm));
}
