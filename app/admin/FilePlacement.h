#pragma once

#include <QString>

#include <functional>

// The file steps of backup, restore and compaction, each safe on its own: a file is written under a
// temporary name beside its target and renamed into place, so the name always stands for a whole
// file. Failures are DbErrors naming the file and the system's reason.
class FilePlacement {
public:
    // Bytes done of bytes in all.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // Copies the regular file from into a new file to (the name must be free) as fast as the
    // system copies files; the disk starts writing it during the copy, syncFile() waits for the
    // rest. A failed copy leaves no file at to.
    static void copyFile(const QString& from, const QString& to, const Progress& progress);
    // Renames from to to when both are on one file system (false, and nothing done, when not).
    static bool moveOnSameDisk(const QString& from, const QString& to);
    // Waits until the file's data is on disk.
    static void syncFile(const QString& path);
    // Renames from over to (replacing it in one step) and makes the rename durable.
    static void moveIntoPlace(const QString& from, const QString& to);
    // Makes copy a second name of path (a hard link), or a full copy where links are not possible.
    static void keepCopy(const QString& path, const QString& copy);
    // Removes a database file and the rollback journal SQLite may have left beside it.
    static void removeWithJournal(const QString& path);
    static QString journalOf(const QString& path) { return path + QStringLiteral("-journal"); }
};
