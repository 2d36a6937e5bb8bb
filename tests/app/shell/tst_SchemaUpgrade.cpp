#include "BatchDataSet.h"
#include "DatabaseConnection.h"
#include "DbError.h"
#include "FreeQuery.h"
#include "HouseDbMaker.h"
#include "LintaraSchema.h"
#include "MessageBoxService.h"
#include "PasswordHash.h"
#include "SchemaUpgrade.h"
#include "ScratchDatabase.h"
#include "Session.h"
#include "TSetValue.h"
#include "TUserDM.h"
#include "TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {
// A script without the search index, the change log and the deal history (schema steps 2, 3, 7).
QString withoutChangeLog(const QString& script) {
    QString old = script;
    for (const char* table : {"S_成交记录", "S_佣金分成"}) {
        const QString name = QString::fromUtf8(table);
        old.remove(QRegularExpression(QStringLiteral("CREATE TABLE %1 \\(.*?\\n\\);\\n").arg(name),
                                      QRegularExpression::DotMatchesEverythingOption));
        old.remove(QRegularExpression(QStringLiteral("CREATE INDEX IX_[^ ]+ ON %1 [^\\n]*\\n").arg(name)));
    }
    Q_ASSERT(!old.contains(QStringLiteral("S_成交记录")) && !old.contains(QStringLiteral("S_佣金分成")));
    old.remove(QRegularExpression(QStringLiteral("CREATE TABLE S_操作日志 \\(.*?\\n\\);\\n"),
                                  QRegularExpression::DotMatchesEverythingOption));
    old.remove(QRegularExpression(QStringLiteral("CREATE INDEX IX_操作日志_操作时间[^\\n]*\\n")));
    old.remove(QRegularExpression(QStringLiteral("CREATE TABLE S_检索\\S* \\([^;]*;\\n")));
    old.remove(QRegularExpression(QStringLiteral("[^\\n]*S_检索[^\\n]*\\n")));
    Q_ASSERT(!old.contains(QStringLiteral("S_操作日志")) && !old.contains(QStringLiteral("S_检索表")));
    return old;
}

// The script of schema version 1: passwords widened, no search index, no change log.
QString versionOneScript(const QString& script) {
    QString old = withoutChangeLog(script);
    old.replace(QRegularExpression(QStringLiteral("'SchemaVersion', '\\d+'")),
                QStringLiteral("'SchemaVersion', '1'"));
    Q_ASSERT(old.contains(QStringLiteral("'SchemaVersion', '1'")));
    return old;
}

// The script of the first release: 用户口令 20 characters wide, no schema version, no later tables or
// indexes.
QString firstReleaseScript(const QString& script) {
    QString old = withoutChangeLog(script);
    old.replace(
        QStringLiteral(
            "用户口令 VARCHAR(128) CHECK (typeof(用户口令) IN ('text', 'null') AND length(用户口令) <= 128)"),
        QStringLiteral(
            "用户口令 VARCHAR(20) CHECK (typeof(用户口令) IN ('text', 'null') AND length(用户口令) <= 20)"));
    old.replace(QStringLiteral("用户口令 varchar(128)"), QStringLiteral("用户口令 varchar(20)"));
    QStringList lines = old.split(u'\n');
    // Nor the 配对 bands and the indexes 配对 and the duplicate question use.
    lines.removeIf([](const QString& l) {
        return l.contains(QStringLiteral("SchemaVersion")) || l.contains(QStringLiteral("'PDJG'")) ||
               l.contains(QStringLiteral("'PDMJ'")) || l.contains(QStringLiteral("_配对")) ||
               l.contains(QStringLiteral("键 ON")) || l.contains(QStringLiteral("_受理日期 ON")) ||
               l.contains(QStringLiteral("_编辑人 ON"));
    });
    old = lines.join(u'\n');
    Q_ASSERT(old != script);
    return old;
}

// The index the results pages read deals from (step 5).
bool hasDealIndex(DatabaseConnection& c) {
    FreeQuery q(c);
    q.setSql(c.engine() == SqlEngine::SqlCipher
                 ? QStringLiteral("select count(*) as n from sqlite_master where type='index' and name=:Name")
                 : QStringLiteral("select count(*) as n from pg_indexes where indexname=lower(:Name)"));
    q.setParam(QStringLiteral("Name"), QStringLiteral("IX_出售表_受理日期"));
    q.open();
    return q.value(QStringLiteral("n")).toInt() == 1;
}

QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read ") + path);
    return QString::fromUtf8(f.readAll());
}

// An older database of one engine, with users whose passwords are stored as typed.
struct OldDatabase {
    QTemporaryDir dir;
    ConnectionSettings settings;

    explicit OldDatabase(const QString& engine, QString (*makeScript)(const QString&) = &firstReleaseScript) {
        if (engine == QLatin1String("sqlcipher")) {
            settings.engine = SqlEngine::SqlCipher;
            settings.filePath = dir.filePath(QStringLiteral("House.HDB"));
            settings.key = ConnectionSettings::localFilePassword();
            HouseDbMaker::make(settings.filePath, settings.key, makeScript(HouseDbMaker::schemaScript()));
        } else {
            settings.engine = SqlEngine::PostgreSql;
            settings.server = TestSupport::pgHost();
            settings.port = TestSupport::pgPort();
            settings.user = TestSupport::pgUser();
            settings.database = TestSupport::pgCreateDatabase(QStringLiteral("lintara_old"));
            const QString script = dir.filePath(QStringLiteral("old.sql"));
            QFile f(script);
            f.open(QIODevice::WriteOnly);
            f.write(makeScript(readText(TestSupport::sourceDir() + QStringLiteral("/db/postgresql.sql")))
                        .toUtf8());
            f.close();
            DatabaseConnection loader(QStringLiteral("old_loader"));
            loader.open(settings);
            ScratchDatabase::runScript(loader, script);
        }
        DatabaseConnection c(QStringLiteral("old_users"));
        c.open(settings);
        exec(c, "insert into S_用户表 (用户代码,用户口令,用户姓名,类型) values "
                "('admin','secret','王经理','管理员')");
        exec(c, "insert into S_用户表 (用户代码,用户口令,用户姓名,类型) values ('gone','x','走了','操作员')");
        exec(c, "insert into S_用户表 (用户代码,用户口令,用户姓名,类型) values "
                "('li','twenty-characters-pw','李文','操作员')");
        exec(c, "delete from S_用户表 where 用户代码='gone'");
    }

    static void exec(DatabaseConnection& c, const char* sql) {
        FreeQuery q(c);
        q.setSql(QString::fromUtf8(sql));
        q.execute();
    }
};

// The users; a password stored as a hash shows as the typed password it verifies, from typed.
QString users(DatabaseConnection& c, const QStringList& typed = {}) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("select 编号,用户代码,用户口令,用户姓名,类型 from S_用户表 order by 编号"));
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList f;
        for (int i = 0; i < 5; ++i)
            f << q.value(i).toString();
        if (PasswordHash::isHash(f[2]))
            for (const QString& t : typed)
                if (PasswordHash::verify(f[2], t))
                    f[2] = QStringLiteral("hash of ") + t;
        rows << f.join(u'|');
    }
    return rows.join(u';');
}

// The old databases' passwords, stored as typed.
const QStringList kTypedPasswords{QStringLiteral("secret"), QStringLiteral("twenty-characters-pw")};

QString hashedUsers(QString before) {
    for (const QString& t : kTypedPasswords)
        before.replace(QStringLiteral("|%1|").arg(t), QStringLiteral("|hash of %1|").arg(t));
    return before;
}

// The width of 用户口令 as the engine reports it.
QString passwordColumn(DatabaseConnection& c) {
    FreeQuery q(c);
    if (c.engine() == SqlEngine::SqlCipher) {
        q.setSql(QStringLiteral("select sql from sqlite_master where type='table' and name='S_用户表'"));
        q.open();
        return q.text(QStringLiteral("sql"));
    }
    q.setSql(QStringLiteral("select character_maximum_length from information_schema.columns "
                            "where table_name='s_用户表' and column_name='用户口令'"));
    q.open();
    return q.value(0).toString();
}

bool acceptsPassword(DatabaseConnection& c, const QString& text) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("update S_用户表 set 用户口令=:p where 用户代码='li'"));
    q.setParam(QStringLiteral("p"), text);
    c.begin();
    bool ok = true;
    try {
        q.execute();
    } catch (const DbError&) {
        ok = false;
    }
    c.rollback();
    return ok;
}

// The program folder's MyConnect.ini for a database.
void writeIni(const QTemporaryDir& program, const ConnectionSettings& s) {
    QFile ini(program.filePath(QStringLiteral("MyConnect.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    if (s.engine == SqlEngine::SqlCipher)
        ini.write(("[Connect]\nConnectOption=1\n[LocalDB]\nDBnames=" + s.filePath + "\n").toUtf8());
    else
        ini.write(QStringLiteral("[Connect]\nConnectOption=2\n[DataBase]\nDriver=PostgreSQL\nServerName=%1\n"
                                 "Port=%2\nUserName=%3\nPassword=\nDataBaseName=%4\n")
                      .arg(s.server)
                      .arg(s.port)
                      .arg(s.user, s.database)
                      .toUtf8());
}

qint64 count(DatabaseConnection& c, const QString& table) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("select count(*) from ") + table);
    q.open();
    return q.value(0).toLongLong();
}

// A table's columns and types as the engine reports them (SQLite: its statement and its indexes').
QString layout(DatabaseConnection& c, const QString& table) {
    FreeQuery q(c);
    if (c.engine() == SqlEngine::SqlCipher) {
        q.setSql(
            QStringLiteral("select sql as d from sqlite_master where name=:t or tbl_name=:t order by name"));
        q.setParam(QStringLiteral("t"), table);
    } else {
        q.setSql(QStringLiteral("select column_name || ' ' || data_type || ' ' || "
                                "coalesce(character_maximum_length, 0) as d from information_schema.columns "
                                "where table_name=:t order by ordinal_position"));
        q.setParam(QStringLiteral("t"), table.toLower());
    }
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("d"));
    return out.join(u',');
}

// Opens the database the way the program starts, times times, each time handing the connection to
// check; no message box may appear.
void openAsTheProgram(const ConnectionSettings& s, int times,
                      const std::function<void(DatabaseConnection&, int opening)>& check) {
    QTemporaryDir program;
    writeIni(program, s);
    MessageBoxService::startRecording();
    for (int opening = 0; opening < times; ++opening) {
        Session session;
        TUserDM dm(session, program.filePath(QStringLiteral("Lintara")));
        dm.DataModuleCreate();
        QVERIFY(dm.ADOConnection1.isOpen());
        check(dm.ADOConnection1, opening);
    }
    QVERIFY(MessageBoxService::shown().isEmpty());
    MessageBoxService::stopRecording();
}

// The program's own indexes (their definitions, so the scripts and the upgrade must agree on every
// expression) and the 配对 bands, as the engine reports them.
QString indexesAndBands(DatabaseConnection& c) {
    FreeQuery q(c);
    q.setSql(c.engine() == SqlEngine::SqlCipher
                 ? QStringLiteral("select sql from sqlite_master where type='index' and name like 'IX_%' "
                                  "order by name")
                 : QStringLiteral(
                       "select indexdef from pg_indexes where indexname like 'ix_%' order by indexname"));
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        names << q.value(0).toString();
    q.setSql(QStringLiteral("select 参数值 from S_参数表 where 编码 in ('PDJG', 'PDMJ') order by 编码"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        names << q.value(0).toString();
    return names.join(u',');
}

QString freshIndexesAndBands(const QString& engine) {
    ScratchDatabase fresh(engine);
    DatabaseConnection c(QStringLiteral("fresh"));
    c.open(fresh.settings());
    return indexesAndBands(c);
}

QString freshPasswordColumn(const QString& engine) {
    ScratchDatabase fresh(engine);
    DatabaseConnection c(QStringLiteral("fresh"));
    c.open(fresh.settings());
    return passwordColumn(c);
}
} // namespace

class TestSchemaUpgrade : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlcipher") << "sqlcipher";
        if (TestSupport::pgAvailable())
            QTest::newRow("postgresql") << "postgresql";
    }

    void freshDatabaseIsCurrent() {
        QFETCH_GLOBAL(QString, engine);
        ScratchDatabase fresh(engine);
        DatabaseConnection c;
        c.open(fresh.settings());
        QCOMPARE(SchemaUpgrade::version(c), LintaraSchema::currentVersion());
        QCOMPARE(SchemaUpgrade::run(c, LintaraSchema::steps()), 0);
    }

    // Opened by the program: upgraded once to the schema a new database has, users kept.
    void openingUpgradesOnce() {
        QFETCH_GLOBAL(QString, engine);
        OldDatabase old(engine);
        QString before;
        {
            DatabaseConnection c(QStringLiteral("look"));
            c.open(old.settings);
            QCOMPARE(SchemaUpgrade::version(c), 0);
            QVERIFY(!acceptsPassword(c, QString(21, u'x')));
            QVERIFY(!indexesAndBands(c).contains(QStringLiteral("配对")));
            before = users(c);
        }

        QString freshPhotos;
        {
            ScratchDatabase made(engine);
            DatabaseConnection c(QStringLiteral("fresh"));
            c.open(made.settings());
            freshPhotos = layout(c, QStringLiteral("S_照片表"));
        }
        QVERIFY(freshPhotos.contains(QStringLiteral("缩略图")));
        openAsTheProgram(old.settings, 2, [&](DatabaseConnection& db, int opening) {
            QCOMPARE(SchemaUpgrade::version(db), LintaraSchema::currentVersion());
            QCOMPARE(passwordColumn(db), freshPasswordColumn(engine));
            // The photo table as in a new database, and the size limit of the photos.
            QCOMPARE(layout(db, QStringLiteral("S_照片表")), freshPhotos);
            FreeQuery limit(db);
            limit.setSql(QStringLiteral("select 参数值 from S_参数表 where 编码='ZPXE'"));
            limit.open();
            QCOMPARE(limit.text(QStringLiteral("参数值")), QStringLiteral("2048"));
            QCOMPARE(indexesAndBands(db), freshIndexesAndBands(engine));
            QVERIFY(hasDealIndex(db));
            QVERIFY(acceptsPassword(db, QString(128, u'x')));
            // Every password stored as typed is a hash after the upgrade, whoever logs in next.
            QCOMPARE(users(db, kTypedPasswords), hashedUsers(before));
            QVERIFY(!acceptsPassword(db, QString(129, u'x')));
            // The key counter survives: a deleted user's number is not handed out again.
            OldDatabase::exec(
                db, "insert into S_用户表 (用户代码,用户口令,用户姓名,类型) values ('new','','新','操作员')");
            FreeQuery q(db);
            q.setSql(QStringLiteral("select 编号 from S_用户表 where 用户代码='new'"));
            q.open();
            QCOMPARE(q.value(0).toInt(), 4 + opening);
            OldDatabase::exec(db, "delete from S_用户表 where 用户代码='new'");
            // The second opening finds nothing to do.
            QCOMPARE(SchemaUpgrade::run(db, LintaraSchema::steps()), 0);
        });
    }

    // A database of schema version 1 gets the change log once, laid out as in a new database; the
    // second opening changes nothing.
    void versionOneUpgradedOnce() {
        QFETCH_GLOBAL(QString, engine);
        OldDatabase old(engine, &versionOneScript);
        QString before;
        {
            DatabaseConnection c(QStringLiteral("look"));
            c.open(old.settings);
            QCOMPARE(SchemaUpgrade::version(c), 1);
            QCOMPARE(layout(c, QStringLiteral("S_操作日志")), QString());
            before = users(c);
        }
        QString fresh;
        QString freshDeals;
        {
            ScratchDatabase made(engine);
            DatabaseConnection c(QStringLiteral("fresh"));
            c.open(made.settings());
            fresh = layout(c, QStringLiteral("S_操作日志"));
            freshDeals = layout(c, QStringLiteral("S_成交记录")) + layout(c, QStringLiteral("S_佣金分成"));
        }
        QVERIFY(fresh.contains(QStringLiteral("变更内容")));
        QVERIFY(freshDeals.contains(QStringLiteral("受理人代码")) &&
                freshDeals.contains(QStringLiteral("比例")));
        openAsTheProgram(old.settings, 2, [&](DatabaseConnection& db, int opening) {
            QCOMPARE(SchemaUpgrade::version(db), LintaraSchema::currentVersion());
            QCOMPARE(layout(db, QStringLiteral("S_操作日志")), fresh);
            // The deal history and its shares too, indexes included.
            QCOMPARE(layout(db, QStringLiteral("S_成交记录")) + layout(db, QStringLiteral("S_佣金分成")),
                     freshDeals);
            QCOMPARE(users(db, kTypedPasswords), hashedUsers(before));
            // What the first opening's log holds is still there after the second.
            QCOMPARE(count(db, QStringLiteral("S_操作日志")), opening);
            if (opening == 0)
                OldDatabase::exec(db, "insert into S_操作日志 (操作时间,操作,收件号) values "
                                      "('2026-01-01 08:00:00','修改','00000001')");
            QCOMPARE(SchemaUpgrade::run(db, LintaraSchema::steps()), 0);
        });
    }

    // A database a newer program has upgraded (a higher version, a table this program does not
    // know) opens without a word and is left as it is; so does this program's database for an older
    // program (one that knows only the first step), which keeps working on the nine tables.
    void newerDatabaseStillOpens() {
        QFETCH_GLOBAL(QString, engine);
        ScratchDatabase made(engine);
        {
            DatabaseConnection c(QStringLiteral("newer"));
            c.open(made.settings());
            OldDatabase::exec(c, "update S_参数表 set 参数值='99' where 编码='SchemaVersion'");
            OldDatabase::exec(c, "create table S_将来 (编号 integer)");
        }
        openAsTheProgram(made.settings(), 1, [](DatabaseConnection& db, int) {
            QCOMPARE(SchemaUpgrade::version(db), 99);
            QCOMPARE(count(db, QStringLiteral("S_将来")), 0);
        });

        DatabaseConnection c(QStringLiteral("older_program"));
        c.open(made.settings());
        OldDatabase::exec(c, "update S_参数表 set 参数值='3' where 编码='SchemaVersion'");
        const std::vector<SchemaStep> olderSteps{LintaraSchema::steps().front()};
        QCOMPARE(SchemaUpgrade::run(c, olderSteps), 0);
        QCOMPARE(SchemaUpgrade::version(c), 3);
        // The nine tables as an older program writes them: a record in a batch, read back.
        BatchDataSet data(c);
        data.setSql(QStringLiteral("select * from H_出租表"));
        data.setTableName(QStringLiteral("H_出租表"));
        data.open();
        data.append();
        data.setValue(QStringLiteral("收件号"), QStringLiteral("00000001"));
        data.setValue(QStringLiteral("房屋地址"), QStringLiteral("文三路 1 号"));
        data.applyBatch();
        data.setValue(QStringLiteral("房屋地址"), QStringLiteral("文三路 2 号"));
        data.applyBatch();
        QCOMPARE(count(c, QStringLiteral("H_出租表")), 1);
        data.deleteCurrent();
        data.applyBatch();
        QCOMPARE(count(c, QStringLiteral("H_出租表")), 0);
    }

    // A step that fails takes every step of the same upgrade back with it.
    void failedUpgradeLeavesTheOldSchema() {
        QFETCH_GLOBAL(QString, engine);
        OldDatabase old(engine);
        DatabaseConnection c;
        c.open(old.settings);
        const QString column = passwordColumn(c);
        const QString before = users(c);
        std::vector<SchemaStep> steps = LintaraSchema::steps();
        SchemaStep broken;
        broken.version = LintaraSchema::currentVersion() + 1;
        broken.sqlCipher = broken.postgreSql =
            broken.sqlServer = {QStringLiteral("CREATE TABLE S_新表 (编号 integer)"),
                                QStringLiteral("ALTER TABLE S_没有 ADD 列 integer")};
        steps.push_back(broken);
        QVERIFY_THROWS_EXCEPTION(DbError, SchemaUpgrade::run(c, steps));
        QVERIFY(!c.inTransaction());
        QCOMPARE(SchemaUpgrade::version(c), 0);
        QCOMPARE(passwordColumn(c), column);
        QCOMPARE(users(c), before);
        QVERIFY(!acceptsPassword(c, QString(21, u'x')));
        FreeQuery q(c);
        q.setSql(QStringLiteral("select count(*) from S_新表"));
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());
        // The index the program filled went back too.
        q.setSql(QStringLiteral("select count(*) from S_检索表"));
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());
        // And the real upgrade still runs afterwards.
        QCOMPARE(SchemaUpgrade::run(c, LintaraSchema::steps()), int(LintaraSchema::steps().size()));
        QCOMPARE(users(c, kTypedPasswords), hashedUsers(before));
    }

    // Records of an older database get their owners' codes where the name they carry is one
    // user's: a name two users share, or nobody's, is left to the administrators.
    void ownersMappedFromUniqueNames() {
        QFETCH_GLOBAL(QString, engine);
        OldDatabase old(engine);
        {
            DatabaseConnection c(QStringLiteral("owners"));
            c.open(old.settings);
            OldDatabase::exec(c, "insert into S_用户表 (用户代码,用户口令,用户姓名,类型) values "
                                 "('li2','x','李文','操作员')");
            OldDatabase::exec(c, "insert into S_用户表 (用户代码,用户口令,用户姓名,类型) values "
                                 "('wang','x','王五','操作员')");
            OldDatabase::exec(c, "insert into H_出租表 (收件号,编辑人,受理人) values ('A1','王五','王经理')");
            OldDatabase::exec(c, "insert into H_出租表 (收件号,编辑人,受理人) values ('A2','李文','王五')");
            OldDatabase::exec(c, "insert into H_出租表 (收件号,编辑人,受理人) values ('A3','走了','')");
            OldDatabase::exec(c, "insert into H_出售表 (收件号,编辑人,受理人) values ('B1','王经理','李文')");
            OldDatabase::exec(c, "insert into H_求租表 (收件号,编辑人) values ('E1','王五')");
            OldDatabase::exec(c, "insert into H_求购表 (收件号,编辑人) values ('E2','李文')");
        }
        openAsTheProgram(old.settings, 1, [&](DatabaseConnection& db, int) {
            const auto owners = [&db](const char* table, const char* columns) {
                FreeQuery q(db);
                q.setSql(QStringLiteral("select %1 from %2 order by 收件号")
                             .arg(QString::fromUtf8(columns), QString::fromUtf8(table)));
                q.open();
                QStringList rows;
                for (q.first(); !q.eof(); q.next()) {
                    QStringList f;
                    for (int i = 0; i < QString::fromUtf8(columns).count(u',') + 1; ++i)
                        f << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
                    rows << f.join(u'|');
                }
                return rows.join(u';');
            };
            QCOMPARE(owners("H_出租表", "收件号,编辑人代码,受理人代码"),
                     QStringLiteral("A1|wang|admin;A2|-|wang;A3|-|-"));
            QCOMPARE(owners("H_出售表", "收件号,编辑人代码,受理人代码"), QStringLiteral("B1|admin|-"));
            QCOMPARE(owners("H_求租表", "收件号,编辑人代码"), QStringLiteral("E1|wang"));
            QCOMPARE(owners("H_求购表", "收件号,编辑人代码"), QStringLiteral("E2|-"));
        });
    }
};

QTEST_MAIN(TestSchemaUpgrade)
#include "tst_SchemaUpgrade.moc"
