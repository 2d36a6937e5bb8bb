// Test helper: installs update/staging/<name> over <name> for each name given, journaled like
// Corvane, and kills itself with SIGKILL right after rename number <n> (0: never), as a power cut
// would. Exits 0 when the release went in, 1 when it did not.
//   corvane_install_and_die <program folder> <release> <n> <name>...
#include "UpdateInstaller.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 2;
    const QString dir = QDir(args[1]).absolutePath() + QLatin1Char('/');
    const int dieAfter = args[3].toInt();
    UpdateInstaller::setRenameHook([dieAfter](int count) {
        if (count == dieAfter)
            std::raise(SIGKILL);
    });
    QList<UpdateInstaller::Item> items;
    for (int i = 4; i < args.size(); ++i)
        items.append({UpdateInstaller::stagedCopy(dir, args[i]), dir + args[i],
                      dir + QStringLiteral("backup/") + args[2] + QLatin1Char('/') + args[i]});
    const UpdateInstaller::Outcome out = UpdateInstaller::installAll(
        dir, items, [](const QString&) {}, {{QStringLiteral("Release"), args[2]}}, args[2].toLongLong());
    return out.installed ? 0 : 1;
}
