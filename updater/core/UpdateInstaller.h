#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The file work of the last wizard step: dates of installed files, backups and installing a
// release all or nothing.
//
// An install writes a journal ("install.journal" beside the downloaded copies in update/) before
// it touches a file, then renames each old file into its backup and each checked copy into its
// place. A failure renames everything back; a crash or power cut leaves the journal, and the next
// start of Corvane or Lintara (recoverInterrupted) completes the install or, when it cannot,
// undoes it, before anything else runs. Renames keep the files' own times, so a file put back
// is as old as it was.
class UpdateInstaller {
public:
    struct Item {
        QString downloaded; // the verified copy in "update/"
        QString target;     // where it goes
        QString backup;     // where the file it replaces is kept
    };
    // A settings value written when the install completes (the installed release, a new key).
    struct Setting {
        QString file;
        QString section;
        QString key;
        QString value;
    };
    struct Outcome {
        bool installed = false;
        // After a failure: every file is as it was before (else some could not be put back).
        bool restored = true;
    };

    // False when there is no such file; else true with its last-modified time.
    static bool GetFileDateTime(const QString& fileName, QDateTime& dateTime);

    // Copies the current file to its backup with its times, replacing an earlier backup; false
    // when there is nothing to back up or the copy failed. The backup's folder is made when missing.
    static bool backup(const QString& installed, const QString& backupFile);

    // Puts one downloaded copy in place by copying: written beside the target and renamed over it.
    // The target keeps its permissions; a new program (ELF or "#!") is made executable. The
    // downloaded copy and its resume record are deleted once the new file is in place.
    static bool install(const QString& downloaded, const QString& target);

    // All or nothing, journaled as above. Each failure is told to log. On success the downloaded
    // copies (moved into place) and their resume records are gone and settings are written.
    static Outcome installAll(const QList<Item>& items, const std::function<void(const QString&)>& log,
                              const QList<Setting>& settings = {});

    // Completes or undoes an install cut short, when update/ holds its journal; a no-op otherwise
    // (cheap enough for every start). Returns what it did, for the log; empty when nothing.
    static QString recoverInterrupted(const QString& appDir);

    // Keeps the newest `keep` release folders under backup/ and removes the older ones.
    static void pruneBackups(const QString& backupDir, int keep);

    // Tests: runs after every rename of an install, with the count so far.
    static void setRenameHook(std::function<void(int)> hook);

    static QString journalName() { return QStringLiteral("install.journal"); }

private:
    static bool copyReplacing(const QString& from, const QString& to);
};
