/*
 * Builds comparison keys for phone numbers and addresses by removing a fixed list of blanks and
 * marks. This is done both in C++ (phoneKey, addressKey) and as an SQL expression over a column
 * for a given engine, so a typed value and a stored one can be compared after the same stripping.
 * indexStatements creates indexes on those same SQL expressions for the four listing and demand
 * tables, except on SQL Server, which gets none. The C++ and SQL sides read the same noise lists,
 * so a change to a list changes both.
 */
#include "CompareKeys.h"

#include "SqlDialect.h"

namespace {
// What the comparison leaves out; db/generate-scripts.py makes the same indexes from the same lists.
const QStringList& phoneNoise() {
    // For example, "(010) 1234-5678" becomes "01012345678". Full-width brackets, the ideographic
    // space and "+" are removed too.
    static const QStringList list{QStringLiteral(" "),  QStringLiteral("\u3000"), QStringLiteral("-"),
                                  QStringLiteral("—"),  QStringLiteral("("),      QStringLiteral(")"),
                                  QStringLiteral("（"), QStringLiteral("）"),     QStringLiteral("+")};
    return list;
}

const QStringList& addressNoise() {
    // Built once, from UTF-8 literals, on first use.
    static const QStringList list = [] {
        QStringList l;
        // The blanks and the marks addresses are written with; SQLite parses an expression nested
        // much deeper than this no more.
        for (const char* c : {" ", "\u3000", "-", "—", "_", ",", ".", "，", "。", "、", "(", ")", "（", "）",
                              "#", "/", "·", "："})
            l << QString::fromUtf8(c);
        return l;
    }();
    return list;
}

// Every occurrence of each noise string is removed, one string after the other.
QString stripped(QString text, const QStringList& noise) {
    for (const QString& n : noise)
        text.remove(n);
    return text;
}

// Each noise string wraps the expression so far in another REPLACE. Two entries give
// REPLACE(REPLACE(col, ' ', ''), '-', ''), so the address list yields 18 nested calls. The dialect
// quotes each mark as a text literal.
QString strippedSql(const QString& column, const QStringList& noise, SqlEngine engine) {
    const SqlDialect& dialect = SqlDialect::forEngine(engine);
    QString sql = column;
    for (const QString& n : noise)
        sql = QStringLiteral("REPLACE(%1, %2, '')").arg(sql, dialect.textLiteral(n));
    return sql;
}
} // namespace

QString CompareKeys::phoneKey(const QString& phone) {
    return stripped(phone, phoneNoise());
}

QString CompareKeys::addressKey(const QString& address) {
    return stripped(address, addressNoise());
}

QString CompareKeys::phoneKeySql(const QString& column, SqlEngine engine) {
    return strippedSql(column, phoneNoise(), engine);
}

QString CompareKeys::addressKeySql(const QString& column, SqlEngine engine) {
    return strippedSql(column, addressNoise(), engine);
}

// Returns an empty list for SQL Server. PostgreSQL gets the expression inside an extra pair of
// parentheses.
QStringList CompareKeys::indexStatements(SqlEngine engine) {
    if (engine == SqlEngine::SqlServer)
        return {};
    const bool pg = engine == SqlEngine::PostgreSql;
    QStringList out;
    const auto index = [&](const QString& name, const QString& table, const QString& expression) {
        out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                   .arg(name, table, pg ? "(" + expression + ")" : expression);
    };
    const struct {
        const char* shortName;
        const char* table;
        bool address;
    } tables[] = {{"出租表", "H_出租表", true},
                  {"出售表", "H_出售表", true},
                  {"求租表", "H_求租表", false},
                  {"求购表", "H_求购表", false}};
    // Each table gets two phone-key indexes, and the two listing tables also get an address-key
    // index: ten statements in all.
    for (const auto& t : tables) {
        const QString s = QString::fromUtf8(t.shortName);
        const QString table = QString::fromUtf8(t.table);
        index("IX_" + s + "_电话一键", table, phoneKeySql(QStringLiteral("联系电话一"), engine));
        index("IX_" + s + "_电话二键", table, phoneKeySql(QStringLiteral("联系电话二"), engine));
        if (t.address)
            index("IX_" + s + "_地址键", table, addressKeySql(QStringLiteral("房屋地址"), engine));
    }
    return out;
}
