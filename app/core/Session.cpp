#include "Session.h"

#include "DbError.h"
#include "UserAccounts.h"

namespace {
// The current session; set and put back by the sessions' constructors and destructors only.
Session* g_session = nullptr;
} // namespace

Session::Session(const QString& connectionName) : ADOConnection1(connectionName), m_previous(g_session) {
    g_session = this;
}

Session::~Session() {
    if (g_session == this)
        g_session = m_previous;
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
