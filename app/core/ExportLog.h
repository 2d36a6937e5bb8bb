#pragma once

#include <QString>

// Every export leaves a row in the change log: what was exported and how many rows.
class ExportLog {
public:
    static void write(const QString& what, int rows);
};
