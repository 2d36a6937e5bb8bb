/*
 * Opens the session's database connection at start-up from MyConnect.ini in the program folder.
 * DataModuleCreate sets AppPath, then BuildConnectionString reads the file, showing the settings
 * dialog first when the file is missing. It fills m_settings and the display text ConnStr.
 * openConnection then opens ADOConnection1, upgrades its schema and builds its search index. A
 * failure in either step goes to recover, which warns, shows the settings dialog once and retries;
 * a second failure requests the end of the program.
 */
#include "TUserDM.h"

#include "SearchIndexBuildDialog.h"
#include <QDir>

#include "DbError.h"
#include "ErrorGuard.h"
#include "LintaraSchema.h"
#include "MessageBoxService.h"
#include "MyConnectIni.h"
#include "ProgramEnd.h"
#include "Session.h"
#include "TSetConfigFrm.h"

#include <QCoreApplication>
#include <QFileInfo>

TUserDM::TUserDM(Session& session, const QString& executablePath)
    : ADOConnection1(session.ADOConnection1), m_session(session), m_executablePath(executablePath) {}

// absolutePath gives the folder of the file, e.g. "/opt/app/bin/prog" gives "/opt/app/bin"; only a
// program in "/" gives a trailing slash, which the chop turns into "".
QString TUserDM::programFolder(const QString& executablePath) {
    QString folder = QFileInfo(executablePath).absolutePath();
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// The result is stored in ConnStr for display; the connection itself is opened from the
// ConnectionSettings that BuildConnectionString fills.
QString TUserDM::fileConnectionText(const QString& dbPath) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=") + dbPath +
           QStringLiteral(";Mode=ReadWrite;Extended Properties=\"\";"
                          "Jet OLEDB:System database=\"\";"
                          "Jet OLEDB:Registry Path=\"\";"
                          "Jet OLEDB:Database Password='") +
           ConnectionSettings::localFilePassword() +
           QStringLiteral("' ;"
                          "Jet OLEDB:Engine Type=5;"
                          "Jet OLEDB:Database Locking Mode=1;"
                          "Jet OLEDB:Global Partial Bulk Ops=2;"
                          "Jet OLEDB:Global Bulk Transactions=1;"
                          "Jet OLEDB:New Database Password=\"\";"
                          "Jet OLEDB:Create System Database=False;"
                          "Jet OLEDB:Encrypt Database=False;"
                          "Jet OLEDB:Don't Copy Locale on Compact=False;"
                          "Jet OLEDB:Compact Without Replica Repair=False;"
                          "Jet OLEDB:SFP=False");
}

// Only std::exception is caught; a failure while building the settings or while opening both go to
// recover.
void TUserDM::DataModuleCreate() {
    const QString exe =
        m_executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : m_executablePath;
    m_session.AppGlobals.AppPath = programFolder(exe);
    try {
        BuildConnectionString();
        openConnection();
    } catch (const std::exception& e) {
        ErrorGuard::log(nullptr, QStringLiteral("连接数据库失败"), e);
        recover();
    }
}

// Closing first lets recover call this again after a failed attempt that left the connection open.
void TUserDM::openConnection() {
    ADOConnection1.close();
    ADOConnection1.open(m_settings);
    // An older database gets the program's schema now; one that cannot be upgraded is not used.
    try {
        LintaraSchema::upgrade(ADOConnection1);
    } catch (...) {
        // The connection is closed before rethrowing, so the caller's catch sees a failed start
        // with nothing left open.
        ADOConnection1.close();
        throw;
    }
    // The search index of an older database is built now, outside the upgrade, a short
    // transaction a chunk; a build that fails leaves the program working without search.
    try {
        SearchIndexBuildDialog::run(ADOConnection1);
    } catch (const std::exception& e) {
        ErrorGuard::log(nullptr, QStringLiteral("建立查找索引失败"), e);
    }
}

// If the user cancels the dialog, the connection stays unopened. If the second attempt fails, the
// end is requested, so there is no third try.
void TUserDM::recover() {
    // When the end is already requested (no settings file and the dialog left) there is nobody
    // left to ask: the program ends at the next turn of the loop.
    if (ProgramEnd::requested())
        return;
    MessageBoxService::show(nullptr, QStringLiteral("警告"),
                            QStringLiteral("连接数据库失败,请检查网络是否联通、网络驱动器映象是否正确！"),
                            MsgIcon::NoIcon, MsgButtons::Ok);
    bool confirmed = false;
    ErrorGuard::run(nullptr, [&] { confirmed = ShowSetConfigForm(SetConfigLeaving::Unconnected); });
    if (!confirmed)
        return; // carry on unconnected: the login refuses silently, the user can only leave
    try {
        BuildConnectionString();
        openConnection();
    } catch (const std::exception& e) {
        ErrorGuard::log(nullptr, QStringLiteral("连接数据库失败"), e);
        ProgramEnd::request();
    }
}

// Shows the dialog when the file is missing and checks again afterwards. It throws DbError when
// the file cannot be read or names an unknown driver. m_settings is replaced only when all checks
// pass, so a throw leaves the previous settings in place.
void TUserDM::BuildConnectionString() {
    const QString path = MyConnectIni::pathIn(m_session.AppGlobals.AppPath);
    if (!QFileInfo::exists(path))
        ShowSetConfigForm(SetConfigLeaving::EndsProgram);
    if (!QFileInfo::exists(path))
        ProgramEnd::request(); // deferred: the steps below still run once with the defaults

    // Session globals are copied from the file before the mode branch, so they hold even when the
    // driver check below throws.
    MyConnectIni ini = MyConnectIni::read(path);
    if (!ini.readable)
        throw DbError(QStringLiteral("MyConnect.ini 无法读取"));
    m_session.AppGlobals.ConnectOption = ini.connectOption;
    m_session.AppGlobals.MaintenanceLogin = ini.maintenanceLogin;
    m_session.AppGlobals.ListCovers = ini.listCovers;

    ConnectionSettings s;
    s.timeoutSeconds = 5;
    if (ini.fileMode()) {
        m_session.AppGlobals.DBPath = ini.dbNames;
        // An empty path becomes AppPath + "/Data/" + DefaultDBName and is written back to the
        // file, so the next start reads the same path.
        if (m_session.AppGlobals.DBPath.isEmpty()) {
            m_session.AppGlobals.DBPath =
                m_session.AppGlobals.AppPath + QStringLiteral("/Data/") + DefaultDBName;
            ini.dbNames = m_session.AppGlobals.DBPath;
            ini.writeLocal(path);
        }
        ConnStr = fileConnectionText(m_session.AppGlobals.DBPath);
        s.engine = SqlEngine::SqlCipher;
        s.filePath = m_session.AppGlobals.DBPath;
        s.key = ConnectionSettings::localFilePassword();
    } else {
        ConnStr = QStringLiteral("Provider=SQLOLEDB.1;Password=") + ini.password +
                  QStringLiteral(";Persist Security Info=True;User ID=") + ini.userName +
                  QStringLiteral(";Initial Catalog=") + ini.dataBaseName + QStringLiteral(";Data Source=") +
                  ini.serverName;
        // The driver name is compared without case, so "sqlserver" and "SQLServer" pick the same
        // engine; anything else stops the build.
        if (ini.driver.compare(QStringLiteral("SQLServer"), Qt::CaseInsensitive) == 0)
            s.engine = SqlEngine::SqlServer;
        else if (ini.driver.compare(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) == 0)
            s.engine = SqlEngine::PostgreSql;
        else
            throw DbError(QStringLiteral("MyConnect.ini: 未知的数据库驱动 %1").arg(ini.driver));
        s.server = ini.serverName;
        s.port = ini.port;
        s.user = ini.userName;
        s.password = ini.password;
        s.database = ini.dataBaseName;
        s.sslMode = ini.sslMode;
        s.sslRootCert = ini.sslRootCert;
        // A relative certificate path is taken from the program folder, e.g. "certs/root.crt"
        // becomes AppPath + "/certs/root.crt"; an absolute one is kept as it is.
        if (!s.sslRootCert.isEmpty() && QDir::isRelativePath(s.sslRootCert))
            s.sslRootCert = QDir(m_session.AppGlobals.AppPath).filePath(s.sslRootCert);
    }
    m_settings = s;
}
