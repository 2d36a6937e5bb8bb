/*
 * Opens and closes one named Qt SQL connection to an SqlCipher file, PostgreSQL, or SQL Server
 * over ODBC, and wraps its transactions. open() picks the Qt driver for the engine and reuses the
 * named connection unless its driver differs. It clears host, port, user and password left from an
 * earlier engine, then sets the database name and options for the engine. Failures surface as
 * DbError. m_inTransaction follows begin, commit and rollback, and close clears it. dialect()
 * follows the engine of the settings last passed to open.
 */
#include "DatabaseConnection.h"

#include "ChangeNotices.h"
#include "DbError.h"
#include "SqlCipherDriver.h"
#include "SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// libpq's connection options: the time-out and TLS. A value is quoted as libpq reads it, so a CA
// file in a folder with blanks stays one value.
QString libpqValue(QString value) {
    // Backslashes are doubled first, so the backslash put before each quote is not doubled in
    // turn. Example: C:\My CA's becomes 'C:\\My CA\'s'.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

QString postgresOptions(const ConnectionSettings& settings, int timeout) {
    static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                   QStringLiteral("prefer"),    QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    // The mode is trimmed and lowercased, and empty means prefer. Example result:
    // connect_timeout=5;sslmode=require;sslrootcert='/etc/ca.pem'.
    const QString mode = settings.sslMode.trimmed().isEmpty() ? QStringLiteral("prefer")
                                                              : settings.sslMode.trimmed().toLower();
    // An unknown mode would otherwise fall back to whatever libpq does by default.
    if (!modes.contains(mode))
        throw DbError(QStringLiteral("MyConnect.ini: 未知的 SslMode %1").arg(settings.sslMode));
    QStringList options{QStringLiteral("connect_timeout=%1").arg(timeout), QStringLiteral("sslmode=") + mode};
    if (!settings.sslRootCert.trimmed().isEmpty())
        options << QStringLiteral("sslrootcert=") + libpqValue(settings.sslRootCert.trimmed());
    return options.join(QLatin1Char(';'));
}

QString driverFor(SqlEngine engine) {
    switch (engine) {
    case SqlEngine::SqlServer:
        return QStringLiteral("QODBC");
    case SqlEngine::PostgreSql:
        return QStringLiteral("QPSQL");
    case SqlEngine::SqlCipher:
        break;
    }
    // The SqlCipher case breaks out to here, so that driver's name is also the answer for any
    // other value.
    return SqlCipherDriver::driverName();
}

// An ODBC attribute value; braces keep ";" and "=" inside it from ending the attribute.
QString odbcValue(const QString& value) {
    // A value with none of ; { } = and no blanks at either end passes unchanged. Otherwise closing
    // braces are doubled inside braces: a;b} becomes {a;b}}}.
    if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') && !value.contains(u'=') &&
        value.trimmed() == value)
        return value;
    return u'{' + QString(value).replace(u'}', QStringLiteral("}}")) + u'}';
}

bool isFreeTds(const ConnectionSettings& s) {
    // An empty driver counts as FreeTDS, matching the default that odbcConnectionString uses.
    return s.odbcDriver.isEmpty() ||
           s.odbcDriver.compare(QStringLiteral("FreeTDS"), Qt::CaseInsensitive) == 0;
}

} // namespace

DatabaseConnection::DatabaseConnection(const QString& connectionName)
    : m_name(connectionName), m_notices(std::make_unique<ChangeNotices>()) {}

DatabaseConnection::~DatabaseConnection() {
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QString DatabaseConnection::odbcConnectionString(const ConnectionSettings& s) {
    const bool freeTds = isFreeTds(s);
    const QString driver = s.odbcDriver.isEmpty() ? QStringLiteral("FreeTDS") : s.odbcDriver;
    // The port defaults to 1433 with FreeTDS and 5432 with any other ODBC driver. Example:
    // FreeTDS, server db1, port 0 gives DRIVER={FreeTDS};SERVER=db1;PORT=1433;... followed by the
    // TDS version and charset.
    const int port = s.port > 0 ? s.port : (freeTds ? 1433 : 5432);
    QString text = QStringLiteral("DRIVER={%1};SERVER=%2;PORT=%3;DATABASE=%4;UID=%5;PWD=%6;")
                       .arg(driver, odbcValue(s.server), QString::number(port), odbcValue(s.database),
                            odbcValue(s.user), odbcValue(s.password));
    if (freeTds)
        text += QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;");
    return text;
}

void DatabaseConnection::open(const ConnectionSettings& settings) {
    close();
    // m_settings is stored before anything can fail, so dialect() follows the new engine even when
    // open throws.
    m_settings = settings;
    const QString driver = driverFor(settings.engine);
    if (settings.engine == SqlEngine::SqlCipher)
        SqlCipherDriver::registerDriver();
    // A name registered under another driver is removed so addDatabase can register it again with
    // this one.
    if (QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).driverName() != driver)
        QSqlDatabase::removeDatabase(m_name);
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(driver, m_name);
    if (!db.isValid())
        throw DbError(QStringLiteral("数据库驱动 %1 不可用").arg(driver));

    // A zero or negative timeout means 5 seconds; SqlCipher takes it in milliseconds, the servers
    // in seconds.
    const int timeout = settings.timeoutSeconds > 0 ? settings.timeoutSeconds : 5;
    // Resets the fields that only some engines set, so an earlier engine's host or credentials do
    // not carry over.
    db.setHostName(QString());
    db.setPort(-1);
    db.setUserName(QString());
    db.setPassword(QString());
    switch (settings.engine) {
    case SqlEngine::SqlCipher:
        db.setDatabaseName(settings.filePath);
        db.setPassword(settings.key);
        db.setConnectOptions(QStringLiteral("LINTARA_BUSY_TIMEOUT=%1").arg(timeout * 1000));
        break;
    case SqlEngine::PostgreSql:
        db.setHostName(settings.server);
        db.setPort(settings.port > 0 ? settings.port : 5432);
        db.setDatabaseName(settings.database);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        db.setConnectOptions(postgresOptions(settings, timeout));
        break;
    case SqlEngine::SqlServer:
        db.setDatabaseName(odbcConnectionString(settings));
        db.setConnectOptions(
            QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(timeout));
        break;
    }
    if (!db.open()) {
        // The error is copied before close, so the reported message is the one from the failed
        // open.
        const QSqlError error = db.lastError();
        db.close();
        throw DbError::fromSqlError(error, QStringLiteral("连接数据库失败"));
    }
    // Runs only after a successful open; when it fails the connection is closed again and open
    // throws.
    if (settings.engine == SqlEngine::SqlServer && isFreeTds(settings)) {
        // Without ANSI warnings SQL Server cuts an over-long text instead of refusing it.
        QSqlQuery set(db);
        if (!set.exec(QStringLiteral("SET ANSI_WARNINGS ON"))) {
            const QSqlError error = set.lastError();
            set.clear();
            db.close();
            throw DbError::fromSqlError(error, QStringLiteral("连接数据库失败"));
        }
    }
}

void DatabaseConnection::close() {
    // Cleared even when the connection is not open.
    m_inTransaction = false;
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
}

bool DatabaseConnection::isOpen() const {
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase DatabaseConnection::database() const {
    return QSqlDatabase::database(m_name, false);
}

const SqlDialect& DatabaseConnection::dialect() const {
    return SqlDialect::forEngine(m_settings.engine);
}

void DatabaseConnection::begin() {
    QSqlDatabase db = database();
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库没有连接"));
    if (!db.transaction())
        throw DbError::fromSqlError(db.lastError(), QStringLiteral("开始事务失败"));
    m_inTransaction = true;
}

void DatabaseConnection::commit() {
    QSqlDatabase db = database();
    if (!db.commit())
        throw DbError::fromSqlError(db.lastError(), QStringLiteral("提交事务失败"));
    // Stays set when commit throws, so the caller still holds an open transaction to roll back.
    m_inTransaction = false;
}

void DatabaseConnection::rollback() {
    QSqlDatabase db = database();
    // Cleared before the rollback, so the flag is false even when the rollback fails.
    m_inTransaction = false;
    if (!db.rollback())
        throw DbError::fromSqlError(db.lastError(), QStringLiteral("回滚事务失败"));
}
