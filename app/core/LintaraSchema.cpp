#include "LintaraSchema.h"

#include "CompareKeys.h"
#include "DatabaseConnection.h"
#include "DbError.h"
#include "DealLedger.h"
#include "FollowUps.h"
#include "FreeQuery.h"
#include "PasswordHash.h"
#include "RecordFamily.h"
#include "RecordMatcher.h"
#include "SchemaTable.h"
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

QStringList& statementsOf(SchemaStep& s, SqlEngine engine) {
    return engine == SqlEngine::SqlCipher    ? s.sqlCipher
           : engine == SqlEngine::PostgreSql ? s.postgreSql
                                             : s.sqlServer;
}

// The tables (each made where missing) and then their indexes (each made where missing).
template <class Tables>
QStringList tablesAndIndexes(SqlEngine engine, const Tables& tables, const QStringList& indexes) {
    QStringList statements;
    for (const SchemaTable& t : tables)
        statements << t.createStatement(engine);
    return statements + indexesOnce(engine, indexes);
}

// A parameter row added with its default where the table does not hold it yet.
QString parameterOnce(SqlEngine engine, const QString& key, const QString& value) {
    const SqlDialect& dialect = SqlDialect::forEngine(engine);
    const QString k = dialect.textLiteral(key);
    return QStringLiteral("INSERT INTO S_参数表 (编码, 参数值) SELECT %1, %2 WHERE NOT EXISTS "
                          "(SELECT 1 FROM S_参数表 WHERE 编码 = %1)")
        .arg(k, dialect.textLiteral(value));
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

// 2: S_检索表, the first index of the one search (step 8 puts another in its place). It was filled
// here, inside the upgrade's transaction; nothing fills it now, step 8 empties it.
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

// Every password still stored as typed becomes its hash, whoever logs in next.
void hashTypedPasswords(DatabaseConnection& c) {
    FreeQuery read(c);
    read.setSql(QStringLiteral("Select 编号,用户口令 from S_用户表"));
    read.open();
    FreeQuery write(c);
    write.setSql(QStringLiteral("Update S_用户表 set 用户口令=:Hash where 编号=:Id"));
    for (read.first(); !read.eof(); read.next()) {
        const QString stored = read.text(QStringLiteral("用户口令"));
        if (PasswordHash::isHash(stored))
            continue;
        write.setParam(QStringLiteral("Hash"), PasswordHash::hash(stored));
        write.setParam(QStringLiteral("Id"), read.value(QStringLiteral("编号")));
        write.execute();
    }
}

struct Owner {
    const char* table;
    const char* code;
    const char* name;
};
const Owner kOwners[] = {{"H_出租表", "编辑人代码", "编辑人"}, {"H_出租表", "受理人代码", "受理人"},
                         {"H_出售表", "编辑人代码", "编辑人"}, {"H_出售表", "受理人代码", "受理人"},
                         {"H_求租表", "编辑人代码", "编辑人"}, {"H_求购表", "编辑人代码", "编辑人"}};

// SQLite only: a statement that fails to compile leaves the transaction as it was.
bool hasColumn(DatabaseConnection& c, const QString& table, const QString& column) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("Select %1 from %2 where 1=0").arg(column, table));
    try {
        q.open();
    } catch (const DbError&) {
        return false;
    }
    return true;
}

// The owners' codes: columns added where missing (SQLite knows no ADD COLUMN IF NOT EXISTS), filled
// from the names where exactly one user bears the name; passwords stored as typed hashed.
void ownersAndPasswords(DatabaseConnection& c) {
    FreeQuery q(c);
    for (const Owner& o : kOwners) {
        const QString table = QString::fromUtf8(o.table);
        const QString code = QString::fromUtf8(o.code);
        const QString name = QString::fromUtf8(o.name);
        if (c.engine() == SqlEngine::SqlCipher && !hasColumn(c, table, code)) {
            q.setSql(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 VARCHAR(20) CHECK (typeof(%2) IN ('text', "
                                    "'null') AND length(%2) <= 20)")
                         .arg(table, code));
            q.execute();
        }
        q.setSql(
            QStringLiteral("UPDATE %1 SET %2 = (SELECT MIN(u.用户代码) FROM S_用户表 u WHERE u.用户姓名 = "
                           "%1.%3) WHERE %2 IS NULL AND (SELECT COUNT(*) FROM S_用户表 u WHERE u.用户姓名 = "
                           "%1.%3) = 1")
                .arg(table, code, name));
        q.execute();
    }
    hashTypedPasswords(c);
}

// 6: ownership by user code: 编辑人代码 on the four record tables and 受理人代码 on the listings,
// filled from the names where a name is unique (the rest is left to the administrators);
// S_用户权限 for the rights granted or withdrawn; every password stored as typed hashed. Written to
// run again over columns already there (a server restore of an older backup).
SchemaStep ownersAndRights() {
    SchemaStep s;
    s.version = 6;
    for (const Owner& o : kOwners) {
        const QString table = QString::fromUtf8(o.table);
        const QString code = QString::fromUtf8(o.code);
        s.postgreSql
            << QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2 varchar(20)").arg(table, code);
        s.sqlServer << QStringLiteral(
                           "IF COL_LENGTH(N'%1', N'%2') IS NULL ALTER TABLE %1 ADD %2 nvarchar(20) NULL")
                           .arg(table, code);
    }
    s.sqlCipher << QStringLiteral(
        "CREATE TABLE IF NOT EXISTS S_用户权限 (\n"
        "    用户代码 VARCHAR(20) NOT NULL CHECK (typeof(用户代码) IN ('text', 'null') AND length(用户代码) "
        "<= 20),\n"
        "    权限 VARCHAR(20) NOT NULL CHECK (typeof(权限) IN ('text', 'null') AND length(权限) <= 20),\n"
        "    允许 VARCHAR(1) CHECK (typeof(允许) IN ('text', 'null') AND length(允许) <= 1),\n"
        "    PRIMARY KEY (用户代码, 权限)\n"
        ")");
    s.postgreSql << QStringLiteral("CREATE TABLE IF NOT EXISTS S_用户权限 (\n"
                                   "    用户代码 varchar(20) NOT NULL,\n"
                                   "    权限 varchar(20) NOT NULL,\n"
                                   "    允许 varchar(1),\n"
                                   "    PRIMARY KEY (用户代码, 权限)\n"
                                   ")");
    s.sqlServer << QStringLiteral("IF OBJECT_ID(N'S_用户权限', N'U') IS NULL CREATE TABLE S_用户权限 (\n"
                                  "    用户代码 nvarchar(20) NOT NULL,\n"
                                  "    权限 nvarchar(20) NOT NULL,\n"
                                  "    允许 nvarchar(1),\n"
                                  "    PRIMARY KEY (用户代码, 权限)\n"
                                  ")");
    s.program = ownersAndPasswords;
    return s;
}

// 7: the deal history (S_成交记录) and the commission shares (S_佣金分成), the history filled from
// the listings standing in a dealt state; and the indexes one agent's registrations are counted by. Like
// every step it may run again after a server restore of an older backup (the tables are there, emptied): the
// fill starts from empty tables.
SchemaStep dealLedger() {
    using K = SchemaTable::Kind;
    static const SchemaTable tables[] = {
        {"S_成交记录",
         {{"编号", K::Auto},
          {"业务", K::Text, 4},
          {"记录ID", K::Int},
          {"收件号", K::Text, 10},
          {"成交日期", K::Date},
          {"受理人代码", K::Text, 20},
          {"受理人", K::Text, 20},
          {"客户", K::Text, 20},
          {"成交价格", K::Money},
          {"佣金金额", K::Money},
          {"合同号", K::Text, 20},
          {"状态", K::Text, 4},
          {"结束日期", K::Date},
          {"分成数", K::Int}}},
        {"S_佣金分成",
         {{"编号", K::Auto}, {"成交编号", K::Int}, {"用户代码", K::Text, 20}, {"比例", K::Money}}},
    };
    // The results read a year of deals from the first index alone.
    const QStringList indexes{
        QStringLiteral(
            "CREATE INDEX IX_成交记录_成交日期 ON S_成交记录 (成交日期, 状态, 业务, 受理人代码, 受理人, "
            "佣金金额, 分成数)"),
        QStringLiteral("CREATE INDEX IX_成交记录_记录ID ON S_成交记录 (记录ID, 业务, 状态)"),
        QStringLiteral("CREATE INDEX IX_佣金分成_成交编号 ON S_佣金分成 (成交编号)"),
        // One agent's registrations of a period, counted from the index alone.
        QStringLiteral("CREATE INDEX IX_出租表_编辑人 ON H_出租表 (编辑人, 编辑日期)"),
        QStringLiteral("CREATE INDEX IX_出售表_编辑人 ON H_出售表 (编辑人, 编辑日期)"),
        QStringLiteral("CREATE INDEX IX_求租表_编辑人 ON H_求租表 (编辑人, 编辑日期)"),
        QStringLiteral("CREATE INDEX IX_求购表_编辑人 ON H_求购表 (编辑人, 编辑日期)"),
    };
    SchemaStep s;
    s.version = 7;
    for (SqlEngine engine : {SqlEngine::SqlCipher, SqlEngine::PostgreSql, SqlEngine::SqlServer})
        statementsOf(s, engine) = tablesAndIndexes(engine, tables, indexes);
    s.program = [](DatabaseConnection& c) { DealLedger::fill(c); };
    return s;
}

// 8: the search index of grams (FTS4 on the file, one row a record with a GIN index on
// PostgreSQL) in place of S_检索表's word endings, with the build state S_检索进度: every family
// still to index. The step only makes the structures; the program indexes the records after
// opening, in short transactions, so the upgrade never holds other workstations up for long.
// With it the 配对 indexes of the listings and demands are made over the trimmed 状态位 and 区域
// the matching compares, and a second one serves a demand without 区域.
SchemaStep gramSearchIndex() {
    SchemaStep s;
    s.version = 8;
    // S_检索表 stays, empty, for an older program on another workstation, whose saves still write
    // it. On the file its pages are handed back, not overwritten one by one as secure delete
    // would: that alone wrote the whole table once more.
    const SchemaStep old = searchIndex();
    s.sqlCipher = QStringList{QStringLiteral("PRAGMA secure_delete = 0"),
                              QStringLiteral("DROP TABLE IF EXISTS S_检索表"),
                              QStringLiteral("PRAGMA secure_delete = 1")} +
                  old.sqlCipher + SearchIndex::createStatements(SqlEngine::SqlCipher) +
                  RecordMatcher::indexStatements(SqlEngine::SqlCipher);
    s.postgreSql = QStringList{QStringLiteral("DROP TABLE IF EXISTS S_检索表"),
                               QStringLiteral("DROP TABLE IF EXISTS S_检索文")} +
                   old.postgreSql + SearchIndex::createStatements(SqlEngine::PostgreSql) +
                   RecordMatcher::indexStatements(SqlEngine::PostgreSql);
    s.sqlServer =
        QStringList{QStringLiteral("IF OBJECT_ID(N'S_检索表', N'U') IS NOT NULL DROP TABLE S_检索表"),
                    QStringLiteral("IF OBJECT_ID(N'S_检索文', N'U') IS NOT NULL DROP TABLE S_检索文")} +
        old.sqlServer + SearchIndex::createStatements(SqlEngine::SqlServer);
    return s;
}

// 9: S_照片表, the photos of the listings in a table of their own (the list windows never read
// it), the index the detail window's strip reads them by, and ZPXE, the size in MB above which
// adding photos asks first. Written to run again after a server restore of an older backup.
SchemaStep addPhotos() {
    using K = SchemaTable::Kind;
    static const SchemaTable photos[] = {{"S_照片表",
                                          {{"编号", K::Auto},
                                           {"表名", K::Text, 20},
                                           {"记录ID", K::Int},
                                           {"序号", K::Int},
                                           {"封面", K::Bool},
                                           {"图片", K::Blob},
                                           {"缩略图", K::Blob},
                                           {"宽度", K::Int},
                                           {"高度", K::Int},
                                           {"字节数", K::Int},
                                           {"添加时间", K::Text, 19},
                                           {"用户代码", K::Text, 20}}}};
    const QStringList index{QStringLiteral("CREATE INDEX IX_照片表_记录 ON S_照片表 (表名, 记录ID, 序号)")};
    SchemaStep s;
    s.version = 9;
    for (SqlEngine engine : {SqlEngine::SqlCipher, SqlEngine::PostgreSql, SqlEngine::SqlServer})
        statementsOf(s, engine) =
            tablesAndIndexes(engine, photos, index) +
            QStringList{parameterOnce(engine, QStringLiteral("ZPXE"), QStringLiteral("2048"))};
    return s;
}

// 10: the follow-ups of every record (S_跟进记录) and the viewings of listings by demands
// (S_带看记录), the indexes a record's panel, an agent's due list and a listing's count read them
// by, the ways of a follow-up in the dictionary, and GJTS, the days without a follow-up after which
// an agent's record is marked in the list windows.
SchemaStep addFollowUps() {
    SchemaStep s;
    s.version = 10;
    for (SqlEngine engine : {SqlEngine::SqlCipher, SqlEngine::PostgreSql, SqlEngine::SqlServer}) {
        const SqlDialect& dialect = SqlDialect::forEngine(engine);
        QStringList statements =
            tablesAndIndexes(engine, FollowUps::schemaTables(), FollowUps::indexStatements()) +
            QStringList{
                parameterOnce(engine, FollowUps::daysParam(), QString::number(FollowUps::defaultDays))};
        for (const QString& way : FollowUps::ways()) {
            const QString type = dialect.textLiteral(FollowUps::waysType());
            const QString value = dialect.textLiteral(way);
            statements << QStringLiteral(
                              "INSERT INTO S_字典 (TypeName, Value) SELECT %1, %2 WHERE NOT EXISTS "
                              "(SELECT 1 FROM S_字典 WHERE TypeName = %1 AND Value = %2)")
                              .arg(type, value);
        }
        statementsOf(s, engine) = statements;
    }
    return s;
}

// 11: the deal list and the stock read from indexes holding every column they need: the year's
// deals in the list's own order (no sort of the whole year), each listing's address, district and
// layout by ID, and the listings by state and day without the wide rows.
SchemaStep resultIndexes() {
    const QStringList statements{
        QStringLiteral(
            "CREATE INDEX IX_成交记录_明细 ON S_成交记录 (成交日期, 收件号, 业务, 编号, 状态, 记录ID, "
            "受理人代码, 受理人, 客户, 成交价格, 佣金金额, 分成数)"),
        QStringLiteral("CREATE INDEX IX_出租表_明细 ON H_出租表 (ID, 房屋地址, 区域, 房型)"),
        QStringLiteral("CREATE INDEX IX_出售表_明细 ON H_出售表 (ID, 房屋地址, 区域, 房型)"),
        QStringLiteral("CREATE INDEX IX_出租表_库存 ON H_出租表 (状态位, 编辑日期, 受理日期, 区域, 房型)"),
        QStringLiteral("CREATE INDEX IX_出售表_库存 ON H_出售表 (状态位, 编辑日期, 受理日期, 区域, 房型)"),
    };
    SchemaStep s;
    s.version = 11;
    s.sqlCipher = indexesOnce(SqlEngine::SqlCipher, statements);
    s.postgreSql = indexesOnce(SqlEngine::PostgreSql, statements);
    s.sqlServer = indexesOnce(SqlEngine::SqlServer, statements);
    return s;
}

// 12: a smaller search index. The file's FTS4 tables keep each record's folded text in place of its
// grams; PostgreSQL keeps each gram as an integer code of its family (a smaller row and GIN index,
// and a family's lists apart from the others'). The index is made again empty and every family
// marked still to index: the program fills it after opening, a short transaction a chunk, and then
// hands the file's free pages back.
SchemaStep smallerSearchIndex() {
    SchemaStep s;
    s.version = 12;
    s.sqlCipher = QStringList{QStringLiteral("PRAGMA secure_delete = 0")};
    for (const RecordFamily* f : SearchIndex::families())
        s.sqlCipher << QStringLiteral("DROP TABLE IF EXISTS %1").arg(SearchIndex::ftsTable(*f));
    s.sqlCipher << QStringLiteral("PRAGMA secure_delete = 1");
    s.sqlCipher << SearchIndex::createStatements(SqlEngine::SqlCipher);
    s.postgreSql = QStringList{QStringLiteral("DROP TABLE IF EXISTS S_检索文")} +
                   SearchIndex::createStatements(SqlEngine::PostgreSql);
    return s;
}

// 13: PostgreSQL's search index keeps no gram codes in its rows: a function of the server makes them
// from the row's text for the GIN index. The index is made again empty and every family marked
// still to index, as at step 12. The file and SQL Server keep theirs.
SchemaStep serverGramFunction() {
    SchemaStep s;
    s.version = 13;
    s.postgreSql = QStringList{QStringLiteral("DROP TABLE IF EXISTS S_检索文")} +
                   SearchIndex::createStatements(SqlEngine::PostgreSql);
    return s;
}
} // namespace

const std::vector<SchemaStep>& LintaraSchema::steps() {
    static const std::vector<SchemaStep> list{
        widenPasswords(),    searchIndex(),     addChangeLog(),  matchingAndDuplicates(),
        dealIndexes(),       ownersAndRights(), dealLedger(),    gramSearchIndex(),
        addPhotos(),         addFollowUps(),    resultIndexes(), smallerSearchIndex(),
        serverGramFunction()};
    return list;
}

int LintaraSchema::currentVersion() {
    return steps().back().version;
}

void LintaraSchema::upgrade(DatabaseConnection& connection) {
    SchemaUpgrade::run(connection, steps());
}
