#include "LintaraSchema.h"

namespace {
// 1: 用户口令 holds a password hash (up to 128 characters) instead of the typed password.
SchemaStep widenPasswords() {
    SchemaStep s;
    s.version = 1;
    // SQLite cannot change a column's check: the table is made again under its own name, keys and
    // the key counter carried over.
    s.sqlCipher = {
        QStringLiteral("ALTER TABLE S_用户表 RENAME TO S_用户表_旧"),
        QStringLiteral(
            "CREATE TABLE S_用户表 (\n"
            "    编号 INTEGER PRIMARY KEY AUTOINCREMENT,\n"
            "    用户代码 VARCHAR(20) CHECK (typeof(用户代码) IN ('text', 'null') AND length(用户代码) <= "
            "20),\n"
            "    用户口令 VARCHAR(128) CHECK (typeof(用户口令) IN ('text', 'null') AND length(用户口令) <= "
            "128),\n"
            "    用户姓名 VARCHAR(20) CHECK (typeof(用户姓名) IN ('text', 'null') AND length(用户姓名) <= "
            "20),\n"
            "    类型 VARCHAR(10) CHECK (typeof(类型) IN ('text', 'null') AND length(类型) <= 10)\n"
            ")"),
        QStringLiteral("INSERT INTO S_用户表 (编号, 用户代码, 用户口令, 用户姓名, 类型) "
                       "SELECT 编号, 用户代码, 用户口令, 用户姓名, 类型 FROM S_用户表_旧"),
        QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'S_用户表'"),
        QStringLiteral("UPDATE sqlite_sequence SET name = 'S_用户表' WHERE name = 'S_用户表_旧'"),
        QStringLiteral("DROP TABLE S_用户表_旧"),
    };
    s.postgreSql = {QStringLiteral("ALTER TABLE S_用户表 ALTER COLUMN 用户口令 TYPE varchar(128)")};
    s.sqlServer = {QStringLiteral("ALTER TABLE S_用户表 ALTER COLUMN 用户口令 nvarchar(128) NULL")};
    return s;
}

// 3: S_操作日志, the change log the record windows write in the transaction of each batch. Written
// so it can run again over a table that is already there: a server restore brings back the version
// row of an older backup while the table stays.
SchemaStep addChangeLog() {
    struct Column {
        const char* name;
        int width;
    };
    static const Column columns[] = {{"操作时间", 19}, {"用户代码", 20},  {"操作人", 20}, {"工作站", 64},
                                     {"业务", 20},     {"表名", 20},      {"记录号", 60}, {"收件号", 10},
                                     {"操作", 10},     {"变更内容", 4000}};
    QStringList lite{QStringLiteral("    编号 INTEGER PRIMARY KEY AUTOINCREMENT")};
    QStringList pg{QStringLiteral("    编号 serial PRIMARY KEY")};
    QStringList ms{QStringLiteral("    编号 int IDENTITY(1,1) PRIMARY KEY")};
    for (const Column& c : columns) {
        const QString n = QString::fromUtf8(c.name);
        lite << QStringLiteral(
                    "    %1 VARCHAR(%2) CHECK (typeof(%1) IN ('text', 'null') AND length(%1) <= %2)")
                    .arg(n)
                    .arg(c.width);
        pg << QStringLiteral("    %1 varchar(%2)").arg(n).arg(c.width);
        ms << QStringLiteral("    %1 nvarchar(%2)").arg(n).arg(c.width);
    }
    const auto table = [](const QStringList& lines) {
        return QStringLiteral("S_操作日志 (\n") + lines.join(QStringLiteral(",\n")) + QStringLiteral("\n)");
    };
    const QString index = QStringLiteral("IX_操作日志_操作时间 ON S_操作日志 (操作时间)");
    SchemaStep s;
    s.version = 3;
    s.sqlCipher = {QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table(lite),
                   QStringLiteral("CREATE INDEX IF NOT EXISTS ") + index};
    s.postgreSql = {QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table(pg),
                    QStringLiteral("CREATE INDEX IF NOT EXISTS ") + index};
    s.sqlServer = {
        QStringLiteral("IF OBJECT_ID(N'S_操作日志', N'U') IS NULL CREATE TABLE ") + table(ms),
        QStringLiteral("IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_操作日志_操作时间') "
                       "CREATE INDEX ") +
            index};
    return s;
}
} // namespace

const std::vector<SchemaStep>& LintaraSchema::steps() {
    static const std::vector<SchemaStep> list{widenPasswords(), addChangeLog()};
    return list;
}

int LintaraSchema::currentVersion() {
    return steps().back().version;
}

void LintaraSchema::upgrade(DatabaseConnection& connection) {
    SchemaUpgrade::run(connection, steps());
}
