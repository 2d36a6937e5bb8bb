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

const QSet<UserRights::Right>& Session::rights() {
    // Keyed by code and type: tests and 改密 change the user without a new login.
    const QString who = CurrentUser.UserCode + QChar(0) + CurrentUser.UserType;
    if (!m_rightsOf || *m_rightsOf != who) {
        m_rights = UserRights::read(ADOConnection1, CurrentUser);
        m_rightsOf = who;
    }
    return m_rights;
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
