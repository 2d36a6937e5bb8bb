/*
 * Reads the test run's PostgreSQL and folder settings from LINTARA_ environment variables, and
 * creates or drops throwaway databases over a short-lived connection to the postgres maintenance
 * database.
 */
#include "TestSupport.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <stdexcept>

namespace TestSupport {

bool pgAvailable() {
    // The server counts as available only when the port variable is set and non-empty; the host
    // and user have defaults.
    return !qEnvironmentVariableIsEmpty("LINTARA_PG_PORT");
}
QString pgHost() {
    return qEnvironmentVariable("LINTARA_PG_HOST", QStringLiteral("127.0.0.1"));
}
int pgPort() {
    return qEnvironmentVariableIntValue("LINTARA_PG_PORT");
}
QString pgUser() {
    return qEnvironmentVariable("LINTARA_PG_USER", QStringLiteral("postgres"));
}

namespace {
// Runs one statement on the test server's maintenance database; false with error set when the
// server cannot be reached or refuses the statement.
bool onServer(const QString& sql, QString* error) {
    // A fresh connection name on each call keeps repeated calls from clashing in Qt's connection
    // registry.
    const QString conn = QStringLiteral("pgadmin_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn);
        db.setHostName(pgHost());
        db.setPort(pgPort());
        db.setUserName(pgUser());
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            *error = QStringLiteral("cannot reach the test PostgreSQL server: ") + db.lastError().text();
        } else {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok)
                *error = q.lastError().text();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
}
} // namespace

QString pgCreateDatabase(const QString& prefix) {
    // The name is prefix, underscore, then the first 12 hex digits of a UUID, all lowercased,
    // since PostgreSQL folds unquoted identifiers to lower case.
    const QString name =
        (prefix + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::Id128).left(12)).toLower();
    const QString ctype = qEnvironmentVariable("LINTARA_PG_CTYPE");
    const QString locale =
        ctype.isEmpty() ? QString() : QStringLiteral(" LC_COLLATE '%1' LC_CTYPE '%1'").arg(ctype);
    QString error;
    // Cloning template0 lets the new database take an encoding and locale that differ from
    // template1's.
    if (!onServer(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8'%2 TEMPLATE template0").arg(name, locale),
                  &error))
        throw std::runtime_error(error.toStdString());
    return name;
}

void pgDropDatabase(const QString& name) {
    QString error;
    // The error is ignored: dropping is best effort.
    onServer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name), &error);
}

QString sourceDir() {
    return qEnvironmentVariable("LINTARA_SOURCE_DIR");
}
QString binaryDir() {
    return qEnvironmentVariable("LINTARA_BINARY_DIR");
}
QString programDir() {
    return qEnvironmentVariable("LINTARA_PROGRAM_DIR");
}

} // namespace TestSupport
