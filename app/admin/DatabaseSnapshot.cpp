#include "DatabaseSnapshot.h"

#include "ConnectionSettings.h"
#include "DbError.h"
#include "SqlCipherFile.h"

#include <QDir>

#include <sqlcipher/sqlite3.h>

namespace {
constexpr int kBlock = 1 << 20;
}

DatabaseSnapshot::DatabaseSnapshot(const ConnectionSettings& settings, const Progress& progress)
    : m_file(QDir::tempPath() + QStringLiteral("/lintara-backup-XXXXXX.tmp")) {
    if (!m_file.open())
        throw DbError(
            QStringLiteral("无法创建临时文件 %1: %2").arg(m_file.fileTemplate(), m_file.errorString()));
    SqlCipherFile source(settings.filePath, settings.key, SqlCipherFile::Mode::ReadOnly,
                         settings.timeoutSeconds * 1000);
    sqlite3* db = source.handle();
    // The read transaction holds other workstations' commits off until it ends, so the bytes read
    // are one snapshot. They are read through SQLite's own handle of the file: a second descriptor's
    // closing would drop SQLite's locks.
    source.exec(QStringLiteral("BEGIN"));
    struct EndRead {
        sqlite3* db;
        ~EndRead() { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); }
    } endRead{db};
    source.value(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        throw DbError(QStringLiteral("无法读取 %1").arg(settings.filePath));
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        throw DbError(QStringLiteral("无法读取 %1").arg(settings.filePath));
    QByteArray buffer(kBlock, Qt::Uninitialized);
    for (sqlite3_int64 offset = 0; offset < size;) {
        const int n = int(qMin<sqlite3_int64>(kBlock, size - offset));
        const int rc = file->pMethods->xRead(file, buffer.data(), n, offset);
        if (rc != SQLITE_OK)
            throw DbError(QStringLiteral("无法读取 %1: %2")
                              .arg(settings.filePath, QString::fromUtf8(sqlite3_errstr(rc))));
        if (m_file.write(buffer.constData(), n) != n)
            throw DbError(
                QStringLiteral("无法写入临时文件 %1: %2").arg(m_file.fileName(), m_file.errorString()));
        offset += n;
        if (progress)
            progress(offset, size);
    }
    if (!m_file.flush())
        throw DbError(QStringLiteral("无法写入临时文件 %1: %2").arg(m_file.fileName(), m_file.errorString()));
    m_size = size;
}
