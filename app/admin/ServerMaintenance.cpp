#include "ServerMaintenance.h"

#include "SearchIndex.h"

#include "BackupNames.h"
#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "DbError.h"
#include "FilePlacement.h"
#include "FreeQuery.h"
#include "HouseDbMaker.h"
#include "RestoreCopy.h"
#include "SqlDialect.h"
#include "TableCopy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

void run(DatabaseConnection& connection, const QString& sql) {
    if (sql.isEmpty())
        return;
    FreeQuery query(connection);
    query.setSql(sql);
    query.execute();
}

qint64 number(DatabaseConnection& connection, const QString& sql) {
    FreeQuery query(connection);
    query.setSql(sql);
    query.open();
    return query.isEmpty() ? 0 : query.value(0).toLongLong();
}

// A second connection, on a backup file, for the duration of one operation.
class BackupFileConnection {
public:
    explicit BackupFileConnection(const QString& path) : m_connection(QStringLiteral("lintara_backup_file")) {
        ConnectionSettings s;
        s.engine = SqlEngine::SqlCipher;
        s.filePath = path;
        s.key = DatabaseMaintenance::backupKey();
        m_connection.open(s);
    }
    DatabaseConnection& operator*() { return m_connection; }

private:
    DatabaseConnection m_connection;
};

// Rolls back a transaction that is still open when an error leaves the scope.
struct RollbackOnError {
    DatabaseConnection& connection;
    ~RollbackOnError() {
        if (connection.inTransaction()) {
            try {
                connection.rollback();
            } catch (const DbError&) {
            }
        }
    }
};

} // namespace

ServerMaintenance::ServerMaintenance(DatabaseConnection& connection, const QString& keepFolder)
    : m_connection(connection), m_keepFolder(keepFolder) {}

void ServerMaintenance::copyAll(DatabaseConnection& from, DatabaseConnection& to, const Progress& progress) {
    qint64 total = 0;
    QStringList present;
    for (const QString& table : tables())
        if (hasTable(from, table))
            present << table;
    for (const QString& table : present)
        total += TableCopy::rowCount(from, table);
    qint64 before = 0;
    TableCopy copy(from, to);
    for (const QString& table : tables()) {
        run(to, QStringLiteral("DELETE FROM %1").arg(table));
        if (!present.contains(table))
            continue; // an older backup without this table: it stays empty
        run(to, to.dialect().explicitKeysSql(table, true));
        copy.copy(table, [&](qint64 rows) {
            if (progress)
                progress(before + rows, total);
        });
        run(to, to.dialect().explicitKeysSql(table, false));
        before += TableCopy::rowCount(to, table);

        // The next key continues where the source's counter stands, not just after the last row
        // left: keys of deleted rows are never handed out again.
        const QString key = keyColumn(table);
        if (key.isEmpty())
            continue;
        const qint64 last = std::max(number(from, from.dialect().lastKeySql(table, key)),
                                     number(from, QStringLiteral("SELECT max(%1) FROM %2").arg(key, table)));
        for (const QString& sql : to.dialect().setLastKeySql(table, key, last))
            run(to, sql);
    }
    if (progress)
        progress(total, total);
}

void ServerMaintenance::backup(const QString& target, const Progress& progress) {
    const QString temp = BackupNames::besideTemp(target);
    FilePlacement::removeWithJournal(temp);
    try {
        HouseDbMaker::make(temp, backupKey());
        {
            BackupFileConnection file(temp);
            RollbackOnError fileGuard{*file};
            RollbackOnError serverGuard{m_connection};
            (*file).begin();
            m_connection.begin();
            run(m_connection, m_connection.dialect().snapshotReadSql());
            copyAll(m_connection, *file, progress);
            // The file carries the records, not the server's index: it is built where the backup
            // is restored.
            SearchIndex::markUnbuilt(*file);
            m_connection.rollback(); // nothing was written on the server
            (*file).commit();
        }
        FilePlacement::moveIntoPlace(temp, target);
    } catch (...) {
        FilePlacement::removeWithJournal(temp);
        throw;
    }
}

void ServerMaintenance::restore(const QString& source, const Progress& progress, const Step& step) {
    m_keptCopy.clear();
    // The backup is checked and brought up to the program's schema in a copy of its own first: a
    // backup that fails there leaves the server untouched.
    QTemporaryDir work;
    if (!work.isValid())
        throw DbError(QStringLiteral("无法创建临时文件夹: %1").arg(work.errorString()));
    const QString copy = work.filePath(QStringLiteral("restore.bak"));
    RestoreCopy::prepare(source, copy, progress, step);

    // What the server holds now is kept in a backup file of its own before anything is replaced.
    const QString folder = m_keepFolder.isEmpty() ? BackupNames::defaultFolder() : m_keepFolder;
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("无法创建文件夹 %1").arg(folder));
    const QString kept = BackupNames::beforeRestore(folder, QDateTime::currentDateTime());
    if (step)
        step(QStringLiteral("正在备份服务器上现有的数据..."), Unit::Rows);
    backup(kept, progress);

    try {
        if (step)
            step(QStringLiteral("正在写入恢复的数据..."), Unit::Rows);
        BackupFileConnection file(copy);
        RollbackOnError serverGuard{m_connection};
        m_connection.begin();
        copyAll(*file, m_connection, progress);
        if (step)
            step(QStringLiteral("正在重建查找索引..."), Unit::Records);
        SearchIndex::rebuild(m_connection, progress);
        m_connection.commit();
    } catch (...) {
        // Nothing was replaced: the server's data is still where it was.
        QFile::remove(kept);
        throw;
    }
    m_keptCopy = kept;
}

void ServerMaintenance::compact(const Progress& progress) {
    if (progress)
        progress(0, 0);
    run(m_connection, m_connection.dialect().maintenanceSql());
    if (progress)
        progress(1, 1);
}
