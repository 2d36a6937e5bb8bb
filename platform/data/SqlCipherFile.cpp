/*
 * Wraps one SQLCipher connection to a database file for work outside the Qt SQL driver. The
 * constructor checks the path, then opens, keys and probes the file, and each failure becomes a
 * DbError that carries the engine's message. exec and value run single statements, while
 * tableNames and integrityProblems read text rows through readTexts. backupTo copies the file's
 * still-encrypted bytes under a read transaction. exportTo rewrites the data into a new keyed file
 * with sqlcipher_export. Both copies report through a ProgressThrottle and need the connection
 * still open, so close must come last.
 */
#include "SqlCipherFile.h"

#include "DbError.h"
#include "FailureReason.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// One MiB per read and write in backupTo; the last block is shorter, e.g. a 2.5 MiB file is copied
// as 1, 1 and 0.5 MiB.
constexpr int kCopyBlock = 1 << 20;
constexpr qint64 kProgressEveryMs = 50;

// Lets a prepared statement be finalized on every exit path, including a throw from fail right
// after preparing.
struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Binds one parameter at a 1-based index: null as NULL, ints and bools as 64-bit integers (true is
// 1), doubles as REAL, anything else as UTF-8 text; SQLITE_TRANSIENT makes SQLite copy the text
// before the QByteArray dies at the end of the case.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
    if (value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Reports progress no more often than every kProgressEveryMs, so a slow receiver (a window
// repainting) never slows the work down.
class ProgressThrottle {
public:
    // Holds the callback by reference, so the Progress object must outlive the throttle; the clock
    // starts here, so the first unforced report comes only after 50 ms.
    explicit ProgressThrottle(const SqlCipherFile::Progress& progress) : m_progress(progress) {
        m_clock.start();
    }
    void report(qint64 done, qint64 total, bool force = false) {
        // force bypasses the interval and is used for the final total; an empty Progress turns
        // every report into a no-op.
        if (!m_progress || (!force && m_clock.elapsed() < kProgressEveryMs))
            return;
        // Restarting before the call makes the interval count from the start of the previous
        // report.
        m_clock.restart();
        m_progress(done, total);
    }

private:
    const SqlCipherFile::Progress& m_progress;
    QElapsedTimer m_clock;
};

// Passed as the void* of SQLite's progress handler in exportTo; it lives on exportTo's stack and
// is declared before the Detach guard, so the handler is removed before it is destroyed.
struct ExportState {
    ProgressThrottle* throttle;
    QString target;
    qint64 total;
};

// Estimates progress from the target file's current size, capped at total so it never passes 100%:
// a 30 MB target against a 25 MB estimate reports 25 of 25. Returning 0 lets the running statement
// go on.
int exportProgress(void* data) {
    auto* state = static_cast<ExportState*>(data);
    state->throttle->report(qMin(QFileInfo(state->target).size(), state->total), state->total);
    return 0;
}

} // namespace

// Create refuses an empty path, an existing file or any symlink, even a dangling one that exists()
// reports as absent; the other modes need an existing, non-empty regular file.
SqlCipherFile::SqlCipherFile(const QString& path, const QString& key, Mode mode, int busyTimeoutMs)
    : m_path(path), m_key(key), m_busyTimeout(busyTimeoutMs) {
    const QFileInfo info(path);
    if (mode == Mode::Create) {
        if (path.isEmpty() || info.exists() || info.isSymLink())
            throw DbError(QStringLiteral("%1 已经存在").arg(path));
    } else if (path.isEmpty() || !info.exists()) {
        throw DbError(QStringLiteral("数据库文件不存在: %1").arg(path));
    } else if (!info.isFile() || info.size() == 0) {
        // SQLite would take an empty file for an empty database.
        throw DbError(QStringLiteral("不是数据库文件: %1").arg(path));
    }
    // NOMUTEX drops SQLite's per-connection locking, so the handle must be used by one thread at a
    // time.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::Create:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    // encodeName gives the path in the local file-name encoding; even when opening fails SQLite
    // usually still returns a handle, which the error branch closes.
    int rc = sqlite3_open_v2(QFile::encodeName(info.absoluteFilePath()).constData(), &m_db, flags, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_busy_timeout(m_db, m_busyTimeout);
    // An empty key skips keying, so the file is opened as plain SQLite.
    if (rc == SQLITE_OK && !key.isEmpty()) {
        const QByteArray k = key.toUtf8();
        rc = sqlite3_key(m_db, k.constData(), int(k.size()));
    }
    // The key is only tried on the first read: a wrong key or a foreign file fails here.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // A new file gets a rollback journal in DELETE mode, which removes the journal after each
    // transaction so no side files stay beside it.
    if (rc == SQLITE_OK && mode == Mode::Create)
        rc = sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The handle's message when there is one, otherwise the generic text for the code.
        QString text = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        if (rc == SQLITE_NOTADB)
            text = QStringLiteral("不是数据库文件或密码不对 (%1)").arg(text);
        // sqlite3_close is harmless on null; a half-created file is removed so that a retry with
        // Create is not refused as existing.
        sqlite3_close(m_db);
        m_db = nullptr;
        if (mode == Mode::Create)
            QFile::remove(path);
        throw DbError(QStringLiteral("无法打开 %1: %2").arg(path, text));
    }
}

// The destructor cannot throw, so it uses close_v2: with statements still open the handle is
// closed once the last one is finalized.
SqlCipherFile::~SqlCipherFile() {
    if (m_db)
        sqlite3_close_v2(m_db);
}

// Unlike the destructor, close reports a failure: sqlite3_close returns SQLITE_BUSY while
// statements are unfinalized. The handle is then handed to close_v2 and still forgotten, so it is
// never closed twice.
void SqlCipherFile::close() {
    if (!m_db)
        return;
    const int rc = sqlite3_close(m_db);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw DbError(QStringLiteral("无法关闭 %1: %2").arg(m_path, QString::fromUtf8(sqlite3_errstr(rc))));
    }
    m_db = nullptr;
}

// Always throws. The code is wrapped as a QSqlError's native code so DbError::kindOf can classify
// it from code and message.
void SqlCipherFile::fail(const QString& what, int rc) const {
    const QString text =
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw DbError(
        QStringLiteral("%1 (%2): %3").arg(what, m_path, text),
        DbError::kindOf(QSqlError(QString(), text, QSqlError::StatementError, QString::number(rc))));
}

// sqlite3_exec runs every statement in the text, separated by semicolons, and discards results;
// the SQL itself names the failure.
void SqlCipherFile::exec(const QString& sql) {
    if (!m_db)
        throw DbError(QStringLiteral("数据库文件已关闭"));
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(sql, rc);
}

// Prepares only the first statement and returns column 0 of its first row, or a null QVariant for
// no row or SQL NULL; integers come back as qint64, and blobs fall to the text case.
QVariant SqlCipherFile::value(const QString& sql, const QVariantList& params) {
    if (!m_db)
        throw DbError(QStringLiteral("数据库文件已关闭"));
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &raw, nullptr);
    // Wrapped before the rc check so the statement is finalized even when fail throws.
    Statement stmt(raw);
    if (rc != SQLITE_OK)
        fail(sql, rc);
    for (int i = 0; i < params.size(); ++i)
        bindValue(raw, i + 1, params.at(i));
    // Stepped once only; any later rows are dropped when stmt finalizes.
    rc = sqlite3_step(raw);
    if (rc == SQLITE_DONE)
        return {};
    if (rc != SQLITE_ROW)
        fail(sql, rc);
    switch (sqlite3_column_type(raw, 0)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(raw, 0)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(raw, 0));
    case SQLITE_NULL:
        return {};
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)),
                                          sqlite3_column_bytes(raw, 0)));
    }
}

// Collects column 0 of each row as text and returns the last step code, SQLITE_DONE on success;
// errors are returned, not thrown. m_db is used unchecked, so the connection must be open.
int SqlCipherFile::readTexts(const char* sql, QStringList& rows) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql, -1, &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
    return rc;
}

QStringList SqlCipherFile::tableNames() {
    QStringList names;
    // Only type is filtered, so SQLite's own tables such as sqlite_sequence are listed too.
    const int rc = readTexts("SELECT name FROM sqlite_master WHERE type='table'", names);
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("读取表名"), rc);
    return names;
}

// An empty list means the check passed; otherwise at most 10 problem lines, or the single error
// message when the check could not run.
QStringList SqlCipherFile::integrityProblems() {
    QStringList problems;
    // A file damaged beyond reading fails the check itself.
    if (readTexts("PRAGMA integrity_check(10)", problems) != SQLITE_DONE)
        return {QString::fromUtf8(sqlite3_errmsg(m_db))};
    // A healthy file answers with the single row "ok".
    if (problems == QStringList{QStringLiteral("ok")})
        return {};
    return problems;
}

// Pages in use times page size: 1000 pages with 200 free at 4096 bytes gives 800 × 4096 =
// 3,276,800. exportTo uses it as the expected size of the copy.
qint64 SqlCipherFile::usedBytes() {
    const qint64 pages = value(QStringLiteral("PRAGMA page_count")).toLongLong();
    const qint64 free = value(QStringLiteral("PRAGMA freelist_count")).toLongLong();
    return (pages - free) * value(QStringLiteral("PRAGMA page_size")).toLongLong();
}

void SqlCipherFile::backupTo(const QString& target, const Progress& progress) {
    // A read transaction held for the whole copy: no other workstation can commit meanwhile, so
    // the bytes read are one consistent snapshot. They are read through SQLite's own handle of the
    // file (never a second descriptor, whose closing would drop SQLite's locks) and copied as they
    // are: still encrypted, so the copy is keyed like the database without a page decrypted.
    exec(QStringLiteral("BEGIN"));
    // Ends the read transaction on every exit, throws included; it exists only once BEGIN has
    // succeeded, so it never rolls back a transaction it did not start.
    struct EndRead {
        sqlite3* db;
        ~EndRead() { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); }
    } endRead{m_db};
    // A plain BEGIN takes no lock; this read takes the shared lock that the transaction then
    // keeps.
    value(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    sqlite3_file* file = nullptr;
    // Fetches SQLite's open file object for the main database so reads go through its own
    // descriptor and VFS.
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        fail(QStringLiteral("备份"), SQLITE_ERROR);
    sqlite3_int64 size = 0;
    // Measured after the lock is held, so the size matches the snapshot.
    int rc = file->pMethods->xFileSize(file, &size);
    if (rc != SQLITE_OK)
        fail(QStringLiteral("备份"), rc);

    QFile out(target);
    const auto writeFailed = [&] {
        return DbError(QStringLiteral("无法写入 %1: %2").arg(target, out.errorString()),
                       FailureReason::fromFile(out));
    };
    // NewOnly refuses an existing target instead of overwriting it; Unbuffered sends each write
    // straight to the file, so a failure shows at that write.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        throw writeFailed();
    ProgressThrottle throttle(progress);
    QByteArray buffer(kCopyBlock, Qt::Uninitialized);
    // Each pass reads up to one block at offset and writes all of it before advancing.
    for (sqlite3_int64 offset = 0; offset < size;) {
        const int n = int(qMin<sqlite3_int64>(kCopyBlock, size - offset));
        rc = file->pMethods->xRead(file, buffer.data(), n, offset);
        if (rc != SQLITE_OK)
            fail(QStringLiteral("备份"), rc);
        // A disk filling up takes part of a block without a word; writing the rest then fails
        // with the system's reason (no space left).
        for (qint64 written = 0; written < n;) {
            const qint64 more = out.write(buffer.constData() + written, n - written);
            if (more <= 0)
                throw writeFailed();
            written += more;
        }
        offset += n;
        // Throttled; the forced report after fsync is the one that delivers the final total.
        throttle.report(offset, size);
    }
    // On disk before the caller renames it into place.
    if (::fsync(out.handle()) != 0) {
        // errno is saved at once, before another call can change it.
        const int error = errno;
        throw DbError(
            QStringLiteral("无法写入 %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(error))),
            FailureReason::fromErrno(error));
    }
    // The read transaction still lasts until endRead is destroyed on return.
    out.close();
    throttle.report(size, size, true);
}

// Copies the data into a new file keyed with this file's key. The target is created and closed
// first, then attached with the key, and the copy and the version change run in one immediate
// transaction.
void SqlCipherFile::exportTo(const QString& target, const Progress& progress) {
    {
        // Made first and closed again so that the name is known to be free and the file keyed.
        SqlCipherFile made(target, m_key, Mode::Create, m_busyTimeout);
        // Closed explicitly so that a failing close throws here, not silently in the destructor.
        made.close();
    }
    // Read from the main database before the attachment, and set on the copy after the export.
    const QVariant version = value(QStringLiteral("PRAGMA user_version"));
    // Bound parameters carry the path and key as text, with no quoting inside the SQL.
    value(QStringLiteral("ATTACH DATABASE ? AS lintara_export KEY ?"), {target, m_key});
    ProgressThrottle throttle(progress);
    ExportState state{&throttle, target, usedBytes()};
    // The handler fires every 20000 virtual-machine instructions of any statement on this
    // connection until Detach removes it.
    sqlite3_progress_handler(m_db, 20000, &exportProgress, &state);
    // Undoes the set-up on every exit. The handler goes first, and ROLLBACK comes before DETACH so
    // a failed export leaves no open transaction holding the attachment; after a COMMIT the
    // ROLLBACK fails and is ignored.
    struct Detach {
        sqlite3* db;
        ~Detach() {
            sqlite3_progress_handler(db, 0, nullptr, nullptr);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "DETACH DATABASE lintara_export", nullptr, nullptr, nullptr);
        }
    } detach{m_db};
    // IMMEDIATE takes the write lock on every attached database at once, so other writers wait
    // instead of changing the source during the copy.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    value(QStringLiteral("SELECT sqlcipher_export('lintara_export')"));
    exec(QStringLiteral("PRAGMA lintara_export.user_version = %1").arg(version.toLongLong()));
    exec(QStringLiteral("COMMIT"));
    throttle.report(state.total, state.total, true);
}
