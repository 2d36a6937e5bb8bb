#pragma once

#include "DatabaseConnection.h"
#include "FreeQuery.h"
#include "TSetValue.h"
#include "TUser.h"
#include "UserRights.h"

#include <QString>

#include <optional>

// What one running program works with: the database connection, the logged-in user (known by
// user code), the role and the system parameters. main() makes it before the login and every
// window reaches it through current(). A test makes its own: the newest session is the current
// one, and ending it brings back the one before.
class Session {
public:
    explicit Session(const QString& connectionName = QStringLiteral("ADOConnection1"));
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    DatabaseConnection ADOConnection1;
    TUser CurrentUser;
    TSetValue AppGlobals;

    bool isAdministrator() const;
    // The rights of the logged-in user, read when first asked for that user's code.
    const QSet<UserRights::Right>& rights();
    // Reads the rights again at the next question (after an administrator changed them).
    void forgetRights() { m_rightsOf.reset(); }
    // A query of its own on the session's connection, for one routine.
    FreeQuery query() { return FreeQuery(ADOConnection1); }
    // True when a user has logged in on this session.
    bool loggedIn() const { return !CurrentUser.UserCode.isEmpty(); }

    // The session of the running program. Throws DbError ("数据库没有连接") when there is none.
    static Session& current();
    // The same, or null when there is none (start-up and shut-down paths).
    static Session* find();
    // The session's connection when it is open, else null.
    static DatabaseConnection* openConnection();

private:
    Session* m_previous;
    std::optional<QString> m_rightsOf; // the user code and type m_rights were read for
    QSet<UserRights::Right> m_rights;
};
