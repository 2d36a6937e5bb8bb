#include "UpdateInstaller.h"

#include "FailureReason.h"
#include "ProfileFile.h"
#include "ReasonedError.h"
#include "ReleaseSignature.h"
#include "ResumeRecord.h"
#include "SafeFile.h"
#include "UpdateTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <tuple>
#include <unistd.h>

namespace {
using Log = std::function<void(const QString&)>;

std::function<void(int)>& renameHook() {
    static std::function<void(int)> hook;
    return hook;
}

// The program folder as the journal's paths are taken against: absolute, clean, ending in "/".
QString rootOf(const QString& appDir) {
    return QDir::cleanPath(QFileInfo(appDir).absoluteFilePath()) + QLatin1Char('/');
}

QString updateFolder(const QString& root) {
    return root + QStringLiteral("update");
}

QString journalPath(const QString& root) {
    return updateFolder(root) + QLatin1Char('/') + UpdateInstaller::journalName();
}

bool looksExecutable(const QByteArray& start) {
    return start.startsWith("\x7f"
                            "ELF") ||
           start.startsWith("#!");
}

// A new program must run: execute rights follow the read rights it already has.
QFileDevice::Permissions runnable(QFileDevice::Permissions perms) {
    if (perms & QFileDevice::ReadOwner)
        perms |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    if (perms & QFileDevice::ReadGroup)
        perms |= QFileDevice::ExeGroup;
    if (perms & QFileDevice::ReadOther)
        perms |= QFileDevice::ExeOther;
    return perms;
}

bool exists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A plain rename, never Qt's copy-and-delete fallback: the point is that it is atomic.
bool renameFile(const QString& from, const QString& to, int& count) {
    if (!QDir().mkpath(QFileInfo(to).absolutePath()))
        return false;
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    ++count;
    if (renameHook())
        renameHook()(count);
    return true;
}

// One install at a time on a program folder: a lock of the system's on the update folder itself,
// so it needs no file (no room on a full disk, nothing left behind) and goes with the process
// that held it.
class InstallLock {
public:
    explicit InstallLock(const QString& root) {
        QDir().mkpath(updateFolder(root));
        m_fd = ::open(QFile::encodeName(updateFolder(root)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            m_error = errno;
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~InstallLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    InstallLock(const InstallLock&) = delete;
    InstallLock& operator=(const InstallLock&) = delete;
    bool held() const { return m_fd >= 0; }
    bool heldByAnother() const { return m_error == EWOULDBLOCK; }
    int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

// One file of an install, each path relative to the program folder.
struct JournalItem {
    QString staged;
    QString target;
    QString backup;
    bool existed = false;
};

// A plain relative path: no empty, "." or ".." part, not absolute.
bool plainRelative(const QString& path) {
    if (path.isEmpty() || QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return false;
    for (const QString& part : path.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

// No part of root + relative that is on disk is a symbolic link.
bool withoutLinks(const QString& root, const QString& relative) {
    QString path = root;
    for (const QString& part : relative.split(QLatin1Char('/'))) {
        path += part;
        const QFileInfo info(path);
        if (info.isSymLink())
            return false;
        if (!info.exists())
            break;
        path += QLatin1Char('/');
    }
    return true;
}

// The path of a file inside the program folder, relative to it; empty when it lies elsewhere.
QString relativeInside(const QString& root, const QString& path) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return clean.startsWith(root) ? clean.mid(root.size()) : QString();
}

// The files the earlier Corvane kept in update/ itself, beside its downloaded copies (and the
// folders and kept-aside journals of this one): never a copy to install.
bool updatersOwn(const QString& name) {
    const QString journal = UpdateInstaller::journalName();
    return name == journal || name.startsWith(journal + QLatin1Char('.')) ||
           name == QLatin1String("update.ini") || name == QLatin1String("install.lock") ||
           name == QLatin1String("staging") || name == QLatin1String("resume") ||
           (name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".resume")));
}

struct Journal {
    QString root;
    // Written by the earlier Corvane: absolute paths, copies directly in update/ with their resume
    // records beside them, no release of its own, settings naming their file and section. Read
    // into the same relative form, held to the same rules, and written back the way it came.
    bool earlier = false;
    // A setting of the earlier form that is not in the program's vexa.ini [vexa].
    QString foreignSetting;
    QString state; // "installing" or "undoing"
    qint64 release = 0;
    QList<JournalItem> items;
    QList<UpdateInstaller::Setting> settings;

    QString path() const { return journalPath(root); }
    QString absolute(const QString& relative) const { return root + relative; }

    // Whole on disk, or the reason it is not (the old journal then stays as it was).
    bool write(const Log& log, FailureKind* kind = nullptr) const {
        const auto stored = [&](const QString& relative) { return earlier ? absolute(relative) : relative; };
        QJsonArray list;
        for (const JournalItem& i : items)
            list.append(QJsonObject{{"staged", stored(i.staged)},
                                    {"target", stored(i.target)},
                                    {"backup", stored(i.backup)},
                                    {"existed", i.existed}});
        QJsonArray values;
        for (const UpdateInstaller::Setting& s : settings) {
            QJsonObject value{{"key", s.key}, {"value", s.value}};
            if (earlier) {
                value["file"] = absolute(QStringLiteral("vexa.ini"));
                value["section"] = QStringLiteral("vexa");
            }
            values.append(value);
        }
        QJsonObject o{{"state", state}, {"items", list}, {"settings", values}};
        if (!earlier)
            o["release"] = QString::number(release);
        try {
            SafeFile::writeWhole(path(), QJsonDocument(o).toJson());
            return true;
        } catch (const ReasonedError& e) {
            log(QStringLiteral("无法写入安装记录：") + e.message());
            if (kind)
                *kind = e.kind();
            return false;
        }
    }

    bool read() {
        QFile f(path());
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        if (o.isEmpty())
            return false;
        state = o.value("state").toString();
        earlier = !o.contains("release");
        release = o.value("release").toString().toLongLong();
        // An earlier path that is not absolute, or lies outside the program folder, reads as empty.
        const auto relative = [&](const QJsonValue& v) {
            const QString path = v.toString();
            return !earlier ? path : QDir::isAbsolutePath(path) ? relativeInside(root, path) : QString();
        };
        for (const QJsonValue& v : o.value("items").toArray()) {
            const QJsonObject i = v.toObject();
            items.append({relative(i.value("staged")), relative(i.value("target")),
                          relative(i.value("backup")), i.value("existed").toBool()});
        }
        for (const QJsonValue& v : o.value("settings").toArray()) {
            const QJsonObject s = v.toObject();
            settings.append({s.value("key").toString(), s.value("value").toString()});
            if (earlier && foreignSetting.isEmpty() &&
                (relative(s.value("file")) != QLatin1String("vexa.ini") ||
                 s.value("section").toString().compare(QLatin1String("vexa"), Qt::CaseInsensitive) != 0))
                foreignSetting = s.value("file").toString() + QStringLiteral(" [") +
                                 s.value("section").toString() + QStringLiteral("] ") + settings.last().key;
            if (earlier && settings.last().key == QLatin1String("Release"))
                release = settings.last().value.toLongLong();
        }
        return true;
    }

    // Empty when every path lies where an install puts files and every setting is the updater's
    // own; else the first that does not.
    QString refusal() const {
        const auto shown = [](const QString& path) {
            return path.isEmpty() ? QStringLiteral("程序目录以外的路径") : path;
        };
        const QString staging = earlier ? QStringLiteral("update/") : QStringLiteral("update/staging/");
        for (const JournalItem& i : items) {
            const QString copy = i.staged.mid(staging.size());
            if (!plainRelative(i.staged) || !i.staged.startsWith(staging) ||
                copy.contains(QLatin1Char('/')) || (earlier && updatersOwn(copy)) ||
                !withoutLinks(root, i.staged))
                return shown(i.staged);
            const qsizetype slash = i.target.lastIndexOf(QLatin1Char('/'));
            const QString name = i.target.mid(slash + 1);
            const QString folder = slash < 0 ? QString() : i.target.left(slash + 1);
            if (!plainRelative(i.target) || UpdateTarget::relativeTarget(name, folder) != i.target ||
                !UpdateTarget::refusal(root, name, folder).isEmpty())
                return shown(i.target);
            if (!plainRelative(i.backup) || !i.backup.startsWith(QStringLiteral("backup/")) ||
                !withoutLinks(root, i.backup))
                return shown(i.backup);
        }
        if (!foreignSetting.isEmpty())
            return foreignSetting;
        static const QRegularExpression number(QStringLiteral("^[0-9]{1,18}$"));
        for (const UpdateInstaller::Setting& s : settings) {
            const bool known =
                (s.key == QLatin1String("Release") && number.match(s.value).hasMatch()) ||
                (s.key == QLatin1String("PublicKey") && ReleaseSignature::isPublicKey(s.value));
            if (!known)
                return s.key + QLatin1Char('=') + s.value;
        }
        return {};
    }

    // The folders whose entries an install or undo changed.
    QStringList folders() const {
        QStringList out;
        for (const JournalItem& i : items)
            for (const QString& p : {i.target, i.backup, i.staged})
                out << QFileInfo(absolute(p)).absolutePath();
        out.removeDuplicates();
        return out;
    }
};

// The new file is in place when its copy has left staging and, for a file it replaced, the old
// one sits in its backup (else the file there is still the old one).
bool newInPlace(const Journal& j, const JournalItem& i) {
    return !exists(j.absolute(i.staged)) && QFileInfo(j.absolute(i.target)).isFile() &&
           (!i.existed || exists(j.absolute(i.backup)));
}

// Forward, one item at a time; each step can run again after a crash. False at the first item
// that cannot be put in place.
bool completeItems(const Journal& j, const Log& log) {
    int renames = 0;
    for (const JournalItem& i : j.items) {
        if (newInPlace(j, i))
            continue;
        const QString staged = j.absolute(i.staged);
        const QString target = j.absolute(i.target);
        const QString backup = j.absolute(i.backup);
        if (!exists(staged)) {
            log(QStringLiteral("下载的副本不见了：") + staged);
            return false;
        }
        if (i.existed && exists(target)) {
            if (exists(backup) || !renameFile(target, backup, renames)) {
                log(QStringLiteral("无法备份文件：") + target);
                return false;
            }
        } else if (exists(target)) {
            log(QStringLiteral("无法安装文件：") + target);
            return false;
        }
        if (!renameFile(staged, target, renames)) {
            log(QStringLiteral("无法安装文件：") + target);
            return false;
        }
    }
    return true;
}

// Backward over every item: the new file goes back to staging (for another try), the old one
// back from its backup. True when every file is as before.
bool undoItems(const Journal& j, const Log& log) {
    bool all = true;
    int renames = 0;
    for (qsizetype n = j.items.size() - 1; n >= 0; --n) {
        const JournalItem& i = j.items[n];
        const QString target = j.absolute(i.target);
        const QString backup = j.absolute(i.backup);
        if (newInPlace(j, i) && !renameFile(target, j.absolute(i.staged), renames)) {
            log(QStringLiteral("无法恢复文件：") + target);
            all = false;
            continue;
        }
        // Something else in the old file's place is a failure too: it must not be taken for it.
        if (i.existed && exists(backup) && (exists(target) || !renameFile(backup, target, renames))) {
            log(QStringLiteral("无法恢复文件：") + target);
            all = false;
        }
    }
    return all;
}

// The renames only survive a power cut once the folders holding them are on disk.
bool syncFolders(const Journal& j, const Log& log) {
    bool all = true;
    for (const QString& folder : j.folders()) {
        if (!QFileInfo(folder).isDir())
            continue;
        try {
            SafeFile::syncFolder(folder);
        } catch (const ReasonedError& e) {
            log(e.message());
            all = false;
        }
    }
    return all;
}

// The program's vexa.ini with the install's values: written beside it and synced before any file
// moves (a disk too full for it stops the install there), renamed into place when the files are.
class PreparedSettings {
public:
    // Throws ReasonedError when it cannot be written.
    void prepare(const QString& root, const QList<UpdateInstaller::Setting>& settings) {
        if (settings.isEmpty())
            return;
        const QString path = root + QStringLiteral("vexa.ini");
        ProfileFile ini(path);
        if (!ini.readable())
            throw ReasonedError(QStringLiteral("文件 %1 无法读取,不能改写").arg(path));
        for (const UpdateInstaller::Setting& s : settings)
            ini.setString(QStringLiteral("vexa"), s.key, s.value);
        m_file = std::make_unique<SafeFile>(path);
        m_file->open();
        m_file->write(ini.toBytes());
        m_file->finish();
    }
    void commit() {
        if (m_file)
            m_file->commit();
    }

private:
    std::unique_ptr<SafeFile> m_file;
};

// The settings of a journal followed at a start, written the ordinary way.
void applySettings(const Journal& j) {
    ProfileFile ini(j.root + QStringLiteral("vexa.ini"));
    for (const UpdateInstaller::Setting& s : j.settings)
        ini.setString(QStringLiteral("vexa"), s.key, s.value);
    if (!j.settings.isEmpty())
        ini.save();
}

void dropResumeRecords(const Journal& j) {
    const QString records = j.earlier ? QString() : UpdateInstaller::recordFolder(j.root);
    for (const JournalItem& i : j.items)
        ResumeRecord::remove(j.absolute(i.staged), records);
}

// The journal's work is done: it goes, and its going is made durable.
void removeJournal(const Journal& j, const Log& log) {
    QFile::remove(j.path());
    try {
        SafeFile::syncFolder(updateFolder(j.root));
    } catch (const ReasonedError& e) {
        log(e.message());
    }
}

// Runs a journal to its end: complete it, or undo it when completing fails. The settings are the
// prepared ones of an install in hand, or none for a journal followed at a start.
UpdateInstaller::Outcome finish(Journal& j, const Log& log, PreparedSettings* prepared) {
    UpdateInstaller::Outcome out;
    if (j.state != QLatin1String("undoing") && completeItems(j, log)) {
        out.installed = true;
        // Until the folders and the settings are on disk the journal stays, for the next start.
        bool durable = syncFolders(j, log);
        try {
            if (prepared)
                prepared->commit();
            else
                applySettings(j);
        } catch (const std::exception& e) {
            log(QStringLiteral("无法写入升级设置：") + QString::fromUtf8(e.what()));
            if (const auto* reasoned = dynamic_cast<const ReasonedError*>(&e))
                out.kind = reasoned->kind();
            durable = false;
        }
        if (durable) {
            dropResumeRecords(j);
            removeJournal(j, log);
        }
        return out;
    }
    j.state = QStringLiteral("undoing");
    j.write(log);
    out.restored = undoItems(j, log);
    const bool durable = syncFolders(j, log);
    // A journal that could not put everything back stays, so the next start tries again.
    if (out.restored && durable)
        removeJournal(j, log);
    return out;
}

QString releaseText(qint64 release) {
    return release > 0 ? QStringLiteral("（版本 %1）").arg(release) : QString();
}

// A journal that is not followed is kept aside, so it is not met again at every start and a
// person can still read it.
QString keepAside(const Journal& j, const QString& suffix) {
    const QString aside = j.path() + QLatin1Char('.') + suffix;
    QFile::remove(aside);
    try {
        SafeFile::rename(j.path(), aside);
    } catch (const ReasonedError&) {
        return j.path();
    }
    return aside;
}
} // namespace

QString UpdateInstaller::stagingFolder(const QString& appDir) {
    return rootOf(appDir) + QStringLiteral("update/staging");
}

QString UpdateInstaller::recordFolder(const QString& appDir) {
    return rootOf(appDir) + QStringLiteral("update/resume");
}

QString UpdateInstaller::stagedCopy(const QString& appDir, const QString& name) {
    return stagingFolder(appDir) + QLatin1Char('/') + name;
}

bool UpdateInstaller::GetFileDateTime(const QString& fileName, QDateTime& dateTime) {
    const QFileInfo info(fileName);
    if (!info.isFile())
        return false;
    dateTime = info.lastModified();
    return true;
}

bool UpdateInstaller::copyReplacing(const QString& from, const QString& to) {
    QFile source(from);
    if (!QFileInfo(from).isFile() || !source.open(QIODevice::ReadOnly))
        return false;
    if (!QDir().mkpath(QFileInfo(to).absolutePath()))
        return false;
    const bool existed = QFileInfo::exists(to);
    QFileDevice::Permissions perms = existed ? QFile::permissions(to) : source.permissions();
    if (!existed && looksExecutable(source.read(4)))
        perms = runnable(perms);
    source.close();
    try {
        SafeFile::copy(from, to, perms);
        return true;
    } catch (const ReasonedError&) {
        return false;
    }
}

bool UpdateInstaller::backup(const QString& installed, const QString& backupFile) {
    if (!copyReplacing(installed, backupFile))
        return false;
    // The backup keeps the file's times, so putting it back restores an honest date.
    QFile copy(backupFile);
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(QFileInfo(installed).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

bool UpdateInstaller::install(const QString& downloaded, const QString& target) {
    if (!copyReplacing(downloaded, target))
        return false;
    QFile::remove(downloaded);
    ResumeRecord::remove(downloaded);
    return true;
}

bool UpdateInstaller::journalPending(const QString& appDir) {
    return QFileInfo::exists(journalPath(rootOf(appDir)));
}

UpdateInstaller::Outcome UpdateInstaller::installAll(const QString& appDir, const QList<Item>& items,
                                                     const Log& log, const QList<Setting>& settings,
                                                     qint64 release) {
    Outcome out;
    Journal j;
    j.root = rootOf(appDir);
    j.state = QStringLiteral("installing");
    j.release = release;
    j.settings = settings;
    const InstallLock lock(j.root);
    if (!lock.held()) {
        if (lock.heldByAnother()) {
            log(QStringLiteral("另一个程序正在安装升级文件"));
        } else {
            log(QStringLiteral("无法锁定升级文件夹：") + QString::fromLocal8Bit(std::strerror(lock.error())));
            out.kind = FailureReason::fromErrno(lock.error());
        }
        return out;
    }
    if (QFileInfo::exists(j.path())) {
        log(QStringLiteral("上次的升级尚未完成或撤销，其安装记录仍在：") + j.path());
        return out;
    }
    for (const Item& item : items)
        j.items.append({relativeInside(j.root, item.downloaded), relativeInside(j.root, item.target),
                        relativeInside(j.root, item.backup), QFileInfo(item.target).isFile()});
    // The same rules as for a journal read back at a start: nothing outside the install's places.
    if (const QString wrong = j.refusal(); !wrong.isEmpty()) {
        log(QStringLiteral("升级文件的位置不对：") + wrong);
        return out;
    }
    for (const JournalItem& i : j.items) {
        const QString staged = j.absolute(i.staged);
        const QString target = j.absolute(i.target);
        if (!QFileInfo(staged).isFile()) {
            log(QStringLiteral("下载的副本不见了：") + staged);
            return out;
        }
        // With no journal left, a backup of an earlier try of this install is not the only copy of
        // anything (the undo put the old file back); the file in place now is the one to keep.
        if (i.existed && exists(j.absolute(i.backup)) && !QFile::remove(j.absolute(i.backup))) {
            log(QStringLiteral("无法备份文件：") + target);
            return out;
        }
        // The new file takes the permissions of the one it replaces; a new program must run.
        QFile copy(staged);
        QFileDevice::Permissions perms = copy.permissions();
        if (i.existed)
            perms = QFile::permissions(target);
        else if (copy.open(QIODevice::ReadOnly) && looksExecutable(copy.read(4)))
            perms = runnable(perms);
        copy.close();
        copy.setPermissions(perms);
    }
    PreparedSettings prepared;
    try {
        // Every copy is on disk before any of them takes a file's place.
        for (const JournalItem& i : j.items)
            SafeFile::syncFile(j.absolute(i.staged));
        prepared.prepare(j.root, settings);
    } catch (const ReasonedError& e) {
        log(e.message());
        out.kind = e.kind();
        return out;
    }
    if (j.items.isEmpty()) {
        try {
            prepared.commit();
            out.installed = true;
        } catch (const ReasonedError& e) {
            log(e.message());
            out.kind = e.kind();
        }
        return out;
    }
    if (!j.write(log, &out.kind))
        return out;
    return finish(j, log, &prepared);
}

UpdateInstaller::Recovery UpdateInstaller::recover(const QString& appDir) {
    Recovery r;
    Journal j;
    j.root = rootOf(appDir);
    if (!QFileInfo::exists(j.path()))
        return r;
    // An install still running in another process is left to it.
    const InstallLock lock(j.root);
    if (!lock.held() && lock.heldByAnother())
        return r;
    QStringList lines;
    const auto log = [&](const QString& line) { lines << line; };
    r.result = Recovery::Result::Refused;
    if (!j.read()) {
        // A journal is written whole before any file moves; still, one that cannot be read is
        // kept, since it is the only record of what moved.
        r.text =
            QStringLiteral("上次升级的安装记录无法读取，未作任何改动，已保留为 %1；被替换的文件在 backup/ 中")
                .arg(keepAside(j, QStringLiteral("damaged")));
        return r;
    }
    r.release = j.release;
    if (const QString wrong = j.refusal(); !wrong.isEmpty()) {
        r.text = QStringLiteral("上次升级的安装记录含有升级不会改动的文件或设置（%1），未执行，已保留为 %2")
                     .arg(wrong, keepAside(j, QStringLiteral("refused")));
        return r;
    }
    const bool undoing = j.state == QLatin1String("undoing");
    const Outcome out = finish(j, log, nullptr);
    const QString release = releaseText(j.release);
    if (out.installed) {
        r.result = Recovery::Result::Finished;
        lines.prepend(QStringLiteral("上次中断的升级%1已完成安装").arg(release));
    } else if (out.restored) {
        r.result = Recovery::Result::Undone;
        lines.prepend(undoing ? QStringLiteral("上次失败的升级%1已恢复原来的文件").arg(release)
                              : QStringLiteral("上次中断的升级%1无法完成，已恢复原来的文件").arg(release));
    } else {
        r.result = Recovery::Result::NotRestored;
        lines.prepend(QStringLiteral("上次中断的升级%1无法完成，部分文件未能恢复，原来的文件在 backup/ 中")
                          .arg(release));
    }
    r.text = lines.join(QLatin1Char('\n'));
    return r;
}

void UpdateInstaller::pruneBackups(const QString& backupDir, int keep) {
    QFileInfoList folders =
        QDir(backupDir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    // Newest first: release numbers by their value; the time-stamped folders of older unsigned
    // releases ("yyyyMMdd-HHmmss") by their text, after the numbered ones.
    const auto key = [](const QFileInfo& f) {
        bool numeric = false;
        const qint64 n = f.fileName().toLongLong(&numeric);
        return std::make_tuple(numeric ? 1 : 0, numeric ? n : 0, f.fileName());
    };
    std::sort(folders.begin(), folders.end(),
              [&](const QFileInfo& a, const QFileInfo& b) { return key(a) > key(b); });
    for (qsizetype i = keep; i < folders.size(); ++i)
        QDir(folders[i].absoluteFilePath()).removeRecursively();
}

void UpdateInstaller::setRenameHook(std::function<void(int)> hook) {
    renameHook() = std::move(hook);
}
