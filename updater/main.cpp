#include "GuardedApplication.h"
#include "ProgramEnd.h"
#include "ProgramLook.h"
#include "TForm_Update.h"
#include "UpdateInstaller.h"

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    // An install cut short by a crash or power cut is completed or undone before anything else.
    const QString recovered = UpdateInstaller::recoverInterrupted(QCoreApplication::applicationDirPath());
    ProgramLook::loadQtTranslations(app);
    QApplication::setWindowIcon(ProgramLook::programIcon(QStringLiteral(":/icons/corvane.svg")));
    TForm_Update window;
    window.showRecovery(recovered);
    window.show();
    return ProgramEnd::exec();
}
