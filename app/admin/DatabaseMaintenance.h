#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DatabaseConnection;
class SqlCipherFile;

// Backup, restore and upkeep of the program's database, whatever engine it lives on. A backup is
// always a keyed SQLCipher file holding the nine tables, so a file backup can be restored into a
// server and the other way round. Every failure is an exception (DbError; DatabaseInUseError when
// another workstation has the file open); the database connection is open again afterwards.
class DatabaseMaintenance {
public:
    // Work done of work in all, in the unit of the running step, called often during the work; a
    // total of 0 is work without a measure.
    using Progress = std::function<void(qint64 done, qint64 total)>;
    enum class Unit { Bytes, Rows, Records };
    // Called as each step of a longer operation starts: what it does and the unit of its progress.
    using Step = std::function<void(const QString& what, Unit unit)>;

    virtual ~DatabaseMaintenance() = default;

    virtual Unit progressUnit() const = 0;
    // Writes a backup file at target (replacing one there), beside it first and renamed into place.
    virtual void backup(const QString& target, const Progress& progress) = 0;
    // Replaces the database's contents with those of the backup file source, after checking it and
    // bringing it up to the program's schema; what the database held before is kept (keptCopy()).
    virtual void restore(const QString& source, const Progress& progress, const Step& step = {}) = 0;
    // Checks and compacts the database (the engine's own upkeep on a server).
    virtual void compact(const Progress& progress) = 0;

    // The copy of what the database held before the last successful restore.
    const QString& keptCopy() const { return m_keptCopy; }

    // The right kind for the connection's engine; connection must outlive the object.
    static std::unique_ptr<DatabaseMaintenance> forConnection(DatabaseConnection& connection);

    // The tables a backup holds (the nine of the first release and those added since), and the
    // automatic key column of a table (empty when none).
    static const QStringList& tables();
    static QString keyColumn(const QString& table);
    // The tables added after the first release: a backup made before them lacks them, and
    // restoring it leaves them empty until the schema upgrade that follows every restore.
    static const QStringList& laterTables();
    // Whether a database holds the table (always true on a server, which the program upgrades).
    static bool hasTable(DatabaseConnection& connection, const QString& table);
    // The restored copy of an older backup brings its older schema, which is upgraded before the
    // copy replaces anything; progress counts the records the search index is built from.
    static void upgradeRestored(DatabaseConnection& connection, const Progress& progress = {});
    // The key of every backup file.
    static QString backupKey();
    // Throws DbError unless path is a backup file: opens under the key, passes the quick integrity
    // check and holds the nine tables of the first release.
    static void checkBackupFile(const QString& path);
    // The same on an open file.
    static void checkBackupFile(SqlCipherFile& file);

protected:
    QString m_keptCopy;
};
