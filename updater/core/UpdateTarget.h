#pragma once

#include <QString>

// Where a row of the update list may be installed. One rule, on the joined path (the row's
// folder and name put together as the installer puts them): made canonical it lies inside the
// program folder, not under update/, backup/ or Data/, is neither vexa.ini nor MyConnect.ini, and
// no part of it that exists is a symbolic link.
class UpdateTarget {
public:
    // The row's target folder: trimmed, with the Windows separators of older lists read as "/".
    static QString folderOf(const QString& paths);
    // The target relative to the program folder, cleaned ("image/main.bmp"); empty when the
    // joined path is not a plain relative path.
    static QString relativeTarget(const QString& name, const QString& folder);
    // Empty when name in folder (relative to appDir) may be written; else the log text for it.
    static QString refusal(const QString& appDir, const QString& name, const QString& folder);
};
