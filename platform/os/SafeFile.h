#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// The one way either program writes a file: the bytes go into a temporary file beside the target,
// every write is checked, the file is synced, renamed over the target and the folder synced, so
// the name holds the old file or the whole new one, also after a crash or a power cut. Any
// failure removes the temporary, leaves the old file as it was and throws a ReasonedError whose
// text ends in the system's reason, which is also its detail (FailureKind::DiskFull for a full
// disk). Qt 6.4's QSaveFile
// reports success after a write that failed on a full disk, so nothing is written through it.
class SafeFile {
public:
    // A target that is a symbolic link is written where the link points.
    explicit SafeFile(const QString& target);
    // An uncommitted temporary is removed.
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Makes the temporary. Without permissions the new file takes those of the file it replaces,
    // or 0666 less the umask for a new one.
    void open(std::optional<QFileDevice::Permissions> permissions = std::nullopt);
    void write(const char* data, qint64 size);
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    // Syncs and closes the temporary; commit() does it when it has not been done.
    void finish();
    // Puts the temporary in the target's place and syncs the folder.
    void commit();
    // Drops the temporary; the target stays as it was.
    void cancel();

    const QString& target() const { return m_target; }
    const QString& temporary() const { return m_temporary; }

    // The whole file in one call.
    static void writeWhole(const QString& target, const QByteArray& data,
                           std::optional<QFileDevice::Permissions> permissions = std::nullopt);
    // A copy of the file from, written as above; permissions as open().
    static void copy(const QString& from, const QString& target,
                     std::optional<QFileDevice::Permissions> permissions = std::nullopt);
    // For a file another library wrote and closed beside its target (see temporaryBeside()):
    // synced, renamed over the target, the folder synced. On failure it is removed.
    static void commitWritten(const QString& written, const QString& target);
    // A name for such a file, hidden, in the target's folder and free when asked.
    static QString temporaryBeside(const QString& target);
    // Renames from over to in one step and syncs the folders of both.
    static void rename(const QString& from, const QString& to);
    // Waits until the file's bytes are on disk.
    static void syncFile(const QString& path);
    // Makes the renames and removals done in a folder durable.
    static void syncFolder(const QString& folder);

private:
    [[noreturn]] void fail(int error);

    QString m_target;
    QString m_temporary;
    int m_fd = -1;
    bool m_finished = false;
};
