#include "FilePlacement.h"

#include "DbError.h"
#include "FailureReason.h"
#include "ReasonedError.h"
#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a failed system call left in errno, as the error to throw: the system's text in the
// message (and so in the error log), its kind (a full disk ...) for the line the user reads.
DbError systemError(const QString& what) {
    const int error = errno;
    return DbError(what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)),
                   FailureReason::fromErrno(error));
}

// The rename only survives a power cut once the folder itself is on disk; the file is in place
// by now whatever the sync says.
void syncFolder(const QString& file) {
    try {
        SafeFile::syncFolder(QFileInfo(file).absolutePath());
    } catch (const ReasonedError&) {
    }
}

constexpr size_t kCopyChunk = 8 << 20;

// Closes a descriptor when the scope ends.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// The kernel copies without the bytes passing through this process where it can; a plain read and
// write where it cannot (another file system on some kernels).
ssize_t copyChunk(int in, int out, off_t offset, size_t length, QByteArray& buffer) {
    off_t inOffset = offset;
    off_t outOffset = offset;
    const ssize_t n = ::copy_file_range(in, &inOffset, out, &outOffset, length, 0);
    if (n >= 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP))
        return n;
    if (buffer.isEmpty())
        buffer.resize(qsizetype(kCopyChunk));
    const ssize_t got = ::pread(in, buffer.data(), std::min(length, size_t(buffer.size())), offset);
    if (got <= 0)
        return got;
    for (ssize_t written = 0; written < got;) {
        const ssize_t w =
            ::pwrite(out, buffer.constData() + written, size_t(got - written), offset + written);
        if (w < 0)
            return -1;
        written += w;
    }
    return got;
}

} // namespace

void FilePlacement::copyFile(const QString& from, const QString& to, const Progress& progress) {
    Descriptor in{::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC)};
    struct stat info {};
    if (in.fd < 0 || ::fstat(in.fd, &info) != 0)
        throw systemError(QStringLiteral("无法读取 %1").arg(from));
    if (!S_ISREG(info.st_mode))
        throw DbError(QStringLiteral("不是数据库文件: %1").arg(from));
    Descriptor out{::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)};
    if (out.fd < 0)
        throw systemError(QStringLiteral("无法写入 %1").arg(to));
    const qint64 size = info.st_size;
    QByteArray buffer;
    try {
        for (qint64 done = 0; done < size;) {
            const ssize_t n =
                copyChunk(in.fd, out.fd, done, size_t(std::min<qint64>(kCopyChunk, size - done)), buffer);
            if (n < 0)
                throw systemError(QStringLiteral("无法把 %1 复制到 %2").arg(from, to));
            if (n == 0)
                throw DbError(QStringLiteral("%1 在复制时变短了").arg(from));
            // The disk writes what is copied while the copy goes on.
            ::sync_file_range(out.fd, done, n, SYNC_FILE_RANGE_WRITE);
            done += n;
            if (progress)
                progress(done, size);
        }
        if (progress && size == 0)
            progress(0, 0);
        if (::close(out.fd) != 0) {
            out.fd = -1;
            throw systemError(QStringLiteral("无法写入 %1").arg(to));
        }
        out.fd = -1;
    } catch (...) {
        QFile::remove(to);
        throw;
    }
}

bool FilePlacement::moveOnSameDisk(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (errno == EXDEV)
        return false;
    throw systemError(QStringLiteral("无法把 %1 放到 %2").arg(from, to));
}

void FilePlacement::syncFile(const QString& path) {
    Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0 || ::fdatasync(file.fd) != 0)
        throw systemError(QStringLiteral("无法写入 %1").arg(path));
}

void FilePlacement::moveIntoPlace(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw systemError(QStringLiteral("无法把 %1 放到 %2").arg(from, to));
    syncFolder(to);
}

void FilePlacement::keepCopy(const QString& path, const QString& copy) {
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(copy).constData()) == 0) {
        syncFolder(copy);
        return;
    }
    try {
        SafeFile::copy(path, copy);
    } catch (const ReasonedError& e) {
        throw DbError(QStringLiteral("无法保留 %1 的副本 %2: %3").arg(path, copy, e.detail()), e.kind());
    }
}

void FilePlacement::removeWithJournal(const QString& path) {
    QFile::remove(path);
    QFile::remove(journalOf(path));
}
