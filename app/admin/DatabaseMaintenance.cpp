/*
 * Shared pieces of backup, restore and upkeep that do not depend on the engine. The factory picks
 * the file or server kind from the connection's engine. The table lists and key columns describe
 * what a backup holds. The backup check opens a file under the backup key, runs SQLite's quick
 * check and then looks for the first-release tables. upgradeRestored runs the schema steps before
 * rebuilding the search index, so the index is built from rows already in the current schema.
 */
#include "DatabaseMaintenance.h"

#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "DbError.h"
#include "FileMaintenance.h"
#include "FreeQuery.h"
#include "LintaraSchema.h"
#include "SchemaUpgrade.h"
#include "SearchIndex.h"
#include "ServerMaintenance.h"
#include "SqlCipherFile.h"

std::unique_ptr<DatabaseMaintenance> DatabaseMaintenance::forConnection(DatabaseConnection& connection) {
    // Only a SQLCipher engine gets the file kind; every other engine gets the server kind.
    if (connection.engine() == SqlEngine::SqlCipher)
        return std::make_unique<FileMaintenance>(connection);
    return std::make_unique<ServerMaintenance>(connection);
}

const QStringList& DatabaseMaintenance::tables() {
    static const QStringList names{
        QStringLiteral("H_出租表"),   QStringLiteral("H_出售表"),   QStringLiteral("H_求租表"),
        QStringLiteral("H_求购表"),   QStringLiteral("S_用户表"),   QStringLiteral("S_字典"),
        QStringLiteral("S_参数表"),   QStringLiteral("S_收件单号"), QStringLiteral("S_企业信息"),
        QStringLiteral("S_操作日志"), QStringLiteral("S_成交记录"), QStringLiteral("S_佣金分成"),
        QStringLiteral("S_用户权限"), QStringLiteral("S_照片表"),   QStringLiteral("S_跟进记录"),
        QStringLiteral("S_带看记录")};
    return names;
}

// Every name here is also in tables(): the 16 tables less these 7 leaves the 9 that
// checkBackupFile demands of every backup.
const QStringList& DatabaseMaintenance::laterTables() {
    static const QStringList names{QStringLiteral("S_操作日志"), QStringLiteral("S_成交记录"),
                                   QStringLiteral("S_佣金分成"), QStringLiteral("S_用户权限"),
                                   QStringLiteral("S_照片表"),   QStringLiteral("S_跟进记录"),
                                   QStringLiteral("S_带看记录")};
    return names;
}

bool DatabaseMaintenance::hasTable(DatabaseConnection& connection, const QString& table) {
    if (connection.engine() != SqlEngine::SqlCipher)
        return true; // a server database is always upgraded to the program's schema first
    FreeQuery q(connection);
    // The bound name is compared exactly by '='; a missing table counts 0, so the result is false.
    q.setSql(QStringLiteral("select count(*) from sqlite_master where type='table' and name=:Name"));
    q.setParam(QStringLiteral("Name"), table);
    q.open();
    return q.value(0).toInt() > 0;
}

void DatabaseMaintenance::upgradeRestored(DatabaseConnection& connection, const Progress& progress) {
    // The program's schema steps, then the search index made again from the restored records
    // under the eyes of the clerk (a backup carries no index of its own).
    SchemaUpgrade::run(connection, LintaraSchema::steps());
    SearchIndex::rebuild(connection, progress);
}

QString DatabaseMaintenance::keyColumn(const QString& table) {
    // Tables with the H_ prefix key on ID; the seven S_ tables listed below key on the other
    // column; any other name, the dictionary among them, yields an empty string.
    if (table.startsWith(QStringLiteral("H_")))
        return QStringLiteral("ID");
    if (table == QStringLiteral("S_用户表") || table == QStringLiteral("S_操作日志") ||
        table == QStringLiteral("S_成交记录") || table == QStringLiteral("S_佣金分成") ||
        table == QStringLiteral("S_照片表") || table == QStringLiteral("S_跟进记录") ||
        table == QStringLiteral("S_带看记录"))
        return QStringLiteral("编号");
    return {};
}

QString DatabaseMaintenance::backupKey() {
    // Every backup shares the local file password as its key, whatever engine the database runs
    // on.
    return ConnectionSettings::localFilePassword();
}

void DatabaseMaintenance::checkBackupFile(const QString& path) {
    SqlCipherFile file(path, backupKey(), SqlCipherFile::Mode::ReadOnly);
    checkBackupFile(file);
}

void DatabaseMaintenance::checkBackupFile(SqlCipherFile& file) {
    // The quick check reads every page and checks every tree; a file damaged beyond reading fails
    // the check itself.
    const QString result = file.value(QStringLiteral("PRAGMA quick_check(10)")).toString();
    if (result != QStringLiteral("ok"))
        throw DbError(QStringLiteral("%1 已损坏: %2").arg(file.path(), result));
    const QStringList present = file.tableNames();
    // Later tables are skipped, so an older backup without them still passes; names are matched
    // ignoring case.
    for (const QString& table : tables())
        if (!laterTables().contains(table) && !present.contains(table, Qt::CaseInsensitive))
            throw DbError(QStringLiteral("%1 缺少表 %2").arg(file.path(), table));
}
