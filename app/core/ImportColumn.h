#pragma once

#include "BatchDataSet.h"

#include <QString>
#include <QStringList>

// A column of a family's table that an import may fill: its caption in the windows, the other
// names a sheet may give it (the grid's caption, the detail editor's label, the column itself),
// what it holds and, for pick lists, the dictionary type its values come from.
struct ImportColumn {
    QString column;
    QString caption;
    QStringList names;
    BatchDataSet::ColumnKind kind = BatchDataSet::ColumnKind::Text;
    int maxLength = 0; // characters; 0: no limit
    QString dictType;
};
