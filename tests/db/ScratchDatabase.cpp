/*
 * Builds a throwaway database for tests and describes it so another process can reach the same
 * one. The constructor either makes an encrypted local file in its own directory or creates a
 * fresh PostgreSQL database and loads the schema script into it; the odbc engine reuses that
 * database through a PostgreSQL ODBC driver. processArguments and fromArguments turn the settings
 * into a string list and back. endServerSession ends a connection from the server side.
 */
#include "ScratchDatabase.h"

#include "DatabaseConnection.h"
#include "DbError.h"
#include "FreeQuery.h"
#include "HouseDbMaker.h"
#include "SqlDialect.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

ScratchDatabase::ScratchDatabase(const QString& engine) {
    // Any engine name other than sqlcipher and odbc, postgresql included, keeps the native
    // PostgreSQL settings.
    if (engine == QLatin1String("sqlcipher")) {
        m_settings.engine = SqlEngine::SqlCipher;
        m_settings.filePath = m_dir.filePath(QStringLiteral("House.HDB"));
        m_settings.key = ConnectionSettings::localFilePassword();
        HouseDbMaker::make(m_settings.filePath, m_settings.key);
        return;
    }
    m_settings.engine = SqlEngine::PostgreSql;
    m_settings.server = TestSupport::pgHost();
    m_settings.port = TestSupport::pgPort();
    m_settings.user = TestSupport::pgUser();
    m_settings.database = TestSupport::pgCreateDatabase(QStringLiteral("lintara"));
    {
        // Scoped so the loader connection ends before the constructor returns.
        DatabaseConnection loader(QStringLiteral("scratch_loader"));
        loader.open(m_settings);
        runScript(loader, TestSupport::sourceDir() + QStringLiteral("/db/postgresql.sql"));
    }
    // The schema is loaded over a native connection first; only then are the settings switched to
    // ODBC.
    if (engine == QLatin1String("odbc")) {
        m_settings.engine = SqlEngine::SqlServer;
        m_settings.odbcDriver = QStringLiteral("PostgreSQL Unicode");
    }
}

QStringList ScratchDatabase::engines() {
    // Without a reachable PostgreSQL server only the local encrypted file engine is offered.
    if (!TestSupport::pgAvailable())
        return {QStringLiteral("sqlcipher")};
    return {QStringLiteral("sqlcipher"), QStringLiteral("postgresql"), QStringLiteral("odbc")};
}

// Gathers lines into a statement until a line that ends in ';' after trimming, then runs it; lines
// starting with -- are skipped whole. A ';' followed by a trailing comment keeps the statement
// open, and text after the last such line is never run.
void ScratchDatabase::runScript(DatabaseConnection& connection, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read ") + path);
    QString statement;
    FreeQuery query(connection);
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& line : lines) {
        if (line.trimmed().startsWith(QStringLiteral("--")))
            continue;
        statement += line + u'\n';
        if (line.trimmed().endsWith(u';')) {
            query.setSql(statement.trimmed());
            query.execute();
            statement.clear();
        }
    }
}

// Columns follow the map's sorted key order, each bound to :p0, :p1 and so on; the second loop
// walks the same order, so the numbers match. For example {a: 1, b: true} gives insert into t
// (a,b) values (:p0,:p1). Dates and booleans pass through the dialect's converters first.
void ScratchDatabase::insertRow(DatabaseConnection& connection, const QString& table,
                                const QVariantMap& values) {
    const SqlDialect& dialect = connection.dialect();
    QStringList columns;
    QStringList params;
    int n = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << it.key();
        params << QStringLiteral(":p%1").arg(n++);
    }
    FreeQuery query(connection);
    query.setSql(
        QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(u','), params.join(u',')));
    n = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QVariant v = it.value();
        if (v.typeId() == QMetaType::QDate)
            v = dialect.dateValue(v.toDate());
        else if (v.typeId() == QMetaType::Bool)
            v = dialect.boolValue(v.toBool());
        query.setParam(QStringLiteral("p%1").arg(n++), v);
    }
    query.execute();
}

// The file form carries only the path, since fromArguments rebuilds the key from
// localFilePassword; ODBC settings are written as postgresql, so the other process connects
// natively.
QStringList ScratchDatabase::processArguments() const {
    if (m_settings.engine == SqlEngine::SqlCipher)
        return {QStringLiteral("sqlcipher"), m_settings.filePath};
    return {QStringLiteral("postgresql"), m_settings.server, QString::number(m_settings.port),
            m_settings.user, m_settings.database};
}

// Needs at least 2 arguments for sqlcipher or 5 for postgresql, ignoring extras; anything else
// returns false and leaves settings untouched. A port that is not a number becomes 0.
bool ScratchDatabase::fromArguments(const QStringList& args, ConnectionSettings& settings) {
    if (args.size() >= 2 && args[0] == QLatin1String("sqlcipher")) {
        settings.engine = SqlEngine::SqlCipher;
        settings.filePath = args[1];
        settings.key = ConnectionSettings::localFilePassword();
        return true;
    }
    if (args.size() >= 5 && args[0] == QLatin1String("postgresql")) {
        settings.engine = SqlEngine::PostgreSql;
        settings.server = args[1];
        settings.port = args[2].toInt();
        settings.user = args[3];
        settings.database = args[4];
        return true;
    }
    return false;
}

// Reads this connection's server process id, asks the server to terminate it over a second
// connection with the same settings, then polls pg_stat_activity every 20 ms for up to 10 s.
// Returns false if termination is refused or the id is still listed at the deadline.
bool ScratchDatabase::endServerSession(DatabaseConnection& connection) {
    FreeQuery q(connection);
    q.setSql(QStringLiteral("select pg_backend_pid()"));
    q.open();
    const int pid = q.value(0).toInt();
    DatabaseConnection admin(QStringLiteral("server_admin"));
    admin.open(connection.settings());
    FreeQuery end(admin);
    end.setSql(QStringLiteral("select pg_terminate_backend(:pid)"));
    end.setParam(QStringLiteral("pid"), pid);
    end.open();
    if (!end.value(0).toBool())
        return false;
    // Gone once the server no longer lists it.
    end.setSql(QStringLiteral("select count(*) from pg_stat_activity where pid = :pid"));
    end.setParam(QStringLiteral("pid"), pid);
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QTest::qWait(20)) {
        end.open();
        if (end.value(0).toInt() == 0)
            return true;
        // Closed so the next open runs the count again.
        end.close();
    }
    return false;
}
