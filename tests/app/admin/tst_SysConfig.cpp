/*
 * Drives the system settings dialog opened through ShowSysConfigForm, typing into its edits,
 * clicking its buttons and then checking the messages shown, the stored parameters read through
 * GetParam and the values held in Session::current().AppGlobals. Each test runs once per database
 * engine from the global data rows. The rate, band, photo-limit and follow-up pages share one rule
 * the rows check: a bad entry shows its own error and keeps both its stored text and its in-memory
 * value, good entries are saved and loaded, and the success message comes last. The telephone
 * switch is checked against the user's rights and the change log.
 */
#include "AdminTestBed.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "PhotoStore.h"
#include "Session.h"
#include "SystemParams.h"
#include "TSetValue.h"
#include "TSysConfigFrm.h"
#include "TestSupport.h"
#include "UserRights.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {
// The six rate codes, in the order of the edits dxEdit1 to dxEdit6 and of the rates read by
// memoryRates; index i matches across these lists and in each data row.
const QStringList kKeys{"CCYJ", "CZYJ", "QZQGYJ", "AJYJ", "DLXSYJ", "DBZQF"};

// Opens the dialog the way the program does and runs body on it while it is modal.
void withDialog(const std::function<void(TSysConfigFrm*)>& body) {
    AdminTestBed::withModal<TSysConfigFrm>(body, [] { ShowSysConfigForm(); });
}

QList<QLineEdit*> rateEdits(TSysConfigFrm* d) {
    return {d->dxEdit1, d->dxEdit2, d->dxEdit3, d->dxEdit4, d->dxEdit5, d->dxEdit6};
}

// The six rates held in the session, in kKeys order.
QList<int> memoryRates() {
    return {
        Session::current().AppGlobals.SaleCommission,       Session::current().AppGlobals.LeaseCommission,
        Session::current().AppGlobals.DemandCommission,     Session::current().AppGlobals.MortgageCommission,
        Session::current().AppGlobals.AgencySaleCommission, Session::current().AppGlobals.TitleAgencyFee};
}

// The six stored parameter texts, in kKeys order; the missing-key row expects a deleted key to
// read as empty.
QStringList storedRates() {
    QStringList out;
    for (const QString& k : kKeys)
        out << GetParam(k);
    return out;
}

} // namespace

class TestSysConfig : public QObject {
    Q_OBJECT
private slots:
    // Each test below runs once per engine row added here, read back with QFETCH_GLOBAL.
    void initTestCase_data() { SessionTestBed::addEngineRows(); }

    void cases_data() {
        QTest::addColumn<int>("modeBefore");     // Session::current().AppGlobals.PrintMode when opened
        QTest::addColumn<int>("modeChosen");     // radio item clicked; -1 none
        QTest::addColumn<QStringList>("typed");  // per rate; null keeps the shown text
        QTest::addColumn<QString>("missingKey"); // a key deleted before opening
        QTest::addColumn<bool>("confirm");       // 确定, else 退出
        QTest::addColumn<int>("modeAfter");
        QTest::addColumn<QString>("storedMode");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("stored"); // the six parameter texts after
        QTest::addColumn<QList<int>>("memory");  // the six rates in memory after
        // A null entry leaves its edit as shown; an empty string that is not null clears the edit
        // and types nothing.
        const QStringList keep{QString(), QString(), QString(), QString(), QString(), QString()};
        // seeded are the rate texts stored at the start; memory starts at 7 for every rate, so
        // each row shows which rates a save loaded.
        const QStringList seeded{"2", "50", "10", "1", "3", "1"};
        const QList<int> before{7, 7, 7, 7, 7, 7};
        const QList<int> seededValues{2, 50, 10, 1, 3, 1};
        const QString saved = QStringLiteral("保存成功！");
        // Radio button i sets PrintMode 2 - i: button 0 gives 2 (Print), button 2 gives 0
        // (Design); with no click the mode shown is saved unchanged.
        QTest::newRow("preview round trip") << 1 << -1 << keep << "" << true << 1 << "Preview"
                                            << QStringList{saved} << seeded << seededValues;
        QTest::newRow("print chosen")
            << 1 << 0 << keep << "" << true << 2 << "Print" << QStringList{saved} << seeded << seededValues;
        QTest::newRow("design chosen")
            << 2 << 2 << keep << "" << true << 0 << "Design" << QStringList{saved} << seeded << seededValues;
        QStringList twelve = keep;
        twelve[1] = QStringLiteral("12");
        QTest::newRow("a rate of 12")
            << 1 << -1 << twelve << "" << true << 1 << "Preview" << QStringList{saved}
            << QStringList{"2", "12", "10", "1", "3", "1"} << QList<int>{2, 12, 10, 1, 3, 1};
        QStringList bad = keep;
        // The second assignment wins, so the first rate is empty but not null and its edit is
        // cleared.
        bad[0] = QString();
        bad[0] = QStringLiteral("");
        bad[5] = QStringLiteral("12.5");
        bad[3] = QStringLiteral("abc");
        // Rates are checked in field order, each bad one showing its message before the success;
        // the bad rates 0, 3 and 5 keep their seeded text and their 7 in memory, the good ones are
        // loaded.
        QTest::newRow("bad rates in order, memory kept")
            << 1 << -1 << bad << "" << true << 1 << "Preview"
            << QStringList{"出售佣金比例填写出错!!!", "按揭贷款佣金比例填写出错!!!", "代办产权费填写出错!!!",
                           saved}
            << seeded << QList<int>{7, 50, 10, 7, 3, 7};
        QStringList sql = keep;
        // Text that would end the statement is refused like any non-number; the row count checked
        // later shows the parameter table is intact.
        sql[2] = QStringLiteral("1'; delete from S_参数表; --");
        QTest::newRow("SQL in a rate is a bad rate")
            << 1 << -1 << sql << "" << true << 1 << "Preview"
            << QStringList{"求租求购佣金比例填写出错!!!", saved} << seeded << QList<int>{2, 50, 7, 1, 3, 1};
        QStringList negative = keep;
        negative[1] = QStringLiteral("-5");
        negative[5] = QStringLiteral("-1");
        QTest::newRow("negative rates are bad rates")
            << 1 << -1 << negative << "" << true << 1 << "Preview"
            << QStringList{"出租佣金比例填写出错!!!", "代办产权费填写出错!!!", saved} << seeded
            << QList<int>{2, 7, 10, 1, 3, 7};
        QStringList typedMissing = keep;
        typedMissing[4] = QStringLiteral("9");
        // With DLXSYJ deleted its edit opens empty; the typed 9 reaches memory, but no row is
        // made, so its stored text stays empty and the table keeps 12 rows.
        QTest::newRow("a missing key: empty edit, no row made")
            << 1 << -1 << typedMissing << "DLXSYJ" << true << 1 << "Preview" << QStringList{saved}
            << QStringList{"2", "50", "10", "1", "", "1"} << QList<int>{2, 50, 10, 1, 9, 1};
        QStringList edited = keep;
        edited[0] = QStringLiteral("99");
        // 退出 discards the edited rate and the chosen mode: no message, memory stays at 7, stored
        // texts stay seeded.
        QTest::newRow("退出 changes nothing")
            << 1 << 2 << edited << "" << false << 1 << "Preview" << QStringList{} << seeded << before;
    }
    void cases() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(int, modeBefore);
        QFETCH(int, modeChosen);
        QFETCH(QStringList, typed);
        QFETCH(QString, missingKey);
        QFETCH(bool, confirm);
        QFETCH(int, modeAfter);
        QFETCH(QString, storedMode);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, stored);
        QFETCH(QList<int>, memory);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        // All six rates are set to 7 before opening, a value no seeded text has.
        Session::current().AppGlobals.PrintMode = uint8_t(modeBefore);
        Session::current().AppGlobals.SaleCommission = Session::current().AppGlobals.LeaseCommission =
            Session::current().AppGlobals.DemandCommission = 7;
        Session::current().AppGlobals.MortgageCommission =
            Session::current().AppGlobals.AgencySaleCommission =
                Session::current().AppGlobals.TitleAgencyFee = 7;
        Session::current().AppGlobals.ShowTel = true;
        if (!missingKey.isEmpty())
            bed.exec(QStringLiteral("delete from S_参数表 where 编码='%1'").arg(missingKey));
        withDialog([&](TSysConfigFrm* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("系统设置"));
            QCOMPARE(d->Pc1->tabText(0), QStringLiteral("打印参数"));
            QCOMPARE(d->Pc1->currentIndex(), 0);
            // The radio items run opposite to PrintMode: mode 2 shows item 0, mode 1 item 1, any
            // other mode item 2.
            QCOMPARE(d->printModeIndex(), modeBefore == 2 ? 0 : modeBefore == 1 ? 1 : 2);
            QVERIFY(d->CHTel->isChecked());
            const QList<QLineEdit*> edits = rateEdits(d);
            for (int i = 0; i < 6; ++i) {
                // Each edit opens with its key's stored text, empty for the deleted key.
                QCOMPARE(edits[i]->text(), kKeys[i] == missingKey ? QString() : GetParam(kKeys[i]));
                if (!typed[i].isNull()) {
                    edits[i]->clear();
                    ShellTestDb::typeText(edits[i], typed[i]);
                }
            }
            if (modeChosen >= 0)
                QTest::mouseClick(d->RBPrintModeItems->button(modeChosen), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(confirm ? d->BtnOK : d->BtnExit, Qt::LeftButton);
            // Either button closes the dialog.
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(AdminTestBed::shownTexts(), messages);
        QCOMPARE(int(Session::current().AppGlobals.PrintMode), modeAfter);
        QCOMPARE(GetParam(QStringLiteral("PrintModal")), storedMode);
        QCOMPARE(storedRates(), stored);
        QCOMPARE(memoryRates(), memory);
        // DisPlayTel reads 1 in every row, since the box opens ticked from ShowTel and is left
        // alone.
        QCOMPARE(GetParam(QStringLiteral("DisPlayTel")), QStringLiteral("1"));
        // 13 parameter rows, or 12 with one deleted: no save adds a row.
        QCOMPARE(bed.count(QStringLiteral("select count(*) from S_参数表")), missingKey.isEmpty() ? 13 : 12);
        // The last message is the Information of success; the first is Critical when a refusal
        // came before it.
        if (!messages.isEmpty()) {
            QCOMPARE(MessageBoxService::last().icon, MsgIcon::Information);
            QCOMPARE(MessageBoxService::shown().first().icon,
                     messages.size() > 1 ? MsgIcon::Critical : MsgIcon::Information);
        }
    }

    // The 配对 bands on their page and the 业务联系电话 switch: shown as stored, saved and in memory
    // at once; a band that is no whole percent from 0 to 100 is refused and keeps its value.
    void bandsAndTelephones_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("area");
        QTest::addColumn<bool>("showTel");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QList<int>>("memory");
        const QString saved = QStringLiteral("保存成功！");
        QTest::newRow("narrower, numbers masked")
            << "10"
            << "25" << false << QStringList{saved} << QStringList{"10", "25", "0"} << QList<int>{10, 25};
        QTest::newRow("0 and 100 are bands")
            << "0"
            << "100" << true << QStringList{saved} << QStringList{"0", "100", "1"} << QList<int>{0, 100};
        QTest::newRow("bad bands refused")
            << "150"
            << "-5" << true
            << QStringList{"配对价格浮动比例填写出错!!!", "配对面积浮动比例填写出错!!!", saved}
            << QStringList{"15", "20", "1"} << QList<int>{15, 20};
    }
    void bandsAndTelephones() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, price);
        QFETCH(QString, area);
        QFETCH(bool, showTel);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, stored);
        QFETCH(QList<int>, memory);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        Session::current().AppGlobals.ShowTel = true;
        // The page is expected to show these in-memory bands of 15 and 20, and a refused band
        // keeps them.
        Session::current().AppGlobals.MatchPriceBand = 15;
        Session::current().AppGlobals.MatchAreaBand = 20;
        withDialog([&](TSysConfigFrm* d) {
            QCOMPARE(d->Pc1->tabText(2), QStringLiteral("显示参数"));
            QCOMPARE(d->Pc1->tabText(3), QStringLiteral("配对参数"));
            d->Pc1->setCurrentIndex(2);
            QVERIFY(d->CHTel->isVisible());
            QVERIFY(d->LbTel->isVisible());
            QCOMPARE(d->CHTel->isChecked(), true);
            // A click toggles, so it is made only when the box differs from the row's choice.
            if (d->CHTel->isChecked() != showTel)
                QTest::mouseClick(d->CHTel, Qt::LeftButton, {}, QPoint(5, 5));
            d->Pc1->setCurrentIndex(3);
            QVERIFY(d->dxEdit7->isVisible());
            QCOMPARE(d->dxEdit7->accessibleName(), QStringLiteral("价格上下浮动"));
            QCOMPARE(d->dxEdit7->text(), QStringLiteral("15"));
            QCOMPARE(d->dxEdit8->text(), QStringLiteral("20"));
            d->dxEdit7->clear();
            ShellTestDb::typeText(d->dxEdit7, price);
            d->dxEdit8->clear();
            ShellTestDb::typeText(d->dxEdit8, area);
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QCOMPARE(AdminTestBed::shownTexts(), messages);
        QCOMPARE((QStringList{GetParam(QStringLiteral("PDJG")), GetParam(QStringLiteral("PDMJ")),
                              GetParam(QStringLiteral("DisPlayTel"))}),
                 stored);
        QCOMPARE((QList<int>{Session::current().AppGlobals.MatchPriceBand,
                             Session::current().AppGlobals.MatchAreaBand}),
                 memory);
        QCOMPARE(Session::current().AppGlobals.ShowTel, showTel);
        // Reloading parameters from storage gives the same bands, so what was saved matches
        // memory.
        LoadSystemParams();
        QCOMPARE((QList<int>{Session::current().AppGlobals.MatchPriceBand,
                             Session::current().AppGlobals.MatchAreaBand}),
                 memory);
    }

    // The size of all photos above which adding more asks first (ZPXE, in MB) on its own page: shown
    // as stored, saved and logged when it is a whole number of MB, refused with its message and kept
    // otherwise.
    void photoLimit_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("stored");
        const QString saved = QStringLiteral("保存成功！");
        const QString bad = QStringLiteral("照片容量上限填写出错!!!");
        QTest::newRow("4096 MB") << "4096" << QStringList{saved} << "4096";
        QTest::newRow("unchanged") << "2048" << QStringList{saved} << "2048";
        QTest::newRow("1 MB") << "1" << QStringList{saved} << "1";
        // Each bad text shows the error then success and ZPXE keeps 2048; 0 is refused like a
        // negative, and 1048577 is one past the 1048576 MB that the next row accepts.
        for (const auto& [tag, text] : {std::pair{"empty", ""},
                                        {"a fraction", "1.5"},
                                        {"letters", "abc"},
                                        {"nothing", "0"},
                                        {"negative", "-3"},
                                        {"SQL", "1'; delete from S_参数表; --"},
                                        {"over a terabyte", "1048577"}})
            QTest::newRow(tag) << QString::fromUtf8(text) << QStringList{bad, saved} << "2048";
        QTest::newRow("a terabyte") << "1048576" << QStringList{saved} << "1048576";
    }
    void photoLimit() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        QFETCH(QString, stored);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        withDialog([&](TSysConfigFrm* d) {
            QCOMPARE(d->Pc1->tabText(4), QStringLiteral("照片参数"));
            d->Pc1->setCurrentIndex(4);
            QVERIFY(d->dxEdit9->isVisible());
            QCOMPARE(d->dxEdit9->accessibleName(), QStringLiteral("照片容量上限"));
            QCOMPARE(d->dxEdit9->text(), QStringLiteral("2048"));
            // With LINTARA_GRAB_DIR set, a picture of the photo page is saved there; nothing
            // checks it.
            if (const QString dir = qEnvironmentVariable("LINTARA_GRAB_DIR"); !dir.isEmpty())
                d->grab().save(dir + QStringLiteral("/settings-photos.png"));
            d->dxEdit9->clear();
            ShellTestDb::typeText(d->dxEdit9, typed);
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QCOMPARE(AdminTestBed::shownTexts(), messages);
        QCOMPARE(GetParam(QStringLiteral("ZPXE")), stored);
        // The limit in bytes is the stored MB times 1024 times 1024: 2048 MB gives 2147483648
        // bytes.
        QCOMPARE(PhotoStore::limitBytes(Session::current().ADOConnection1),
                 stored.toLongLong() * 1024 * 1024);
        // A change is logged as ZPXE「2048」→「new value」; when 2048 is kept no such row exists and
        // the column reads empty.
        QCOMPARE(
            bed.column(QStringLiteral("select 变更内容 from S_操作日志 where 操作='修改参数' and 变更内容 "
                                      "like 'ZPXE%'")),
            stored == QLatin1String("2048") ? QString() : QStringLiteral("ZPXE「2048」→「%1」").arg(stored));
    }

    void followUpDays_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("stored");
        const QString saved = QStringLiteral("保存成功！");
        QTest::newRow("a week") << "7" << QStringList{saved} << "7";
        QTest::newRow("one day") << "1" << QStringList{saved} << "1";
        // 0 and text are refused with daysError, and GJTS keeps the 15 the page opened with.
        QTest::newRow("nought refused") << "0" << QStringList{TSysConfigFrm::daysError(), saved} << "15";
        QTest::newRow("text refused") << "x" << QStringList{TSysConfigFrm::daysError(), saved} << "15";
    }
    // The days without a follow-up after which an agent's records are marked, on a page of their own.
    void followUpDays() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        QFETCH(QString, stored);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        withDialog([&](TSysConfigFrm* d) {
            QCOMPARE(d->Pc1->tabText(5), QStringLiteral("跟进参数"));
            d->Pc1->setCurrentIndex(5);
            QVERIFY(d->dxEdit10->isVisible());
            QCOMPARE(d->dxEdit10->accessibleName(), QStringLiteral("未跟进天数"));
            QCOMPARE(d->dxEdit10->text(), QStringLiteral("15"));
            d->dxEdit10->clear();
            ShellTestDb::typeText(d->dxEdit10, typed);
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QCOMPARE(AdminTestBed::shownTexts(), messages);
        QCOMPARE(GetParam(QStringLiteral("GJTS")), stored);
    }

    void telephoneSwitch_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("granted"); // 系统配置 granted to the operator
        QTest::addColumn<bool>("changes");
        // Only an operator without the right is refused; the right or an administrator's type
        // allows the change.
        QTest::newRow("operator") << "操作员" << false << false;
        QTest::newRow("operator granted 系统配置") << "操作员" << true << true;
        QTest::newRow("administrator") << "管理员" << false << true;
    }
    // The 业务联系电话 switch decides for every workstation: an operator cannot tick it, not even by
    // a box forced on; whoever may, changes it and the change log tells who and from what.
    void telephoneSwitch() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, type);
        QFETCH(bool, granted);
        QFETCH(bool, changes);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        // DisPlayTel is stored as 0 and reloaded after logging in, so the box opens unticked and
        // any accepted change makes it 1.
        SetParam(QStringLiteral("DisPlayTel"), QStringLiteral("0"));
        if (granted)
            UserRights::store(QStringLiteral("li"), UserRights::Right::SystemConfig, true);
        bed.logIn(bed.addUser(QStringLiteral("li"), QString(), QStringLiteral("李四"), type));
        LoadSystemParams();
        withDialog([&](TSysConfigFrm* d) {
            d->Pc1->setCurrentIndex(2);
            QCOMPARE(d->CHTel->isEnabled(), changes);
            // The click ticks the box only when it is enabled.
            QTest::mouseClick(d->CHTel, Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(d->CHTel->isChecked(), changes);
            d->CHTel->setChecked(true); // as if the box were reached some other way
            // Because the box is now ticked in every row, the save itself has to check the right.
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        const QStringList refused{QStringLiteral("无权限,请找管理员!!!"), QStringLiteral("保存成功！")};
        // A refused user sees the no-right message followed by success, while the stored 0,
        // ShowTel false and the absence of a log row show nothing changed.
        QCOMPARE(AdminTestBed::shownTexts(), changes ? QStringList{QStringLiteral("保存成功！")} : refused);
        QCOMPARE(GetParam(QStringLiteral("DisPlayTel")), changes ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(Session::current().AppGlobals.ShowTel, changes);
        // The log row records the logged-in user's code along with the old and new value.
        QCOMPARE(bed.column(QStringLiteral("select 变更内容 from S_操作日志 where 操作='修改参数' and "
                                           "变更内容 like 'DisPlayTel%' and 用户代码='li'")),
                 changes ? QStringLiteral("DisPlayTel「0」→「1」") : QString());
    }
};

QTEST_MAIN(TestSysConfig)
#include "tst_SysConfig.moc"
