#include "LintaraSchema.h"

#include "CompareKeys.h"
#include "SqlDialect.h"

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
            if (engine == SqlEngine::SqlCipher)
                statements << QStringLiteral(
                                  "CREATE INDEX IX_%1_配对 ON H_%1 (COALESCE(区域, ''), COALESCE(房型, ''))")
                                  .arg(name);
            else if (engine == SqlEngine::PostgreSql)
                statements
                    << QStringLiteral(
                           "CREATE INDEX IX_%1_配对 ON H_%1 ((COALESCE(区域, '')), (COALESCE(房型, '')))")
                           .arg(name);
        }
        statements << CompareKeys::indexStatements(engine);
        (engine == SqlEngine::SqlCipher    ? s.sqlCipher
         : engine == SqlEngine::PostgreSql ? s.postgreSql
                                           : s.sqlServer) = statements;
    }
    return s;
}
} // namespace

const std::vector<SchemaStep>& LintaraSchema::steps() {
    static const std::vector<SchemaStep> list{widenPasswords(), matchingAndDuplicates()};
    return list;
}

int LintaraSchema::currentVersion() {
    return steps().back().version;
}

void LintaraSchema::upgrade(DatabaseConnection& connection) {
    SchemaUpgrade::run(connection, steps());
}
