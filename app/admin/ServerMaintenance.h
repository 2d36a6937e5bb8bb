#pragma once

#include "DatabaseMaintenance.h"

class DatabaseConnection;

// Backup, restore and upkeep of a server database (PostgreSQL, SQL Server). A backup is the nine
// tables written into a keyed SQLCipher file, the same format as a backup of the local file; a
// restore checks such a file and brings it up to the program's schema in a copy of its own, keeps
// a backup of what the server holds, then loads the rows into the server in one transaction (all
// rows or none), keys and key counters included; compaction is the engine's own maintenance.
class ServerMaintenance : public DatabaseMaintenance {
public:
    // keepFolder: where a restore keeps the backup of what it replaces (empty: the default backup
    // folder).
    explicit ServerMaintenance(DatabaseConnection& connection, const QString& keepFolder = {});

    Unit progressUnit() const override { return Unit::Rows; }
    void backup(const QString& target, const Progress& progress) override;
    void restore(const QString& source, const Progress& progress, const Step& step = {}) override;
    void compact(const Progress& progress) override;

private:
    // Copies the nine tables and their key counters from one connection to the other, inside
    // transactions the caller opened.
    static void copyAll(DatabaseConnection& from, DatabaseConnection& to, const Progress& progress);

    DatabaseConnection& m_connection;
    QString m_keepFolder;
};
