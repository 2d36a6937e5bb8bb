#include "Session.h"

#include "DbError.h"
#include "UserAccounts.h"

namespace {
// The one session of the process; set and cleared by its constructor and destructor only.
Session* g_session = nullptr;
} // namespace

Session::Session(const QString& connectionName) : ADOConnection1(connectionName) {
    if (g_session)
        throw DbError(QStringLiteral("已有一个会话"));
    g_session = this;
}

Session::~Session() {
    if (g_session == this)
        g_session = nullptr;
}

bool Session::isAdministrator() const {
    return UserAccounts::isAdministrator(CurrentUser.UserType);
}

Session& Session::current() {
    if (!g_session)
        throw DbError(QStringLiteral("数据库没有连接"));
    return *g_session;
}

Session* Session::find() {
    return g_session;
}

DatabaseConnection* Session::openConnection() {
    return g_session && g_session->ADOConnection1.isOpen() ? &g_session->ADOConnection1 : nullptr;
}
