/*
 * Checks, for each engine row that ScratchDatabases::addEngineRows supplies, that a scratch
 * database has the expected table layouts, seed rows and value checks. Layouts are kept as strings
 * of name:kind pairs. kindOf turns each field the driver describes into the same code, so a whole
 * table compares as one joined line. The engine is global data, so every test function runs once
 * per engine; each opens its own connection through m_dbs. Value checks insert a single column
 * into H_出租表 and expect the engine to refuse what does not fit.
 */
#include "DatabaseConnection.h"
#include "DbError.h"
#include "FreeQuery.h"
#include "ScratchDatabases.h"
#include "SqlDialect.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Table layout in column order: name:kind, kind a = auto number, i = integer, m = money, d = date,
// b = yes/no, tN = text of N characters.
const QList<QPair<QString, QString>>& expectedTables() {
    // The six columns shared by the four H_ tables, placed right after their ID; the trailing
    // space lets the next literal follow directly, so each layout stays one space-separated list.
    static const QString house =
        QStringLiteral("收件号:t10 房屋地址:t100 建筑面积:i 房型:t20 朝向:t20 楼层:i ");
    static const QList<QPair<QString, QString>> tables{
        {QStringLiteral("H_出租表"),
         QStringLiteral("ID:a ") + house +
             QStringLiteral(
                 "租金:m 区域:t20 竣工日期:d 产权证号:t50 房屋设施:t200 装修情况:t100 交通情况:t100 "
                 "周围环境:t200 联系人:t50 联系电话一:t40 联系电话二:t40 联系人身份证号:t17 "
                 "出租方备注:t200 编辑人:t20 编辑日期:d 承租人姓名:t20 承租人联系电话:t20 "
                 "承租人身份证号码:t20 承租价格:m 承租日期:d 承租截止日期:d 承租方备注:t200 状态位:t6 "
                 "受理人:t20 受理日期:d 合同号:t20 佣金金额:m 跟踪报警标志:b 跟踪报警日期:d 编辑人代码:t20 "
                 "受理人代码:t20")},
        {QStringLiteral("H_出售表"),
         QStringLiteral("ID:a ") + house +
             QStringLiteral(
                 "产别:t20 售价:m 区域:t20 竣工日期:d 使用年限:i 产权证号:t50 房屋设施:t200 "
                 "装修情况:t100 交通情况:t100 周围环境:t200 联系人:t50 联系电话一:t40 联系电话二:t40 "
                 "联系人身份证号:t17 出租方备注:t200 编辑人:t20 编辑日期:d 购买人姓名:t20 "
                 "购买人联系电话:t20 购买人身份证号码:t20 购买价格:m 购买日期:d 购买方备注:t200 "
                 "状态位:t6 受理人:t20 受理日期:d 合同号:t20 佣金金额:m 编辑人代码:t20 受理人代码:t20")},
        {QStringLiteral("H_求租表"),
         QStringLiteral("ID:a ") + house +
             QStringLiteral("租金:m 区域:t20 房屋设施:t200 装修情况:t100 交通情况:t100 "
                            "周围环境:t200 联系人:t50 联系电话一:t40 联系电话二:t40 "
                            "联系人身份证号:t17 备注:t200 编辑人:t20 编辑日期:d 编辑人代码:t20")},
        {QStringLiteral("H_求购表"),
         QStringLiteral("ID:a ") + house +
             QStringLiteral("售价:m 区域:t20 房屋设施:t200 装修情况:t100 交通情况:t100 "
                            "周围环境:t200 联系人:t50 联系电话一:t40 联系电话二:t40 "
                            "联系人身份证号:t17 备注:t200 编辑人:t20 编辑日期:d 编辑人代码:t20")},
        {QStringLiteral("S_用户表"),
         QStringLiteral("编号:a 用户代码:t20 用户口令:t128 用户姓名:t20 类型:t10")},
        {QStringLiteral("S_字典"), QStringLiteral("TypeName:t20 Value:t50")},
        {QStringLiteral("S_参数表"), QStringLiteral("编码:t20 参数值:t50")},
        {QStringLiteral("S_收件单号"), QStringLiteral("Billtype:t10 BillNo:i")},
        {QStringLiteral("S_企业信息"),
         QStringLiteral("编码:t10 企业名称:t100 企业地址:t100 联系电话:t40 网址:t100 电子邮件:t100")},
        {QStringLiteral("S_操作日志"),
         QStringLiteral("编号:a 操作时间:t19 用户代码:t20 操作人:t20 工作站:t64 业务:t20 表名:t20 记录号:t60 "
                        "收件号:t10 操作:t10 变更内容:t4000")},
        {QStringLiteral("S_用户权限"), QStringLiteral("用户代码:t20 权限:t20 允许:t1")},
    };
    // Built once, on the first call, as a function-local static, so the returned reference stays
    // valid for the whole run.
    return tables;
}

// Maps a field to the layout code by its Qt type. Integer types give a or i, a double gives m (so
// any floating column counts as money), and text gives t plus the driver's length: a 20-character
// column gives t20. Any other type yields ? and the type name, which no expected layout contains.
QString kindOf(const QSqlField& field) {
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        // PostgreSQL's driver tells a serial column only by its default.
        return field.isAutoValue() || field.defaultValue().toString().startsWith(QStringLiteral("nextval("))
                   ? QStringLiteral("a")
                   : QStringLiteral("i");
    case QMetaType::Double:
        return QStringLiteral("m");
    case QMetaType::QDate:
        return QStringLiteral("d");
    case QMetaType::Bool:
        return QStringLiteral("b");
    case QMetaType::QString:
        return QStringLiteral("t%1").arg(field.length());
    default:
        return QStringLiteral("?%1").arg(field.metaType().name());
    }
}

} // namespace

class TestSchema : public QObject {
    Q_OBJECT
    ScratchDatabases m_dbs;

    // Reads the current global engine row, which QFETCH_GLOBAL can do only inside a running test
    // function, and opens connection on that engine's scratch database.
    void open(DatabaseConnection& connection) {
        QFETCH_GLOBAL(QString, engine);
        m_dbs.open(connection, engine);
    }

    int count(DatabaseConnection& connection, const QString& sql) {
        FreeQuery q(connection);
        q.setSql(sql);
        q.open();
        return q.value(0).toInt();
    }

private slots:
    // Global data: every test function below runs once per engine row, crossed with its own rows
    // if it has any.
    void initTestCase_data() { ScratchDatabases::addEngineRows(); }

    void tablesHaveTheirColumns_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("layout");
        for (const auto& [table, layout] : expectedTables())
            QTest::newRow(qPrintable(table)) << table << layout;
    }
    void tablesHaveTheirColumns() {
        QFETCH_GLOBAL(QString, engine);
        if (engine == QLatin1String("odbc"))
            QSKIP("the layout is read through the engines' own drivers");
        QFETCH(QString, table);
        QFETCH(QString, layout);
        DatabaseConnection connection;
        open(connection);
        QSqlQuery query(connection.database());
        // Select * gives the columns in table order, which is the order the layout string follows.
        // The connection's record() gives the driver's description of each column (auto value,
        // default, length), looked up by name for kindOf.
        QVERIFY2(query.exec(QStringLiteral("Select * from %1").arg(table)),
                 qPrintable(query.lastError().text()));
        const QSqlRecord selected = query.record();
        QSqlRecord described = connection.database().record(table);
        if (described.isEmpty()) // PostgreSQL looks tables up by their folded names
            described = connection.database().record(table.toLower());
        QStringList actual;
        for (int i = 0; i < selected.count(); ++i) {
            QSqlField field = described.field(selected.fieldName(i));
            // Both sides are lower-cased because PostgreSQL returns unquoted names folded, so
            // TypeName comes back as typename; the kind codes are already lower case. S_字典 must
            // then read "typename:t20 value:t50".
            actual.append(selected.fieldName(i).toLower() + u':' + kindOf(field));
        }
        QCOMPARE(actual.join(u' '), layout.toLower());
    }

    void seedRowsArePresent() {
        DatabaseConnection connection;
        open(connection);
        // Three bill-number rows of types A, B and E; the unfiltered count that follows is also
        // three, so no row of another type exists.
        QCOMPARE(count(connection,
                       QStringLiteral("Select count(*) from S_收件单号 where Billtype in ('A','B','E')")),
                 3);
        QCOMPARE(count(connection, QStringLiteral("Select count(*) from S_收件单号")), 3);
        // Nine rows among nine listed codes: each code is present once when none repeats.
        QCOMPARE(count(connection,
                       QStringLiteral(
                           "Select count(*) from S_参数表 where 编码 in ('PrintModal', 'CCYJ', "
                           "'CZYJ', 'QZQGYJ', 'AJYJ', 'DLXSYJ', 'DBZQF', 'DisPlayTel', 'SchemaVersion')")),
                 9);
        QCOMPARE(count(connection, QStringLiteral("Select count(*) from S_企业信息 where 企业名称 <> ''")),
                 1);
        QCOMPARE(count(connection, QStringLiteral("Select count(*) from S_用户表")), 0);
        // Each listed dictionary type needs at least five values; the failure message names the
        // type.
        for (const char* type :
             {"区域", "房型", "朝向", "装修情况", "房屋设施", "周围环境", "产权证号头", "产别"})
            QVERIFY2(count(connection, QStringLiteral("Select count(*) from S_字典 where TypeName='%1'")
                                           .arg(QString::fromUtf8(type))) >= 5,
                     type);
        // One query with a named parameter is reused. For each code the parameter is reset and the
        // query reopened, so each read sees only that code's row.
        FreeQuery q(connection);
        q.setSql(QStringLiteral(" Select 参数值  from S_参数表 where 编码=:Name "));
        q.setParam(QStringLiteral("Name"), QStringLiteral("PrintModal"));
        q.open();
        // Upper-cased before comparing, so the stored value may be in any letter case.
        QCOMPARE(q.text(QStringLiteral("参数值")).toUpper(), QStringLiteral("PREVIEW"));
        // Each rate must be text that parses as an integer; only toInt's ok flag is tested, and
        // the number itself is dropped.
        for (const char* rate : {"CCYJ", "CZYJ", "QZQGYJ", "AJYJ", "DLXSYJ", "DBZQF"}) {
            q.setParam(QStringLiteral("Name"), QString::fromLatin1(rate));
            q.open();
            bool ok = false;
            q.text(QStringLiteral("参数值")).toInt(&ok);
            QVERIFY2(ok, rate);
        }
    }

    // Boundaries of the engines' own checks. 状态位 takes six characters but not seven, 房屋地址 100 but
    // not 101, 收件号 not eleven, and 联系人身份证号 17 but not 18. Integer columns refuse letters and
    // "8.5". Dates refuse malformed text and 2023-02-29 (2023 is no leap year), while 2024-02-29
    // passes.
    void valuesAreCheckedOnEveryEngine_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("state fits") << "状态位" << QVariant(QStringLiteral("未出租")) << true;
        QTest::newRow("state six") << "状态位" << QVariant(QStringLiteral("一二三四五六")) << true;
        QTest::newRow("state too long") << "状态位" << QVariant(QStringLiteral("一二三四五六七")) << false;
        QTest::newRow("empty text") << "状态位" << QVariant(QString()) << true;
        QTest::newRow("address 100") << "房屋地址" << QVariant(QString(100, u'路')) << true;
        QTest::newRow("address 101") << "房屋地址" << QVariant(QString(101, u'路')) << false;
        QTest::newRow("bill 11") << "收件号" << QVariant(QStringLiteral("00000000001")) << false;
        QTest::newRow("id 17") << "联系人身份证号" << QVariant(QStringLiteral("33010619800101123")) << true;
        QTest::newRow("id 18") << "联系人身份证号" << QVariant(QStringLiteral("330106198001011234")) << false;
        QTest::newRow("floor number") << "楼层" << QVariant(7) << true;
        QTest::newRow("floor letters") << "楼层" << QVariant(QStringLiteral("七楼")) << false;
        QTest::newRow("area letters") << "建筑面积" << QVariant(QStringLiteral("abc")) << false;
        QTest::newRow("area decimals") << "建筑面积" << QVariant(QStringLiteral("8.5")) << false;
        QTest::newRow("rent letters") << "租金" << QVariant(QStringLiteral("一千")) << false;
        QTest::newRow("rent") << "租金" << QVariant(1200.25) << true;
        QTest::newRow("date") << "编辑日期" << QVariant(QDate(2024, 2, 29)) << true;
        QTest::newRow("date letters") << "编辑日期" << QVariant(QStringLiteral("2024-1x-05")) << false;
        QTest::newRow("no such day") << "编辑日期" << QVariant(QStringLiteral("2023-02-29")) << false;
    }
    // Inserts a row that sets only the tested column; any DbError from execute counts as the
    // engine refusing the value.
    void valuesAreCheckedOnEveryEngine() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        DatabaseConnection connection;
        open(connection);
        FreeQuery q(connection);
        q.setSql(QStringLiteral("Insert into H_出租表 (%1) values (:v)").arg(column));
        q.setParam(QStringLiteral("v"), value);
        bool inserted = true;
        try {
            q.execute();
        } catch (const DbError&) {
            inserted = false;
        }
        QCOMPARE(inserted, accepted);
        // Deleting every row clears the table for the next data row and shows whether a row was
        // left behind: one affected row when the value was accepted, none when it was refused. The
        // count of 1 holds only while the table has no other rows.
        q.setSql(QStringLiteral("Delete from H_出租表"));
        QCOMPARE(q.execute(), accepted ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_Schema.moc"
