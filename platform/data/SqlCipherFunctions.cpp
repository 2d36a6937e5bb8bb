/*
 * Keeps a process-wide registry of one-argument SQL functions and installs all of them on a
 * connection, where the shared call adapter turns SQLite values into QVariant and back.
 */
#include "SqlCipherFunctions.h"

#include <sqlcipher/sqlite3.h>

#include <map>
#include <string>

namespace {

// A function-local static, so registrations from namespace-scope initializers in other files find
// it built whatever the order; adding a name twice keeps the last function.
std::map<std::string, SqlCipherFunctions::Function>& functions() {
    static std::map<std::string, SqlCipherFunctions::Function> all;
    return all;
}

// Blobs become QByteArray; every other type, numbers included, is read as UTF-16 text, so the
// function sees 42 as "42".
QVariant argument(sqlite3_value* value) {
    if (sqlite3_value_type(value) == SQLITE_BLOB) {
        const void* bytes = sqlite3_value_blob(value);
        return QByteArray(static_cast<const char*>(bytes), bytes ? sqlite3_value_bytes(value) : 0);
    }
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(value));
    return QString::fromUtf16(text, sqlite3_value_bytes16(value) / 2);
}

void call(sqlite3_context* context, int, sqlite3_value** args) {
    // A NULL argument yields NULL without calling the function.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // user_data is the address of the map entry, which stays valid while the entry is in the map.
    const auto& function = *static_cast<const SqlCipherFunctions::Function*>(sqlite3_user_data(context));
    const QVariant out = function(argument(args[0]));
    if (out.isNull()) {
        sqlite3_result_null(context);
    } else if (out.typeId() == QMetaType::QByteArray) {
        // Never a null pointer: SQLite would store NULL for an empty blob.
        const QByteArray bytes = out.toByteArray();
        sqlite3_result_blob(context, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    } else {
        const QString text = out.toString();
        sqlite3_result_text16(context, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    }
}

} // namespace

bool SqlCipherFunctions::add(const char* name, Function function) {
    functions()[name] = std::move(function);
    return true;
}

// Only functions added before this call reach the connection; deterministic lets SQLite reuse
// results for equal arguments and allow them in indexes.
void SqlCipherFunctions::install(sqlite3* connection) {
    for (auto& [name, function] : functions())
        sqlite3_create_function_v2(connection, name.c_str(), 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC,
                                   &function, &call, nullptr, nullptr, nullptr);
}
