/*
 * Reads and writes the schema version stored as a parameter row, using a FreeQuery. It also
 * applies the numbered SchemaStep list in one transaction on the connection, under an exclusive
 * lock when the dialect supplies one. The steps' statements run first, and the version row is
 * written last.
 */
#include "SchemaUpgrade.h"

#include "DatabaseConnection.h"
#include "DbError.h"
#include "FreeQuery.h"
#include "SqlDialect.h"

namespace {
// Only names the table for the lock statement; the queries below spell out the table themselves.
const QString kParams = QStringLiteral("S_参数表");

bool hasVersionRow(FreeQuery& q) {
    q.close();
    q.setSql(QStringLiteral("Select 参数值 from S_参数表 where 编码=:Name"));
    q.setParam(QStringLiteral("Name"), SchemaUpgrade::versionKey());
    q.open();
    return !q.isEmpty();
}

// No row gives 0. Text that is not a non-negative integer, such as "abc" or "-1", throws.
int readVersion(FreeQuery& q) {
    if (!hasVersionRow(q))
        return 0;
    bool ok = false;
    const int v = q.text(QStringLiteral("参数值")).trimmed().toInt(&ok);
    if (!ok || v < 0)
        throw DbError(QStringLiteral("数据库结构版本无法识别: %1").arg(q.text(QStringLiteral("参数值"))));
    return v;
}

// Updates the row when it exists and inserts it otherwise. The number is stored as text.
void writeVersion(FreeQuery& q, int version) {
    const bool exists = hasVersionRow(q);
    q.close();
    q.setSql(exists ? QStringLiteral("Update S_参数表 Set 参数值=:Value where 编码=:Name")
                    : QStringLiteral("Insert into S_参数表 (编码,参数值) values (:Name,:Value)"));
    q.setParam(QStringLiteral("Name"), SchemaUpgrade::versionKey());
    q.setParam(QStringLiteral("Value"), QString::number(version));
    q.execute();
}
} // namespace

// SqlCipher, and any value outside the three cases, returns the sqlCipher list.
const QStringList& SchemaStep::statements(SqlEngine engine) const {
    switch (engine) {
    case SqlEngine::PostgreSql:
        return postgreSql;
    case SqlEngine::SqlServer:
        return sqlServer;
    case SqlEngine::SqlCipher:
        break;
    }
    return sqlCipher;
}

QString SchemaUpgrade::versionKey() {
    return QStringLiteral("SchemaVersion");
}

int SchemaUpgrade::version(DatabaseConnection& connection) {
    FreeQuery q(connection);
    return readVersion(q);
}

int SchemaUpgrade::run(DatabaseConnection& connection, const std::vector<SchemaStep>& steps) {
    if (steps.empty())
        return 0;
    // Quick look first: a database that is up to date is not locked at every start.
    if (version(connection) >= steps.back().version)
        return 0;

    FreeQuery q(connection);
    int applied = 0;
    connection.begin();
    try {
        // Another workstation may be upgrading the same database: wait for it, then read again.
        const QString lock = connection.dialect().exclusiveLockSql(kParams);
        if (!lock.isEmpty()) {
            q.setSql(lock);
            q.execute();
        }
        // Read again under the lock, since another workstation may have upgraded the database
        // while this one waited.
        const int from = readVersion(q);
        int reached = from;
        for (const SchemaStep& step : steps) {
            // For example, with a stored version of 3 and steps 2, 3, 4 and 5, only steps 4 and 5
            // run, applied becomes 2 and version 5 is written.
            if (step.version <= reached)
                continue;
            for (const QString& sql : step.statements(connection.engine())) {
                q.close();
                q.setSql(sql);
                q.execute();
            }
            q.close();
            if (step.program)
                step.program(connection);
            reached = step.version;
            ++applied;
        }
        // Written only when at least one step ran.
        if (reached != from)
            writeVersion(q, reached);
        q.close();
        connection.commit();
    } catch (...) {
        q.close();
        // A failure to roll back is swallowed so that the original exception is the one rethrown.
        try {
            connection.rollback();
        } catch (const DbError&) {
            // The failing step is the error worth reporting.
        }
        throw;
    }
    return applied;
}
