// Lintara: the program entry. The data module first (it opens the connection), then the login
// window, the main window, the lock window and the three function pages, all hidden until the
// login shows the main window; the event loop runs until the end is requested.
#include "GuardedApplication.h"
#include "PageActions.h"
#include "ProgramEnd.h"
#include "ProgramLook.h"
#include "Session.h"
#include "SqlCipherDriver.h"
#include "TLoginWin.h"
#include "TUserDM.h"
#include "TmainForm.h"
#include "TsyssdForm.h"
#include "Twd1_Form.h"
#include "Twd2_Form.h"
#include "Twd3_Form.h"
#include "Twd4_Form.h"
#include "UpdateInstaller.h"
#include "UpdateRecoveryNotice.h"

#include "FollowUpReminder.h"
#include "ShowAlarmForm.h"
#include "ShowLeaseForm.h"
#include "ShowPurchaseForm.h"
#include "ShowRentForm.h"
#include "ShowResults.h"
#include "ShowSaleForm.h"
#include "ShowSearchForm.h"
#include "TFrm_AuditLog.h"
#include "TFrm_ComPany.h"
#include "TFrm_dict.h"
#include "TModifyPassWordFrm.h"
#include "TSysConfigFrm.h"
#include "TUserAboutBox.h"
#include "Tbr_Form.h"
#include "Tuser_Form.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// main: the main window once it is made (the pages and the actions are made before it is).
PageActions programActions(QWidget* const& main) {
    PageActions a;
    a.showLeaseForm = [] { ShowLeaseForm(); };
    a.showSaleForm = [] { ShowSaleForm(); };
    a.showDictForm = [] { ShowDictForm(); };
    a.showCompanyForm = [] { ShowCompanyForm(); };
    a.showAboutBox = [] { ShowAboutBox(); };
    a.showUserForm = [] { ShowUserForm(); };
    a.showSysConfigForm = [] { ShowSysConfigForm(); };
    a.showModifyPassWordForm = [] { ShowModifyPassWordForm(); };
    a.showBackupForm = [] { ShowBackupForm(); };
    a.showRentForm = [] { ShowRentForm(); };
    a.showPurchaseForm = [] { ShowPurchaseForm(); };
    a.showAlarmForm = [] { ShowAlarmForm(); };
    a.showAuditLogForm = [] { ShowAuditLogForm(); };
    a.showPersonStatForm = [&main] { ShowPersonStatForm(main); };
    a.showAllStatForm = [&main] { ShowAllStatForm(main); };
    a.showDealReport = [&main] { ShowReportForm(TFrm_Report::Kind::Deals, main); };
    a.showStockReport = [&main] { ShowReportForm(TFrm_Report::Kind::Stock, main); };
    a.showCommissionReport = [&main] { ShowReportForm(TFrm_Report::Kind::Commission, main); };
    a.showDealLedger = [&main] { ShowDealLedgerForm(main); };
    a.alarmCheck = [&main] {
        AlarmCheck(main);
        FollowUpReminder::check(main);
    };
    a.search = [](const QString& text) { ShowSearchForm(text); };
    return a;
}

// LINTARA_STARTUP_PROBE=1: print the milliseconds from the start of main() to the first showing
// of the login window, then end. The start-up benchmark runs the program this way.
class StartupProbe : public QObject {
public:
    StartupProbe(QWidget* login, const QElapsedTimer& clock) : m_clock(clock) {
        login->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !m_done) {
            m_done = true;
            const double ms = m_clock.nsecsElapsed() / 1e6;
            QTimer::singleShot(0, watched, [ms] {
                std::printf("startup-ms %.1f\n", ms);
                std::fflush(stdout);
                ProgramEnd::request();
            });
        }
        return false;
    }

private:
    const QElapsedTimer& m_clock;
    bool m_done = false;
};

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();

    GuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("房屋中介管理系统"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("房屋中介管理系统"));
    // An install cut short by a crash or power cut is completed or undone before anything else;
    // what that did goes to the log now (named, so it lands in the program's data folder) and is
    // told after the login.
    const UpdateInstaller::Recovery recovered =
        UpdateInstaller::recover(QCoreApplication::applicationDirPath());
    UpdateRecoveryNotice recovery(recovered.text,
                                  recovered.result == UpdateInstaller::Recovery::Result::NotRestored ||
                                      recovered.result == UpdateInstaller::Recovery::Result::Refused);
    // Only an end request ends the program: hiding the login window must not.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    ProgramLook::loadQtTranslations(app);
    QApplication::setWindowIcon(ProgramLook::programIcon(QStringLiteral(":/icons/lintara.svg")));
    SqlCipherDriver::registerDriver();

    Session session;
    TUserDM UserDM(session);
    UserDM.DataModuleCreate();

    QWidget* mainWindow = nullptr;
    const PageActions actions = programActions(mainWindow);
    auto login = std::make_unique<TLoginWin>();
    auto main = std::make_unique<TmainForm>(actions);
    mainWindow = main.get();
    auto lock = std::make_unique<TsyssdForm>();
    main->setLockWindow(lock.get());
    // The pages place themselves into the main window, which owns them from then on.
    new Twd1_Form(main.get(), actions);
    new Twd2_Form(main.get(), actions);
    new Twd3_Form(main.get(), actions);
    new Twd4_Form(main.get(), actions);
    TmainForm* shown = main.get();
    QObject::connect(login.get(), &TLoginWin::loggedIn, shown, [shown, &recovery] {
        shown->showMaximized();
        recovery.tell(shown);
    });

    std::unique_ptr<StartupProbe> probe;
    if (qEnvironmentVariableIntValue("LINTARA_STARTUP_PROBE") == 1)
        probe = std::make_unique<StartupProbe>(login.get(), clock);

    login->show();
    const int rc = ProgramEnd::exec();

    lock.reset();
    main.reset();
    mainWindow = nullptr;
    login.reset();
    return rc;
}
