#pragma once

#include <QString>

#include <functional>

struct sqlite3;

// Functions of one text the program's statements on the file call (and the file's own structures,
// e.g. a full-text table that stores its text in another form). Made known before any connection
// opens; every connection gets them as it opens.
class SqlCipherFunctions {
public:
    using TextFunction = std::function<QString(const QString&)>;

    // Returns true, so that a file's registration can stand in a namespace-scope initializer.
    static bool add(const char* name, TextFunction function);
    static void install(sqlite3* connection);
};
