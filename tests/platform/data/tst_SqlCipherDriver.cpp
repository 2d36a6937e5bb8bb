/*
 * Exercises the SqlCipher engine behind DatabaseConnection against one encrypted house database.
 * initTestCase builds it once with the local key, and every test shares it. Each test opens its
 * own connection to that file. Tests that add rows delete them, and the rollback test undoes its
 * change, so the seed counts later tests check stay as built: 8 区域 values, 13 rows of S_参数表,
 * BillNo 1. Failed openings use throwaway files in their own folders. Locking is checked between
 * two connections and against helper processes that open the same file.
 */
#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "DbError.h"
#include "FreeQuery.h"
#include "HouseDbMaker.h"
#include "SqlCipherDriver.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The default key is the one the shared database is made with, so only the failing rows pass
// another key.
ConnectionSettings fileSettings(const QString& path,
                                const QString& key = ConnectionSettings::localFilePassword()) {
    ConnectionSettings s;
    s.engine = SqlEngine::SqlCipher;
    s.filePath = path;
    s.key = key;
    return s;
}

// Every file of a folder with its content hash, to see that a failed opening left all as it was.
QMap<QString, QByteArray> snapshot(const QString& dir) {
    QMap<QString, QByteArray> result;
    // Hidden and system entries are listed so that a journal or other side file left by a failed
    // opening shows up as a new name.
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        // Folders, and files that cannot be read, get the marker "dir" instead of a SHA-256 of
        // their content, so for them only presence is compared.
        QByteArray hash = "dir";
        if (info.isFile()) {
            QFile f(info.absoluteFilePath());
            if (f.open(QIODevice::ReadOnly))
                hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        }
        result.insert(info.fileName(), hash);
    }
    return result;
}

// The lock helper is built beside the tests; its first argument, "hold" or "insert", picks what it
// does with the file.
QString helper() {
    return TestSupport::binaryDir() + QStringLiteral("/bin/lintara_lockholder");
}

} // namespace

class TestSqlCipherDriver : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_db;

private slots:
    // Built once for the whole class, with the same key fileSettings uses by default.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_db = m_dir.filePath(QStringLiteral("House.HDB"));
        HouseDbMaker::make(m_db, ConnectionSettings::localFilePassword());
    }

    void failedOpeningsTouchNothing_data() {
        QTest::addColumn<QString>("name");
        // A name of "<copy>" means a fresh copy of the good database. The file is then sound, and
        // only the row's key is wrong, empty, or carries a quote followed by SQL text that must
        // not run.
        QTest::addColumn<QByteArray>("content"); // "<dir>" makes a folder, "<none>" nothing
        QTest::addColumn<QString>("key");
        const QString key = ConnectionSettings::localFilePassword();
        QTest::newRow("missing file") << "missing.HDB" << QByteArray("<none>") << key;
        QTest::newRow("folder") << "folder.HDB" << QByteArray("<dir>") << key;
        QTest::newRow("text file") << "text.HDB"
                                   << QByteArray("这不是数据库\nnot a database at all\n").repeated(60) << key;
        QTest::newRow("empty file") << "empty.HDB" << QByteArray() << key;
        QTest::newRow("other key") << "<copy>" << QByteArray() << QStringLiteral("Kestr7081pine%^(");
        QTest::newRow("no key") << "<copy>" << QByteArray() << QString();
        QTest::newRow("key with quote")
            << "<copy>" << QByteArray() << QStringLiteral("x'); drop table S_字典; --");
    }
    void failedOpeningsTouchNothing() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        // Each row gets its own folder, so the snapshot sees only what this row made.
        QTemporaryDir dir;
        QString path;
        if (name == QLatin1String("<copy>")) {
            path = dir.filePath(QStringLiteral("House.HDB"));
            QVERIFY(QFile::copy(m_db, path));
        } else {
            path = dir.filePath(name);
            if (content == "<dir>") {
                QVERIFY(QDir(dir.path()).mkdir(name));
            } else if (content != "<none>") {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(content);
            }
        }
        const auto before = snapshot(dir.path());
        DatabaseConnection connection(QStringLiteral("failing"));
        // Opening must throw a DbError that has a message. It must also leave the connection
        // closed, leave every file in the folder byte for byte as before, and create no new file.
        try {
            connection.open(fileSettings(path, key));
            QFAIL("the opening should have failed");
        } catch (const DbError& e) {
            QVERIFY(!e.message().isEmpty());
        }
        QVERIFY(!connection.isOpen());
        QCOMPARE(snapshot(dir.path()), before);
    }

    void opensAndReadsTheSeeds() {
        DatabaseConnection connection;
        connection.open(fileSettings(m_db));
        QVERIFY(connection.isOpen());
        // The driver name shows the connection went through SqlCipherDriver and not a stock
        // driver.
        QCOMPARE(connection.database().driverName(), SqlCipherDriver::driverName());
        FreeQuery q(connection);
        q.setSql(QStringLiteral("PRAGMA journal_mode"));
        q.open();
        // Journal mode delete means a rollback journal that is removed after each transaction, not
        // a write-ahead log kept beside the file.
        QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
        // Opening twice closes the first connection and opens again.
        connection.open(fileSettings(m_db));
        // The parameter is bound as "billtype" and the field read as "billno", while the SQL says
        // Billtype and BillNo, so both lookups must ignore case. q was made before the second
        // open() and still runs on the reopened connection.
        q.setSql(QStringLiteral("Select BillNo from S_收件单号 where Billtype=:Billtype"));
        q.setParam(QStringLiteral("billtype"), QStringLiteral("A"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.value(QStringLiteral("billno")).toInt(), 1);
    }

    void fieldKindsFollowTheDeclaredTypes_data() {
        // Each row names a column of H_出租表 with the metatype and length that both a query's record
        // and the table's record must report; -1 means no length.
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("length");
        QTest::newRow("text") << "收件号" << int(QMetaType::QString) << 10;
        QTest::newRow("state") << "状态位" << int(QMetaType::QString) << 6;
        QTest::newRow("integer") << "楼层" << int(QMetaType::Int) << -1;
        QTest::newRow("key") << "ID" << int(QMetaType::Int) << -1;
        QTest::newRow("money") << "租金" << int(QMetaType::Double) << 19;
        QTest::newRow("date") << "编辑日期" << int(QMetaType::QDate) << -1;
        QTest::newRow("yes/no") << "跟踪报警标志" << int(QMetaType::Bool) << -1;
    }
    void fieldKindsFollowTheDeclaredTypes() {
        QFETCH(QString, column);
        QFETCH(int, type);
        QFETCH(int, length);
        DatabaseConnection connection;
        connection.open(fileSettings(m_db));
        QSqlQuery query(connection.database());
        QVERIFY(query.exec(QStringLiteral("Select * from H_出租表 ")));
        const QSqlField field = query.record().field(column);
        QCOMPARE(field.metaType().id(), type);
        QCOMPARE(field.length(), length);
        const QSqlField tableField = connection.database().record(QStringLiteral("H_出租表")).field(column);
        QCOMPARE(tableField.metaType().id(), type);
        QCOMPARE(tableField.length(), length);
        // Only ID is reported as filled automatically.
        QCOMPARE(tableField.isAutoValue(), column == QLatin1String("ID"));
        QCOMPARE(query.record().count(), 38); // with the owners' codes
    }

    // Round trip of each kind through bound values: multibyte text, int, double, date, bool, and
    // an empty string that must stay empty text rather than become NULL.
    void valuesComeBackAsTheyWent() {
        DatabaseConnection connection;
        connection.open(fileSettings(m_db));
        QSqlQuery insert(connection.database());
        QVERIFY(insert.prepare(
            QStringLiteral("Insert into H_出租表 (房屋地址, 楼层, 租金, 编辑日期, 跟踪报警标志, "
                           "状态位, 联系人) values (?, ?, ?, ?, ?, ?, ?)")));
        insert.addBindValue(QStringLiteral("文三路 168 号 3 幢"));
        insert.addBindValue(12);
        insert.addBindValue(1850.5);
        insert.addBindValue(QDate(2024, 2, 29));
        insert.addBindValue(true);
        insert.addBindValue(QStringLiteral("未出租"));
        insert.addBindValue(QString()); // empty text, not null
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        // lastInsertId gives the new row's key, so exactly this row is read back.
        const qlonglong id = insert.lastInsertId().toLongLong();
        QVERIFY(id > 0);

        QSqlQuery read(connection.database());
        QVERIFY(read.prepare(QStringLiteral("Select * from H_出租表 where ID=:id")));
        read.bindValue(QStringLiteral(":id"), id);
        QVERIFY(read.exec());
        QVERIFY(read.next());
        QCOMPARE(read.value(QStringLiteral("房屋地址")).toString(), QStringLiteral("文三路 168 号 3 幢"));
        QCOMPARE(read.value(QStringLiteral("楼层")), QVariant(12));
        QCOMPARE(read.value(QStringLiteral("租金")).toDouble(), 1850.5);
        QCOMPARE(read.value(QStringLiteral("编辑日期")), QVariant(QDate(2024, 2, 29)));
        QCOMPARE(read.value(QStringLiteral("跟踪报警标志")), QVariant(true));
        QVERIFY(!read.isNull(QStringLiteral("联系人")));
        QCOMPARE(read.value(QStringLiteral("联系人")).toString(), QString());
        // A column never written reads as NULL yet is still typed as a date, so callers can tell
        // its kind without a value.
        QVERIFY(read.isNull(QStringLiteral("竣工日期")));
        QCOMPARE(read.value(QStringLiteral("竣工日期")).metaType().id(), int(QMetaType::QDate));
        QVERIFY(!read.next());

        // The date texts compare as dates: a range ending today finds a row registered today.
        QSqlQuery range(connection.database());
        QVERIFY(
            range.prepare(QStringLiteral("Select count(*) from H_出租表 where 编辑日期 between ? and ?")));
        // The bounds are text. BETWEEN includes both ends, so the row written with the upper
        // bound's date counts, and a count of 1 shows no other row falls in the range.
        range.addBindValue(QStringLiteral("2024-02-20"));
        range.addBindValue(QStringLiteral("2024-02-29"));
        QVERIFY(range.exec() && range.next());
        QCOMPARE(range.value(0).toInt(), 1);
        // Empties the table so no later test sees this row.
        QVERIFY(QSqlQuery(connection.database()).exec(QStringLiteral("Delete from H_出租表")));
    }

    // The same 8 seeded rows, read forward-only and scrollable, must agree; ordering by rowid
    // fixes their order.
    void readsForwardAndScrolling() {
        DatabaseConnection connection;
        connection.open(fileSettings(m_db));
        const QString sql = QStringLiteral("Select Value from S_字典 where TypeName='区域' order by rowid");
        QSqlQuery forward(connection.database());
        forward.setForwardOnly(true);
        QVERIFY(forward.exec(sql));
        QStringList values;
        while (forward.next())
            values.append(forward.value(0).toString());
        QCOMPARE(values.size(), 8);

        QSqlQuery scroll(connection.database());
        QVERIFY(scroll.exec(sql));
        QVERIFY(scroll.last());
        // at() counts from 0, so the last of 8 rows is at 7, and seeking 8 runs past the end and
        // returns false.
        QCOMPARE(scroll.at(), 7);
        QCOMPARE(scroll.value(0).toString(), values.last());
        QVERIFY(scroll.first());
        QCOMPARE(scroll.value(0).toString(), values.first());
        QVERIFY(scroll.seek(3));
        QCOMPARE(scroll.value(0).toString(), values.at(3));
        QVERIFY(scroll.previous());
        QCOMPARE(scroll.value(0).toString(), values.at(2));
        QVERIFY(!scroll.seek(8));

        QSqlQuery lastOnly(connection.database());
        lastOnly.setForwardOnly(true);
        QVERIFY(lastOnly.exec(sql));
        // last() on a forward-only query must still get to the end by stepping, and give the same
        // position and value.
        QVERIFY(lastOnly.last());
        QCOMPARE(lastOnly.at(), 7);
        QCOMPARE(lastOnly.value(0).toString(), values.last());
    }

    // The query outlives the connection object. After the scope closes, next() must return false
    // rather than read the closed connection, and the query is destroyed after the connection is
    // gone.
    void queriesMayOutliveTheirConnection() {
        auto query = std::make_unique<QSqlQuery>();
        {
            DatabaseConnection connection(QStringLiteral("short"));
            connection.open(fileSettings(m_db));
            *query = QSqlQuery(connection.database());
            QVERIFY(query->exec(QStringLiteral("Select * from S_字典")));
            QVERIFY(query->next());
        }
        QVERIFY(!query->next());
        query.reset();
    }

    void transactionsRollBack() {
        DatabaseConnection connection;
        connection.open(fileSettings(m_db));
        FreeQuery q(connection);
        connection.begin();
        q.setSql(QStringLiteral("Update S_收件单号 set BillNo=BillNo+1 where Billtype=:Billtype"));
        q.setParam(QStringLiteral("Billtype"), QStringLiteral("B"));
        // execute() returns the number of rows changed; after the rollback, the seeded BillNo 1
        // for type B must be back.
        QCOMPARE(q.execute(), 1);
        connection.rollback();
        q.setSql(QStringLiteral("Select BillNo from S_收件单号 where Billtype='B'"));
        q.open();
        QCOMPARE(q.value(QStringLiteral("BillNo")).toInt(), 1);
    }

    void refusesSeveralStatementsAtOnce() {
        DatabaseConnection connection;
        connection.open(fileSettings(m_db));
        FreeQuery q(connection);
        q.setSql(QStringLiteral("Update S_参数表 set 参数值='9' where 编码='CZYJ'; Delete from S_参数表"));
        // Two statements in one text make execute() throw; the count shows the Delete did not run,
        // since all 13 seeded rows remain.
        QVERIFY_THROWS_EXCEPTION(DbError, q.execute());
        q.setSql(QStringLiteral("Select count(*) as n from S_参数表"));
        q.open();
        QCOMPARE(q.value(QStringLiteral("n")).toInt(), 13);
    }

    void secondConnectionWaitsThenGivesUp() {
        DatabaseConnection first(QStringLiteral("first"));
        DatabaseConnection second(QStringLiteral("second"));
        first.open(fileSettings(m_db));
        ConnectionSettings shortWait = fileSettings(m_db);
        // Only the second connection waits a single second for a lock, so its refused write below
        // fails quickly.
        shortWait.timeoutSeconds = 1;
        second.open(shortWait);
        FreeQuery a(first);
        FreeQuery b(second);
        // first's open transaction holds the write lock after its update, so b's update waits out
        // its second and throws. Once first commits, the same statement succeeds, and first reads
        // 70.
        first.begin();
        a.setSql(QStringLiteral("Update S_参数表 set 参数值='60' where 编码='CZYJ'"));
        a.execute();
        b.setSql(QStringLiteral("Update S_参数表 set 参数值='70' where 编码='CZYJ'"));
        QVERIFY_THROWS_EXCEPTION(DbError, b.execute()); // still locked after the time-out
        first.commit();
        QCOMPARE(b.execute(), 1);
        a.setSql(QStringLiteral("Select 参数值 from S_参数表 where 编码='CZYJ'"));
        a.open();
        QCOMPARE(a.text(QStringLiteral("参数值")), QStringLiteral("70"));
        b.setSql(QStringLiteral("Update S_参数表 set 参数值='50' where 编码='CZYJ'"));
        b.execute();
    }

    // The helper holds the database locked, and this insert must wait for the lock instead of
    // failing. The count of 2 shows the helper's 进程 row besides ours; both are deleted at the end.
    void anotherProcessHoldingTheLockIsWaitedFor() {
        QProcess holder;
        holder.start(helper(), {QStringLiteral("hold"), m_db, ConnectionSettings::localFilePassword(),
                                QStringLiteral("1000")});
        QVERIFY(holder.waitForStarted());
        // Waiting for the helper's "locked" line makes sure the lock is held before this process
        // writes.
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));
        DatabaseConnection connection;
        connection.open(fileSettings(m_db));
        FreeQuery q(connection);
        q.setSql(QStringLiteral("Insert into S_字典 (TypeName, Value) values ('进程', 'waited')"));
        QCOMPARE(q.execute(), 1);
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);
        q.setSql(QStringLiteral("Select count(*) as n from S_字典 where TypeName='进程'"));
        q.open();
        QCOMPARE(q.value(QStringLiteral("n")).toInt(), 2);
        q.setSql(QStringLiteral("Delete from S_字典 where TypeName='进程'"));
        q.execute();
    }

    // Two helpers insert into the same file at once. 300 rows of TypeName 进程 means each run added
    // its 150 and no write was lost to the other's lock; the rows are deleted afterwards.
    void twoProcessesWriteAtOnce() {
        QProcess one;
        QProcess two;
        const QStringList args{QStringLiteral("insert"), m_db, ConnectionSettings::localFilePassword(),
                               QStringLiteral("150")};
        one.start(helper(), args);
        two.start(helper(), args);
        QVERIFY(one.waitForFinished(60000));
        QVERIFY(two.waitForFinished(60000));
        QVERIFY2(one.exitCode() == 0, one.readAllStandardError().constData());
        QVERIFY2(two.exitCode() == 0, two.readAllStandardError().constData());
        DatabaseConnection connection;
        connection.open(fileSettings(m_db));
        FreeQuery q(connection);
        q.setSql(QStringLiteral("Select count(*) as n from S_字典 where TypeName='进程'"));
        q.open();
        QCOMPARE(q.value(QStringLiteral("n")).toInt(), 300);
        q.setSql(QStringLiteral("Delete from S_字典 where TypeName='进程'"));
        q.execute();
    }
};

QTEST_GUILESS_MAIN(TestSqlCipherDriver)
#include "tst_SqlCipherDriver.moc"
