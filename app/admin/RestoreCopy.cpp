#include "RestoreCopy.h"

#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "DbError.h"
#include "FilePlacement.h"
#include "LintaraSchema.h"
#include "SchemaUpgrade.h"
#include "SqlCipherFile.h"

#include <QFile>

using Unit = DatabaseMaintenance::Unit;

namespace {

void announce(const DatabaseMaintenance::Step& step, const DatabaseMaintenance::Progress& progress,
              const QString& what, Unit unit) {
    if (step)
        step(what, unit);
    if (progress)
        progress(0, 0);
}

void checkAndUpgrade(const QString& path, const DatabaseMaintenance::Progress& progress,
                     const DatabaseMaintenance::Step& step) {
    int version = 0;
    {
        announce(step, progress, QStringLiteral("正在检查备份文件..."), Unit::Bytes);
        SqlCipherFile copy(path, DatabaseMaintenance::backupKey(), SqlCipherFile::Mode::ReadWrite);
        DatabaseMaintenance::checkBackupFile(copy, progress);
        version = RestoreCopy::schemaVersion(copy);
        copy.close();
    }
    if (version >= LintaraSchema::currentVersion())
        return;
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

} // namespace

int RestoreCopy::schemaVersion(SqlCipherFile& file) {
    const QVariant stored = file.value(QStringLiteral("SELECT 参数值 FROM S_参数表 WHERE 编码 = ?"),
                                       {SchemaUpgrade::versionKey()});
    if (stored.isNull())
        return 0;
    bool ok = false;
    const int version = stored.toString().trimmed().toInt(&ok);
    if (!ok || version < 0)
        throw DbError(QStringLiteral("数据库结构版本无法识别: %1").arg(stored.toString()));
    return version;
}

void RestoreCopy::prepare(const QString& source, const QString& path,
                          const DatabaseMaintenance::Progress& progress,
                          const DatabaseMaintenance::Step& step) {
    try {
        announce(step, progress, QStringLiteral("正在复制备份文件..."), Unit::Bytes);
        FilePlacement::copyFile(source, path, progress);
        checkAndUpgrade(path, progress, step);
        FilePlacement::syncFile(path);
    } catch (...) {
        FilePlacement::removeWithJournal(path);
        throw;
    }
}
