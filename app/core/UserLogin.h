#pragma once

#include "TUser.h"

#include <QString>

class Session;

// The login's look-up in S_用户表: a fresh database gets its first administrator ("admin" with an
// empty password), the typed code is matched exactly, the password as LoginRules says; a password
// an older program stored as typed is replaced by its hash once it has matched.
class UserLogin {
public:
    enum class Outcome { Accepted, NoSuchUser, WrongPassword };
    struct Result {
        Outcome outcome = Outcome::NoSuchUser;
        TUser user; // the accepted row
    };

    // code and password as typed, blanks already trimmed.
    static Result check(Session& session, const QString& code, const QString& password);
    // Makes user the session's user and reads the system parameters for it.
    static void logIn(Session& session, const TUser& user);

private:
    // A row in the change log for a login or a failed one (typed code, workstation).
    static void logAttempt(Session& session, const QString& action, const QString& code);
};
