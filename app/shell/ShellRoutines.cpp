/*
 * Helpers for the running session's shell: the exit question, a frame context for list and
 * administration windows, and the status bar texts. All three read the current Session.
 */
#include "ShellRoutines.h"

#include "MessageBoxService.h"
#include "PanelStatusBar.h"
#include "ProgramEnd.h"
#include "Session.h"

bool ConfirmExit(QWidget* parent) {
    if (MessageBoxService::show(parent, QStringLiteral("确认"), QStringLiteral("真的要退出系统吗？"),
                                MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    // With no session found, the end is still requested and there is just no connection to close.
    if (Session* session = Session::find())
        session->ADOConnection1.close();
    ProgramEnd::request();
    return true;
}

FrameContext SessionFrame() {
    Session& session = Session::current();
    FrameContext frame;
    frame.connection = &session.ADOConnection1;
    frame.programFolder = session.AppGlobals.AppPath;
    // Four status texts: the welcome, the user with their type, the company name, and the version.
    frame.statusTexts = {QStringLiteral("欢迎使用Velmor房屋中介系统"),
                         QStringLiteral("使用者:") + session.CurrentUser.UserFullName +
                             QStringLiteral(" 类型:") + session.CurrentUser.UserType,
                         session.AppGlobals.CompanyName, QStringLiteral("软件版本 4.01")};
    return frame;
}

void FillStatusBar(QWidget*, PanelStatusBar* bar) {
    // A fresh frame is built on each call, so the texts reflect the session at that moment.
    SessionFrame().fillStatusBar(bar);
}
