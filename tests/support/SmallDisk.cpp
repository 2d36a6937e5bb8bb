/*
 * Mounts a tmpfs of the given size in a subfolder of a temporary folder and writes filler data
 * into it to use up its room.
 */
#include "SmallDisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>

SmallDisk::SmallDisk(const QString& size) : m_path(m_outer.filePath(QStringLiteral("small"))) {
    // If the folder cannot be made, m_mounted stays false and isReady() reports it.
    if (!QDir().mkpath(m_path))
        return;
    m_mounted = QProcess::execute(QStringLiteral("mount"),
                                  {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                   QStringLiteral("size=") + size, QStringLiteral("tmpfs"), m_path}) == 0;
}

SmallDisk::~SmallDisk() {
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_path});
}

bool SmallDisk::fill(const QString& fileName) const {
    QFile filler(m_path + u'/' + fileName);
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    // Writes 64 KiB blocks until one falls short, then 4 KiB blocks, then single bytes, so gaps
    // smaller than a block get filled too. flush pushes buffered data out, so a full disk surfaces
    // as a failed write.
    for (qint64 chunk : {qint64(1) << 16, qint64(4096), qint64(1)}) {
        const QByteArray block(int(chunk), 'x');
        while (filler.write(block) == chunk && filler.flush()) {
        }
    }
    return true;
}

void SmallDisk::leaveFree(int kilobytes) const {
    QFile filler(m_path + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(4096, 'x');
    // Checks free space after each 4 KiB block and stops at or below the limit. For example,
    // kilobytes = 16 stops once 16384 bytes or fewer remain, which can be up to one block under.
    while (filler.write(block) == block.size() && filler.flush())
        if (QStorageInfo(m_path).bytesAvailable() <= qint64(kilobytes) * 1024)
            break;
}
