#include "DatabaseSnapshot.h"

#include "DatabaseConnection.h"
#include "DbError.h"
#include "SqlCipherFile.h"

#include <QDir>
#include <QSqlDriver>

#include <sqlcipher/sqlite3.h>

#include <memory>

namespace {

constexpr int kBlock = 1 << 20;

// Copies the file under db into out as one snapshot; returns its size.
qint64 copySnapshot(sqlite3* db, const QString& path, QFile& out,
                    const DatabaseSnapshot::Progress& progress) {
    auto fail = [&](const QString& what, int rc) {
        return DbError(QStringLiteral("%1 %2: %3").arg(what, path, QString::fromUtf8(sqlite3_errstr(rc))));
    };
    // The read transaction holds other workstations' commits off until it ends, so the bytes read
    // are one snapshot. They are read through SQLite's own handle of the file: a second descriptor's
    // closing would drop SQLite's locks. Nothing is written in it, so it ends by COMMIT, which
    // leaves any statement still reading on the connection alone.
    int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw fail(QStringLiteral("无法读取"), rc);
    struct EndRead {
        sqlite3* db;
        ~EndRead() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
    } endRead{db};
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw fail(QStringLiteral("无法读取"), rc);
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        throw fail(QStringLiteral("无法读取"), SQLITE_ERROR);
    sqlite3_int64 size = 0;
    rc = file->pMethods->xFileSize(file, &size);
    if (rc != SQLITE_OK)
        throw fail(QStringLiteral("无法读取"), rc);
    QByteArray buffer(kBlock, Qt::Uninitialized);
    for (sqlite3_int64 offset = 0; offset < size;) {
        const int n = int(qMin<sqlite3_int64>(kBlock, size - offset));
        rc = file->pMethods->xRead(file, buffer.data(), n, offset);
        if (rc != SQLITE_OK)
            throw fail(QStringLiteral("无法读取"), rc);
        if (out.write(buffer.constData(), n) != n)
            throw DbError(QStringLiteral("无法写入临时文件 %1: %2").arg(out.fileName(), out.errorString()));
        offset += n;
        if (progress)
            progress(offset, size);
    }
    if (!out.flush())
        throw DbError(QStringLiteral("无法写入临时文件 %1: %2").arg(out.fileName(), out.errorString()));
    return size;
}

} // namespace

DatabaseSnapshot::DatabaseSnapshot(DatabaseConnection& connection, const Progress& progress)
    : m_file(QDir::tempPath() + QStringLiteral("/lintara-backup-XXXXXX.tmp")) {
    if (!m_file.open())
        throw DbError(
            QStringLiteral("无法创建临时文件 %1: %2").arg(m_file.fileTemplate(), m_file.errorString()));
    // Readable like any file the program writes, since it may become the backup file itself.
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                          QFileDevice::ReadOther);
    const ConnectionSettings& settings = connection.settings();
    // The program's own connection is keyed already: reading through it spares a second opening its
    // slow key derivation.
    sqlite3* db = nullptr;
    if (connection.isOpen() && connection.engine() == SqlEngine::SqlCipher && !connection.inTransaction())
        db = static_cast<sqlite3*>(connection.database().driver()->handle().value<void*>());
    // A connection inside a transaction of its own cannot take the snapshot's.
    if (db && !sqlite3_get_autocommit(db))
        db = nullptr;
    std::unique_ptr<SqlCipherFile> own;
    if (!db) {
        own = std::make_unique<SqlCipherFile>(settings.filePath, settings.key, SqlCipherFile::Mode::ReadOnly,
                                              settings.timeoutSeconds * 1000);
        db = own->handle();
    }
    m_size = copySnapshot(db, settings.filePath, m_file, progress);
}
