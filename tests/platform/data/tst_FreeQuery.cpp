/*
 * Tests FreeQuery on every engine row that ScratchDatabases adds. Each slot opens its own
 * DatabaseConnection on the engine named by the global data row, then drives FreeQuery through
 * setSql, setParam, open or execute, and the readers. The slots rely on the scratch contents, such
 * as S_参数表's CZYJ row holding '50' and eight 朝向 rows in S_字典. They check case-insensitive
 * parameter and column names, DbError on unknown names, missing rows and engine failures, each()
 * against open(), nulls, and the dialect's flag, date and last-insert-id forms.
 */
#include "DatabaseConnection.h"
#include "DbError.h"
#include "FreeQuery.h"
#include "ScratchDatabases.h"
#include "SqlDialect.h"

#include <QTest>

// The scratch query on every engine: what the small services of the program rely on.
class TestFreeQuery : public QObject {
    Q_OBJECT
    ScratchDatabases m_dbs;

    // Reads "engine" from the global data row, so this helper works only inside a slot run under
    // initTestCase_data.
    void open(DatabaseConnection& connection) {
        QFETCH_GLOBAL(QString, engine);
        m_dbs.open(connection, engine);
    }

private slots:
    // QTest runs every slot once for each engine row added here.
    void initTestCase_data() { ScratchDatabases::addEngineRows(); }

    void parametersMatchWithoutRegardToCase() {
        DatabaseConnection connection;
        open(connection);
        FreeQuery q(connection);
        // The statement carries surrounding spaces, and ":Name" is set as "NAME". The match must
        // ignore letter case.
        q.setSql(QStringLiteral(" Select 参数值  from S_参数表 where 编码=:Name "));
        q.setParam(QStringLiteral("NAME"), QStringLiteral("CZYJ"));
        q.open();
        QVERIFY(q.isOpen());
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.text(QStringLiteral("参数值")), QStringLiteral("50"));

        // execute() returns the number of affected rows: 1 for the existing code, and 0 rather
        // than a throw when nothing matches.
        q.close();
        q.setSql(QStringLiteral(" Update  S_参数表 Set  参数值=:Value  where 编码=:Name "));
        q.setParam(QStringLiteral("value"), QStringLiteral("45"));
        q.setParam(QStringLiteral("name"), QStringLiteral("CZYJ"));
        QCOMPARE(q.execute(), 1);
        q.setParam(QStringLiteral("name"), QStringLiteral("没有这个"));
        QCOMPARE(q.execute(), 0);

        // A new select is set while the previous statement is still prepared, with no close() in
        // between. Here ":Typename" is bound as "TypeName".
        q.setSql(QStringLiteral("Select distinct Value  from S_字典 where TypeName=:Typename "));
        q.setParam(QStringLiteral("TypeName"), QStringLiteral("朝向"));
        q.open();
        QCOMPARE(q.recordCount(), 8);
        QStringList values;
        for (q.first(); !q.eof(); q.next())
            values.append(q.text(QStringLiteral("Value")));
        QVERIFY(values.contains(QStringLiteral("南北")));
        // The loop ends when eof() turns true, and it stays true afterwards.
        QVERIFY(q.eof());
    }

    void unknownNamesAreErrors() {
        DatabaseConnection connection;
        open(connection);
        FreeQuery q(connection);
        q.setSql(QStringLiteral("Select BillNo from S_收件单号 where Billtype=:Billtype"));
        // Setting a name the SQL does not contain fails at once, not later at open().
        QVERIFY_THROWS_EXCEPTION(DbError, q.setParam(QStringLiteral("Bill"), QStringLiteral("A")));
        QVERIFY_THROWS_EXCEPTION(DbError, q.open()); // the parameter has no value
        q.setParam(QStringLiteral("BILLTYPE"), QStringLiteral("A"));
        q.open();
        // Column names also match regardless of case: "billno" reads BillNo.
        QCOMPARE(q.value(QStringLiteral("billno")).toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(DbError, q.value(QStringLiteral("BillNumber")));
        q.next();
        QVERIFY(q.eof());
        QVERIFY_THROWS_EXCEPTION(DbError, q.value(QStringLiteral("BillNo"))); // no current row
        q.setParam(QStringLiteral("billtype"), QStringLiteral("Z"));
        q.open();
        // An empty result is an error to read from, not an empty text.
        QVERIFY(q.isEmpty());
        QVERIFY_THROWS_EXCEPTION(DbError, q.text(QStringLiteral("BillNo")));
    }

    void engineErrorsBecomeDbErrors() {
        DatabaseConnection connection;
        open(connection);
        FreeQuery q(connection);
        // A missing table must surface as DbError, not as a silent empty result.
        q.setSql(QStringLiteral("Select 没有 from S_没有这张表"));
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());
        q.setSql(QStringLiteral("Update S_收件单号 set BillNo=:n where Billtype='A'"));
        // Non-numeric text for the numeric BillNo is expected to fail as DbError on every engine
        // row.
        q.setParam(QStringLiteral("n"), QStringLiteral("十二"));
        QVERIFY_THROWS_EXCEPTION(DbError, q.execute());
        // Engine errors must leave the connection open for further use.
        QVERIFY(connection.isOpen());
    }

    // Rows handed over as they are read give what open() holds, in the same order.
    void eachHandsOverTheRowsOpenHolds() {
        DatabaseConnection connection;
        open(connection);
        FreeQuery q(connection);
        q.setSql(QStringLiteral("Select Value, TypeName from S_字典 where TypeName=:t order by Value"));
        q.setParam(QStringLiteral("t"), QStringLiteral("朝向"));
        q.open();
        QList<QStringList> held;
        for (q.first(); !q.eof(); q.next())
            held << QStringList{q.text(QStringLiteral("Value")), q.text(QStringLiteral("TypeName"))};
        QList<QStringList> handed;
        // each() hands over rows as QVariantList in select order, and columnNames() is already
        // filled inside the callback.
        q.each([&](const QVariantList& row) {
            QCOMPARE(q.columnNames().size(), 2);
            handed << QStringList{row[0].toString(), row[1].toString()};
        });
        QCOMPARE(handed, held);
        QCOMPARE(handed.size(), 8);
        // each() on bad SQL throws just as open() does.
        q.setSql(QStringLiteral("Select 没有 from S_没有这张表"));
        QVERIFY_THROWS_EXCEPTION(DbError, q.each([](const QVariantList&) {}));
    }

    void nullReadsAsEmptyText() {
        DatabaseConnection connection;
        open(connection);
        FreeQuery q(connection);
        // The table starts empty, yet columnNames() still reports all 5 select columns.
        q.setSql(QStringLiteral("Select 编号,用户代码,用户口令,用户姓名,类型 From S_用户表 "));
        q.open();
        QVERIFY(q.isEmpty());
        QCOMPARE(q.columnNames().size(), 5);
        q.setSql(QStringLiteral("Insert into S_用户表 (用户代码, 用户口令) values (:code, :pw)"));
        q.setParam(QStringLiteral("code"), QStringLiteral("admin"));
        // A null QString is passed, yet it is expected to read back non-null below, so it has to
        // be stored as zero-length text.
        q.setParam(QStringLiteral("pw"), QString());
        QCOMPARE(q.execute(), 1);
        q.setSql(
            QStringLiteral("Select 编号,用户代码,用户口令,用户姓名,类型 From S_用户表 where 用户代码=:c"));
        q.setParam(QStringLiteral("c"), QStringLiteral("admin"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        // 用户姓名 was never set, so it is NULL: value() is null, while text() gives an empty string.
        QVERIFY(q.value(QStringLiteral("用户姓名")).isNull());
        QCOMPARE(q.text(QStringLiteral("用户姓名")), QString());
        QVERIFY(!q.value(QStringLiteral("用户口令")).isNull()); // zero-length text stays text
        // 编号 is not inserted; it is expected to be filled in by the table with a positive number.
        QVERIFY(q.value(QStringLiteral("编号")).toInt() > 0);
        q.setSql(QStringLiteral("Delete from S_用户表"));
        q.execute();
    }

    void dialectSelectsTheFlaggedRows() {
        QFETCH_GLOBAL(QString, engine);
        // The ODBC row reaches PostgreSQL, and the dialect chosen for it does not fit, so the slot
        // is skipped there.
        if (engine == QLatin1String("odbc"))
            QSKIP("the SQL Server dialect does not apply to PostgreSQL behind ODBC");
        DatabaseConnection connection;
        open(connection);
        const SqlDialect& dialect = connection.dialect();
        FreeQuery q(connection);
        q.setSql(
            QStringLiteral("Insert into H_出租表 (状态位, 跟踪报警标志, 跟踪报警日期) values (:s, :f, :d)"));
        q.setParam(QStringLiteral("s"), QStringLiteral("已出租"));
        // The two inserts differ only in the flag, so the select below must pick one of the two
        // rows.
        q.setParam(QStringLiteral("f"), dialect.boolValue(true));
        q.setParam(QStringLiteral("d"), dialect.dateParam(QStringLiteral("2024-03-05")));
        q.execute();
        q.setParam(QStringLiteral("f"), dialect.boolValue(false));
        q.execute();
        // The true literal is placed into the SQL text through %1, while dates and status are
        // bound as parameters.
        q.setSql(QStringLiteral(
                     " Select * from  H_出租表 where  (跟踪报警日期 between :beginDate and :EndDate) and "
                     "(跟踪报警标志=%1) and (状态位=:Stat)  Order by 编辑日期 DESC  ")
                     .arg(dialect.trueLiteral()));
        // The inserted date equals the upper bound, so the match depends on between including both
        // ends.
        q.setParam(QStringLiteral("BeginDate"), dialect.dateParam(QStringLiteral("2024-02-28")));
        q.setParam(QStringLiteral("EndDate"), dialect.dateParam(QStringLiteral("2024-03-05")));
        q.setParam(QStringLiteral("Stat"), QStringLiteral("已出租"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.value(QStringLiteral("跟踪报警日期")).toDate(), QDate(2024, 3, 5));
        QCOMPARE(q.value(QStringLiteral("跟踪报警标志")).toBool(), true);
        q.setSql(QStringLiteral("Delete from H_出租表"));
        // Both inserted rows are deleted, giving 2.
        QCOMPARE(q.execute(), 2);
    }

    void lastInsertIdFollowsTheDialect() {
        QFETCH_GLOBAL(QString, engine);
        if (engine == QLatin1String("odbc"))
            QSKIP("the SQL Server dialect does not apply to PostgreSQL behind ODBC");
        DatabaseConnection connection;
        open(connection);
        FreeQuery q(connection);
        q.setSql(QStringLiteral("Insert into H_求租表 (联系人) values (:p)"));
        q.setParam(QStringLiteral("p"), QStringLiteral("王先生"));
        q.execute();
        // The dialect supplies the engine's statement for the id just inserted into H_求租表. Its
        // first column is read by index.
        q.setSql(connection.dialect().lastInsertIdSql(QStringLiteral("H_求租表")));
        q.open();
        const int id = q.value(0).toInt();
        q.setSql(QStringLiteral("Select 联系人 from H_求租表 where ID=:id"));
        // The id is bound as an int and must find the row inserted above.
        q.setParam(QStringLiteral("id"), id);
        q.open();
        QCOMPARE(q.text(QStringLiteral("联系人")), QStringLiteral("王先生"));
    }
};

QTEST_GUILESS_MAIN(TestFreeQuery)
#include "tst_FreeQuery.moc"
