#include "FileMaintenance.h"

#include "BackupNames.h"
#include "DatabaseConnection.h"
#include "DatabaseFileLock.h"
#include "DatabaseInUseError.h"
#include "DatabaseSnapshot.h"
#include "DbError.h"
#include "FilePlacement.h"
#include "RestoreCopy.h"
#include "SqlCipherFile.h"

#include <QDateTime>
#include <QFileInfo>

#include <map>

namespace {

std::map<QString, qint64> rowCounts(SqlCipherFile& file) {
    std::map<QString, qint64> counts;
    for (const QString& table : DatabaseMaintenance::tables())
        counts[table] = file.value(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
    return counts;
}

void checkSound(SqlCipherFile& file) {
    const QStringList problems = file.integrityProblems();
    if (!problems.isEmpty())
        throw DbError(QStringLiteral("%1 已损坏: %2").arg(file.path(), problems.join(QStringLiteral("; "))));
}

} // namespace

FileMaintenance::FileMaintenance(DatabaseConnection& connection)
    : m_connection(connection), m_settings(connection.settings()) {}

void FileMaintenance::reopen() {
    if (!m_connection.isOpen())
        m_connection.open(m_settings);
}

template <class Work> void FileMaintenance::withFileAlone(Work work) {
    m_connection.close();
    try {
        DatabaseFileLock alone;
        if (!alone.acquire(m_settings.filePath, DatabaseFileLock::Kind::Exclusive))
            throw DatabaseInUseError(m_settings.filePath);
        work();
    } catch (...) {
        reopen();
        throw;
    }
    reopen();
}

void FileMaintenance::backup(const QString& target, const Progress& progress) {
    const QString temp = BackupNames::besideTemp(target);
    FilePlacement::removeWithJournal(temp);
    try {
        // One bar for both copies: the snapshot fills its first half, the backup file the second.
        auto half = [&](qint64 base) {
            return [&progress, base](qint64 done, qint64 total) {
                if (progress && total > 0)
                    progress(base * total / 2 + done / 2, total);
            };
        };
        DatabaseSnapshot snapshot(m_connection, half(0));
        const qint64 size = snapshot.size();
        // On the target's own disk the snapshot only takes its new name; elsewhere it is copied.
        if (!FilePlacement::moveOnSameDisk(snapshot.path(), temp))
            FilePlacement::copyFile(snapshot.path(), temp, half(1));
        FilePlacement::syncFile(temp);
        FilePlacement::moveIntoPlace(temp, target);
        if (progress)
            progress(size, size);
    } catch (...) {
        FilePlacement::removeWithJournal(temp);
        throw;
    }
}

void FileMaintenance::restore(const QString& source, const Progress& progress, const Step& step) {
    const QString db = m_settings.filePath;
    const QString temp = BackupNames::besideTemp(db);
    m_keptCopy.clear();
    QString kept;
    try {
        restoreAlone(source, temp, progress, step, kept);
    } catch (...) {
        // The restored file would not open again: the database as it was goes back under its name.
        if (!kept.isEmpty() && !m_connection.isOpen()) {
            FilePlacement::moveIntoPlace(kept, db);
            reopen();
        }
        throw;
    }
    m_keptCopy = kept;
}

void FileMaintenance::restoreAlone(const QString& source, const QString& temp, const Progress& progress,
                                   const Step& step, QString& kept) {
    const QString db = m_settings.filePath;
    withFileAlone([&] {
        FilePlacement::removeWithJournal(temp);
        try {
            // Checked and upgraded beside the database: a backup that fails here changes nothing.
            RestoreCopy::prepare(source, temp, progress, step);
            if (step)
                step(QStringLiteral("正在替换数据库..."), Unit::Bytes);
            if (progress)
                progress(0, 0);
            // Opening rolls back what a crashed writer left in a journal, which must not outlive
            // the file it belongs to. A database too damaged to open keeps its journal with the
            // copy below.
            if (QFileInfo::exists(FilePlacement::journalOf(db))) {
                try {
                    SqlCipherFile current(db, m_settings.key, SqlCipherFile::Mode::ReadWrite);
                    current.close();
                } catch (const DbError&) {
                }
            }
            const QString copy = BackupNames::datedCopy(db, QDateTime::currentDateTime());
            FilePlacement::keepCopy(db, copy);
            if (QFileInfo::exists(FilePlacement::journalOf(db)))
                FilePlacement::moveIntoPlace(FilePlacement::journalOf(db), FilePlacement::journalOf(copy));
            FilePlacement::moveIntoPlace(temp, db);
            kept = copy;
            if (progress)
                progress(1, 1);
        } catch (...) {
            FilePlacement::removeWithJournal(temp);
            throw;
        }
    });
}

void FileMaintenance::compact(const Progress& progress) {
    const QString db = m_settings.filePath;
    const QString scratch = BackupNames::scratchFile(db);
    withFileAlone([&] {
        // A scratch file left by an interrupted run is nothing but in the way.
        FilePlacement::removeWithJournal(scratch);
        try {
            std::map<QString, qint64> before;
            {
                SqlCipherFile current(db, m_settings.key, SqlCipherFile::Mode::ReadWrite);
                checkSound(current);
                before = rowCounts(current);
                current.exportTo(scratch, progress);
                current.close();
            }
            {
                SqlCipherFile copy(scratch, m_settings.key, SqlCipherFile::Mode::ReadOnly);
                checkSound(copy);
                if (rowCounts(copy) != before)
                    throw DbError(QStringLiteral("整理后的数据库 %1 与原数据库的记录数不一致").arg(scratch));
                copy.close();
            }
            FilePlacement::moveIntoPlace(scratch, db);
        } catch (...) {
            FilePlacement::removeWithJournal(scratch);
            throw;
        }
    });
}
