#pragma once

#include "ImportColumn.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class BatchDataSet;
class DatabaseConnection;
struct RecordFamily;

// Listings and clients read from a spreadsheet into a family's table. Each row is checked (too
// long, not a number, not a date, not in the dictionary, a telephone or address registered in the
// database or earlier in the file) and the rows that pass are written in batches, one transaction
// each, through the family's own data set: bill numbers drawn as saves draw them, the presets of
// a clerk's new record (state, date, clerk), the change log and the search index written as for
// saves. The first non-empty row of the sheet holds the captions. Needs the 导入 right.
class RecordImport {
public:
    // A row of the sheet as the import sees it.
    struct Row {
        int line = 0; // in the sheet, from 1
        QStringList cells;
        QList<QPair<int, QVariant>> values;             // column index in columns(), the value written
        QStringList problems;                           // any of them keeps the row out
        QStringList duplicates;                         // keep the row out unless duplicates are wanted
        QList<QPair<QString, QString>> notInDictionary; // dictionary type, value
    };
    // What a look at the whole sheet found, before anything is written.
    struct Survey {
        QStringList headers;
        int headerLine = 0;
        QList<Row> firstRows; // the preview: at most previewRows of them
        int rows = 0;         // data rows (empty rows not counted)
        int rowsWithProblems = 0;
        QMap<QString, QStringList> notInDictionary; // type -> distinct values, in order found
    };
    struct Skipped {
        int line = 0;
        QStringList cells;
        QString reason;
    };
    struct Outcome {
        int imported = 0;
        int batches = 0; // committed
        bool cancelled = false;
        QString error; // a batch the database refused: the import stopped there
        QList<Skipped> skipped;
        QStringList headers;
    };
    // Told the rows read so far now and then; false stops the import after the batches committed.
    using Progress = std::function<bool(int rowsRead)>;

    static constexpr int previewRows = 200;
    static constexpr int defaultBatchSize = 2000;

    RecordImport(const RecordFamily& family, DatabaseConnection& connection);
    ~RecordImport();

    const RecordFamily& family() const { return m_family; }
    const QList<ImportColumn>& columns() const { return m_columns; }
    int columnOf(const QString& column) const;

    // For each sheet column, the target column or empty (left out).
    void setMapping(const QStringList& targets);
    QStringList mapping() const { return m_mapping; }
    void setImportDuplicates(bool on) { m_importDuplicates = on; }
    void setBatchSize(int rows) { m_batchSize = qMax(1, rows); }

    // Reads the whole sheet and checks every row without writing anything (the mapping as set).
    Survey survey(const QString& path, int sheet, const Progress& progress = {});
    // The headers of a sheet (its first non-empty row).
    static QStringList headers(const QString& path, int sheet, int* line = nullptr);
    // Imports every row that passes, except those whose line is in leftOut. Logs the import.
    Outcome run(const QString& path, int sheet, const QSet<int>& leftOut = {}, const Progress& progress = {});

    // Adds a value to the dictionary (the pick lists offer it from then on).
    void addToDictionary(const QString& type, const QString& value);

    // One sheet row checked on its own and against the rows before it in the file (not against
    // the database: checkRegistered does that for many rows in a few statements).
    Row prepare(int line, const QStringList& cells);
    void checkRegistered(QList<Row>& rows);
    void forgetFileRows();
    bool passes(const Row& row) const;
    static QString reasonOf(const Row& row);

private:
    // The data rows the last survey read, kept compactly so that the import that follows writes
    // them without reading the file again; used only while the file is unchanged, and only up to
    // a bound (a longer sheet is read again).
    struct SheetCopy {
        QString path;
        int sheet = -1;
        qint64 size = -1;
        qint64 modified = 0;
        QStringList headers;
        int headerLine = 0;
        struct Kept {
            int line;
            int read; // rows read up to it
            QString cells;
        };
        std::vector<Kept> rows;
        qsizetype chars = 0;
    };
    static constexpr qsizetype maxCopyChars = 24 * 1024 * 1024;
    std::unique_ptr<SheetCopy> m_copy;
    bool copyFits(const QString& path, int sheet) const;

    QVariant convert(const ImportColumn& column, const QString& text, QString* problem) const;
    void writeBatch(QList<Row>& batch, Outcome& outcome);

    const RecordFamily& m_family;
    DatabaseConnection& m_connection;
    std::unique_ptr<BatchDataSet> m_data;
    QList<ImportColumn> m_columns;
    QStringList m_mapping;
    QList<int> m_targets; // the mapping as indexes in columns(), -1: left out
    bool m_importDuplicates = false;
    int m_batchSize = defaultBatchSize;
    QHash<QString, QSet<QString>> m_dictionary;
    QHash<QString, int> m_filePhones;    // phone key -> first line
    QHash<QString, int> m_fileAddresses; // address key -> first line
    // Hashes of the keys the table holds, read once a pass: only a row whose key is among them is
    // looked up in the database (which also tells the registered bill numbers).
    void readRegistered();
    void noteRegistered(const Row& row);
    bool m_registeredRead = false;
    QSet<size_t> m_registeredPhones;
    QSet<size_t> m_registeredAddresses;
};
