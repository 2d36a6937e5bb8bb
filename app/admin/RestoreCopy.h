#pragma once

#include "DatabaseMaintenance.h"

#include <QString>

class SqlCipherFile;

// The backup file a restore brings back, made ready before it replaces anything: checked (while it
// is copied to path), the copy brought up to the program's schema (an older backup's search index
// built) and on disk. Each step is announced and measured. Throws DbError, and then leaves nothing
// at path.
class RestoreCopy {
public:
    static void prepare(const QString& source, const QString& path,
                        const DatabaseMaintenance::Progress& progress, const DatabaseMaintenance::Step& step);
    // The schema version a backup file carries (0: made before versions were kept).
    static int schemaVersion(SqlCipherFile& file);
};
