#include "BandedGrid.h"
#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "DatabaseMaintenance.h"
#include "DbEdit.h"
#include "DealLedger.h"
#include "ExportTable.h"
#include "FreeQuery.h"
#include "GuiTestScope.h"
#include "LintaraSchema.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "ResultTable.h"
#include "ScratchDatabase.h"
#include "Session.h"
#include "SessionTestBed.h"
#include "ShowLeaseForm.h"
#include "ShowResults.h"
#include "ShowSaleForm.h"
#include "TFrm_AllStat.h"
#include "TFrm_DealLedger.h"
#include "TFrm_DealShares.h"
#include "TFrm_LeaseDetail.h"
#include "TFrm_PersonStat.h"
#include "TFrm_Report.h"
#include "TFrm_Sale.h"
#include "TFrm_SaleDetail.h"
#include "TUser.h"
#include "Tfrm_HouseLease.h"
#include "WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

// Deal histories made through the windows as clerks make them, and the figures every results page
// and report then shows, counted by hand, on every engine. Everything happens today, so the pages'
// opening period (the year so far) holds it all.
namespace {

using History = std::function<void(SessionTestBed&)>;

// What the pages show for a history: the agency's deals and commission (全部业务统计, 成交明细),
// the 成交明细 agents and shares in date order, the 佣金汇总 rows per agent (出租, 出售, 佣金),
// each agent's 个人中介统计 (出租, 出售, 佣金) and the stock standing today (房源库存).
struct Figures {
    int leases = 0;
    int sales = 0;
    QString commission;
    QStringList dealAgents;
    QStringList dealShares;
    QList<QStringList> perAgent; // name, 出租成交, 出售成交, 佣金
    int stockLeases = 0;
    int stockSales = 0;
};

const QString Lease = QStringLiteral("H_出租表");
const QString Sale = QStringLiteral("H_出售表");

void type(QWidget* editor, const QString& text) {
    auto* e = qobject_cast<QLineEdit*>(editor);
    e->setFocus();
    e->selectAll();
    e->insert(text);
}

void exec(DatabaseConnection& c, const QString& sql) {
    FreeQuery q(c);
    q.setSql(sql);
    q.execute();
}

void addUsers(SessionTestBed& bed) {
    for (const auto& [code, name] : {std::pair{"zs", "张三"}, std::pair{"ls", "李四"}})
        ScratchDatabase::insertRow(bed.connection(), QStringLiteral("S_用户表"),
                                   {{QStringLiteral("用户代码"), QString::fromUtf8(code)},
                                    {QStringLiteral("用户姓名"), QString::fromUtf8(name)},
                                    {QStringLiteral("类型"), QStringLiteral("操作员")}});
}

QVariantMap listing(const char* bill, const QString& state) {
    return {
        {QStringLiteral("收件号"), QString::fromLatin1(bill)},
        {QStringLiteral("房屋地址"), QStringLiteral("文三路 %1 号").arg(QString::fromLatin1(bill).right(1))},
        {QStringLiteral("编辑日期"), QDate::currentDate()},
        {QStringLiteral("编辑人"), QStringLiteral("张三")},
        {QStringLiteral("区域"), QStringLiteral("西湖区")},
        {QStringLiteral("房型"), QStringLiteral("两室一厅")},
        {QStringLiteral("状态位"), state}};
}

// The lease windows on the one listing there is (all states shown), body in its detail.
void inLeaseDetail(const std::function<void(TFrm_LeaseDetail*)>& body) {
    onModal<Tfrm_HouseLease>(&ShowLeaseForm, [&](Tfrm_HouseLease* list) {
        list->CKBALL->click();
        list->BtQuery->click();
        onModal<TFrm_LeaseDetail>([&] { QTest::keyClick(list->dxDBGrid1, Qt::Key_F3); }, body);
    });
}

void inSaleDetail(const std::function<void(TFrm_SaleDetail*)>& body) {
    onModal<TFrm_Sale>(&ShowSaleForm, [&](TFrm_Sale* list) {
        list->CKBALL->click();
        list->BtQuery->click();
        onModal<TFrm_SaleDetail>([&] { QTest::keyClick(list->dxDBGrid1, Qt::Key_F3); }, body);
    });
}

// 出租 (F7), the tenant, price and commission typed, 保存.
template <class Detail>
void closeDeal(Detail* d, const QString& client, const char* price, const char* commission) {
    MessageBoxService::queueAnswer(MsgAnswer::Yes); // the sale asks first; the lease does not
    QTest::keyClick(d->editor(QStringLiteral("DBEdtAddress")), Qt::Key_F7);
    QVERIFY(d->TbSave->isEnabled());
    type(d->editor(QStringLiteral("DBCZLinker")), client);
    type(d->editor(QStringLiteral("DBEdtCZPrice")), QString::fromLatin1(price));
    type(d->editor(QStringLiteral("DbEdtYj")), QString::fromLatin1(commission));
    d->TbSave->click();
    QVERIFY(!d->TbSave->isEnabled());
}

void offerAgain(TFrm_LeaseDetail* d) {
    MessageBoxService::queueAnswer(MsgAnswer::Yes);
    d->TBReturn->click();
    QCOMPARE(qobject_cast<QLineEdit*>(d->editor(QStringLiteral("DBEdtStat")))->text(),
             QStringLiteral("未出租"));
}

void letReofferLet(SessionTestBed& bed) {
    bed.insertRow(Lease, listing("A0000001", QStringLiteral("未出租")));
    inLeaseDetail([](TFrm_LeaseDetail* d) {
        closeDeal(d, QStringLiteral("第一"), "2000", "1000");
        offerAgain(d);
        closeDeal(d, QStringLiteral("第二"), "2400", "1200");
    });
}

void letAndReoffer(SessionTestBed& bed) {
    bed.insertRow(Lease, listing("A0000001", QStringLiteral("未出租")));
    inLeaseDetail([](TFrm_LeaseDetail* d) {
        closeDeal(d, QStringLiteral("第一"), "2000", "1000");
        offerAgain(d);
    });
}

// Sold, then 修改 of the sold listing (Yes: offered as unsold again) and then saved or cancelled.
void saleReopened(bool save) {
    inSaleDetail([save](TFrm_SaleDetail* d) {
        closeDeal(d, QStringLiteral("王五"), "850000", "17000");
        MessageBoxService::queueAnswer(MsgAnswer::Yes);
        QTest::keyClick(d->editor(QStringLiteral("DBEdtAddress")), Qt::Key_F3);
        QVERIFY(d->TbSave->isEnabled());
        if (save)
            d->TbSave->click();
        else
            d->TbCancel->click();
    });
}

void commissionEdited(SessionTestBed& bed) {
    bed.insertRow(Lease, listing("A0000001", QStringLiteral("未出租")));
    inLeaseDetail([](TFrm_LeaseDetail* d) {
        closeDeal(d, QStringLiteral("第一"), "2000", "1000");
        d->TbModfiy->click();
        type(d->editor(QStringLiteral("DbEdtYj")), QStringLiteral("1500"));
        d->TbSave->click();
    });
}

// An administrator shares the one deal's commission 60/40 in 成交记录.
void shared(SessionTestBed& bed) {
    bed.insertRow(Lease, listing("A0000001", QStringLiteral("未出租")));
    inLeaseDetail([](TFrm_LeaseDetail* d) { closeDeal(d, QStringLiteral("第一"), "2000", "1000"); });
    Session::current().CurrentUser.UserType = QStringLiteral("管理员");
    onModal<TFrm_DealLedger>(
        [] { ShowDealLedgerForm(nullptr); },
        [](TFrm_DealLedger* w) {
            QCOMPARE(w->GridDeals->rowCount(), 1);
            onModal<TFrm_DealShares>(
                [&] { w->BtnShares->click(); },
                [](TFrm_DealShares* s) {
                    QCOMPARE(s->GridShares->rowCount(), 0);
                    for (const auto& [name, percent] : {std::pair{"张三", 60.0}, std::pair{"李四", 40.0}}) {
                        s->BtnAdd->click();
                        const int row = s->GridShares->rowCount() - 1;
                        auto* agent = qobject_cast<QComboBox*>(s->GridShares->cellWidget(row, 0));
                        agent->setCurrentIndex(agent->findText(QString::fromUtf8(name)));
                        qobject_cast<QDoubleSpinBox*>(s->GridShares->cellWidget(row, 1))->setValue(percent);
                    }
                    s->BtnOk->click();
                });
            QCOMPARE(w->GridDeals->cellText(0, 11), QStringLiteral("张三 60%，李四 40%"));
        });
    Session::current().CurrentUser.UserType = QStringLiteral("操作员");
    // The change log tells who shared it.
    FreeQuery q(bed.connection());
    q.setSql(QStringLiteral("select 变更内容 from S_操作日志 where 表名='S_佣金分成'"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.text(QStringLiteral("变更内容")),
             QStringLiteral("佣金分成「全部归受理人」→「zs 60%，ls 40%」"));
}

// 张三 lets, then is renamed 张三丰 (as 改密 does).
void renamed(SessionTestBed& bed) {
    bed.insertRow(Lease, listing("A0000001", QStringLiteral("未出租")));
    inLeaseDetail([](TFrm_LeaseDetail* d) { closeDeal(d, QStringLiteral("第一"), "2000", "1000"); });
    exec(bed.connection(), QStringLiteral("update S_用户表 set 用户姓名='张三丰' where 用户代码='zs'"));
    Session::current().CurrentUser.UserFullName = QStringLiteral("张三丰");
}

// Rows an older program left (no history), one let, one sold by 李四, one reopened.
void olderRows(SessionTestBed& bed) {
    QVariantMap let = listing("A0000001", QStringLiteral("已出租"));
    let.insert(QStringLiteral("受理人"), QStringLiteral("张三"));
    let.insert(QStringLiteral("受理日期"), QDate::currentDate());
    let.insert(QStringLiteral("佣金金额"), 1000);
    bed.insertRow(Lease, let);
    QVariantMap sold = listing("B0000001", QStringLiteral("已出售"));
    sold.insert(QStringLiteral("受理人"), QStringLiteral("李四"));
    sold.insert(QStringLiteral("受理日期"), QDate::currentDate());
    sold.insert(QStringLiteral("佣金金额"), 17000);
    bed.insertRow(Sale, sold);
    sold.insert(QStringLiteral("收件号"), QStringLiteral("B0000002"));
    sold.insert(QStringLiteral("状态位"), QStringLiteral("未出售"));
    bed.insertRow(Sale, sold);
}

void makeOlder(DatabaseConnection& c) {
    exec(c, QStringLiteral("DROP TABLE S_佣金分成"));
    exec(c, QStringLiteral("DROP TABLE S_成交记录"));
    exec(c, QStringLiteral("UPDATE S_参数表 SET 参数值 = '5' WHERE 编码 = 'SchemaVersion'"));
}

void upgraded(SessionTestBed& bed) {
    olderRows(bed);
    makeOlder(bed.connection());
    LintaraSchema::upgrade(bed.connection());
}

// A backup of the let → 再租 → let history, made older (no history in it), restored.
void restored(SessionTestBed& bed) {
    letReofferLet(bed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("older.bak"));
    auto maintenance = DatabaseMaintenance::forConnection(bed.connection());
    maintenance->backup(path, {});
    {
        ConnectionSettings s;
        s.engine = SqlEngine::SqlCipher;
        s.filePath = path;
        s.key = DatabaseMaintenance::backupKey();
        DatabaseConnection c(QStringLiteral("older_backup"));
        c.open(s);
        makeOlder(c);
    }
    maintenance->restore(path, {});
}

QList<QStringList> grid(const QTableView* view) {
    const ExportTable t = ExportTable::fromView(view);
    QList<QStringList> out;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < t.columnCount(); ++c)
            row << t.text(r, c);
        out << row;
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(History)
Q_DECLARE_METATYPE(Figures)

class TestDealHistory : public QObject {
    Q_OBJECT

private slots:
    void figures_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<History>("history");
        QTest::addColumn<Figures>("expected");
        for (const QString& engine : SessionTestBed::engines()) {
            const QByteArray e = engine.toUtf8();
            // Two deals of one listing, both kept, 1000 + 1200; nothing standing in stock.
            QTest::newRow(e + " let, 再租, let")
                << engine << History(&letReofferLet)
                << Figures{2, 0, "2200.00", {"张三", "张三"}, {"", ""}, {{"张三", "2", "0", "2200.00"}},
                           0, 0};
            // The deal ended by 再租 still counts; the listing is offered again.
            QTest::newRow(e + " let, 再租")
                << engine << History(&letAndReoffer)
                << Figures{1, 0, "1000.00", {"张三"}, {""}, {{"张三", "1", "0", "1000.00"}}, 1, 0};
            // The sale's modify guard saved as 未出售: the deal is cancelled and counts nowhere.
            QTest::newRow(e + " sale reopened and saved") << engine << History([](SessionTestBed& bed) {
                bed.insertRow(Sale, listing("B0000001", QStringLiteral("未出售")));
                saleReopened(true);
            }) << Figures{0, 0, "0.00", {}, {}, {}, 0, 1};
            // The guard's edit cancelled: the sale stands.
            QTest::newRow(e + " sale reopened, edit cancelled") << engine << History([](SessionTestBed& bed) {
                bed.insertRow(Sale, listing("B0000001", QStringLiteral("未出售")));
                saleReopened(false);
            }) << Figures{0, 1, "17000.00", {"张三"}, {""}, {{"张三", "0", "1", "17000.00"}}, 0, 0};
            QTest::newRow(e + " commission edited while let")
                << engine << History(&commissionEdited)
                << Figures{1, 0, "1500.00", {"张三"}, {""}, {{"张三", "1", "0", "1500.00"}}, 0, 0};
            // One deal, its commission 600 to 张三 and 400 to 李四; each agent counts the deal.
            QTest::newRow(e + " shares 60/40")
                << engine << History(&shared)
                << Figures{1,
                           0,
                           "1000.00",
                           {"张三"},
                           {"张三 60%，李四 40%"},
                           {{"张三", "1", "0", "600.00"}, {"李四", "1", "0", "400.00"}},
                           0,
                           0};
            QTest::newRow(e + " agent renamed")
                << engine << History(&renamed)
                << Figures{1, 0, "1000.00", {"张三丰"}, {""}, {{"张三丰", "1", "0", "1000.00"}}, 0, 0};
            // The history of an older database is what stands: the let and the sale; the reopened
            // sale is stock.
            QTest::newRow(e + " older database upgraded")
                << engine << History(&upgraded)
                << Figures{1,          1,
                           "18000.00", {"张三", "李四"},
                           {"", ""},   {{"张三", "1", "0", "1000.00"}, {"李四", "0", "1", "17000.00"}},
                           0,          1};
            // The backup knew only the standing deal (the second let).
            QTest::newRow(e + " older backup restored")
                << engine << History(&restored)
                << Figures{1, 0, "1200.00", {"张三"}, {""}, {{"张三", "1", "0", "1200.00"}}, 0, 0};
        }
    }

    void figures() {
        QFETCH(QString, engine);
        QFETCH(History, history);
        QFETCH(Figures, expected);
        GuiTestScope scope;
        SessionTestBed bed(engine);
        addUsers(bed);
        history(bed);
        if (QTest::currentTestFailed())
            return;
        const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
        const int deals = expected.leases + expected.sales;
        // The agency's figures are read by one who may see every agent's.
        Session::current().CurrentUser.UserType = QStringLiteral("管理员");

        // 全部业务统计: this month's deals and commission, the stock standing today.
        onModal<TFrm_AllStat>(
            [] { ShowAllStatForm(nullptr); },
            [&](TFrm_AllStat* w) {
                const QStringList total = grid(w->GridMonths).last();
                QCOMPARE(total.mid(5),
                         (QStringList{QString::number(expected.leases), QString::number(expected.sales),
                                      QString::number(deals), expected.commission, QStringLiteral("0"),
                                      QStringLiteral("0")}));
                QCOMPARE(
                    grid(w->GridStock).last().mid(2),
                    (QStringList{QString::number(expected.stockLeases), QString::number(expected.stockSales),
                                 QString::number(expected.stockLeases + expected.stockSales)}));
            });

        // 成交明细: every deal counted, its handling agent under the current name, its shares.
        onModal<TFrm_Report>([] { ShowReportForm(TFrm_Report::Kind::Deals, nullptr); },
                             [&](TFrm_Report* w) {
                                 const QList<QStringList> rows = grid(w->GridReport);
                                 QCOMPARE(rows.size(), deals + 1);
                                 QStringList agents, shares;
                                 for (int r = 0; r < deals; ++r) {
                                     agents << rows[r][3];
                                     shares << rows[r][10];
                                 }
                                 QCOMPARE(agents, expected.dealAgents);
                                 QCOMPARE(shares, expected.dealShares);
                                 QCOMPARE(rows.last()[2], QStringLiteral("%1 笔").arg(deals));
                                 QCOMPARE(rows.last()[9], expected.commission);
                             });

        // 佣金汇总: per agent this month, a subtotal each, the total last.
        onModal<TFrm_Report>(
            [] { ShowReportForm(TFrm_Report::Kind::Commission, nullptr); },
            [&](TFrm_Report* w) {
                QList<QStringList> want;
                for (const QStringList& a : expected.perAgent) {
                    const QString both = QString::number(a[1].toInt() + a[2].toInt());
                    want << QStringList{a[0], month, a[1], a[2], both, a[3]};
                    want << QStringList{a[0], QStringLiteral("小计"), a[1], a[2], both, a[3]};
                }
                QList<QStringList> rows = grid(w->GridReport);
                QCOMPARE(rows.last()[5], expected.commission);
                rows.removeLast();
                // Ordered by name as the report orders them.
                std::sort(want.begin(), want.end(), [](const QStringList& a, const QStringList& b) {
                    return a[0] != b[0] ? a[0] < b[0] : a[1] < b[1];
                });
                std::sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
                    return a[0] != b[0] ? a[0] < b[0] : a[1] < b[1];
                });
                QCOMPARE(rows, want);
            });

        // 房源库存: standing today.
        onModal<TFrm_Report>(
            [] { ShowReportForm(TFrm_Report::Kind::Stock, nullptr); },
            [&](TFrm_Report* w) {
                QCOMPARE(
                    grid(w->GridReport).last().mid(2),
                    (QStringList{QString::number(expected.stockLeases), QString::number(expected.stockSales),
                                 QString::number(expected.stockLeases + expected.stockSales)}));
            });

        // 个人中介统计 of each agent, as an administrator picks them.
        Session::current().CurrentUser.UserType = QStringLiteral("管理员");
        onModal<TFrm_PersonStat>(
            [] { ShowPersonStatForm(nullptr); },
            [&](TFrm_PersonStat* w) {
                for (const QString& name :
                     {QStringLiteral("张三"), QStringLiteral("张三丰"), QStringLiteral("李四")}) {
                    const int index = w->CBAgent->findText(name);
                    if (index < 0)
                        continue;
                    w->CBAgent->setCurrentIndex(index);
                    QTest::mouseClick(w->TbQuery, Qt::LeftButton);
                    QStringList want{"0", "0", "0.00"};
                    for (const QStringList& a : expected.perAgent)
                        if (a[0] == name)
                            want = {a[1], a[2], a[3]};
                    const QStringList total = grid(w->GridMonths).last();
                    QCOMPARE((QStringList{total[5], total[6], total[8]}), want);
                }
            });
    }
};

QTEST_MAIN(TestDealHistory)
#include "tst_DealHistory.moc"
