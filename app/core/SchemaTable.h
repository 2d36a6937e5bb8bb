#pragma once

#include "SqlEngine.h"

#include <QString>
#include <QStringList>

#include <vector>

// A table of a schema step, told once by its columns' kinds and written for each engine: the file
// checks every value's kind and size itself (SQLite stores anything anywhere), the servers use
// their own types. The kinds are those of the database scripts. The statement makes the table only
// where it is missing, so a step runs again after a server restore of an older backup.
class SchemaTable {
public:
    enum class Kind { Auto, Int, Text, Money, Date, Bool, Blob };
    struct Column {
        const char* name;
        Kind kind;
        int width = 0; // texts
    };

    SchemaTable(const char* name, std::vector<Column> columns);

    QString name() const { return m_name; }
    QString createStatement(SqlEngine engine) const;
    static QString columnDefinition(SqlEngine engine, const QString& name, Kind kind, int width = 0);

private:
    QString m_name;
    std::vector<Column> m_columns;
};
