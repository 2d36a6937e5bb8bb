#include "BackupNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

QString BackupNames::defaultFolder() {
    return QDir::homePath() + QStringLiteral("/data");
}

QString BackupNames::defaultName(const QDate& today) {
    // Characters 3-4 and 6-7 of the "yyyy-MM-dd" date text: year and month.
    const QString text = today.toString(QStringLiteral("yyyy-MM-dd"));
    return defaultFolder() + QStringLiteral("/backup") + text.mid(2, 2) + text.mid(5, 2);
}

QString BackupNames::backupFileName(const QString& typed) {
    QString name = typed.trimmed();
    // Only the file's own name is cut: a home folder such as /home/zhang.san keeps its dot.
    const qsizetype folderEnd = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const qsizetype dot = name.indexOf(u'.', folderEnd + 1);
    if (dot >= 0)
        name.truncate(dot);
    return name + QStringLiteral(".bak");
}

bool BackupNames::isNetworkPath(const QString& path) {
    return path.startsWith(QStringLiteral("//")) || path.contains(QStringLiteral("\\\\"));
}

QString BackupNames::scratchFile(const QString& dbPath) {
    const QFileInfo info(dbPath);
    // The scratch file is removed before every compaction: it must never be the database itself
    // (names compared as a case-blind shared folder would).
    const QString scratch = QStringLiteral("New.HDB");
    if (info.fileName().compare(scratch, Qt::CaseInsensitive) == 0)
        return info.absolutePath() + QStringLiteral("/New2.HDB");
    return info.absolutePath() + u'/' + scratch;
}

QString BackupNames::datedCopy(const QString& dbPath, const QDateTime& when) {
    const QFileInfo info(dbPath);
    QString name = info.absolutePath() + u'/' + info.completeBaseName() + u'-' +
                   when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!info.suffix().isEmpty())
        name += u'.' + info.suffix();
    return name;
}

QString BackupNames::beforeRestore(const QString& folder, const QDateTime& when) {
    return folder + QStringLiteral("/恢复前备份-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".bak");
}

QString BackupNames::besideTemp(const QString& target) {
    const QFileInfo info(target);
    return info.absolutePath() +
           QStringLiteral("/.%1.%2.tmp").arg(info.fileName()).arg(QCoreApplication::applicationPid());
}
