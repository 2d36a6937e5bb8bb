#include "LintaraSchema.h"

#include "CompareKeys.h"
#include "SearchIndex.h"
#include "SqlDialect.h"

#include <QRegularExpression>

namespace {
// A server restore copies an older backup's rows into the current tables, its SchemaVersion row
// with them, and the upgrade then runs again over a schema that already has the step's indexes:
// every index is made only where it is missing.
QStringList indexesOnce(SqlEngine engine, QStringList statements) {
    const SqlDialect& dialect = SqlDialect::forEngine(engine);
    for (QString& sql : statements)
        sql = dialect.createIndexOnce(sql);
    return statements;
}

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

// 2: S_检索表, the index of the one search over the record families, filled from the records the
// database already holds. Like every step it may run again after a server restore of an older
// backup (the table is there, emptied); the fill starts from an empty table.
SchemaStep searchIndex() {
    SchemaStep s;
    s.version = 2;
    s.sqlCipher = {QStringLiteral(
        "CREATE TABLE IF NOT EXISTS S_检索表 (\n"
        "    检索词 VARCHAR(8) NOT NULL CHECK (typeof(检索词) IN ('text', 'null') AND length(检索词) <= 8),\n"
        "    类别 INTEGER NOT NULL CHECK (typeof(类别) IN ('integer', 'null')),\n"
        "    记录ID INTEGER NOT NULL CHECK (typeof(记录ID) IN ('integer', 'null')),\n"
        "    PRIMARY KEY (类别, 检索词, 记录ID)\n"
        ") WITHOUT ROWID")};
    // The words are compared character code by character code, so that a range finds every word
    // starting with the same characters whatever the server's language settings.
    s.postgreSql = {QStringLiteral("CREATE TABLE IF NOT EXISTS S_检索表 (\n"
                                   "    检索词 varchar(8) COLLATE \"C\" NOT NULL,\n"
                                   "    类别 integer NOT NULL,\n"
                                   "    记录ID integer NOT NULL,\n"
                                   "    PRIMARY KEY (类别, 检索词, 记录ID)\n"
                                   ")")};
    s.sqlServer = {QStringLiteral("IF OBJECT_ID(N'S_检索表', N'U') IS NULL CREATE TABLE S_检索表 (\n"
                                  "    检索词 nvarchar(8) COLLATE Latin1_General_100_BIN2 NOT NULL,\n"
                                  "    类别 int NOT NULL,\n"
                                  "    记录ID int NOT NULL,\n"
                                  "    PRIMARY KEY (类别, 检索词, 记录ID)\n"
                                  ")")};
    s.program = [](DatabaseConnection& c) { SearchIndex::fill(c); };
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

// 4: the 配对 bands as parameters, and the indexes 配对 and the duplicate question look rows up by.
SchemaStep matchingAndDuplicates() {
    SchemaStep s;
    s.version = 4;
    for (SqlEngine engine : {SqlEngine::SqlCipher, SqlEngine::PostgreSql, SqlEngine::SqlServer}) {
        const SqlDialect& dialect = SqlDialect::forEngine(engine);
        QStringList statements;
        for (const auto& [key, value] : {std::pair{"PDJG", "15"}, std::pair{"PDMJ", "20"}}) {
            const QString k = dialect.textLiteral(QString::fromLatin1(key));
            statements << QStringLiteral("INSERT INTO S_参数表 (编码, 参数值) SELECT %1, %2 WHERE NOT EXISTS "
                                         "(SELECT 1 FROM S_参数表 WHERE 编码 = %1)")
                              .arg(k, dialect.textLiteral(QString::fromLatin1(value)));
        }
        statements << QStringLiteral("CREATE INDEX IX_出租表_配对 ON H_出租表 (状态位, 区域, 房型)")
                   << QStringLiteral("CREATE INDEX IX_出售表_配对 ON H_出售表 (状态位, 区域, 房型)");
        // A demand names 区域 and 房型 or leaves them empty; SQL Server indexes no expressions.
        for (const char* demands : {"求租表", "求购表"}) {
            const QString name = QString::fromUtf8(demands);
            const QString index = dialect.expressionIndex(
                QStringLiteral("IX_%1_配对").arg(name), QStringLiteral("H_") + name,
                {QStringLiteral("COALESCE(区域, '')"), QStringLiteral("COALESCE(房型, '')")});
            if (!index.isEmpty())
                statements << index;
        }
        statements << CompareKeys::indexStatements(engine);
        (engine == SqlEngine::SqlCipher    ? s.sqlCipher
         : engine == SqlEngine::PostgreSql ? s.postgreSql
                                           : s.sqlServer) = indexesOnce(engine, statements);
    }
    return s;
}

// 5: the results pages count and sum deals by 受理日期 from an index holding every column they
// read, so a year of deals is summed without reading the wide rows.
SchemaStep dealIndexes() {
    SchemaStep s;
    s.version = 5;
    const QStringList statements{
        QStringLiteral("CREATE INDEX IX_出租表_受理日期 ON H_出租表 (受理日期, 状态位, 受理人, 佣金金额)"),
        QStringLiteral("CREATE INDEX IX_出售表_受理日期 ON H_出售表 (受理日期, 状态位, 受理人, 佣金金额)"),
    };
    s.sqlCipher = indexesOnce(SqlEngine::SqlCipher, statements);
    s.postgreSql = indexesOnce(SqlEngine::PostgreSql, statements);
    s.sqlServer = indexesOnce(SqlEngine::SqlServer, statements);
    return s;
}
// 9: S_照片表, the photos of the listings in a table of their own (the list windows never read
// it), the index the detail window's strip reads them by, and ZPXE, the size in MB above which
// adding photos asks first. Written to run again after a server restore of an older backup.
SchemaStep addPhotos() {
    struct Column {
        const char* name;
        const char* lite;
        const char* pg;
        const char* ms;
    };
    static const Column columns[] = {
        {"表名", "VARCHAR(20) CHECK (typeof(表名) IN ('text', 'null') AND length(表名) <= 20)", "varchar(20)",
         "nvarchar(20)"},
        {"记录ID", "INTEGER CHECK (typeof(记录ID) IN ('integer', 'null'))", "integer", "int"},
        {"序号", "INTEGER CHECK (typeof(序号) IN ('integer', 'null'))", "integer", "int"},
        {"封面", "BOOLEAN DEFAULT 0 CHECK (封面 IN (0, 1))", "boolean DEFAULT false", "bit DEFAULT 0"},
        {"图片", "BLOB CHECK (typeof(图片) IN ('blob', 'null'))", "bytea", "varbinary(max)"},
        {"缩略图", "BLOB CHECK (typeof(缩略图) IN ('blob', 'null'))", "bytea", "varbinary(max)"},
        {"宽度", "INTEGER CHECK (typeof(宽度) IN ('integer', 'null'))", "integer", "int"},
        {"高度", "INTEGER CHECK (typeof(高度) IN ('integer', 'null'))", "integer", "int"},
        {"字节数", "INTEGER CHECK (typeof(字节数) IN ('integer', 'null'))", "integer", "int"},
        {"添加时间", "VARCHAR(19) CHECK (typeof(添加时间) IN ('text', 'null') AND length(添加时间) <= 19)",
         "varchar(19)", "nvarchar(19)"},
        {"用户代码", "VARCHAR(20) CHECK (typeof(用户代码) IN ('text', 'null') AND length(用户代码) <= 20)",
         "varchar(20)", "nvarchar(20)"},
    };
    QStringList lite{QStringLiteral("    编号 INTEGER PRIMARY KEY AUTOINCREMENT")};
    QStringList pg{QStringLiteral("    编号 serial PRIMARY KEY")};
    QStringList ms{QStringLiteral("    编号 int IDENTITY(1,1) PRIMARY KEY")};
    for (const Column& c : columns) {
        const QString n = QString::fromUtf8(c.name);
        lite << QStringLiteral("    %1 %2").arg(n, QString::fromUtf8(c.lite));
        pg << QStringLiteral("    %1 %2").arg(n, QString::fromUtf8(c.pg));
        ms << QStringLiteral("    %1 %2").arg(n, QString::fromUtf8(c.ms));
    }
    const auto table = [](const QStringList& lines) {
        return QStringLiteral("S_照片表 (\n") + lines.join(QStringLiteral(",\n")) + QStringLiteral("\n)");
    };
    const auto limit = [](SqlEngine engine) {
        const SqlDialect& dialect = SqlDialect::forEngine(engine);
        const QString k = dialect.textLiteral(QStringLiteral("ZPXE"));
        return QStringLiteral("INSERT INTO S_参数表 (编码, 参数值) SELECT %1, %2 WHERE NOT EXISTS "
                              "(SELECT 1 FROM S_参数表 WHERE 编码 = %1)")
            .arg(k, dialect.textLiteral(QStringLiteral("2048")));
    };
    const QStringList index{QStringLiteral("CREATE INDEX IX_照片表_记录 ON S_照片表 (表名, 记录ID, 序号)")};
    SchemaStep s;
    s.version = 9;
    s.sqlCipher = QStringList{QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table(lite)} +
                  indexesOnce(SqlEngine::SqlCipher, index) + QStringList{limit(SqlEngine::SqlCipher)};
    s.postgreSql = QStringList{QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table(pg)} +
                   indexesOnce(SqlEngine::PostgreSql, index) + QStringList{limit(SqlEngine::PostgreSql)};
    s.sqlServer =
        QStringList{QStringLiteral("IF OBJECT_ID(N'S_照片表', N'U') IS NULL CREATE TABLE ") + table(ms)} +
        indexesOnce(SqlEngine::SqlServer, index) + QStringList{limit(SqlEngine::SqlServer)};
    return s;
}
} // namespace

const std::vector<SchemaStep>& LintaraSchema::steps() {
    static const std::vector<SchemaStep> list{widenPasswords(),        searchIndex(), addChangeLog(),
                                              matchingAndDuplicates(), dealIndexes(), addPhotos()};
    return list;
}

int LintaraSchema::currentVersion() {
    return steps().back().version;
}

void LintaraSchema::upgrade(DatabaseConnection& connection) {
    SchemaUpgrade::run(connection, steps());
}
