/*
 * Checks how LoadSystemParams turns rows of S_参数表 and S_企业信息 in a seeded test database into fields
 * of the session's AppGlobals. It also checks how GetParam and SetParam read and write single
 * parameter rows on each available engine, and what ConfirmExit and FillStatusBar do. Each case
 * builds its own ShellTestDb, changes rows with SQL, then loads and compares. The field helper
 * maps a field name from the data rows to the loaded value as an int, so one table of rows covers
 * fields of different types.
 */
#include "FreeQuery.h"
#include "GuiTestScope.h"
#include "LoginRules.h"
#include "MessageBoxService.h"
#include "PanelStatusBar.h"
#include "ProgramEnd.h"
#include "ScratchDatabase.h"
#include "Session.h"
#include "ShellRoutines.h"
#include "ShellTestDb.h"
#include "SystemParams.h"
#include "TSetValue.h"
#include "TUser.h"
#include "TUserDM.h"
#include "TestSupport.h"

#include <QTest>

namespace {
// The loaded field a case looks at, as a number.
int field(const QString& name) {
    // ShowTel is turned into 0 or 1; a name not listed falls through to a value no data row
    // expects, so a misspelt name fails the compare.
    const TSetValue& g = Session::current().AppGlobals;
    if (name == "PrintMode")
        return g.PrintMode;
    if (name == "SaleCommission")
        return g.SaleCommission;
    if (name == "LeaseCommission")
        return g.LeaseCommission;
    if (name == "DemandCommission")
        return g.DemandCommission;
    if (name == "MortgageCommission")
        return g.MortgageCommission;
    if (name == "AgencySaleCommission")
        return g.AgencySaleCommission;
    if (name == "TitleAgencyFee")
        return g.TitleAgencyFee;
    if (name == "ShowTel")
        return g.ShowTel ? 1 : 0;
    return -12345;
}
} // namespace

class TestSystemParams : public QObject {
    Q_OBJECT
private slots:
    // One parameter row set (or deleted: a null value), the others as seeded; the field it loads.
    void loading_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<int>("expected");
        const QString missing; // null: the row is deleted
        // PrintModal matches ignoring case but not blanks: preview gives 1, any spelling of Design
        // gives 0, and everything else, including ' Preview', Print, an unknown word and a missing
        // row, gives 2.
        QTest::newRow("preview lower case") << "PrintModal"
                                            << "preview"
                                            << "PrintMode" << 1;
        QTest::newRow("Preview leading blank") << "PrintModal"
                                               << " Preview"
                                               << "PrintMode" << 2;
        QTest::newRow("Design") << "PrintModal"
                                << "Design"
                                << "PrintMode" << 0;
        QTest::newRow("DESIGN") << "PrintModal"
                                << "DESIGN"
                                << "PrintMode" << 0;
        QTest::newRow("Print") << "PrintModal"
                               << "Print"
                               << "PrintMode" << 2;
        QTest::newRow("print mode nonsense") << "PrintModal"
                                             << "Screen"
                                             << "PrintMode" << 2;
        QTest::newRow("print mode missing") << "PrintModal" << missing << "PrintMode" << 2;
        // Commissions load only whole decimal numbers within int range: 5.5, empty, letters, 1e2,
        // a missing row and 99999999999 (above 2147483647) all load as 0.
        QTest::newRow("CCYJ 8") << "CCYJ"
                                << "8"
                                << "SaleCommission" << 8;
        QTest::newRow("CCYJ 5.5") << "CCYJ"
                                  << "5.5"
                                  << "SaleCommission" << 0;
        QTest::newRow("CCYJ empty") << "CCYJ"
                                    << ""
                                    << "SaleCommission" << 0;
        QTest::newRow("CCYJ letters") << "CCYJ"
                                      << "abc"
                                      << "SaleCommission" << 0;
        QTest::newRow("CCYJ missing") << "CCYJ" << missing << "SaleCommission" << 0;
        QTest::newRow("CCYJ too big") << "CCYJ"
                                      << "99999999999"
                                      << "SaleCommission" << 0;
        QTest::newRow("CZYJ 45") << "CZYJ"
                                 << "45"
                                 << "LeaseCommission" << 45;
        QTest::newRow("QZQGYJ 12") << "QZQGYJ"
                                   << "12"
                                   << "DemandCommission" << 12;
        QTest::newRow("QZQGYJ 1e2") << "QZQGYJ"
                                    << "1e2"
                                    << "DemandCommission" << 0;
        QTest::newRow("AJYJ 3") << "AJYJ"
                                << "3"
                                << "MortgageCommission" << 3;
        QTest::newRow("DLXSYJ 4") << "DLXSYJ"
                                  << "4"
                                  << "AgencySaleCommission" << 4;
        QTest::newRow("DBZQF 600") << "DBZQF"
                                   << "600"
                                   << "TitleAgencyFee" << 600;
        QTest::newRow("DBZQF missing") << "DBZQF" << missing << "TitleAgencyFee" << 0;
        // ShowTel is true only for the exact text 1: 01 and true both load as false.
        QTest::newRow("DisPlayTel 1") << "DisPlayTel"
                                      << "1"
                                      << "ShowTel" << 1;
        QTest::newRow("DisPlayTel 01") << "DisPlayTel"
                                       << "01"
                                       << "ShowTel" << 0;
        QTest::newRow("DisPlayTel true") << "DisPlayTel"
                                         << "true"
                                         << "ShowTel" << 0;
        QTest::newRow("DisPlayTel 0") << "DisPlayTel"
                                      << "0"
                                      << "ShowTel" << 0;
        QTest::newRow("DisPlayTel missing") << "DisPlayTel" << missing << "ShowTel" << 0;
    }
    void loading() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, fieldName);
        QFETCH(int, expected);
        // A null value deletes the key's row; any other value replaces its 参数值, with key and value
        // bound as parameters.
        ShellTestDb db;
        FreeQuery q(db.dm().ADOConnection1);
        if (value.isNull()) {
            q.setSql(QStringLiteral("delete from S_参数表 where 编码=:k"));
            q.setParam(QStringLiteral("k"), key);
        } else {
            q.setSql(QStringLiteral("update S_参数表 set 参数值=:v where 编码=:k"));
            q.setParam(QStringLiteral("v"), value);
            q.setParam(QStringLiteral("k"), key);
        }
        q.execute();
        LoadSystemParams();
        QCOMPARE(field(fieldName), expected);
        // The neighbours still load as seeded: a bad value never stops the loading.
        if (fieldName != "LeaseCommission")
            QCOMPARE(Session::current().AppGlobals.LeaseCommission, 50);
        if (fieldName != "DemandCommission")
            QCOMPARE(Session::current().AppGlobals.DemandCommission, 10);
    }

    void companyProfile_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tel");
        QTest::newRow("seeded") << ""
                                << "恒信房屋中介服务有限公司"
                                << "0571-88123456";
        // The company name is trimmed but the phone is not: '  诚家地产  ' loads without blanks, while
        // ' 0571 ' keeps them.
        QTest::newRow("blanks") << "update S_企业信息 set 企业名称='  诚家地产  ', 联系电话=' 0571 '"
                                << "诚家地产"
                                << " 0571 ";
        QTest::newRow("no row") << "delete from S_企业信息"
                                << ""
                                << "";
        // With a second row keyed '00', the row first in key order is the one loaded.
        QTest::newRow("two rows, first by key")
            << "insert into S_企业信息 (编码,企业名称,联系电话) values ('00','甲公司','1')"
            << "甲公司"
            << "1";
    }
    void companyProfile() {
        QFETCH(QString, setup);
        QFETCH(QString, name);
        QFETCH(QString, tel);
        ShellTestDb db;
        if (!setup.isEmpty())
            db.exec(setup);
        // The stale name must be overwritten, even by an empty string when no company row exists.
        Session::current().AppGlobals.CompanyName = QStringLiteral("stale");
        LoadSystemParams();
        QCOMPARE(Session::current().AppGlobals.CompanyName, name);
        QCOMPARE(Session::current().AppGlobals.CompanyTel, tel);
    }

    void getAndSetOnEveryEngine_data() {
        QTest::addColumn<QString>("engine");
        // One row per engine from ScratchDatabase::engines, so the postgresql and odbc rows appear
        // only when a server is available.
        for (const QString& e : ScratchDatabase::engines())
            QTest::newRow(e.toUtf8()) << e;
    }
    void getAndSetOnEveryEngine() {
        QFETCH(QString, engine);
        ShellTestDb db(engine);
        // CZYJ is seeded as 50; an unknown key reads as a null QString.
        QCOMPARE(GetParam(QStringLiteral("CZYJ")), QStringLiteral("50"));
        QCOMPARE(GetParam(QStringLiteral("NoSuchKey")), QString());
        SetParam(QStringLiteral("CZYJ"), QStringLiteral("35"));
        QCOMPARE(GetParam(QStringLiteral("CZYJ")), QStringLiteral("35"));
        SetParam(QStringLiteral("NoSuchKey"), QStringLiteral("1")); // no row, no effect
        QCOMPARE(GetParam(QStringLiteral("NoSuchKey")), QString());
        // Still 13 rows, so SetParam on an unknown key inserted nothing.
        QCOMPARE(db.count(QStringLiteral("select count(*) from S_参数表")), 13);
        // A value with quotes is a value, not SQL.
        SetParam(QStringLiteral("PrintModal"), QStringLiteral("x' where 1=1 --"));
        QCOMPARE(GetParam(QStringLiteral("PrintModal")), QStringLiteral("x' where 1=1 --"));
        QCOMPARE(GetParam(QStringLiteral("CZYJ")), QStringLiteral("35"));
        // Too long for the column: the statement fails and the caller hears of it.
        QVERIFY_THROWS_EXCEPTION(std::exception, SetParam(QStringLiteral("CZYJ"), QString(60, u'9')));
    }

    void confirmExit_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    // Yes must close the database connection and request the program end; No leaves both
    // untouched.
    void confirmExit() {
        QFETCH(bool, yes);
        GuiTestScope scope;
        ShellTestDb db;
        // Queued before the call, so ConfirmExit's question takes this answer.
        MessageBoxService::queueAnswer(yes ? MsgAnswer::Yes : MsgAnswer::No);
        QCOMPARE(ConfirmExit(), yes);
        const ShownMessage m = MessageBoxService::last();
        QCOMPARE(m.text, QStringLiteral("真的要退出系统吗？"));
        QCOMPARE(m.icon, MsgIcon::Question);
        QCOMPARE(m.buttons, MsgButtons::YesNo);
        QCOMPARE(db.dm().ADOConnection1.isOpen(), !yes);
        QCOMPARE(ProgramEnd::requested(), yes);
    }

    // Maintenance user and no company row: four panels with fixed widths 200, 240, 260 and 140,
    // where panel 2 carries the company name and is empty here.
    void statusBarPanels() {
        ShellTestDb db;
        db.exec(QStringLiteral("delete from S_企业信息"));
        Session::current().CurrentUser = LoginRules::maintenanceUser();
        LoadSystemParams();
        // Four panels, matching indices 0 to 3 that FillStatusBar fills.
        PanelStatusBar bar(nullptr, 4);
        FillStatusBar(nullptr, &bar);
        QCOMPARE(bar.panelText(0), QStringLiteral("欢迎使用Velmor房屋中介系统"));
        QCOMPARE(bar.panelText(1), QStringLiteral("使用者:甄维序 类型:管理员"));
        QCOMPARE(bar.panelText(2), QString());
        QCOMPARE(bar.panelText(3), QStringLiteral("软件版本 4.01"));
        QCOMPARE(bar.panelWidth(0), 200);
        QCOMPARE(bar.panelWidth(1), 240);
        QCOMPARE(bar.panelWidth(2), 260);
        QCOMPARE(bar.panelWidth(3), 140);
        // Fixed at the time of the call.
        Session::current().AppGlobals.CompanyName = QStringLiteral("后来的名字");
        QCOMPARE(bar.panelText(2), QString());
        // A second FillStatusBar call picks up the changed name.
        FillStatusBar(nullptr, &bar);
        QCOMPARE(bar.panelText(2), QStringLiteral("后来的名字"));
    }
};

QTEST_MAIN(TestSystemParams)
#include "tst_SystemParams.moc"
