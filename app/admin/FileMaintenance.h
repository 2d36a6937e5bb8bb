#pragma once

#include "ConnectionSettings.h"
#include "DatabaseMaintenance.h"

class DatabaseConnection;

// Backup, restore and compaction of the local database file. The backup takes a consistent
// snapshot of the file into a local temporary file (other workstations' saves wait only for that
// moment) and writes the backup file from it; restore and compaction refuse while another
// workstation has the file open, prepare the new file beside the database (a restored backup is
// checked and brought up to the program's schema there), and only then rename it over the
// database. The connection is open again after every operation, on the restored file or, after a
// failure, on the database as it was.
class FileMaintenance : public DatabaseMaintenance {
public:
    explicit FileMaintenance(DatabaseConnection& connection);

    Unit progressUnit() const override { return Unit::Bytes; }
    void backup(const QString& target, const Progress& progress) override;
    void restore(const QString& source, const Progress& progress, const Step& step = {}) override;
    void compact(const Progress& progress) override;

private:
    // Runs work with the connection closed and the file held exclusively; opens the connection
    // again in every case.
    template <class Work> void withFileAlone(Work work);
    void reopen();
    void restoreAlone(const QString& source, const QString& temp, const Progress& progress, const Step& step,
                      QString& kept);

    DatabaseConnection& m_connection;
    ConnectionSettings m_settings;
};
