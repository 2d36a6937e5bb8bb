#pragma once

#include "FailureKind.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The file work of the last wizard step: dates of installed files, backups and installing a
// release all or nothing.
//
// The files of a release are downloaded into update/staging/ and the records of partial copies
// kept in update/resume/, folders whose names no row of a list can choose. An install syncs every
// copy, writes its journal ("install.journal" in update/) whole before it touches a file, then
// renames each old file into its backup and each copy into its place, syncs the folders and only
// then removes the journal. A failure renames everything back; a crash or power cut leaves the
// journal, and the next start of Corvane or Lintara (recover) completes the install or, when it
// cannot, undoes it, before anything else runs. The journal names its files relative to the
// program folder, and is followed only when each one lies where an install puts files and it sets
// nothing but the installed release and the publisher's key. The journal of the earlier Corvane
// (absolute paths, copies directly in update/, settings naming their file) is followed by the same
// rules, its copies in update/ itself but never the updater's own files there, its settings only
// in the program's vexa.ini. Renames keep the files' own times, so a file put back is as old as it
// was.
class UpdateInstaller {
public:
    struct Item {
        QString downloaded; // the verified copy in update/staging/
        QString target;     // where it goes, inside the program folder
        QString backup;     // where the file it replaces is kept, under backup/
    };
    // A value of section [vexa] of the program's vexa.ini written when the install completes:
    // "Release" (the installed release) or "PublicKey" (the publisher's key from then on).
    struct Setting {
        QString key;
        QString value;
    };
    struct Outcome {
        bool installed = false;
        // After a failure: every file is as it was before (else some could not be put back).
        bool restored = true;
        // What the user can do about a failure (a full disk).
        FailureKind kind = FailureKind::Unknown;
    };
    // What the recovery at a start did.
    struct Recovery {
        enum class Result { Nothing, Finished, Undone, NotRestored, Refused };
        Result result = Result::Nothing;
        qint64 release = 0;
        // For the user and the log: the summary first, then what went wrong; empty for Nothing.
        QString text;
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

    // All or nothing, journaled as above, for the release given (0: none). Each failure is told to
    // log. On success the copies (moved into place) and their resume records are gone and the
    // settings are written. Refused while the journal of an earlier install is still there.
    static Outcome installAll(const QString& appDir, const QList<Item>& items,
                              const std::function<void(const QString&)>& log,
                              const QList<Setting>& settings = {}, qint64 release = 0);

    // Completes or undoes an install cut short, when update/ holds its journal; a no-op otherwise
    // (cheap enough for every start). A journal that cannot be read or names anything an install
    // would not touch is not followed: it is kept aside and the text says so.
    static Recovery recover(const QString& appDir);
    // The same, only the text.
    static QString recoverInterrupted(const QString& appDir) { return recover(appDir).text; }
    // An earlier install's journal is still there (its backups may hold the only old files).
    static bool journalPending(const QString& appDir);

    // Keeps the newest `keep` release folders under backup/ and removes the older ones.
    static void pruneBackups(const QString& backupDir, int keep);

    // Tests: runs after every rename of an install, with the count so far.
    static void setRenameHook(std::function<void(int)> hook);

    static QString journalName() { return QStringLiteral("install.journal"); }
    // Where the copy of the list row named name is downloaded.
    static QString stagedCopy(const QString& appDir, const QString& name);
    static QString stagingFolder(const QString& appDir);
    // Where the records of partial copies are kept.
    static QString recordFolder(const QString& appDir);

private:
    static bool copyReplacing(const QString& from, const QString& to);
};
