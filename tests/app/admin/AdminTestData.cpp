/*
 * Fills backup-test databases and reads them back in forms tests can compare. insertLeases writes
 * deterministic varied listings, and dump turns every table into sorted text. number, count and
 * exec run single statements through FreeQuery, while fileBytes and folderEntries read files and
 * folders. makeOlderBackup and makeUpgradeFail open a backup file with the backup key and reshape
 * its schema, so restores can be tested on older or unupgradable files.
 */
#include "AdminTestData.h"

#include "RecordFamily.h"
#include "SearchIndex.h"

#include "DatabaseConnection.h"
#include "DatabaseMaintenance.h"
#include "FreeQuery.h"
#include "ScratchDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

#include <algorithm>

namespace AdminTestData {

// Row n = seed + i drives every value, so the same seed always yields the same rows. For n = 0:
// number 00000001, room 100, area 40, rent 1500.25, empty district, let state with the alarm flag
// on. For n = 1: number 00000002, district set, not let. All rows go in one begin/commit.
void insertLeases(DatabaseConnection& connection, int count, int seed) {
    connection.begin();
    for (int i = 0; i < count; ++i) {
        const int n = seed + i;
        QVariantMap row{
            {QStringLiteral("收件号"), QStringLiteral("%1").arg(n + 1, 8, 10, QLatin1Char('0'))},
            {QStringLiteral("房屋地址"), QStringLiteral("文三路%1号%2室").arg(n % 300).arg(100 + n % 37)},
            {QStringLiteral("建筑面积"), 40 + n % 120},
            {QStringLiteral("租金"), 1500.25 + n % 50},
            {QStringLiteral("区域"), n % 2 ? QStringLiteral("西湖区") : QString()},
            {QStringLiteral("编辑日期"), QDate(2026, 1, 1).addDays(n % 300)},
            {QStringLiteral("状态位"), n % 3 ? QStringLiteral("未出租") : QStringLiteral("已出租")},
            {QStringLiteral("跟踪报警标志"), n % 3 == 0},
        };
        // Only every third row, where n % 3 == 0, gets a lease date; the other rows leave that
        // column out, so both filled and missing dates occur.
        if (n % 3 == 0)
            row.insert(QStringLiteral("承租日期"), QDate(2026, 2, 1).addDays(n % 60));
        ScratchDatabase::insertRow(connection, QStringLiteral("H_出租表"), row);
    }
    connection.commit();
}

// Values are normalized so engines compare equal. Null becomes "<null>", a double gets four
// decimals, a bool becomes 0 or 1, and a date or datetime becomes an ISO date, dropping any time.
// Each row is prefixed with its table name.
QStringList dump(DatabaseConnection& connection) {
    QStringList all;
    for (const QString& table : DatabaseMaintenance::tables()) {
        QSqlQuery q(connection.database());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM %1").arg(table));
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                if (v.isNull())
                    values << QStringLiteral("<null>");
                else if (v.typeId() == QMetaType::Double)
                    values << QString::number(v.toDouble(), 'f', 4);
                else if (v.typeId() == QMetaType::Bool)
                    values << QString::number(v.toBool());
                else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                    values << v.toDate().toString(Qt::ISODate);
                else
                    values << v.toString();
            }
            rows << table + u':' + values.join(u'|');
        }
        // Sorting within each table removes any dependence on the order the engine returns rows;
        // tables keep the order of DatabaseMaintenance::tables().
        std::sort(rows.begin(), rows.end());
        all << rows;
    }
    return all;
}

// Reads only the first column of the first row, converted to a 64-bit integer.
qint64 number(DatabaseConnection& connection, const QString& sql) {
    FreeQuery q(connection);
    q.setSql(sql);
    q.open();
    return q.value(0).toLongLong();
}

// The table name is spliced into the SQL, so it must be a plain table name.
qint64 count(DatabaseConnection& connection, const QString& table) {
    return number(connection, QStringLiteral("SELECT count(*) FROM %1").arg(table));
}

void exec(DatabaseConnection& connection, const QString& sql) {
    FreeQuery q(connection);
    q.setSql(sql);
    q.execute();
}

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Hidden entries are included so that dot-prefixed files left behind are seen. The list is sorted
// so it compares equal regardless of directory order.
QStringList folderEntries(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The connection gets its own name, so it is a separate connection from the program's. The drops
// remove the change log, the search tables including each family's full-text table, and two
// further tables.
void makeOlderBackup(const QString& path) {
    ConnectionSettings s;
    s.engine = SqlEngine::SqlCipher;
    s.filePath = path;
    s.key = DatabaseMaintenance::backupKey();
    DatabaseConnection c(QStringLiteral("older_backup"));
    c.open(s);
    exec(c, QStringLiteral("DROP TABLE S_操作日志"));
    exec(c, QStringLiteral("DROP TABLE S_检索表"));
    exec(c, QStringLiteral("DROP TABLE S_佣金分成"));
    exec(c, QStringLiteral("DROP TABLE S_成交记录"));
    for (const RecordFamily* f : SearchIndex::families())
        exec(c, QStringLiteral("DROP TABLE %1").arg(SearchIndex::ftsTable(*f)));
    exec(c, QStringLiteral("DROP TABLE S_检索进度"));
    // Marks the file as schema version 1, so a restore treats it as older and upgrades it.
    exec(c, QStringLiteral("UPDATE S_参数表 SET 参数值 = '1' WHERE 编码 = 'SchemaVersion'"));
}

void makeUpgradeFail(const QString& path) {
    ConnectionSettings s;
    s.engine = SqlEngine::SqlCipher;
    s.filePath = path;
    s.key = DatabaseMaintenance::backupKey();
    DatabaseConnection c(QStringLiteral("failing_backup"));
    c.open(s);
    // The step that makes the search index's build state cannot write into a view of that name.
    exec(c, QStringLiteral("CREATE VIEW S_检索进度 AS SELECT 1 AS 类别, 0 AS 已建至"));
}

} // namespace AdminTestData
