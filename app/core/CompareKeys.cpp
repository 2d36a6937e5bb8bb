/*
 * Builds the comparison keys for phones and addresses by removing fixed lists of characters. Each
 * key exists in two forms: in code, through phoneKey() and addressKey(), and in SQL, as nested
 * REPLACE calls over a column. indexStatements() emits expression indexes over the SQL form for
 * each registered family that names an index stem. Both forms read the same lists, so a key
 * computed in code equals the one an index stores.
 */
#include "CompareKeys.h"

#include "FamilyRegistry.h"
#include "RecordFamily.h"
#include "SqlDialect.h"

namespace {
// What the comparison leaves out; db/generate-scripts.py makes the same indexes from the same lists.
const QStringList& phoneNoise() {
    // Nine entries; each of them becomes one REPLACE level in the SQL form.
    static const QStringList list{QStringLiteral(" "),  QStringLiteral("\u3000"), QStringLiteral("-"),
                                  QStringLiteral("—"),  QStringLiteral("("),      QStringLiteral(")"),
                                  QStringLiteral("（"), QStringLiteral("）"),     QStringLiteral("+")};
    return list;
}

const QStringList& addressNoise() {
    // Built from UTF-8 literals the first time it is used; it has eighteen entries, so the address
    // expression is eighteen levels deep.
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

// Every occurrence of each entry is removed: "(010) 1234-5678" becomes "01012345678".
QString stripped(QString text, const QStringList& noise) {
    for (const QString& n : noise)
        text.remove(n);
    return text;
}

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

QStringList CompareKeys::indexStatements(SqlEngine engine) {
    const SqlDialect& dialect = SqlDialect::forEngine(engine);
    QStringList out;
    const auto index = [&](const QString& name, const QString& table, const QString& expression) {
        // An empty statement from the dialect means the engine builds no such index, and nothing
        // is added.
        if (const QString sql = dialect.expressionIndex(name, table, {expression}); !sql.isEmpty())
            out << sql;
    };
    // Named by the family's stem and the column: IX_出租表_电话一键, IX_出租表_地址键 ...
    for (const RecordFamily* f : FamilyRegistry::all()) {
        // Families without a stem get no key indexes.
        if (f->indexStem.isEmpty())
            continue;
        const QString stem = QStringLiteral("IX_") + f->indexStem + QLatin1Char('_');
        // The index name drops 联系 from the column name, so 联系电话一 gives IX_<stem>_电话一键.
        for (const QString& column : f->duplicatePhones)
            index(stem + QString(column).remove(QStringLiteral("联系")) + QStringLiteral("键"), f->table,
                  phoneKeySql(column, engine));
        // The address key always reads the column 房屋地址.
        if (f->duplicateAddress)
            index(stem + QStringLiteral("地址键"), f->table,
                  addressKeySql(QStringLiteral("房屋地址"), engine));
    }
    return out;
}
