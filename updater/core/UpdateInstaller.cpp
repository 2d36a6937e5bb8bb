#include "UpdateInstaller.h"

#include "ProfileFile.h"
#include "ResumeRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {
std::function<void(int)>& renameHook() {
    static std::function<void(int)> hook;
    return hook;
}

bool looksExecutable(const QByteArray& start) {
    return start.startsWith("\x7f"
                            "ELF") ||
           start.startsWith("#!");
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

struct JournalItem {
    QString staged;
    QString target;
    QString backup;
    bool existed = false;
};

struct Journal {
    QString path;
    QString state; // "installing" or "undoing"
    QList<JournalItem> items;
    QList<UpdateInstaller::Setting> settings;

    bool write() const {
        QJsonArray list;
        for (const JournalItem& i : items)
            list.append(QJsonObject{
                {"staged", i.staged}, {"target", i.target}, {"backup", i.backup}, {"existed", i.existed}});
        QJsonArray values;
        for (const UpdateInstaller::Setting& s : settings)
            values.append(
                QJsonObject{{"file", s.file}, {"section", s.section}, {"key", s.key}, {"value", s.value}});
        QSaveFile f(path);
        // QSaveFile commits through fsync and a rename: the journal is whole or absent.
        return f.open(QIODevice::WriteOnly) &&
               f.write(QJsonDocument(QJsonObject{{"state", state}, {"items", list}, {"settings", values}})
                           .toJson()) > 0 &&
               f.commit();
    }

    bool read() {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        if (o.isEmpty())
            return false;
        state = o.value("state").toString();
        for (const QJsonValue& v : o.value("items").toArray()) {
            const QJsonObject i = v.toObject();
            items.append({i.value("staged").toString(), i.value("target").toString(),
                          i.value("backup").toString(), i.value("existed").toBool()});
        }
        for (const QJsonValue& v : o.value("settings").toArray()) {
            const QJsonObject s = v.toObject();
            settings.append({s.value("file").toString(), s.value("section").toString(),
                             s.value("key").toString(), s.value("value").toString()});
        }
        return true;
    }
};

// The new file is in place when its copy has left update/ and, for a file it replaced, the old
// one sits in its backup (else the file there is still the old one).
bool newInPlace(const JournalItem& i) {
    return !exists(i.staged) && QFileInfo(i.target).isFile() && (!i.existed || exists(i.backup));
}

// Forward, one item at a time; each step can run again after a crash. False at the first item
// that cannot be put in place.
bool completeItems(const Journal& j, const std::function<void(const QString&)>& log) {
    int renames = 0;
    for (const JournalItem& i : j.items) {
        if (newInPlace(i))
            continue;
        if (!exists(i.staged)) {
            log(QStringLiteral("下载的副本不见了：") + i.staged);
            return false;
        }
        if (i.existed && exists(i.target)) {
            if (exists(i.backup) || !renameFile(i.target, i.backup, renames)) {
                log(QStringLiteral("无法备份文件：") + i.target);
                return false;
            }
        } else if (exists(i.target)) {
            log(QStringLiteral("无法安装文件：") + i.target);
            return false;
        }
        if (!renameFile(i.staged, i.target, renames)) {
            log(QStringLiteral("无法安装文件：") + i.target);
            return false;
        }
    }
    return true;
}

// Backward over every item: the new file goes back to update/ (for another try), the old one
// back from its backup. True when every file is as before.
bool undoItems(const Journal& j, const std::function<void(const QString&)>& log) {
    bool all = true;
    int renames = 0;
    for (qsizetype n = j.items.size() - 1; n >= 0; --n) {
        const JournalItem& i = j.items[n];
        if (newInPlace(i) && !renameFile(i.target, i.staged, renames)) {
            log(QStringLiteral("无法恢复文件：") + i.target);
            all = false;
            continue;
        }
        // Something else in the old file's place is a failure too: it must not be taken for it.
        if (i.existed && exists(i.backup) && (exists(i.target) || !renameFile(i.backup, i.target, renames))) {
            log(QStringLiteral("无法恢复文件：") + i.target);
            all = false;
        }
    }
    return all;
}

void applySettings(const QList<UpdateInstaller::Setting>& settings,
                   const std::function<void(const QString&)>& log) {
    for (const UpdateInstaller::Setting& s : settings) {
        try {
            ProfileFile(s.file).writeString(s.section, s.key, s.value);
        } catch (const std::exception&) {
            log(QStringLiteral("无法写入设置：") + s.file);
        }
    }
}

void dropResumeRecords(const Journal& j) {
    for (const JournalItem& i : j.items)
        ResumeRecord::remove(i.staged);
}

// Runs a journal to its end: complete it, or undo it when completing fails.
UpdateInstaller::Outcome finish(Journal& j, const std::function<void(const QString&)>& log) {
    UpdateInstaller::Outcome out;
    if (j.state != QLatin1String("undoing") && completeItems(j, log)) {
        applySettings(j.settings, log);
        dropResumeRecords(j);
        QFile::remove(j.path);
        out.installed = true;
        return out;
    }
    j.state = QStringLiteral("undoing");
    j.write();
    out.restored = undoItems(j, log);
    // A journal that could not put everything back stays, so the next start tries again.
    if (out.restored)
        QFile::remove(j.path);
    return out;
}
} // namespace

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
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    bool first = true;
    while (!(block = source.read(1 << 16)).isEmpty()) {
        if (first && !existed && looksExecutable(block)) {
            // A new program must run; execute rights follow the read rights it already has.
            if (perms & QFileDevice::ReadOwner)
                perms |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
            if (perms & QFileDevice::ReadGroup)
                perms |= QFileDevice::ExeGroup;
            if (perms & QFileDevice::ReadOther)
                perms |= QFileDevice::ExeOther;
        }
        first = false;
        if (target.write(block) != block.size()) {
            target.cancelWriting();
            return false;
        }
    }
    if (source.error() != QFileDevice::NoError) {
        target.cancelWriting();
        return false;
    }
    target.setPermissions(perms);
    return target.commit();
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

UpdateInstaller::Outcome UpdateInstaller::installAll(const QList<Item>& items,
                                                     const std::function<void(const QString&)>& log,
                                                     const QList<Setting>& settings) {
    Outcome out;
    if (items.isEmpty()) {
        applySettings(settings, log);
        out.installed = true;
        return out;
    }
    const QString folder = QFileInfo(items.first().downloaded).absolutePath();
    QLockFile lock(folder + QStringLiteral("/install.lock"));
    if (!lock.tryLock(0)) {
        log(QStringLiteral("另一个程序正在安装升级文件"));
        return out;
    }
    Journal j;
    j.path = folder + QLatin1Char('/') + journalName();
    j.state = QStringLiteral("installing");
    j.settings = settings;
    for (const Item& item : items) {
        JournalItem i{QFileInfo(item.downloaded).absoluteFilePath(),
                      QFileInfo(item.target).absoluteFilePath(), QFileInfo(item.backup).absoluteFilePath(),
                      QFileInfo(item.target).isFile()};
        if (!QFileInfo(i.staged).isFile()) {
            log(QStringLiteral("下载的副本不见了：") + i.staged);
            return out;
        }
        // A backup left by an earlier try of this install would block the rename; the file in
        // place now is the one to keep.
        if (i.existed && exists(i.backup) && !QFile::remove(i.backup)) {
            log(QStringLiteral("无法备份文件：") + i.target);
            return out;
        }
        // The new file takes the permissions of the one it replaces; a new program must run.
        QFile staged(i.staged);
        QFileDevice::Permissions perms = staged.permissions();
        if (i.existed) {
            perms = QFile::permissions(i.target);
        } else if (staged.open(QIODevice::ReadOnly) && looksExecutable(staged.read(4))) {
            if (perms & QFileDevice::ReadOwner)
                perms |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
            if (perms & QFileDevice::ReadGroup)
                perms |= QFileDevice::ExeGroup;
            if (perms & QFileDevice::ReadOther)
                perms |= QFileDevice::ExeOther;
        }
        staged.close();
        staged.setPermissions(perms);
        j.items.append(i);
    }
    if (!j.write()) {
        log(QStringLiteral("无法写入安装记录：") + j.path);
        return out;
    }
    return finish(j, log);
}

QString UpdateInstaller::recoverInterrupted(const QString& appDir) {
    const QString folder = QDir(appDir).filePath(QStringLiteral("update"));
    const QString path = folder + QLatin1Char('/') + journalName();
    if (!QFileInfo::exists(path))
        return {};
    // An install still running in another process is left to it.
    QLockFile lock(folder + QStringLiteral("/install.lock"));
    if (!lock.tryLock(0))
        return {};
    Journal j;
    j.path = path;
    QStringList lines;
    const auto log = [&](const QString& line) { lines << line; };
    if (!j.read()) {
        // A journal is written whole before any file moves; one that cannot be read moved nothing.
        QFile::remove(path);
        return QStringLiteral("上次升级的安装记录无法读取，已删除");
    }
    const bool undoing = j.state == QLatin1String("undoing");
    const Outcome out = finish(j, log);
    if (out.installed)
        lines.prepend(QStringLiteral("上次中断的升级已完成安装"));
    else if (out.restored)
        lines.prepend(undoing ? QStringLiteral("上次失败的升级已恢复原来的文件")
                              : QStringLiteral("上次中断的升级无法完成，已恢复原来的文件"));
    else
        lines.prepend(QStringLiteral("上次中断的升级无法完成，部分文件未能恢复"));
    return lines.join(QLatin1Char('\n'));
}

void UpdateInstaller::pruneBackups(const QString& backupDir, int keep) {
    QFileInfoList folders =
        QDir(backupDir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    // Newest first: release numbers by their value; the time-stamped folders of unsigned releases
    // ("yyyyMMdd-HHmmss") by their text, after the numbered ones.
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
