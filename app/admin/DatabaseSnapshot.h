#pragma once

#include <QString>
#include <QTemporaryFile>

#include <functional>

class DatabaseConnection;

// The database file as one consistent snapshot in a local temporary file. The bytes are read
// under a read transaction, so no workstation commits meanwhile, but only for the time a local
// copy takes: writing the backup to its target (a slow stick, a share) happens afterwards,
// without holding anybody off. The pages are copied as they are, still encrypted under the
// database's key. The temporary file goes with the object.
class DatabaseSnapshot {
public:
    // Bytes done of bytes in all.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // The snapshot of the file connection is (or was last) open on. Throws DbError.
    DatabaseSnapshot(DatabaseConnection& connection, const Progress& progress);

    QString path() const { return m_file.fileName(); }
    qint64 size() const { return m_size; }

private:
    QTemporaryFile m_file;
    qint64 m_size = 0;
};
