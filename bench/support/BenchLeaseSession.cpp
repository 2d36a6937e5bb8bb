/*
 * Builds the scratch lease session. The constructor picks the engine, signs in 张三 as zs, opens the
 * connection and inserts the short lease rows. open() then gives the plain and watched data sets
 * the same query and opens them in turn.
 */
#include "BenchLeaseSession.h"

#include "BenchListings.h"
#include "ConnectionSettings.h"
#include "TUser.h"

namespace {
// Only the exact text postgresql picks the server; any other text picks a SQLCipher file.
QString engineOf(const QString& asked) {
    return asked == QLatin1String("postgresql") ? QStringLiteral("postgresql") : QStringLiteral("sqlcipher");
}
} // namespace

BenchLeaseSession::BenchLeaseSession(const QString& engine, int rows)
    : db(engineOf(engine)), plain(connection), watched(connection) {
    session.CurrentUser.UserCode = QStringLiteral("zs");
    session.CurrentUser.UserFullName = QStringLiteral("张三");
    connection.open(db.settings());
    BenchListings::shortLease().insert(connection, rows);
}

void BenchLeaseSession::open() {
    for (BatchDataSet* set : {&plain, &watched}) {
        set->setTableName(QStringLiteral("H_出租表"));
        set->setSql(QStringLiteral("Select * from H_出租表 Order by ID"));
        set->open();
    }
}

const char* BenchLeaseSession::engineName() const {
    return db.settings().engine == SqlEngine::SqlCipher ? "sqlcipher" : "postgresql";
}
