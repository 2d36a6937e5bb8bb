// Pictures of the shell's windows, to look at them as a clerk would: shell_grabs <folder>.
#include "Session.h"
#include "ShellTestDb.h"
#include "TLoginWin.h"
#include "TSetConfigFrm.h"
#include "TSetValue.h"
#include "TsyssdForm.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

// Makes one live session, shows each window with made-up field texts, and saves what it paints as
// a PNG named after the window.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Without an argument the pictures go to the working directory; mkpath also creates any
    // missing parents, so each save() below has a folder to write into.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    // The temporary folder lasts until main returns, so AppPath stays valid for every window built
    // below.
    QTemporaryDir program;
    Session::current().AppGlobals.AppPath = program.path();
    // When LINTARA_BANNER names a file, that picture is copied in as image/star.bmp; otherwise
    // writeBanner paints a plain 300×62 one there.
    const QString banner = qEnvironmentVariable("LINTARA_BANNER");
    if (!banner.isEmpty()) {
        QDir(program.path()).mkpath(QStringLiteral("image"));
        QFile::copy(banner, program.filePath(QStringLiteral("image/star.bmp")));
    } else {
        ShellTestDb::writeBanner(program.path());
    }

    TLoginWin login;
    login.show();
    login.LoginName_Edit->setText(QStringLiteral("admin"));
    login.Password_Edit->setText(QStringLiteral("口令123"));
    // processEvents lets the shown window lay itself out and paint before grab() renders it.
    app.processEvents();
    login.grab().save(out + QStringLiteral("/login.png"));

    TsyssdForm lock;
    lock.show();
    lock.Username_Edit->setText(QStringLiteral("admin"));
    lock.Password_Edit->setText(QStringLiteral("secret"));
    app.processEvents();
    lock.grab().save(out + QStringLiteral("/lock.png"));

    // A fresh dialog for each mode gets the same field texts, so the two pictures differ only by
    // what setServerMode shows.
    for (bool server : {false, true}) {
        TSetConfigFrm form;
        form.setServerMode(server);
        form.EdtPath->setText(QStringLiteral("/opt/lintara/Data/House.HDB"));
        form.EdtServerName->setText(QStringLiteral("db.agency.lan"));
        form.EdtDataBaseName->setText(QStringLiteral("house"));
        form.EdtUserName->setText(QStringLiteral("sa"));
        form.EdtPassword->setText(QStringLiteral("secret"));
        form.show();
        app.processEvents();
        form.grab().save(
            out + (server ? QStringLiteral("/setconfig-server.png") : QStringLiteral("/setconfig-file.png")));
    }
    return 0;
}
