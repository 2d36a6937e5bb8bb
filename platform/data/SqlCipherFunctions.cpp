#include "SqlCipherFunctions.h"

#include <sqlcipher/sqlite3.h>

#include <map>
#include <string>

namespace {

std::map<std::string, SqlCipherFunctions::TextFunction>& functions() {
    static std::map<std::string, SqlCipherFunctions::TextFunction> all;
    return all;
}

void call(sqlite3_context* context, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(args[0]));
    const int bytes = sqlite3_value_bytes16(args[0]);
    const auto& function = *static_cast<const SqlCipherFunctions::TextFunction*>(sqlite3_user_data(context));
    const QString out = function(QString::fromUtf16(text, bytes / 2));
    sqlite3_result_text16(context, out.utf16(), int(out.size() * 2), SQLITE_TRANSIENT);
}

} // namespace

bool SqlCipherFunctions::add(const char* name, TextFunction function) {
    functions()[name] = std::move(function);
    return true;
}

void SqlCipherFunctions::install(sqlite3* connection) {
    for (auto& [name, function] : functions())
        sqlite3_create_function_v2(connection, name.c_str(), 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC,
                                   &function, &call, nullptr, nullptr, nullptr);
}
