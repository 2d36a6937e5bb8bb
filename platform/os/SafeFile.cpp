/*
 * Replaces files so that a crash leaves either the old content or the whole new one. open()
 * creates a uniquely named temporary beside the target, write() fills it, finish() fsyncs and
 * closes it, and commit() renames it over the target and fsyncs the folder. cancel(), run by the
 * destructor and by open(), removes an uncommitted temporary. Every failure throws a ReasonedError
 * whose kind comes from the errno.
 */
#include "SafeFile.h"

#include "FailureReason.h"
#include "ReasonedError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The message reads "what path: system text"; the same system text becomes the detail, and the
// errno picks the failure kind.
[[noreturn]] void throwFor(const QString& what, const QString& path, int error) {
    throw ReasonedError(
        QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), systemText(error)),
        FailureReason::fromErrno(error), systemText(error));
}

mode_t modeOf(QFileDevice::Permissions p) {
    mode_t m = 0;
    if (p & QFileDevice::ReadOwner)
        m |= S_IRUSR;
    if (p & QFileDevice::WriteOwner)
        m |= S_IWUSR;
    if (p & QFileDevice::ExeOwner)
        m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup)
        m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup)
        m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup)
        m |= S_IXGRP;
    if (p & QFileDevice::ReadOther)
        m |= S_IROTH;
    if (p & QFileDevice::WriteOther)
        m |= S_IWOTH;
    if (p & QFileDevice::ExeOther)
        m |= S_IXOTH;
    return m;
}

// fsync of a descriptor, again when a signal cut it short.
int syncDescriptor(int fd) {
    int rc;
    do
        rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    return rc;
}

const QString CannotWrite = QStringLiteral("无法写入文件");
} // namespace

// symLinkTarget gives an absolute path, so the temporary and the rename both go beside the file
// the link names.
SafeFile::SafeFile(const QString& target) {
    const QFileInfo info(target);
    // The link stays a link; the file it names is the one replaced.
    m_target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

SafeFile::~SafeFile() {
    cancel();
}

// The temporary sits in the target's folder because rename replaces atomically only within one
// file system; its name starts with a dot and ends with a random base-36 number and ".part".
QString SafeFile::temporaryBeside(const QString& target) {
    const QFileInfo info(target);
    // Short enough for any file system's name limit, whatever the target's name.
    const QString base = info.fileName().left(48);
    for (;;) {
        const QString name = info.absolutePath() + QStringLiteral("/.") + base + QLatin1Char('.') +
                             QString::number(QRandomGenerator::global()->generate(), 36) +
                             QStringLiteral(".part");
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
    }
}

// Removes the temporary before throwing, so a failed write leaves only the old target.
void SafeFile::fail(int error) {
    cancel();
    throwFor(CannotWrite, m_target, error);
}

void SafeFile::open(std::optional<QFileDevice::Permissions> permissions) {
    cancel();
    m_finished = false;
    // A mode asked for, or that of the file replaced, is set exactly once the file is there; a new
    // file gets what the umask leaves of 0666, like any file made by the program.
    std::optional<mode_t> mode;
    struct stat old {};
    // Example: with no permissions given and a target of mode 0640, the temporary opens as 0600,
    // then fchmod sets 0640, which the umask cannot reduce.
    if (permissions)
        mode = modeOf(*permissions);
    else if (::stat(native(m_target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;
    for (int tries = 0;; ++tries) {
        m_temporary = temporaryBeside(m_target);
        m_fd = ::open(native(m_temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                      mode ? 0600 : 0666);
        if (m_fd >= 0)
            break;
        const int error = errno;
        m_temporary.clear();
        // Another error, or an 18th name collision in a row, gives up.
        if (error != EEXIST || tries > 16)
            throwFor(CannotWrite, m_target, error);
    }
    if (mode && ::fchmod(m_fd, *mode) != 0)
        fail(errno);
}

void SafeFile::write(const char* data, qint64 size) {
    if (m_fd < 0)
        throwFor(CannotWrite, m_target, EBADF);
    // write() may store fewer bytes than asked, so the loop resumes at the first unwritten byte;
    // EINTR is retried and a zero count is taken as EIO.
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (n == 0)
            fail(EIO);
        data += n;
        size -= n;
    }
}

// Returns at once when already finished, so commit() after an explicit finish() skips a second
// fsync; ErrorLog::write rotates old logs in that gap.
void SafeFile::finish() {
    if (m_finished)
        return;
    if (m_fd < 0)
        throwFor(CannotWrite, m_target, EBADF);
    // The data must be on disk before the rename, or a crash could leave the target pointing at an
    // incomplete file.
    if (syncDescriptor(m_fd) != 0)
        fail(errno);
    const int fd = m_fd;
    // The descriptor is forgotten before close, so cancel() never closes it a second time; an
    // EINTR from close is taken as closed.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
    m_finished = true;
}

void SafeFile::commit() {
    finish();
    if (std::rename(native(m_temporary).constData(), native(m_target).constData()) != 0)
        fail(errno);
    // Clearing the temporary's name keeps the destructor's cancel() from unlinking what is now the
    // target.
    m_temporary.clear();
    m_finished = false;
    // Fsyncing the folder makes the new directory entry itself durable.
    syncFolder(QFileInfo(m_target).absolutePath());
}

void SafeFile::cancel() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(native(m_temporary).constData());
        m_temporary.clear();
    }
    m_finished = false;
}

// If any step throws, the destructor cancels, so the target stays as it was.
void SafeFile::writeWhole(const QString& target, const QByteArray& data,
                          std::optional<QFileDevice::Permissions> permissions) {
    SafeFile file(target);
    file.open(permissions);
    file.write(data);
    file.commit();
}

void SafeFile::copy(const QString& from, const QString& target,
                    std::optional<QFileDevice::Permissions> permissions) {
    const int in = ::open(native(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throwFor(QStringLiteral("无法读取文件"), from, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{in};
    SafeFile file(target);
    file.open(permissions);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, block.data(), size_t(block.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            file.cancel();
            throwFor(QStringLiteral("无法读取文件"), from, error);
        }
        if (n == 0)
            break;
        file.write(block.constData(), n);
    }
    file.commit();
}

// For a file already written under another name: it takes the target's mode, is fsynced and
// renamed over the target, and is deleted if any step fails.
void SafeFile::commitWritten(const QString& written, const QString& target) {
    const auto drop = [&](int error) {
        ::unlink(native(written).constData());
        throwFor(CannotWrite, target, error);
    };
    const int fd = ::open(native(written).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        drop(errno);
    // The new file takes the mode of the one it replaces, as open() gives it.
    struct stat old {};
    if (::stat(native(target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    const int synced = syncDescriptor(fd);
    // errno is saved before close(), which may change it.
    const int error = errno;
    ::close(fd);
    if (synced != 0)
        drop(error);
    if (std::rename(native(written).constData(), native(target).constData()) != 0)
        drop(errno);
    syncFolder(QFileInfo(target).absolutePath());
}

// Both folders changed entries, so both are fsynced when they differ.
void SafeFile::rename(const QString& from, const QString& to) {
    if (std::rename(native(from).constData(), native(to).constData()) != 0)
        throwFor(QStringLiteral("无法把 %1 改名为").arg(QDir::toNativeSeparators(from)), to, errno);
    const QString toFolder = QFileInfo(to).absolutePath();
    const QString fromFolder = QFileInfo(from).absolutePath();
    syncFolder(toFolder);
    if (fromFolder != toFolder)
        syncFolder(fromFolder);
}

void SafeFile::syncFile(const QString& path) {
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throwFor(CannotWrite, path, errno);
    const int synced = syncDescriptor(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0)
        throwFor(CannotWrite, path, error);
}

void SafeFile::syncFolder(const QString& folder) {
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throwFor(CannotWrite, folder, errno);
    const int synced = syncDescriptor(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; there is nothing more to wait for then.
    if (synced != 0 && error != EINVAL && error != ENOTSUP)
        throwFor(CannotWrite, folder, error);
}
