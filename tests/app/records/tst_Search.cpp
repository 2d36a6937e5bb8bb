#include "BatchDataSet.h"
#include "DatabaseConnection.h"
#include "DocumentPacking.h"
#include "FamilyWatchers.h"
#include "FreeQuery.h"
#include "GuiTestScope.h"
#include "LeaseFamily.h"
#include "LintaraSchema.h"
#include "MessageBoxService.h"
#include "PageActions.h"
#include "RecordFamily.h"
#include "RecordSearch.h"
#include "SchemaUpgrade.h"
#include "SearchIndex.h"
#include "SearchIndexBuildDialog.h"
#include "Session.h"
#include "SessionTestBed.h"
#include "ShowSearchForm.h"
#include "TFrm_LeaseDetail.h"
#include "TFrm_Purchase.h"
#include "TFrm_Rent.h"
#include "TFrm_Sale.h"
#include "TFrm_SaleDetail.h"
#include "TFrm_Search.h"
#include "TestSupport.h"
#include "Tfrm_HouseLease.h"
#include "TmainForm.h"
#include "WindowDriver.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <map>
#include <memory>

// The one search over the four record families, on both engines: what each kind of query finds
// (and nothing else), records written by another workstation found or gone at once, the index of
// an older database built when it is opened, and the search box, its results window and the
// record opened from there.
class TestSearch : public QObject {
    Q_OBJECT

private:
    // The records of the fixture by name, as the search reports them ("family:id").
    using Fixture = std::map<QString, QString>;

    static QString hitKey(int family, qint64 id) { return QStringLiteral("%1:%2").arg(family).arg(id); }

    // Saves a new record through the family's list window, the way a clerk's save goes.
    static QString save(RecordListWindow& list, const QVariantMap& values) {
        if (!list.QryData->isOpen()) {
            list.SetOpeningRange();
            list.BtQueryClick();
        }
        list.QryData->append();
        for (auto it = values.begin(); it != values.end(); ++it)
            list.QryData->setValue(it.key(), it.value());
        list.QryData->applyBatch();
        return hitKey(SearchIndex::family(list.family().table)->searchCode,
                      list.QryData->value(QStringLiteral("ID")).toLongLong());
    }

    static void setCounters(SessionTestBed& bed) {
        FreeQuery q(bed.connection());
        for (const auto& [type, number] : {std::pair{"A", 1000}, {"B", 2000}, {"E", 3000}}) {
            q.setSql(QStringLiteral("update S_收件单号 set BillNo=:n where Billtype=:t"));
            q.setParam(QStringLiteral("n"), number);
            q.setParam(QStringLiteral("t"), QString::fromLatin1(type));
            q.execute();
        }
    }

    // Five records of the four families, one registered years ago and let since.
    static Fixture saveFixture(SessionTestBed& bed) {
        setCounters(bed);
        Fixture f;
        Tfrm_HouseLease lease;
        f["L1"] = save(lease, {{QStringLiteral("房屋地址"), QStringLiteral("西湖区文三路168号3幢2单元502室")},
                               {QStringLiteral("联系人"), QStringLiteral("陈建国")},
                               {QStringLiteral("联系电话一"), QStringLiteral("138-0571-2468")}});
        f["L2"] = save(lease, {{QStringLiteral("房屋地址"), QStringLiteral("上城区解放路88号")},
                               {QStringLiteral("联系人"), QStringLiteral("王芳")},
                               {QStringLiteral("联系电话一"), QStringLiteral("13900001111")},
                               {QStringLiteral("状态位"), QStringLiteral("已出租")},
                               {QStringLiteral("承租人姓名"), QStringLiteral("李明")},
                               {QStringLiteral("承租人联系电话"), QStringLiteral("15811112222")},
                               {QStringLiteral("编辑日期"), QDate(2019, 3, 5)}});
        TFrm_Sale sale;
        f["S1"] = save(sale, {{QStringLiteral("房屋地址"), QStringLiteral("滨江区江南大道1001号")},
                              {QStringLiteral("联系人"), QStringLiteral("赵敏")},
                              {QStringLiteral("联系电话一"), QStringLiteral("0571-88776655")},
                              {QStringLiteral("联系电话二"), QStringLiteral("137 1234 5678")}});
        TFrm_Rent rent;
        f["R1"] = save(rent, {{QStringLiteral("房屋地址"), QStringLiteral("文三路附近")},
                              {QStringLiteral("联系人"), QStringLiteral("孙丽")},
                              {QStringLiteral("联系电话一"), QStringLiteral("13622223333")}});
        TFrm_Purchase purchase;
        f["P1"] = save(purchase, {{QStringLiteral("房屋地址"), QStringLiteral("萧山区人民路")},
                                  {QStringLiteral("联系人"), QStringLiteral("陈建华")},
                                  {QStringLiteral("联系电话一"), QStringLiteral("18655556666")}});
        return f;
    }

    static QStringList found(DatabaseConnection& c, const QString& query) {
        QStringList keys;
        for (const SearchHit& h : RecordSearch::find(c, query).hits)
            keys << hitKey(h.family, h.id);
        return keys;
    }

    static QStringList named(const Fixture& f, const QStringList& names) {
        QStringList keys;
        for (const QString& n : names)
            keys << f.at(n);
        return keys;
    }

    static void addEngines() {
        QTest::addColumn<QString>("engine");
        for (const QString& e : SessionTestBed::engines())
            QTest::newRow(qPrintable(e)) << e;
    }

private slots:
    void queries_data() {
        QTest::addColumn<QStringList>("queries");
        QTest::addColumn<QStringList>("expected"); // fixture names, in the order listed
        QTest::newRow("4 digits of a phone, dashes in the number")
            << QStringList{QStringLiteral("2468")} << QStringList{QStringLiteral("L1")};
        QTest::newRow("phone typed with its dashes")
            << QStringList{QStringLiteral("0571-2468"), QStringLiteral("05712468")}
            << QStringList{"L1", "L1"};
        QTest::newRow("the second phone") << QStringList{QStringLiteral("5678")} << QStringList{"S1"};
        QTest::newRow("the tenant's phone and the owner's, one line a record")
            << QStringList{QStringLiteral("1111")} << QStringList{"L2"};
        QTest::newRow("whole phone, longer than a word")
            << QStringList{QStringLiteral("13900001111")} << QStringList{"L2"};
        QTest::newRow("full-width digits") << QStringList{QStringLiteral("１３８")} << QStringList{"L1"};
        QTest::newRow("2 characters of an address, two families")
            << QStringList{QStringLiteral("文三")} << QStringList{"L1", "R1"};
        QTest::newRow("any part of an address")
            << QStringList{QStringLiteral("2单元502")} << QStringList{"L1"};
        QTest::newRow("part of a name in two families")
            << QStringList{QStringLiteral("陈建")} << QStringList{"L1", "P1"};
        QTest::newRow("the tenant's name") << QStringList{QStringLiteral("李明")} << QStringList{"L2"};
        QTest::newRow("one character") << QStringList{QStringLiteral("芳")} << QStringList{"L2"};
        QTest::newRow("bill numbers of each type")
            << QStringList{QStringLiteral("00001000"), QStringLiteral("00002000"), QStringLiteral("00003001")}
            << QStringList{"L1", "S1", "P1"};
        QTest::newRow("nothing of the kind")
            << QStringList{QStringLiteral("不存在"), QStringLiteral("99999")} << QStringList{};
        QTest::newRow("no letters or digits")
            << QStringList{QStringLiteral("  "), QStringLiteral("--")} << QStringList{};
    }

    // Each kind of query on each engine: the records holding it, grouped by family, nothing else.
    void queries() {
        QFETCH(QStringList, queries);
        QFETCH(QStringList, expected);
        for (const QString& engine : SessionTestBed::engines()) {
            SessionTestBed bed(engine);
            const Fixture f = saveFixture(bed);
            QStringList all;
            for (const QString& q : queries)
                all << found(bed.connection(), q);
            QCOMPARE(all, named(f, expected));
            if (engine != QLatin1String("postgresql"))
                continue;
            // The server's session begun anew underneath the connection: what the program prepared
            // on the old one is gone, and the same queries find the same again.
            QSqlDatabase db = bed.connection().database();
            db.close();
            QVERIFY(db.open());
            QStringList again;
            for (const QString& q : queries)
                again << found(bed.connection(), q);
            QCOMPARE(again, all);
        }
    }

    void cTypeServer_data() { queries_data(); }

    // The same queries on a PostgreSQL database whose character classes are C's, where the server
    // knows no Chinese letters: the grams are the program's, so nothing depends on them.
    void cTypeServer() {
        QFETCH(QStringList, queries);
        QFETCH(QStringList, expected);
        if (!SessionTestBed::engines().contains(QStringLiteral("postgresql")))
            QSKIP("no PostgreSQL test server");
        qputenv("LINTARA_PG_CTYPE", "C");
        std::unique_ptr<SessionTestBed> bed;
        try {
            bed = std::make_unique<SessionTestBed>(QStringLiteral("postgresql"));
        } catch (...) {
            qunsetenv("LINTARA_PG_CTYPE");
            throw;
        }
        qunsetenv("LINTARA_PG_CTYPE");
        FreeQuery q(bed->connection());
        q.setSql(QStringLiteral("SHOW lc_ctype"));
        q.open();
        QCOMPARE(q.value(0).toString(), QStringLiteral("C"));
        const Fixture f = saveFixture(*bed);
        QStringList all;
        for (const QString& text : queries)
            all << found(bed->connection(), text);
        QCOMPARE(all, named(f, expected));
    }

    void otherWorkstation_data() { addEngines(); }

    // What another workstation saves is found at once, what it changes is found by its new texts
    // only, and what it deletes no more; a record changed by both keeps the texts it now has.
    void otherWorkstation() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        Tfrm_HouseLease here;
        const QString mine = save(here, {{QStringLiteral("房屋地址"), QStringLiteral("拱墅区湖墅南路9号")},
                                         {QStringLiteral("联系电话一"), QStringLiteral("13511110000")}});
        {
            DatabaseConnection other(QStringLiteral("other_workstation"));
            other.open(bed.settings());
            BatchDataSet there(other);
            there.setSql(QStringLiteral("select * from H_出租表"));
            there.setTableName(QStringLiteral("H_出租表"));
            there.setKeyField(QStringLiteral("ID"));
            FamilyWatchers::attach(LeaseFamily::get(), there);
            there.open();
            there.append();
            there.setValue(QStringLiteral("房屋地址"), QStringLiteral("余杭区文一西路"));
            there.setValue(QStringLiteral("联系电话一"), QStringLiteral("18900002222"));
            there.setValue(QStringLiteral("收件号"), QStringLiteral("00000077"));
            there.applyBatch();
            const QString theirs = hitKey(1, there.value(QStringLiteral("ID")).toLongLong());
            QCOMPARE(found(bed.connection(), QStringLiteral("文一西")), QStringList{theirs});
            QCOMPARE(found(bed.connection(), QStringLiteral("00000077")), QStringList{theirs});

            there.edit();
            there.setValue(QStringLiteral("房屋地址"), QStringLiteral("余杭区五常大道"));
            there.applyBatch();
            QCOMPARE(found(bed.connection(), QStringLiteral("文一西")), QStringList{});
            QCOMPARE(found(bed.connection(), QStringLiteral("五常")), QStringList{theirs});
            QCOMPARE(found(bed.connection(), QStringLiteral("2222")), QStringList{theirs});

            // The other workstation changes the phone of this workstation's record, then this one
            // changes its address from what it read before.
            there.close();
            there.open();
            for (int r = 0; r < there.recordCount(); ++r)
                if (hitKey(1, there.valueAt(r, there.columnIndex(QStringLiteral("ID"))).toLongLong()) == mine)
                    there.setCurrentRow(r);
            there.edit();
            there.setValue(QStringLiteral("联系电话一"), QStringLiteral("13599998888"));
            there.applyBatch();
            here.QryData->edit();
            here.QryData->setValue(QStringLiteral("房屋地址"), QStringLiteral("拱墅区莫干山路1号"));
            QVERIFY_THROWS_EXCEPTION(std::exception, here.QryData->applyBatch()); // the row changed
            here.QryData->cancelBatch();

            for (int r = 0; r < there.recordCount(); ++r)
                if (hitKey(1, there.valueAt(r, there.columnIndex(QStringLiteral("ID"))).toLongLong()) ==
                    theirs)
                    there.setCurrentRow(r);
            there.deleteCurrent();
            there.applyBatch();
            QCOMPARE(found(bed.connection(), QStringLiteral("五常")), QStringList{});
            QCOMPARE(found(bed.connection(), QStringLiteral("00000077")), QStringList{});
        }
        QCOMPARE(found(bed.connection(), QStringLiteral("9998")), QStringList{mine});
        QCOMPARE(found(bed.connection(), QStringLiteral("1111")), QStringList{});
        QCOMPARE(found(bed.connection(), QStringLiteral("湖墅")), QStringList{mine});
    }

    void linesAsSaved_data() { addEngines(); }

    // A found record's line shows the record as it was last saved, also where a save changed only
    // what the line shows and nothing searched (its state, who registered it and when).
    void linesAsSaved() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        setCounters(bed);
        Tfrm_HouseLease lease;
        const QString key = save(lease, {{QStringLiteral("房屋地址"), QStringLiteral("西湖区|保俶路7号")},
                                         {QStringLiteral("联系人"), QStringLiteral("周\x1f宁")},
                                         {QStringLiteral("联系电话一"), QStringLiteral("138-1234-0000")},
                                         {QStringLiteral("状态位"), QStringLiteral("未出租")},
                                         {QStringLiteral("编辑人"), QStringLiteral("张三")},
                                         {QStringLiteral("编辑日期"), QDate(2026, 3, 1)}});
        const auto hit = [&bed](const QString& query) {
            const QList<SearchHit> hits = RecordSearch::find(bed.connection(), query).hits;
            return hits.size() == 1 ? hits.front() : SearchHit{};
        };
        SearchHit h = hit(QStringLiteral("保俶"));
        QCOMPARE(hitKey(h.family, h.id), key);
        QCOMPARE(h.address, QStringLiteral("西湖区|保俶路7号"));
        // A unit separator in a text may show as a blank; the texts after it keep their places.
        QCOMPARE(QString(h.person).replace(QChar(0x1f), u' '), QStringLiteral("周 宁"));
        QCOMPARE(h.phone, QStringLiteral("138-1234-0000"));
        QCOMPARE(h.state, QStringLiteral("未出租"));
        QCOMPARE(h.registeredBy, QStringLiteral("张三"));
        QCOMPARE(h.date, QDate(2026, 3, 1));
        QVERIFY(!h.bill.isEmpty());
        QVERIFY(h.phone2.isEmpty() && h.party.isEmpty());

        lease.QryData->edit();
        lease.QryData->setValue(QStringLiteral("状态位"), QStringLiteral("已出租"));
        lease.QryData->setValue(QStringLiteral("编辑人"), QStringLiteral("李四"));
        lease.QryData->setValue(QStringLiteral("编辑日期"), QDate(2026, 4, 2));
        lease.QryData->applyBatch();
        h = hit(QStringLiteral("12340000"));
        QCOMPARE(hitKey(h.family, h.id), key);
        QCOMPARE(h.state, QStringLiteral("已出租"));
        QCOMPARE(h.registeredBy, QStringLiteral("李四"));
        QCOMPARE(h.date, QDate(2026, 4, 2));
        QCOMPARE(h.address, QStringLiteral("西湖区|保俶路7号"));

        lease.QryData->edit();
        lease.QryData->setValue(QStringLiteral("承租人姓名"), QStringLiteral("钱七"));
        lease.QryData->applyBatch();
        QCOMPARE(hit(QStringLiteral("钱七")).party, QStringLiteral("钱七"));
        QCOMPARE(hit(QStringLiteral("保俶")).state, QStringLiteral("已出租"));
    }

    // The database as the program of schema version 5 left it: the word-ending table S_检索表,
    // filled, and none of the gram index.
    static void makeVersionFive(DatabaseConnection& c, int oldRows) {
        FreeQuery q(c);
        const auto run = [&q](const QString& sql) {
            q.setSql(sql);
            q.execute();
        };
        if (c.engine() == SqlEngine::SqlCipher) {
            for (const RecordFamily* f : SearchIndex::families())
                run(QStringLiteral("DROP TABLE %1").arg(SearchIndex::ftsTable(*f)));
        } else {
            run(QStringLiteral("DROP TABLE S_检索文"));
        }
        run(QStringLiteral("DROP TABLE S_检索表"));
        run(QStringLiteral("DROP TABLE S_检索进度"));
        for (const QString& sql : LintaraSchema::steps()[1].statements(c.engine()))
            run(sql);
        run(QStringLiteral("UPDATE S_参数表 SET 参数值='5' WHERE 编码='SchemaVersion'"));
        c.begin();
        for (int i = 0; i < oldRows; ++i) {
            q.setSql(QStringLiteral("INSERT INTO S_检索表 (检索词, 类别, 记录ID) VALUES (:w, 1, :i)"));
            q.setParam(QStringLiteral("w"), QStringLiteral("老词%1").arg(i));
            q.setParam(QStringLiteral("i"), i);
            q.execute();
        }
        c.commit();
    }

    void olderDatabase_data() { addEngines(); }

    // A database of an older program: the upgrade only makes the index's structures; the build
    // after opening goes chunk by chunk, a cancelled one leaves search off (saying so) and goes on
    // at the next start, records saved meanwhile are indexed by their save, and on the file the
    // pages of the old index go back afterwards.
    void olderDatabase() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        DatabaseConnection& c = bed.connection();
        makeVersionFive(c, 20000);
        // Registered by the searching clerk, so the number is found by any of its digits.
        const int lease = bed.insertLease({{QStringLiteral("收件号"), QStringLiteral("00000005")},
                                           {QStringLiteral("房屋地址"), QStringLiteral("临平区迎宾路")},
                                           {QStringLiteral("编辑人"), QStringLiteral("张三")},
                                           {QStringLiteral("编辑人代码"), QStringLiteral("zs")},
                                           {QStringLiteral("联系电话一"), QStringLiteral("13333334444")}});
        const int rent = bed.insertRow(QStringLiteral("H_求租表"),
                                       {{QStringLiteral("联系人"), QStringLiteral("周迅")},
                                        {QStringLiteral("房屋地址"), QStringLiteral("迎宾路附近")}});

        LintaraSchema::upgrade(c);
        QCOMPARE(SchemaUpgrade::version(c), LintaraSchema::currentVersion());
        QVERIFY(RecordSearch::find(c, QStringLiteral("迎宾")).unavailable);

        // The window over the build: its caption, and 取消 after the first chunk.
        QString caption;
        const QString grabs = qEnvironmentVariable("LINTARA_GRAB_DIR");
        SearchIndexBuildDialog::setChunkHook([&caption, &grabs, &engine](SearchIndexBuildDialog& d) {
            caption = d.labelText();
            if (!grabs.isEmpty())
                d.grab().save(QDir(grabs).filePath(QStringLiteral("search-build-%1.png").arg(engine)));
            if (d.value() > 0 || d.wasCanceled())
                return;
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BtCancel")), Qt::LeftButton);
        });
        QVERIFY(!SearchIndexBuildDialog::run(c));
        SearchIndexBuildDialog::setChunkHook({});
        QCOMPARE(caption, QStringLiteral("正在建立查找索引 …"));
        QVERIFY(!SearchIndex::ready(c));
        ShowSearchForm(QStringLiteral("迎宾"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("查找索引尚未建立完成，下次启动程序时继续建立。")});

        // Saved while the build stands halfway: found by its save.
        Tfrm_HouseLease list;
        const QString saved = save(list, {{QStringLiteral("房屋地址"), QStringLiteral("迎宾路9号")}});

        // The next start goes on where the build stopped.
        int chunks = 0;
        QVERIFY(SearchIndex::build(c, [&chunks](qint64, qint64) { return ++chunks > 0; }));
        QVERIFY(chunks > 1);
        QVERIFY(SearchIndex::ready(c));
        QCOMPARE(found(c, QStringLiteral("迎宾")), (QStringList{saved, hitKey(1, lease), hitKey(3, rent)}));
        QCOMPARE(found(c, QStringLiteral("3444")), QStringList{hitKey(1, lease)});
        QCOMPARE(found(c, QStringLiteral("周")), QStringList{hitKey(3, rent)});
        QCOMPARE(found(c, QStringLiteral("00000005")), QStringList{hitKey(1, lease)});
        if (engine == QLatin1String("sqlcipher")) {
            FreeQuery q(c);
            q.setSql(QStringLiteral("PRAGMA freelist_count"));
            q.open();
            QCOMPARE(q.value(0).toLongLong(), qint64(0));
        }
    }

    void indexOfTheLastForm_data() { addEngines(); }

    // A database whose index was built in the form before the present one (grams stored on the
    // file, gram codes kept in the rows on PostgreSQL): the upgrade leaves it to build again after
    // opening, and the index built then finds records, shows them and follows their changes.
    void indexOfTheLastForm() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        DatabaseConnection& c = bed.connection();
        // Registered by the searching clerk, so the number is found by any of its digits.
        const int lease = bed.insertLease({{QStringLiteral("房屋地址"), QStringLiteral("临平区迎宾路")},
                                           {QStringLiteral("编辑人"), QStringLiteral("张三")},
                                           {QStringLiteral("编辑人代码"), QStringLiteral("zs")},
                                           {QStringLiteral("联系电话一"), QStringLiteral("13333334444")}});
        FreeQuery q(c);
        const auto run = [&q](const QString& sql) {
            q.setSql(sql);
            q.execute();
        };
        if (c.engine() == SqlEngine::SqlCipher) {
            for (const RecordFamily* f : SearchIndex::families()) {
                run(QStringLiteral("DROP TABLE %1").arg(SearchIndex::ftsTable(*f)));
                run(QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts4(文本, order=DESC, matchinfo=fts3)")
                        .arg(SearchIndex::ftsTable(*f)));
            }
            run(QStringLiteral(
                    "INSERT INTO S_检索_出租表 (docid, 文本) VALUES (%1, '\n临平 平区 区迎 迎宾 宾路 "
                    "路\n\n\n133 333 333 333 333 333 334 344 444 44 4')")
                    .arg(lease));
        } else {
            run(QStringLiteral("DROP TABLE S_检索文"));
            run(QStringLiteral(
                "CREATE TABLE S_检索文 (类别 integer NOT NULL, 记录ID integer NOT NULL, 收件号 "
                "varchar(20) COLLATE \"C\", 文本 text NOT NULL, 检索词 integer[] NOT NULL, "
                "PRIMARY KEY (类别, 记录ID))"));
            run(QStringLiteral("CREATE INDEX IX_检索文_检索词 ON S_检索文 USING gin (检索词)"));
            run(QStringLiteral("INSERT INTO S_检索文 VALUES (1, %1, '', '临平区迎宾路', '{-8301,77}')")
                    .arg(lease));
        }
        run(QStringLiteral("DELETE FROM S_检索进度"));
        run(QStringLiteral("UPDATE S_参数表 SET 参数值='%1' WHERE 编码='SchemaVersion'")
                .arg(c.engine() == SqlEngine::SqlCipher ? 11 : 12));

        LintaraSchema::upgrade(c);
        QVERIFY(RecordSearch::find(c, QStringLiteral("迎宾")).unavailable);
        QVERIFY(SearchIndex::build(c));
        QCOMPARE(found(c, QStringLiteral("迎宾")), QStringList{hitKey(1, lease)});
        QCOMPARE(found(c, QStringLiteral("3444")), QStringList{hitKey(1, lease)});
        const SearchHit hit = RecordSearch::find(c, QStringLiteral("迎宾")).hits.value(0);
        QCOMPARE(hit.address, QStringLiteral("临平区迎宾路"));
        QCOMPARE(hit.registeredBy, QStringLiteral("张三"));
        QCOMPARE(hit.phone, QStringLiteral("13333334444"));

        // A changed address leaves the index with its old grams.
        run(QStringLiteral("UPDATE H_出租表 SET 房屋地址 = '余杭区文一西路' WHERE ID = %1").arg(lease));
        SearchIndex::refresh(c, *SearchIndex::family(1), lease);
        QCOMPARE(found(c, QStringLiteral("迎宾")), QStringList{});
        QCOMPARE(found(c, QStringLiteral("文一")), QStringList{hitKey(1, lease)});
        QCOMPARE(found(c, QStringLiteral("3444")), QStringList{hitKey(1, lease)});
    }

    void packedDocuments_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("kept"); // what comes back: the line breaks at the end left out
        QTest::newRow("a listing")
            << QStringLiteral("00000002\n临平区曙光路234号29幢5单元2301室\n宋敏\n18633023047\n\n")
            << QStringLiteral("00000002\n临平区曙光路234号29幢5单元2301室\n宋敏\n18633023047");
        QTest::newRow("digit runs odd and even") << QStringLiteral("1\n23\n456\n7890") << QString();
        QTest::newRow("ideographs at the ends of their range")
            << QStringLiteral("\u4e00\u9fff\u4dff\ua000\uf900") << QString();
        QTest::newRow("letters and other scripts") << QStringLiteral("abcé\u3131한글\u2460ⅻ") << QString();
        QTest::newRow("empty lines between")
            << QStringLiteral("\n\n路\n\n5\n") << QStringLiteral("\n\n路\n\n5");
        QTest::newRow("only line breaks") << QStringLiteral("\n\n\n") << QStringLiteral("");
    }

    // Packed and read back, a document is the same characters, in about half its UTF-8 bytes when
    // it is made of digits and common address characters; a packed form cut short reads as the
    // characters before the cut.
    void packedDocuments() {
        QFETCH(QString, document);
        QFETCH(QString, kept);
        if (kept.isNull())
            kept = document;
        const QByteArray packed = DocumentPacking::pack(document);
        QCOMPARE(DocumentPacking::unpack(packed), kept);
        if (QTest::currentDataTag() == QLatin1String("a listing"))
            QVERIFY2(packed.size() * 5 < document.toUtf8().size() * 3, packed.toHex().constData());
        for (qsizetype cut = 0; cut < packed.size(); ++cut)
            QVERIFY(kept.startsWith(DocumentPacking::unpack(packed.left(cut))));
    }

    // The file keeps a record's document packed; the text an earlier program kept is still read:
    // a search checks against it, and a change takes the record's old grams out of the index by it.
    void storedDocuments() {
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        DatabaseConnection& c = bed.connection();
        const Fixture f = saveFixture(bed);
        const RecordFamily& lease = *SearchIndex::family(1);
        const qint64 id = f.at("L1").section(u':', 1).toLongLong();
        FreeQuery q(c);
        const auto value = [&q](const QString& sql) {
            q.setSql(sql);
            q.open();
            return q.value(0);
        };
        const auto wholeIndex = [&] {
            for (const RecordFamily* family : SearchIndex::families()) {
                q.setSql(QStringLiteral("INSERT INTO %1 (%1) VALUES ('integrity-check')")
                             .arg(SearchIndex::ftsTable(*family)));
                q.execute();
            }
        };
        const QString stored =
            QStringLiteral("SELECT %2 FROM %1_content WHERE docid = %3").arg(SearchIndex::ftsTable(lease));
        q.setSql(QStringLiteral("SELECT 收件号, %1 FROM H_出租表 WHERE ID = %2")
                     .arg(lease.searchColumns.join(u','))
                     .arg(id));
        q.open();
        QStringList texts;
        for (int i = 0; i < lease.searchColumns.size(); ++i)
            texts << q.value(i + 1).toString();
        const QString document = SearchIndex::document(q.value(0).toString(), texts);

        QCOMPARE(value(stored.arg(QStringLiteral("typeof(c0文本)")).arg(id)).toString(),
                 QStringLiteral("blob"));
        QVERIFY(value(stored.arg(QStringLiteral("length(c0文本)")).arg(id)).toInt() * 3 <
                document.toUtf8().size() * 2);
        // The record saved again unchanged leaves its entry as it is.
        const QString changes = QStringLiteral("SELECT total_changes()");
        const qint64 before = value(changes).toLongLong();
        SearchIndex::refresh(c, lease, id);
        QCOMPARE(value(changes).toLongLong(), before);

        // The entry as an earlier program kept it.
        q.setSql(QStringLiteral("UPDATE %1_content SET c0文本 = :d WHERE docid = :i")
                     .arg(SearchIndex::ftsTable(lease)));
        q.setParam(QStringLiteral("d"), document);
        q.setParam(QStringLiteral("i"), id);
        q.execute();
        wholeIndex();
        QCOMPARE(found(c, QStringLiteral("文三路168号3幢2单元")), QStringList{f.at("L1")});
        q.setSql(QStringLiteral("UPDATE H_出租表 SET 房屋地址 = '西湖区古荡新村' WHERE ID = %1").arg(id));
        q.execute();
        SearchIndex::refresh(c, lease, id);
        wholeIndex();
        QCOMPARE(value(stored.arg(QStringLiteral("typeof(c0文本)")).arg(id)).toString(),
                 QStringLiteral("blob"));
        QCOMPARE(found(c, QStringLiteral("文三")), QStringList{f.at("R1")});
        QCOMPARE(found(c, QStringLiteral("古荡新村")), QStringList{f.at("L1")});
    }

    void newestFirst_data() { addEngines(); }

    // A family lists its newest records holding the query; records the grams find but that do
    // not hold the query (a query longer than any gram) never take a place in the list.
    void newestFirst() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        // Numbers shown whole to everyone: found by any of their digits.
        Session::current().AppGlobals.ShowTel = true;
        DatabaseConnection& c = bed.connection();
        const auto add = [&](const QString& address, const QString& phone) {
            const int id = bed.insertLease(
                {{QStringLiteral("房屋地址"), address}, {QStringLiteral("联系电话一"), phone}});
            SearchIndex::refresh(c, *SearchIndex::family(1), id);
            return hitKey(1, id);
        };
        QStringList holding;
        for (int i = 0; i < 4; ++i)
            holding << add(QStringLiteral("西溪路%1号").arg(i), QStringLiteral("1381234567%1").arg(i));
        // Newer, the same first grams, another end.
        for (int i = 0; i < 4; ++i)
            add(QStringLiteral("西溪北路"), QStringLiteral("1381234569%1").arg(i));

        const auto keys = [](const RecordSearch::Result& r) {
            QStringList out;
            for (const SearchHit& h : r.hits)
                out << hitKey(h.family, h.id);
            return out;
        };
        RecordSearch::Result r = RecordSearch::find(c, QStringLiteral("西溪路"), 2);
        QCOMPARE(keys(r), (QStringList{holding[3], holding[2]}));
        QCOMPARE(r.cutFamilies, QList<int>{1});
        r = RecordSearch::find(c, QStringLiteral("13812345672"), 2);
        QCOMPARE(keys(r), QStringList{holding[2]});
        QVERIFY(r.cutFamilies.isEmpty());
        r = RecordSearch::find(c, QStringLiteral("138123456"), 3);
        QCOMPARE(r.hits.size(), 3);
        QCOMPARE(r.cutFamilies, QList<int>{1});

        // Digits that start some bill numbers and stand in other records' phones: one list,
        // newest first, whichever way each record holds them.
        const auto addBill = [&](const QString& bill, const QString& phone) {
            const int id = bed.insertLease({{QStringLiteral("收件号"), bill},
                                            {QStringLiteral("房屋地址"), QStringLiteral("古墩路")},
                                            {QStringLiteral("联系电话一"), phone}});
            SearchIndex::refresh(c, *SearchIndex::family(1), id);
            return hitKey(1, id);
        };
        const QStringList mixed{addBill(QStringLiteral("55510001"), QStringLiteral("13900000001")),
                                addBill(QStringLiteral("00000901"), QStringLiteral("13755510002")),
                                addBill(QStringLiteral("55510003"), QStringLiteral("13900000003")),
                                addBill(QStringLiteral("00000904"), QStringLiteral("15855510004"))};
        r = RecordSearch::find(c, QStringLiteral("5551"), 3);
        QCOMPARE(keys(r), (QStringList{mixed[3], mixed[2], mixed[1]}));
        QCOMPARE(r.cutFamilies, QList<int>{1});
        r = RecordSearch::find(c, QStringLiteral("5551"), 4);
        QCOMPARE(keys(r), (QStringList{mixed[3], mixed[2], mixed[1], mixed[0]}));
        QVERIFY(r.cutFamilies.isEmpty());
    }

    void foldedTexts_data() { addEngines(); }

    // Records whose texts the search folds (full-width forms, capitals, compatibility characters):
    // found by the folded query, whatever way the record is read back and checked.
    void foldedTexts() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        Session::current().AppGlobals.ShowTel = true;
        DatabaseConnection& c = bed.connection();
        const int id =
            bed.insertLease({{QStringLiteral("房屋地址"), QStringLiteral("ＡＢＣ国际大厦Ｂ座Ⅻ室")},
                             {QStringLiteral("联系人"), QStringLiteral("Wang Fang")},
                             {QStringLiteral("联系电话一"), QStringLiteral("（０５７１）８８７７－６６５５")},
                             {QStringLiteral("承租人姓名"), QStringLiteral("李\uF9E1明")}});
        SearchIndex::refresh(c, *SearchIndex::family(1), id);
        const QStringList lease{hitKey(1, id)};
        const struct {
            const char* query;
            QStringList found;
        } cases[] = {{"abc国际", lease}, {"b座xii", lease}, {"WANG f", lease},      {"88776655", lease},
                     {"0571", lease},    {"李李明", lease}, {"abcd", QStringList{}}};
        for (const auto& k : cases)
            QCOMPARE(found(c, QString::fromUtf8(k.query)), k.found);
    }

    void manyRecords_data() { addEngines(); }

    // A family of thousands of records: a one-character-pair query held by a few of the newest and
    // by older ones far behind them lists the newest holders first, and reaches the old ones
    // when the newest do not fill the list.
    void manyRecords() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        DatabaseConnection& c = bed.connection();
        constexpr int Records = 6000;
        const QList<int> holders{3, 10, 20, 5990, 5995};
        c.begin();
        FreeQuery q(c);
        q.setSql(QStringLiteral("INSERT INTO H_出租表 (ID, 房屋地址) VALUES (:i, :a)"));
        for (int i = 1; i <= Records; ++i) {
            q.setParam(QStringLiteral("i"), i);
            q.setParam(QStringLiteral("a"), holders.contains(i) ? QStringLiteral("良渚文化村%1号").arg(i)
                                                                : QStringLiteral("古墩路%1号").arg(i));
            q.execute();
        }
        SearchIndex::rebuild(c);
        c.commit();
        const auto keys = [](const RecordSearch::Result& r) {
            QStringList out;
            for (const SearchHit& h : r.hits)
                out << hitKey(h.family, h.id);
            return out;
        };
        const struct {
            int limit;
            QList<int> listed;
            bool cut;
        } cases[] = {
            {2, {5995, 5990}, true}, {3, {5995, 5990, 20}, true}, {10, {5995, 5990, 20, 10, 3}, false}};
        for (const auto& k : cases) {
            const RecordSearch::Result r = RecordSearch::find(c, QStringLiteral("良渚"), k.limit);
            QStringList expected;
            for (const int id : k.listed)
                expected << hitKey(1, id);
            QCOMPARE(keys(r), expected);
            QCOMPARE(r.cutFamilies, k.cut ? QList<int>{1} : QList<int>{});
        }
        QCOMPARE(found(c, QStringLiteral("古墩")).size(), 100);
    }

    void searchBox_data() { addEngines(); }

    // Ctrl+F from anywhere in the main window reaches the box; Enter lists the records found,
    // grouped by family; Enter on one opens it in its family's windows, on that record even
    // though it lies outside the list's opening days; an empty box does nothing, a query
    // finding nothing says so.
    void searchBox() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        const Fixture f = saveFixture(bed);
        PageActions actions;
        actions.search = [](const QString& text) { ShowSearchForm(text); };
        TmainForm main(actions);
        main.resize(1280, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.LBConfig->setFocus();

        QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(main.EdtSearch->hasFocus());
        QTest::keyClick(main.EdtSearch, Qt::Key_Return);
        QCOMPARE(ModalSeam::unattended(), 0);
        QVERIFY(MessageBoxService::shown().isEmpty());

        main.EdtSearch->insert(QStringLiteral("不存在"));
        QTest::keyClick(main.EdtSearch, Qt::Key_Return);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("没有找到与“不存在”相符的记录。")});

        const QString grabs = qEnvironmentVariable("LINTARA_GRAB_DIR");
        main.FocusSearch();
        main.EdtSearch->insert(QStringLiteral("陈建"));
        if (!grabs.isEmpty())
            main.grab().save(QDir(grabs).filePath(QStringLiteral("search-box.png")));
        onModal<TFrm_Search>(
            [&] { QTest::keyClick(main.EdtSearch, Qt::Key_Enter); },
            [&](TFrm_Search* w) {
                QTreeWidget* tree = w->TvResults;
                QCOMPARE(tree->topLevelItemCount(), 2);
                QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("房屋出租（1 条）"));
                QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("房屋求购（1 条）"));
                QCOMPARE(tree->topLevelItem(1)->child(0)->text(3), QStringLiteral("陈建华"));
                QCOMPARE(tree->topLevelItem(0)->child(0)->text(4), QStringLiteral("138-0571-2468"));
                QCOMPARE(w->focusWidget(), tree);
                if (!grabs.isEmpty()) {
                    w->resize(1280, 800);
                    w->grab().save(QDir(grabs).filePath(QStringLiteral("search-results.png")));
                }
            });

        // The let listing of 2019, found by its tenant's phone, opened by Enter.
        main.FocusSearch();
        main.EdtSearch->insert(QStringLiteral("1111"));
        QString billShown;
        qint64 rowShown = 0;
        onModal<TFrm_Search>(
            [&] { QTest::keyClick(main.EdtSearch, Qt::Key_Return); },
            [&](TFrm_Search* w) {
                QCOMPARE(w->TvResults->currentItem()->text(0), QStringLiteral("00001001"));
                onModal<Tfrm_HouseLease>(
                    [&] { QTest::keyClick(w->TvResults, Qt::Key_Return); },
                    [&](Tfrm_HouseLease* list) {
                        QVERIFY(list->CKBALL->isChecked());
                        onModal<TFrm_LeaseDetail>(
                            [] { QCoreApplication::processEvents(); },
                            [&](TFrm_LeaseDetail* d) {
                                billShown =
                                    qobject_cast<QLineEdit*>(d->editor(QStringLiteral("DBEdtId")))->text();
                                if (!grabs.isEmpty())
                                    d->grab().save(QDir(grabs).filePath(QStringLiteral("search-opened.png")));
                            });
                        rowShown = list->QryData->value(QStringLiteral("ID")).toLongLong();
                    });
                // Back in the results, on the same record.
                QCOMPARE(w->TvResults->currentItem()->text(0), QStringLiteral("00001001"));
            });
        QCOMPARE(billShown, QStringLiteral("00001001"));
        QCOMPARE(hitKey(1, rowShown), f.at("L2"));

        // A double click on a sale opens the sale windows.
        main.FocusSearch();
        main.EdtSearch->insert(QStringLiteral("江南"));
        onModal<TFrm_Search>(
            [&] { QTest::keyClick(main.EdtSearch, Qt::Key_Return); },
            [&](TFrm_Search* w) {
                QTreeWidget* tree = w->TvResults;
                QVERIFY(QTest::qWaitForWindowExposed(w));
                const QRect r = tree->visualItemRect(tree->currentItem());
                onModal<TFrm_Sale>(
                    [&] {
                        // A double click is a press and release, then a second press.
                        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
                        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, r.center());
                    },
                    [&](TFrm_Sale* list) {
                        onModal<TFrm_SaleDetail>([] { QCoreApplication::processEvents(); },
                                                 [](TFrm_SaleDetail*) {});
                        QCOMPARE(hitKey(2, list->QryData->value(QStringLiteral("ID")).toLongLong()),
                                 f.at("S1"));
                    });
            });
        QCOMPARE(ModalSeam::unattended(), 0);
    }
};

QTEST_MAIN(TestSearch)
#include "tst_Search.moc"
