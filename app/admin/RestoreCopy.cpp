/*
 * Makes a restore copy ready. A background task opens the backup read-only with the backup key,
 * checks it and reads its schema version while the calling thread copies the file to path. The
 * calling thread then waits for the check, upgrades the copy if its version is below the current
 * one, and syncs it to disk. On any exception, a check that has not been collected is waited for,
 * and path is removed before the exception is rethrown.
 */
#include "RestoreCopy.h"

#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "DbError.h"
#include "FilePlacement.h"
#include "LintaraSchema.h"
#include "SchemaUpgrade.h"
#include "SqlCipherFile.h"

#include <QFile>

#include <chrono>
#include <future>

using Unit = DatabaseMaintenance::Unit;

namespace {

void announce(const DatabaseMaintenance::Step& step, const DatabaseMaintenance::Progress& progress,
              const QString& what, Unit unit) {
    // Either callback may be empty. progress(0, 0) turns the bar into a moving one until real
    // amounts arrive.
    if (step)
        step(what, unit);
    if (progress)
        progress(0, 0);
}

// Checks the backup file and reads its schema version, in a thread of its own: the copy is made
// meanwhile. The check reads the same bytes the copy does.
int checkedVersion(const QString& source) {
    SqlCipherFile file(source, DatabaseMaintenance::backupKey(), SqlCipherFile::Mode::ReadOnly);
    DatabaseMaintenance::checkBackupFile(file);
    return RestoreCopy::schemaVersion(file);
}

} // namespace

int RestoreCopy::schemaVersion(SqlCipherFile& file) {
    const QVariant stored = file.value(QStringLiteral("SELECT 参数值 FROM S_参数表 WHERE 编码 = ?"),
                                       {SchemaUpgrade::versionKey()});
    // A null value, with no row or a null stored value, counts as version 0.
    if (stored.isNull())
        return 0;
    bool ok = false;
    const int version = stored.toString().trimmed().toInt(&ok);
    // " 7 " trims to 7. Text such as "abc" or "-1" throws, quoting the stored value.
    if (!ok || version < 0)
        throw DbError(QStringLiteral("数据库结构版本无法识别: %1").arg(stored.toString()));
    return version;
}

void RestoreCopy::prepare(const QString& source, const QString& path,
                          const DatabaseMaintenance::Progress& progress,
                          const DatabaseMaintenance::Step& step) {
    // An exception thrown in checkedVersion is held by the future and surfaces at check.get().
    std::future<int> check = std::async(std::launch::async, checkedVersion, source);
    try {
        announce(step, progress, QStringLiteral("正在复制备份文件..."), Unit::Bytes);
        FilePlacement::copyFile(source, path, progress);
        announce(step, progress, QStringLiteral("正在检查备份文件..."), Unit::Bytes);
        // Polls every 30 ms and sends busy reports meanwhile, so the dialog keeps painting while
        // the check finishes.
        while (check.wait_for(std::chrono::milliseconds(30)) != std::future_status::ready) {
            if (progress)
                progress(0, 0);
        }
        // get() rethrows a failed check, which lands in the catch below and removes the copy.
        if (check.get() < LintaraSchema::currentVersion()) {
            announce(step, progress, QStringLiteral("正在升级数据库结构，重建检索索引..."), Unit::Records);
            ConnectionSettings settings;
            settings.engine = SqlEngine::SqlCipher;
            settings.filePath = path;
            settings.key = DatabaseMaintenance::backupKey();
            DatabaseConnection connection(QStringLiteral("lintara_restore_copy"));
            connection.open(settings);
            DatabaseMaintenance::upgradeRestored(connection, progress);
            connection.close();
        }
        // Runs after the upgrade connection is closed, so the upgraded file is what reaches the
        // disk.
        FilePlacement::syncFile(path);
    } catch (...) {
        // The check is over before the copy goes: a failed copy waits for it.
        if (check.valid())
            check.wait();
        FilePlacement::removeWithJournal(path);
        throw;
    }
}
