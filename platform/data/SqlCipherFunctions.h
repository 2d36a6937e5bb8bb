#pragma once

#include <QVariant>

#include <functional>

struct sqlite3;

// Functions of one value the program's statements on the file call (and the file's own structures,
// e.g. a full-text table that stores its text in another form). A function is given a text as a
// QString, a blob as a QByteArray, and returns either (a QByteArray is stored as a blob) or a null
// QVariant. Made known before any connection opens; every connection gets them as it opens.
class SqlCipherFunctions {
public:
    using Function = std::function<QVariant(const QVariant&)>;

    // Returns true, so that a file's registration can stand in a namespace-scope initializer.
    static bool add(const char* name, Function function);
    static void install(sqlite3* connection);
};
