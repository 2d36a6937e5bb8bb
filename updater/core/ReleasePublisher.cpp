#include "ReleasePublisher.h"

#include "FileDigest.h"
#include "ProfileFile.h"
#include "ReleaseSignature.h"
#include "UpdateList.h"
#include "UpdateTarget.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace {
[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

void writeWhole(const QString& path, const QByteArray& data) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        fail(QStringLiteral("无法写入 ") + path);
}

// The workstations' settings: never part of an update, written by the publisher for new installs.
bool isSettingsFile(const QString& relative) {
    return relative.compare(QLatin1String("vexa.ini"), Qt::CaseInsensitive) == 0 ||
           relative.compare(QLatin1String("MyConnect.ini"), Qt::CaseInsensitive) == 0;
}
} // namespace

QList<ReleasePublisher::Entry> ReleasePublisher::entries(const QString& releaseDir) {
    const QDir root(QFileInfo(releaseDir).absoluteFilePath());
    if (!root.exists())
        fail(QStringLiteral("发布目录不存在：") + releaseDir);
    QList<Entry> out;
    QDirIterator it(releaseDir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = root.relativeFilePath(info.absoluteFilePath());
        if (isSettingsFile(relative))
            continue;
        const int slash = relative.lastIndexOf(QLatin1Char('/'));
        Entry e{relative, relative.mid(slash + 1), slash < 0 ? QString() : relative.left(slash + 1)};
        if (e.name.contains(QLatin1Char('[')) || e.name.contains(QLatin1Char(']')) ||
            e.name.contains(QLatin1Char('=')) || e.name.startsWith(QLatin1Char(';')) ||
            e.name != e.name.trimmed())
            fail(QStringLiteral("文件名不能写进升级信息：") + relative);
        if (const QString refusal = UpdateTarget::refusal(releaseDir, e.name, e.folder); !refusal.isEmpty())
            fail(QStringLiteral("升级程序不会安装这个文件：") + relative + QStringLiteral("（") + refusal +
                 QStringLiteral("）"));
        out.append(e);
    }
    // A stable order: the same release always gives the same list.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.relative < b.relative; });
    // The server folder is flat, and a workstation's folder may not tell letter cases apart.
    for (qsizetype i = 1; i < out.size(); ++i)
        for (qsizetype j = 0; j < i; ++j)
            if (out[i].name.compare(out[j].name, Qt::CaseInsensitive) == 0)
                fail(QStringLiteral("两个文件同名（不分大小写），服务器上只能放一个：") + out[j].relative +
                     QStringLiteral("，") + out[i].relative);
    return out;
}

QByteArray ReleasePublisher::updateList(const QString& releaseDir, const QString& subSys, qint64 release,
                                        const QDateTime& expires, const QString& nextPublicKey) {
    QByteArray text = "[" + QByteArray(UpdateList::ReleaseSection) + "]\n";
    text += "release=" + QByteArray::number(release) + "\n";
    text += "SubSys=" + subSys.toUtf8() + "\n";
    text += "expires=" + expires.toUTC().toString(Qt::ISODate).toUtf8() + "\n";
    text += "files=" + QByteArray::number(release) + "/\n";
    if (!nextPublicKey.isEmpty())
        text += "NextPublicKey=" + nextPublicKey.toLatin1() + "\n";
    text += "\n";
    for (const Entry& e : entries(releaseDir)) {
        const QString path = QDir(releaseDir).filePath(e.relative);
        const QFileInfo info(path);
        const QByteArray hash = FileDigest::sha256Hex(path);
        if (hash.isEmpty())
            fail(QStringLiteral("无法读取 ") + path);
        text += "[" + e.name.toUtf8() + "]\n";
        text +=
            "datetime=" + info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + "\n";
        text += "Paths=" + e.folder.toUtf8() + "\n";
        text += "size=" + QByteArray::number(info.size()) + "\n";
        text += "sha256=" + hash + "\n\n";
    }
    return text;
}

qint64 ReleasePublisher::publishedRelease(const QString& serverDir, const QString& subSys) {
    QFile f(QDir(serverDir).filePath(subSys + QStringLiteral(".htm")));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    QByteArray body;
    QByteArray signature;
    UpdateList::splitSignature(f.readAll(), body, signature);
    QString text;
    if (!UpdateList::decode(body, text))
        return 0;
    return qMax<qint64>(0, UpdateList::parse(text).release());
}

QStringList ReleasePublisher::publish(const QString& releaseDir, const QString& serverDir,
                                      const QString& subSys, const Options& options) {
    if (subSys.trimmed().isEmpty())
        fail(QStringLiteral("缺少 SubSys 名称"));
    if (QFileInfo(releaseDir).canonicalFilePath() == QFileInfo(serverDir).canonicalFilePath())
        fail(QStringLiteral("服务器目录不能就是发布目录"));
    if (!options.nextPublicKey.isEmpty() && !ReleaseSignature::isPublicKey(options.nextPublicKey))
        fail(QStringLiteral("下一个公钥无效"));
    const qint64 published = publishedRelease(serverDir, subSys);
    const qint64 release = options.release > 0 ? options.release : published + 1;
    if (release <= published)
        fail(QStringLiteral("版本号 %1 不高于服务器上已发布的 %2").arg(release).arg(published));

    // The workstation settings of this release carry the key its updates are checked with.
    if (!options.secretKey.isEmpty()) {
        const QString key = options.nextPublicKey.isEmpty() ? ReleaseSignature::publicKeyOf(options.secretKey)
                                                            : options.nextPublicKey;
        try {
            ProfileFile(QDir(releaseDir).filePath(QStringLiteral("vexa.ini")))
                .writeString(QStringLiteral("vexa"), QStringLiteral("PublicKey"), key);
        } catch (const std::exception&) {
            fail(QStringLiteral("无法写入发布目录的 vexa.ini"));
        }
    }
    const QByteArray body =
        updateList(releaseDir, subSys, release, QDateTime::currentDateTimeUtc().addDays(options.validDays),
                   options.nextPublicKey);
    const QByteArray list =
        options.secretKey.isEmpty()
            ? body
            : UpdateList::signatureLine(ReleaseSignature::sign(body, options.secretKey)) + body;

    // The files first, into a folder no client reads yet.
    const QString folder = QDir(serverDir).filePath(QString::number(release));
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("无法建立目录 ") + folder);
    QStringList written;
    for (const Entry& e : entries(releaseDir)) {
        const QString to = QDir(folder).filePath(e.name);
        if (!QFile::copy(QDir(releaseDir).filePath(e.relative), to))
            fail(QStringLiteral("无法复制到 ") + to);
        written << to;
    }
    // Then the signed list in one rename: a client sees the old release or the new one.
    const QString listPath = QDir(serverDir).filePath(subSys + QStringLiteral(".htm"));
    writeWhole(listPath, list);
    written << listPath;
    QFile::remove(listPath + QStringLiteral(".sig"));

    // Older release folders go; the one before stays for clients still on its list.
    for (const QFileInfo& old : QDir(serverDir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 n = old.fileName().toLongLong(&numeric);
        if (numeric && n < published && n != release)
            QDir(old.absoluteFilePath()).removeRecursively();
    }
    return written;
}
