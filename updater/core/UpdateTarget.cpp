#include "UpdateTarget.h"

#include <QDir>
#include <QFileInfo>

QString UpdateTarget::folderOf(const QString& paths) {
    QString p = paths.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString UpdateTarget::relativeTarget(const QString& name, const QString& folder) {
    // The installer joins folder and name without a separator, so the check looks at exactly
    // that: "vexa" and ".ini" are "vexa.ini".
    const QString joined = folder + name;
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        joined.contains(QChar(0)) || QDir::isAbsolutePath(joined) || joined.startsWith(QLatin1Char('/')))
        return {};
    const QStringList parts = joined.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return {};
        if (part != QLatin1String("."))
            kept << part;
    }
    if (kept.isEmpty() || joined.endsWith(QLatin1Char('/')))
        return {};
    return kept.join(QLatin1Char('/'));
}

QString UpdateTarget::refusal(const QString& appDir, const QString& name, const QString& folder) {
    const QString outside = name + QStringLiteral("文件路径不在程序目录内");
    const QString relative = relativeTarget(name, folder);
    if (relative.isEmpty())
        return outside;
    const QStringList parts = relative.split(QLatin1Char('/'));

    // The updater's own folders and files, the database folder and the settings are never
    // replaced by a release.
    for (const char* own : {"update", "backup"})
        if (parts.first().compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            return name + QStringLiteral("文件属于升级程序自用的文件夹");
    if (parts.first().compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0)
        return name + QStringLiteral("文件在数据库文件夹内");
    for (const char* settings : {"vexa.ini", "MyConnect.ini"})
        if (relative.compare(QLatin1String(settings), Qt::CaseInsensitive) == 0)
            return name + QStringLiteral("是设置文件");

    // Every part already on disk must be a plain file or folder inside the program folder: a
    // symbolic link could carry the write anywhere.
    const QString root = QFileInfo(appDir).canonicalFilePath();
    if (root.isEmpty())
        return outside;
    QString path = root;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        if (info.isSymLink())
            return name + QStringLiteral("文件路径经过符号链接");
        if (!info.exists())
            break;
    }
    return {};
}
