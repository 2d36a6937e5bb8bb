/*
 * Checks record family descriptions in two ways. RecordFamily::problems compares a description
 * with the column names read from its table, and it must report nothing for real families and name
 * each kind of typo exactly. Two families are built in code: rentShaped over H_求租表, and
 * reminderShaped, copied from LeaseFamily and then trimmed. withWindows and inDetail open
 * RecordListWindow and RecordDetailWindow. They hand the body to ModalSeam::drive, which runs it
 * when a window is shown modally, and a flag confirms that the body actually ran.
 */
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "BillNumbers.h"
#include "FamilyBuilder.h"
#include "GuiTestScope.h"
#include "LeaseFamily.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "RangeDateEdit.h"
#include "RecordDetailWindow.h"
#include "RecordListWindow.h"
#include "SaleFamily.h"
#include "SessionTestBed.h"
#include "TSetValue.h"
#include "TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>

// Every family description against the schema, and the machinery carrying families shaped unlike
// the lease family: one without states, deal fields, commission or bill (the rent demands), and one
// over the lease table with a fixed state, a yes/no literal in its query and fewer keys and
// buttons (the follow-up reminders).
class TestRecordFamilies : public QObject {
    Q_OBJECT

private:
    using B = FamilyBuilder;
    using Kind = RecordFamily::EditorKind;

    // A function-local static, built on the first call and shared by every later test. Its bill
    // type E is the counter that withoutStates checks.
    static const RecordFamily& rentShaped() {
        static const RecordFamily f = [] {
            RecordFamily r;
            r.table = QStringLiteral("H_求租表");
            r.billType = QStringLiteral("E");
            r.baseSql = QStringLiteral("Select * from H_求租表");
            r.listCaption = QStringLiteral("房屋求租管理");
            r.querySql = QStringLiteral(" Select * from  H_求租表 where  编辑日期 between :beginDate and "
                                        ":EndDate Order by 编辑日期 DESC  ");
            r.bands = {QStringLiteral("求租信息一览表")};
            // The two column lists together must name every column of H_求租表, because problems also
            // requires the grid to carry every column of the table.
            for (const char* c : {"收件号", "房屋地址", "建筑面积", "房型", "朝向", "楼层", "租金", "区域",
                                  "装修情况", "联系人", "联系电话一", "备注", "编辑人", "编辑日期"})
                r.columns << B::column(c, 0);
            for (const char* c :
                 {"ID", "房屋设施", "交通情况", "周围环境", "联系电话二", "联系人身份证号", "编辑人代码"})
                r.columns << B::column(c, -1);
            // These presets fill a new row's 编辑日期 with today and 编辑人 with the user's name, which
            // withoutStates reads back as 张三 in dxDBEdit1.
            r.presets = {{QStringLiteral("编辑日期"), RecordFamily::Preset::Source::Today, {}},
                         {QStringLiteral("编辑人"), RecordFamily::Preset::Source::UserName, {}}};
            const QString g = QStringLiteral("求租方信息");
            r.groups = {g};
            r.detailCaption = QStringLiteral("房屋求租");
            r.detailTitle = QStringLiteral("房屋求租详细信息");
            r.editors = {
                B::disabled(B::editor("DBEdtId", Kind::Edit, "收件号", "收件号：", QString(), 0, 0)),
                B::editor("DBEdtAddress", Kind::Edit, "房屋地址", "房屋地址", g, 0, 0, 2),
                B::unit(B::editor("DbEdtZJ", Kind::Edit, "租金", "租金", g, 1, 0), "(元/月)"),
                B::editor("CBQY", Kind::PickEdit, "区域", "区域", g, 1, 1),
                B::editor("DbEdtMemo", Kind::Edit, "备注", "备注", g, 2, 0, 2),
                B::disabled(B::editor("dxDBEdit1", Kind::Edit, "编辑人", "录入人", g, 3, 0)),
                B::disabled(B::editor("dxDBEdit2", Kind::Edit, "编辑日期", "录入日期", g, 3, 1)),
            };
            // The pick list ties 区域 to CBQY, which must be a PickEdit or a check list, or problems
            // reports it.
            r.pickLists = {B::pick("区域", "CBQY")};
            return r;
        }();
        return f;
    }

    static const RecordFamily& reminderShaped() {
        static const RecordFamily f = [] {
            const RecordFamily& lease = LeaseFamily::get();
            // Starts as a full copy of the lease family; the lines below replace or clear what
            // differs.
            RecordFamily r = lease;
            r.listCaption = QStringLiteral("房屋出租报警管理");
            r.dateLabel = QStringLiteral("报警日期：");
            // The opening range reaches 7 days back, so a follow-up date 7 days ago is listed and
            // one 8 days ago is not.
            r.openingDays = 7;
            r.filters.clear();
            r.filterOrder.clear();
            r.fallbackFilter.clear();
            // The query has the yes/no literal written inline and binds :Stat to the fixed state
            // 已出租. fixedStateAndLiterals runs it on every engine.
            r.querySql = QStringLiteral(" Select * from  H_出租表 ") +
                         QStringLiteral(" where  (跟踪报警日期 between :beginDate and :EndDate) and "
                                        "(跟踪报警标志=true) and (状态位=:Stat)  Order by 编辑日期 DESC  ");
            r.fixedState = QStringLiteral("已出租");
            r.addsRows = false;
            r.listHidden = B::names({"TbNew", "TbDelete", "ToolSep1", "TbRefresh", "ToolSep2"});
            r.detailHidden = B::names({"Tbnew", "TbDelete", "ToolSep2", "TbPrint", "ToolSep5"});
            // Only the lease family's TBReturn action is kept. It is copied from the action
            // lookup, which must find it.
            r.actions = {*lease.action(QStringLiteral("TBReturn"))};
            r.dealAction.clear();
            r.printTemplate.clear();
            return r;
        }();
        return f;
    }

    static QStringList tableColumns(SessionTestBed& bed, const RecordFamily& f) {
        BatchDataSet data(bed.connection());
        // The condition 1=0 returns no rows but still gives the table's column names.
        data.setSql(QStringLiteral("select * from %1 where 1=0").arg(f.table));
        data.open();
        return data.columnNames();
    }

    // Opens the pair on a family as the opening routine does and runs body on them.
    static void withWindows(const RecordFamily& f,
                            const std::function<void(RecordListWindow*, RecordDetailWindow*)>& body) {
        // Both windows live on this stack frame and are destroyed when withWindows returns.
        // ShowWith shows the list modally, and the driven body runs while it is open.
        RecordListWindow list(f);
        RecordDetailWindow detail(f);
        bool ran = false;
        ModalSeam::drive([&](QWidget*) {
            ran = true;
            body(&list, &detail);
        });
        list.ShowWith(&detail);
        QVERIFY(ran);
    }

    // F3 opens the detail window on the current row, and passing F2 opens it on a new one. The
    // widget handed in is cast to RecordDetailWindow.
    static void inDetail(RecordListWindow* list, const std::function<void(RecordDetailWindow*)>& body,
                         int key = Qt::Key_F3) {
        bool ran = false;
        ModalSeam::drive([&](QWidget* w) {
            ran = true;
            body(qobject_cast<RecordDetailWindow*>(w));
        });
        QTest::keyClick(list->dxDBGrid1, Qt::Key(key));
        QVERIFY(ran);
    }

    static QString text(RecordDetailWindow* d, const char* editor) {
        return qobject_cast<QLineEdit*>(d->editor(QString::fromUtf8(editor)))->text();
    }

    // Each row's 编辑日期 is 30 days ago, and its follow-up date is followUpDaysAgo days before today.
    static QVariantMap letRow(const QString& address, const QString& state, bool flag, int followUpDaysAgo) {
        return {{QStringLiteral("收件号"), QStringLiteral("00000001")},
                {QStringLiteral("房屋地址"), address},
                {QStringLiteral("编辑日期"), QDate::currentDate().addDays(-30)},
                {QStringLiteral("状态位"), state},
                {QStringLiteral("跟踪报警标志"), flag},
                {QStringLiteral("跟踪报警日期"), QDate::currentDate().addDays(-followUpDaysAgo)}};
    }

private slots:
    // Four families per engine, with row names "<engine> <family>".
    void descriptionsMatchSchema_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("family");
        for (const QString& e : SessionTestBed::engines())
            for (const char* f : {"lease", "sale", "rent-shaped", "reminder-shaped"})
                QTest::newRow((e + QLatin1Char(' ') + QLatin1String(f)).toUtf8())
                    << e << QString::fromLatin1(f);
    }

    // Every column, editor, check list, filter box and action a description names exists, and the
    // grid carries every column of the table.
    void descriptionsMatchSchema() {
        QFETCH(QString, engine);
        QFETCH(QString, family);
        // Any name other than lease, sale or rent-shaped selects reminderShaped.
        const RecordFamily& f = family == QLatin1String("lease")         ? LeaseFamily::get()
                                : family == QLatin1String("sale")        ? SaleFamily::get()
                                : family == QLatin1String("rent-shaped") ? rentShaped()
                                                                         : reminderShaped();
        SessionTestBed bed(engine);
        const QStringList columns = tableColumns(bed, f);
        QVERIFY(!columns.isEmpty());
        // An empty list means every name in the description was found.
        QCOMPARE(f.problems(columns), QStringList());
    }

    // A typo in a description is a failing test, not a clerk's click.
    void typosAreFound_data() {
        // Each row names one change to a copy of the lease family and the exact line problems must
        // report for it.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("found");
        QTest::newRow("editor column") << "editor"
                                       << "editor DBEdtAddress: H_出租表 has no column 房屋地 址";
        QTest::newRow("grid column") << "grid"
                                     << "grid: H_出租表 has no column 租 金";
        QTest::newRow("pick list editor") << "pick"
                                          << "pick list 区域: no pick edit or check list CBQ";
        QTest::newRow("filter box") << "filter"
                                    << "filter order: no box CKBAL";
        QTest::newRow("action state") << "state"
                                      << "action TbLease: unknown state 已出 租";
        QTest::newRow("deal action") << "deal"
                                     << "deal action TbLet is no action";
        QTest::newRow("hidden button") << "hidden"
                                       << "list hides unknown TbRefrsh";
    }

    void typosAreFound() {
        QFETCH(QString, what);
        QFETCH(QString, found);
        // The expected messages show that editors[1] is DBEdtAddress, columns[7] is the 租金 column,
        // and actions[0] is TbLease.
        RecordFamily f = LeaseFamily::get();
        if (what == QLatin1String("editor"))
            f.editors[1].column = QStringLiteral("房屋地 址");
        else if (what == QLatin1String("grid"))
            f.columns[7].column = QStringLiteral("租 金");
        else if (what == QLatin1String("pick"))
            f.pickLists[0].editor = QStringLiteral("CBQ");
        else if (what == QLatin1String("filter"))
            f.filterOrder[0] = QStringLiteral("CKBAL");
        else if (what == QLatin1String("state"))
            f.actions[0].to = QStringLiteral("已出 租");
        else if (what == QLatin1String("deal"))
            f.dealAction = QStringLiteral("TbLet");
        else
            f.listHidden = {QStringLiteral("TbRefrsh")};
        // Only names are checked here, so a single engine is enough.
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        const QStringList problems = f.problems(tableColumns(bed, f));
        // The test checks that the report contains the line, not that the report equals it, so
        // other problems may appear too. On failure all of them are printed.
        QVERIFY2(problems.contains(found), qPrintable(problems.join(u'\n')));
    }

    void withoutStates_data() {
        QTest::addColumn<QString>("engine");
        for (const QString& e : SessionTestBed::engines())
            QTest::newRow(e.toUtf8()) << e;
    }

    // No states, deal fields, commission or bill: 刷新 shown, 打印 and F7 do nothing, new rows get
    // their presets and a number of their own bill type.
    void withoutStates() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        // The counter is read before the test. The new row must take the number formatted from
        // this value, and the counter must rise by exactly one.
        const qint64 counter = bed.billCounter(QStringLiteral("E"));
        withWindows(rentShaped(), [&](RecordListWindow* list, RecordDetailWindow*) {
            QVERIFY(list->TbRefresh->isVisible());
            // This family never creates GBOX or LBYj.
            QVERIFY(!list->GBOX);
            inDetail(
                list,
                [&](RecordDetailWindow* d) {
                    QVERIFY(!d->LBYj);
                    QVERIFY(d->TbSave->isEnabled());
                    QCOMPARE(text(d, "dxDBEdit1"), QStringLiteral("张三"));
                    auto* address = qobject_cast<QLineEdit*>(d->editor(QStringLiteral("DBEdtAddress")));
                    address->setFocus();
                    address->insert(QStringLiteral("求租 一套两室"));
                    // F7 does nothing here, because the family has no deal action. After F5 the
                    // save button is disabled, and F8 then shows no box.
                    QTest::keyClick(address, Qt::Key_F7);
                    QTest::keyClick(address, Qt::Key_F5);
                    QVERIFY(!d->TbSave->isEnabled());
                    QTest::keyClick(address, Qt::Key_F8);
                },
                Qt::Key_F2);
            // Printing from the button or with F8 shows no box, because there is no print
            // template.
            list->TbPrint->click();
            QTest::keyClick(list->dxDBGrid1, Qt::Key_F8);
            QCOMPARE(MessageBoxService::shown().size(), 0);
        });
        // The table ends up with only the new row, numbered from counter E.
        QCOMPARE(bed.columnValues(QStringLiteral("H_求租表"), QStringLiteral("收件号")),
                 QStringList{BillNoText(counter)});
        QCOMPARE(bed.billCounter(QStringLiteral("E")), counter + 1);
    }

    void fixedStateAndLiterals_data() { withoutStates_data(); }

    // The reminder-shaped list: the fixed state and the yes/no literal of each engine select the
    // let, flagged rows due in the range; F2, F4, F7 and the hidden buttons do nothing; 再租 is
    // enabled on let and cancelled rows, the deal editors only on let ones.
    void fixedStateAndLiterals() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        // Only 到期 meets all three conditions: let, flagged and due within 7 days. 八天前 falls
        // outside the range, 未标记 is not flagged, and 未出租 has the wrong state.
        bed.insertLease(letRow(QStringLiteral("到期"), QStringLiteral("已出租"), true, 7));
        bed.insertLease(letRow(QStringLiteral("八天前"), QStringLiteral("已出租"), true, 8));
        bed.insertLease(letRow(QStringLiteral("未标记"), QStringLiteral("已出租"), false, 1));
        bed.insertLease(letRow(QStringLiteral("未出租"), QStringLiteral("未出租"), true, 1));
        withWindows(reminderShaped(), [&](RecordListWindow* list, RecordDetailWindow*) {
            // The date label shows the family's dateLabel.
            QCOMPARE(list->Label1->text(), QStringLiteral("报警日期："));
            QCOMPARE(list->QryData->recordCount(), 1);
            QCOMPARE(list->QryData->text(QStringLiteral("房屋地址")), QStringLiteral("到期"));
            QVERIFY(!list->TbNew->isVisible() && !list->TbRefresh->isVisible() && list->TbPrint->isVisible());
            // F2 and F4 on the grid add no row and show no box.
            QTest::keyClick(list->dxDBGrid1, Qt::Key_F2);
            QTest::keyClick(list->dxDBGrid1, Qt::Key_F4);
            QCOMPARE(list->QryData->recordCount(), 1);
            QCOMPARE(MessageBoxService::shown().size(), 0);
            inDetail(list, [&](RecordDetailWindow* d) {
                QVERIFY(!d->TbPrint->isVisible() && !d->Tbnew->isVisible());
                // TBReturn is enabled on a let row, and so is the CKBBJ editor.
                QToolButton* again = d->actionButton(QStringLiteral("TBReturn"));
                QVERIFY(again->isEnabled());
                QVERIFY(d->editor(QStringLiteral("CKBBJ"))->isEnabled());
                QWidget* focus = d->editor(QStringLiteral("DBEdtAddress"));
                for (Qt::Key k : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F7})
                    QTest::keyClick(focus, k);
                QCOMPARE(MessageBoxService::shown().size(), 0);
                QCOMPARE(list->QryData->recordCount(), 1);
                QVERIFY(!d->TbSave->isEnabled());
                d->TbModfiy->click();
                // The state is changed to 已作废 directly in the data set while editing, and then
                // saved. Afterwards TBReturn stays enabled but CKBBJ is disabled.
                list->QryData->setValue(QStringLiteral("状态位"), QStringLiteral("已作废"));
                d->TbSave->click();
                QVERIFY(again->isEnabled());
                QVERIFY(!d->editor(QStringLiteral("CKBBJ"))->isEnabled());
            });
        });
    }
};

QTEST_MAIN(TestRecordFamilies)
#include "tst_RecordFamilies.moc"
