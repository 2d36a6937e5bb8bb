/*
 * Proposes and keeps the table column that each imported sheet header fills. guess reads the
 * per-table choices from a ProfileFile in the app's local data folder, then fills the headers
 * still open from each ImportColumn's names. remember writes the clerk's final choices back to
 * that file. Both compare headers only after normalized(), so memory keys and caption matches
 * share one form.
 */
#include "ImportMapping.h"

#include "ProfileFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

QString ImportMapping::normalized(const QString& caption) {
    // For example, " 联系 人 ：" becomes "联系人": simplified() trims and collapses blanks, the single
    // spaces left are removed, and trailing ASCII or full-width colons are chopped.
    QString t = caption.simplified().remove(u' ');
    while (t.endsWith(u':') || t.endsWith(u'：'))
        t.chop(1);
    return t;
}

QString ImportMapping::memoryFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/Import.ini");
}

QStringList ImportMapping::guess(const QString& table, const QList<ImportColumn>& columns,
                                 const QStringList& headers) {
    const ProfileFile memory(memoryFile());
    QSet<QString> known;
    for (const ImportColumn& c : columns)
        known.insert(c.column);
    QStringList targets(headers.size());
    QSet<QString> taken;
    // Remembered choices first: the clerk's word beats a caption that happens to fit.
    for (int i = 0; i < headers.size(); ++i) {
        const QString key = normalized(headers[i]);
        if (key.isEmpty() || !memory.hasKey(table, key))
            continue;
        const QString target = memory.readString(table, key);
        // A remembered empty target means "left out" and is kept that way. A remembered target
        // that is no longer among the columns, or is already taken, leaves the header empty.
        // Because the key is remembered, the caption pass below skips that header too.
        if (target.isEmpty() || (known.contains(target) && !taken.contains(target))) {
            targets[i] = target;
            if (!target.isEmpty())
                taken.insert(target);
        }
    }
    for (int i = 0; i < headers.size(); ++i) {
        const QString key = normalized(headers[i]);
        if (key.isEmpty() || !targets[i].isEmpty() || memory.hasKey(table, key))
            continue;
        for (const ImportColumn& c : columns) {
            if (taken.contains(c.column))
                continue;
            bool fits = false;
            for (const QString& name : c.names)
                fits = fits || normalized(name) == key;
            if (fits) {
                targets[i] = c.column;
                taken.insert(c.column);
                break;
            }
        }
    }
    return targets;
}

void ImportMapping::remember(const QString& table, const QStringList& headers, const QStringList& targets) {
    QDir().mkpath(QFileInfo(memoryFile()).absolutePath());
    ProfileFile memory(memoryFile());
    for (int i = 0; i < headers.size() && i < targets.size(); ++i) {
        const QString key = normalized(headers[i]);
        // Keys that would read as an INI assignment, a section or a comment line are never
        // written.
        if (!key.isEmpty() && !key.contains(u'=') && !key.startsWith(u'[') && !key.startsWith(u';') &&
            ProfileFile::writable(key) && ProfileFile::writable(targets[i]))
            memory.writeString(table, key, targets[i]);
    }
}
