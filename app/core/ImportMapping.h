#pragma once

#include "ImportColumn.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which column of a sheet goes into which column of a family's table. The first guess is the
// clerk's last choice for the same caption in the same family, then the caption itself (the
// captions 导出 writes included). Choices are kept per family in the user's data folder.
class ImportMapping {
public:
    // For each header, the target column, or empty where the sheet's column is left out. No target
    // is given twice.
    static QStringList guess(const QString& table, const QList<ImportColumn>& columns,
                             const QStringList& headers);
    static void remember(const QString& table, const QStringList& headers, const QStringList& targets);
    // The file the choices are kept in.
    static QString memoryFile();
    // A caption as compared: without blanks and a trailing colon.
    static QString normalized(const QString& caption);
};
