#include "ReleasePublisher.h"

#include "FileDigest.h"
#include "ProfileFile.h"
#include "ReasonedError.h"
#include "ReleaseSignature.h"
#include "SafeFile.h"
#include "UpdateList.h"
#include "UpdateTarget.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace {
[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// The system's reason goes with the publisher's message.
template <class Write> void orFail(const Write& write) {
    try {
        write();
    } catch (const ReasonedError& e) {
        fail(e.message());
    }
}

// The list now published in serverDir, parsed (its signature is not checked: the server folder
// is the publisher's own).
UpdateList publishedList(const QString& serverDir, const QString& subSys) {
    QFile f(QDir(serverDir).filePath(subSys + QStringLiteral(".htm")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray body;
    QByteArray signature;
    UpdateList::splitSignature(f.readAll(), body, signature);
    QString text;
    if (!UpdateList::decode(body, text))
        return {};
    return UpdateList::parse(text);
}

// The key chain the new list carries (see UpdateList): the published one, with a link added when
// the key changes. Without a change, a key the published chain does not end in starts afresh
// (workstations holding another key are then told to ask for the new one).
QList<UpdateList::ChainLink> keyChain(const QString& serverDir, const QString& subSys,
                                      const ReleasePublisher::Options& options) {
    if (options.secretKey.isEmpty())
        return {};
    const QString own = ReleaseSignature::publicKeyOf(options.secretKey);
    if (own.isEmpty())
        fail(QStringLiteral("私钥无效"));
    QList<UpdateList::ChainLink> chain = publishedList(serverDir, subSys).keyChain;
    if (options.previousSecretKey.isEmpty())
        return !chain.isEmpty() && chain.last().key == own ? chain : QList<UpdateList::ChainLink>();
    const QString previous = ReleaseSignature::publicKeyOf(options.previousSecretKey);
    if (previous.isEmpty())
        fail(QStringLiteral("上一个私钥无效"));
    if (previous == own)
        fail(QStringLiteral("新私钥与上一个私钥相同"));
    if (chain.isEmpty())
        chain.append({previous, {}});
    if (chain.last().key == own)
        return chain; // the change is published already
    if (chain.last().key != previous)
        fail(QStringLiteral("服务器上的升级信息不是用上一个私钥签名的，新密钥接不上密钥链"));
    chain.append(
        {own, ReleaseSignature::sign(UpdateList::linkMessage(previous, own), options.previousSecretKey)
                  .toLatin1()});
    return chain;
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
                                        const QDateTime& expires, const QList<UpdateList::ChainLink>& chain) {
    QByteArray text = "[" + QByteArray(UpdateList::ReleaseSection) + "]\n";
    text += "release=" + QByteArray::number(release) + "\n";
    text += "SubSys=" + subSys.toUtf8() + "\n";
    text += "expires=" + expires.toUTC().toString(Qt::ISODate).toUtf8() + "\n";
    text += "files=" + QByteArray::number(release) + "/\n";
    text += "\n";
    text += UpdateList::chainSection(chain);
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
    return qMax<qint64>(0, publishedList(serverDir, subSys).release());
}

QList<UpdateList::ChainLink> ReleasePublisher::publishedChain(const QString& serverDir,
                                                              const QString& subSys) {
    return publishedList(serverDir, subSys).keyChain;
}

QStringList ReleasePublisher::publish(const QString& releaseDir, const QString& serverDir,
                                      const QString& subSys, const Options& options) {
    if (subSys.trimmed().isEmpty())
        fail(QStringLiteral("缺少 SubSys 名称"));
    if (QFileInfo(releaseDir).canonicalFilePath() == QFileInfo(serverDir).canonicalFilePath())
        fail(QStringLiteral("服务器目录不能就是发布目录"));
    if (options.validDays < 1)
        fail(QStringLiteral("有效期至少 1 天（--days）"));
    const qint64 published = publishedRelease(serverDir, subSys);
    const qint64 release = options.release > 0 ? options.release : published + 1;
    if (release <= published)
        fail(QStringLiteral("版本号 %1 不高于服务器上已发布的 %2").arg(release).arg(published));
    const QList<UpdateList::ChainLink> chain = keyChain(serverDir, subSys, options);
    const QByteArray body = updateList(releaseDir, subSys, release,
                                       QDateTime::currentDateTimeUtc().addDays(options.validDays), chain);
    // What a workstation would refuse is not published.
    QString text;
    UpdateList::decode(body, text);
    if (const QStringList clash = UpdateList::parse(text).targetCollisions(); !clash.isEmpty())
        fail(QStringLiteral("有文件安装到同一位置：") + clash.join(QStringLiteral("；")));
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
        orFail([&] { SafeFile::copy(QDir(releaseDir).filePath(e.relative), to); });
        written << to;
    }
    // Workstations set up from the release folder check its updates with its key and know they
    // hold this release, so an older list replayed to them is refused.
    orFail([&] {
        ProfileFile settings(QDir(releaseDir).filePath(QStringLiteral("vexa.ini")));
        if (!options.secretKey.isEmpty())
            settings.setString(QStringLiteral("vexa"), QStringLiteral("PublicKey"),
                               ReleaseSignature::publicKeyOf(options.secretKey));
        settings.setString(QStringLiteral("vexa"), QStringLiteral("Release"), QString::number(release));
        settings.save();
    });
    // Then the signed list in one rename: a client sees the old release or the new one.
    const QString listPath = QDir(serverDir).filePath(subSys + QStringLiteral(".htm"));
    orFail([&] { SafeFile::writeWhole(listPath, list); });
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
