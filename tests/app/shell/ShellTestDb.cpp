/*
 * Provides the pre-login shell fixture on top of the session test bed, plus small static helpers
 * for tests. The constructor clears login state, points AppPath at a temporary program folder,
 * writes the banner there, and only then creates the TUserDM with an executable path inside that
 * folder. exec and count run SQL through that data module's connection, so they see the same
 * database the shell code under test uses.
 */
#include "ShellTestDb.h"

#include "FreeQuery.h"
#include "Session.h"
#include "TSetValue.h"
#include "TUser.h"
#include "TUserDM.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

ShellTestDb::ShellTestDb(const QString& engine) : SessionTestBed(engine) {
    resetGlobals();
    session().AppGlobals.AppPath = m_program.path();
    writeBanner(m_program.path());
    m_dm = std::make_unique<TUserDM>(session(), m_program.filePath(QStringLiteral("Lintara")));
}

ShellTestDb::~ShellTestDb() = default;

void ShellTestDb::exec(const QString& sql) {
    FreeQuery q(m_dm->ADOConnection1);
    q.setSql(sql);
    q.execute();
}

// Gives back the first column of the opened result as an int, which suits count(*) queries.
int ShellTestDb::count(const QString& sql) {
    FreeQuery q(m_dm->ADOConnection1);
    q.setSql(sql);
    q.open();
    return q.value(0).toInt();
}

void ShellTestDb::writeBanner(const QString& folder) {
    QDir(folder).mkpath(QStringLiteral("image"));
    QImage image(300, 62, QImage::Format_RGB32);
    image.fill(QColor(0x3C, 0x9E, 0xC4));
    image.save(folder + QStringLiteral("/image/star.bmp"), "BMP");
}

// Does nothing when no session exists. Otherwise it resets the settings record to a default
// TSetValue but restores AppPath, because the program folder and banner are still needed.
void ShellTestDb::resetGlobals() {
    if (Session* session = Session::find()) {
        const QString folder = session->AppGlobals.AppPath;
        session->AppGlobals = TSetValue{};
        session->AppGlobals.AppPath = folder;
        session->CurrentUser = TUser{};
    }
}

// Each character is sent as a press and a release with key code 0 and the character as the event
// text, so an edit receives any Unicode character as typed input.
void ShellTestDb::typeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}
