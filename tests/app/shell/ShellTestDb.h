#pragma once

#include "SessionTestBed.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class QWidget;
class TUserDM;

// The session bed as the shell finds it before a login: nobody logged in, no parameters read, a
// data module on the session's connection, and AppPath a temporary program folder holding the
// login banner.
class ShellTestDb : public SessionTestBed {
public:
    explicit ShellTestDb(const QString& engine = QStringLiteral("sqlcipher"));
    ~ShellTestDb();
    ShellTestDb(const ShellTestDb&) = delete;
    ShellTestDb& operator=(const ShellTestDb&) = delete;

    TUserDM& dm() { return *m_dm; }
    QString programDir() const { return m_program.path(); }
    // Runs one statement on the shell's connection (setup of a case); throws DbError.
    void exec(const QString& sql);
    int count(const QString& sql);

    // Types text into a widget key by key, Chinese included (QTest::keyClicks takes Latin-1 only).
    static void typeText(QWidget* widget, const QString& text);
    // A small picture like the real banner, written where the login looks for it.
    static void writeBanner(const QString& folder);
    // Forgets what the login filled in the session (settings record, logged-in user); the
    // program folder stays.
    static void resetGlobals();

private:
    QTemporaryDir m_program;
    std::unique_ptr<TUserDM> m_dm;
};
