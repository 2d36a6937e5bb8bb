/*
 * Drives the rent and purchase demand windows through their list and detail windows on each engine
 * the test bed offers. The Family table holds what differs between the two families: table, price
 * column, captions, opening routine and RecordFamily accessor. The shared helpers and data
 * functions therefore serve both families. Each test builds a SessionTestBed and usually a
 * GuiTestScope, opens the list modally with onModal, and opens the detail from its grid with F2 or
 * F3. It then checks the windows, the bed's tables and the "E" bill counter. The concurrency test
 * runs two external saver processes against one database, and the print tests redirect the default
 * printer to a PDF, which cleanup undoes after every test function.
 */
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "BillNumbers.h"
#include "BillPrinter.h"
#include "BillSamples.h"
#include "CheckListBox.h"
#include "DateText.h"
#include "DbPickEdit.h"
#include "DefaultPrinter.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "PurchaseFamily.h"
#include "RangeDateEdit.h"
#include "RentFamily.h"
#include "ReportDesigner.h"
#include "ReportPreviewDialog.h"
#include "Session.h"
#include "SessionTestBed.h"
#include "ShowPurchaseForm.h"
#include "ShowRentForm.h"
#include "TFrm_Purchase.h"
#include "TFrm_PurchaseDetail.h"
#include "TFrm_Rent.h"
#include "TFrm_RentDetail.h"
#include "TSetValue.h"
#include "TestSupport.h"
#include "WindowDriver.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

Q_DECLARE_METATYPE(QList<MsgAnswer>)

// The rent and purchase demand windows driven as a clerk drives them, on both engines: the first
// list, new, save, modify, cancel and delete, the one "E" number sequence they share (also between
// two workstations saving at once), refused input, and the demand sheet.
class TestDemandWindows : public QObject {
    Q_OBJECT

private:
    using List = RecordListWindow;
    using Detail = RecordDetailWindow;

    // What differs between the two families, as the tests see it.
    struct Family {
        QString key; // rent or purchase
        QString table;
        // Name of the price column. It also serves as the key in demand() and as the shown grid
        // column, so it must match the table.
        QString price;
        QString priceLabel;
        QString unit;
        QString listCaption;
        QString detailCaption;
        QString detailTitle;
        QString group;
        QString band;
        QString sheetTitle;
        // Opening routine passed to onModal. It returns once the list window closes.
        void (*show)();
        // Gives the family's RecordFamily, used to check the table's columns and to map editor
        // names to columns.
        const RecordFamily& (*family)();
    };

    // Any key other than "rent" yields the purchase family.
    static Family family(const QString& key) {
        if (key == QLatin1String("rent"))
            return {key,
                    QStringLiteral("H_求租表"),
                    QStringLiteral("租金"),
                    QStringLiteral("租金"),
                    QStringLiteral("(元/月)"),
                    QStringLiteral("房屋求租管理"),
                    QStringLiteral("房屋求租"),
                    QStringLiteral("房屋求租详细信息"),
                    QStringLiteral("求租方信息"),
                    QStringLiteral("求租信息一览表"),
                    QStringLiteral("房屋求租单"),
                    &ShowRentForm,
                    &RentFamily::get};
        return {key,
                QStringLiteral("H_求购表"),
                QStringLiteral("售价"),
                QStringLiteral("售价"),
                QStringLiteral("(万元)"),
                QStringLiteral("房屋求购管理"),
                QStringLiteral("房屋求购"),
                QStringLiteral("房屋求购详细信息"),
                QStringLiteral("求购方信息"),
                QStringLiteral("求购信息一览表"),
                QStringLiteral("房屋求购单"),
                &ShowPurchaseForm,
                &PurchaseFamily::get};
    }

    // Opens a family's windows from its opening routine; the list and detail are the family's own
    // window classes.
    static void withList(const Family& f, const std::function<void(List*)>& body) {
        // A failed QVERIFY returns from the lambda, so the body then does not run at all.
        onModal<List>(f.show, [&](List* list) {
            if (f.key == QLatin1String("rent"))
                QVERIFY(qobject_cast<TFrm_Rent*>(list) &&
                        qobject_cast<TFrm_RentDetail*>(list->detailWindow()));
            else
                QVERIFY(qobject_cast<TFrm_Purchase*>(list) &&
                        qobject_cast<TFrm_PurchaseDetail*>(list->detailWindow()));
            body(list);
        });
    }

    // F3 opens the focused row; tests pass Qt::Key_F2 to start a new demand.
    static void withDetail(List* list, const std::function<void(Detail*)>& body, int key = Qt::Key_F3) {
        onModal<Detail>([&] { QTest::keyClick(list->dxDBGrid1, Qt::Key(key)); }, body);
    }

    // Returns null when the named editor is not a QLineEdit.
    static QLineEdit* edit(Detail* d, const QString& name) {
        return qobject_cast<QLineEdit*>(d->editor(name));
    }

    // Typing over what the editor holds (an input method hands over whole words).
    static void type(Detail* d, const char* editor, const QString& text) {
        // Editor names arrive as UTF-8 C strings.
        QLineEdit* e = edit(d, QString::fromUtf8(editor));
        e->setFocus();
        e->selectAll();
        e->insert(text);
    }

    // Every demand gets the same bill number 00000031. The price is 2600 for rent and 180.5 for
    // purchase; the sheet test expects them printed as "2,600.00" and "180.50". A negative daysAgo
    // dates the row in the future, as with -1 for tomorrow.
    static QVariantMap demand(const Family& f, const QString& address, int daysAgo = 0) {
        return {{QStringLiteral("收件号"), QStringLiteral("00000031")},
                {QStringLiteral("房屋地址"), address},
                {QStringLiteral("建筑面积"), 85},
                {QStringLiteral("房型"), QStringLiteral("两室一厅")},
                {QStringLiteral("朝向"), QStringLiteral("朝南")},
                {QStringLiteral("楼层"), 6},
                {f.price, f.key == QLatin1String("rent") ? 2600 : 180.5},
                {QStringLiteral("区域"), QStringLiteral("西湖区")},
                {QStringLiteral("装修情况"), QStringLiteral("精装修")},
                {QStringLiteral("房屋设施"), QStringLiteral("空调,宽带")},
                {QStringLiteral("周围环境"), QStringLiteral("近学校")},
                {QStringLiteral("交通情况"), QStringLiteral("K21,155")},
                {QStringLiteral("联系人"), QStringLiteral("周敏")},
                {QStringLiteral("联系电话一"), QStringLiteral("13957120001")},
                {QStringLiteral("联系人身份证号"), QStringLiteral("33010619850312002")},
                {QStringLiteral("备注"), QStringLiteral("最好近地铁站")},
                {QStringLiteral("编辑人"), QStringLiteral("李四")},
                {QStringLiteral("编辑日期"), QDate::currentDate().addDays(-daysAgo)}};
    }

    // One row per engine and family, named like "<engine> rent".
    static void familiesOnEngines() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("key");
        for (const QString& e : SessionTestBed::engines())
            for (const char* k : {"rent", "purchase"})
                QTest::newRow(qPrintable(e + u' ' + QLatin1String(k))) << e << QString::fromLatin1(k);
    }

    // Family only, for tests that run on sqlcipher alone.
    static void families() {
        QTest::addColumn<QString>("key");
        QTest::newRow("rent") << QStringLiteral("rent");
        QTest::newRow("purchase") << QStringLiteral("purchase");
    }

    // Text of the first label whose buddy is the editor, or an empty string when none is.
    static QString labelFor(Detail* d, QWidget* editor) {
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->buddy() == editor)
                return l->text();
        return {};
    }

private slots:
    // Runs after every test function, so a PDF redirect set by the sheet test never reaches the
    // next one.
    void cleanup() { DefaultPrinter::clearRedirect(); }

    void layout_data() { familiesOnEngines(); }

    // The description fits the table; the list has one band, cell focus, no state filter and the
    // columns of the family; the detail its captions, group, price editor and filled pick lists.
    void layout() {
        QFETCH(QString, engine);
        QFETCH(QString, key);
        const Family f = family(key);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        // Dictionary types and their editors, paired by index: 区域 with CBQY, 房型 with CBFX, and so
        // on.
        const QStringList types{"区域", "房型", "朝向", "周围环境", "装修情况", "房屋设施"};
        const QStringList editors{"CBQY", "CBFX", "CBZX", "CLBZW", "CbZC", "CLBXS"};
        // Each type gets a value naming only itself, so a pick list filled from the wrong type is
        // caught below.
        for (const QString& t : types)
            bed.addDictValue(t, QStringLiteral("只属于") + t);
        withList(f, [&](List* list) {
            // An empty problem list means the table's columns fit the family's description.
            const QStringList problems = f.family().problems(list->QryData->columnNames());
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
            QCOMPARE(list->windowTitle(), f.listCaption);
            QCOMPARE(list->Panel1->text(), f.listCaption);
            QCOMPARE(list->Label1->text(), QStringLiteral("登记日期："));
            // The list has no state filter box, so the pointer is null.
            QVERIFY(!list->GBOX);
            QVERIFY(!list->TbModfiy->isVisible());
            QVERIFY(list->TbNew->isVisible() && list->TbDelete->isVisible() && list->TbRefresh->isVisible() &&
                    list->TbPrint->isVisible());
            BandedGrid* g = list->dxDBGrid1;
            QCOMPARE(g->bandCaptions(), QStringList{f.band});
            // Shown columns and their order must match exactly, the price column varying by
            // family.
            QCOMPARE(g->shownColumns(),
                     (QStringList{"收件号", "房屋地址", "建筑面积", "房型", "朝向", "楼层", f.price, "区域",
                                  "装修情况", "联系人", "联系电话一", "备注", "编辑人", "编辑日期"}));
            for (const char* hidden :
                 {"ID", "房屋设施", "交通情况", "周围环境", "联系电话二", "联系人身份证号"})
                QVERIFY2(!g->isColumnShown(QString::fromUtf8(hidden)), hidden);
            QCOMPARE(g->caption(QStringLiteral("联系电话一")), QStringLiteral("联系电话"));
            QCOMPARE(g->caption(QStringLiteral("编辑人")), QStringLiteral("录入人"));
            QCOMPARE(g->caption(QStringLiteral("编辑日期")), QStringLiteral("录入日期"));
            // Columns offered for filtering, in order.
            QCOMPARE(g->filterColumns(), (QStringList{"收件号", "房型", "朝向", "楼层", "区域", "装修情况"}));
            QVERIFY(!g->rowSelect());
            QCOMPARE(g->keyField(), QStringLiteral("ID"));

            // The detail window exists already, before any row is opened.
            Detail* d = list->detailWindow();
            QCOMPARE(d->windowTitle(), f.detailCaption);
            QCOMPARE(d->Panel1->text(), f.detailTitle);
            QVERIFY(d->group(f.group));
            QVERIFY(!d->LBYj);
            QWidget* price = d->editor(QStringLiteral("DbEdtZJ"));
            QCOMPARE(labelFor(d, price), f.priceLabel);
            QCOMPARE(price->accessibleName(), f.priceLabel);
            // The unit may be on any label of the detail; it only has to appear once.
            bool unitShown = false;
            for (QLabel* l : d->findChildren<QLabel*>())
                unitShown = unitShown || l->text() == f.unit;
            QVERIFY(unitShown);
            for (int i = 0; i < types.size(); ++i) {
                const QString mine = QStringLiteral("只属于") + types[i];
                QStringList items;
                // Pick editors give their items directly. Any other editor named here is read as a
                // check list.
                if (auto* pick = qobject_cast<DbPickEdit*>(d->editor(editors[i])))
                    items = pick->items();
                else
                    items = d->checkList(editors[i])->items();
                QVERIFY2(items.contains(mine), qPrintable(editors[i]));
                // No value of another type may appear in this editor's list.
                for (const QString& other : types)
                    if (other != types[i])
                        QVERIFY(!items.contains(QStringLiteral("只属于") + other));
            }
            QCOMPARE(shownTexts(), QStringList());
        });
    }

    void firstList_data() { familiesOnEngines(); }

    // The first list: today minus 10 days to today, newest first, whatever the content; 查询 over a
    // wider range and 刷新 (today minus 2 to today).
    void firstList() {
        QFETCH(QString, engine);
        QFETCH(QString, key);
        const Family f = family(key);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        bed.insertRow(f.table, demand(f, QStringLiteral("B 十天前"), 10));
        bed.insertRow(f.table, demand(f, QStringLiteral("C 十一天前"), 11));
        bed.insertRow(f.table, demand(f, QStringLiteral("A 今天"), 0));
        // A row holding only an address and a date still lists, in its date's place.
        bed.insertRow(f.table, {{QStringLiteral("房屋地址"), QStringLiteral("D 三天前 只有地址")},
                                {QStringLiteral("编辑日期"), QDate::currentDate().addDays(-3)}});
        bed.insertRow(f.table, demand(f, QStringLiteral("E 明天"), -1));
        withList(f, [&](List* list) {
            QCOMPARE(list->Dtp1->text(), DateText::format(QDate::currentDate().addDays(-10)));
            QCOMPARE(list->Dtp2->text(), DateText::today());
            QCOMPARE(addresses(list->QryData), (QStringList{"A 今天", "D 三天前 只有地址", "B 十天前"}));
            // Moving the start to 11 days back adds the oldest row at the end. Tomorrow's row
            // stays out because the end is still today.
            list->Dtp1->setText(DateText::format(QDate::currentDate().addDays(-11)));
            list->BtQuery->click();
            QCOMPARE(addresses(list->QryData),
                     (QStringList{"A 今天", "D 三天前 只有地址", "B 十天前", "C 十一天前"}));
            // Refresh resets the start to today minus 2, so only today's row remains.
            list->TbRefresh->click();
            QCOMPARE(list->Dtp1->text(), DateText::format(QDate::currentDate().addDays(-2)));
            QCOMPARE(addresses(list->QryData), QStringList{"A 今天"});
            QCOMPARE(shownTexts(), QStringList());
        });
    }

    void newSaveModifyCancelDelete_data() { familiesOnEngines(); }

    // A demand's life through the windows: 新增 (F2) in edit mode with its presets, 保存 (F5) with
    // an "E" number, 修改 (F3) then 取消 (F6) restores, 修改 and 保存 writes, F2 inside the detail,
    // 删除 (F4) asks and removes.
    void newSaveModifyCancelDelete() {
        QFETCH(QString, engine);
        QFETCH(QString, key);
        const Family f = family(key);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        // The counter's current value is the number the next save draws: the first save shows
        // BillNoText(counter), and the counter ends one higher.
        const qint64 counter = bed.billCounter(QStringLiteral("E"));
        const QString number = BillNoText(counter);
        withList(f, [&](List* list) {
            withDetail(
                list,
                [&](Detail* d) {
                    // A new demand opens in edit mode, with save and cancel on and modify off.
                    QVERIFY(d->TbSave->isEnabled() && d->TbCancel->isEnabled() && !d->TbModfiy->isEnabled());
                    QVERIFY(!d->Tbnew->isVisible() && !d->TbDelete->isVisible());
                    // Preset values: the session user's name and today's date, with no bill number
                    // until saved.
                    QCOMPARE(edit(d, QStringLiteral("dxDBEdit1"))->text(), QStringLiteral("张三"));
                    QCOMPARE(edit(d, QStringLiteral("dxDBEdit2"))->text(), DateText::today());
                    QCOMPARE(edit(d, QStringLiteral("DBEdtId"))->text(), QString());
                    type(d, "DBEdtAddress", QStringLiteral("文三路附近 两室"));
                    type(d, "DbEdtMJ", QStringLiteral("90"));
                    type(d, "DbEdtZJ", QStringLiteral("3200"));
                    type(d, "DbEdtLinker", QStringLiteral("吴芳"));
                    // F8 while the record is unsaved is refused with a message, and nothing
                    // prints.
                    QTest::keyClick(d->TbFrist, Qt::Key_F8); // unsaved: refused
                    QCOMPARE(shownTexts(), QStringList{QStringLiteral("请先保存数据!!!")});
                    MessageBoxService::clearShown();
                    // F5 in an editor saves like the button, draws the number and leaves edit
                    // mode.
                    QTest::keyClick(edit(d, QStringLiteral("DbEdtLinker")), Qt::Key_F5);
                    QCOMPARE(shownTexts(), QStringList());
                    QCOMPARE(edit(d, QStringLiteral("DBEdtId"))->text(), number);
                    QVERIFY(!d->TbSave->isEnabled() && d->TbModfiy->isEnabled());
                    QVERIFY(edit(d, QStringLiteral("DBEdtAddress"))->isReadOnly());

                    // F3 from an editor enters modify mode, and F6 then restores the saved
                    // address.
                    QTest::keyClick(edit(d, QStringLiteral("DBEdtAddress")), Qt::Key_F3);
                    QVERIFY(!edit(d, QStringLiteral("DBEdtAddress"))->isReadOnly());
                    type(d, "DBEdtAddress", QStringLiteral("改了又取消"));
                    QTest::keyClick(edit(d, QStringLiteral("DBEdtAddress")), Qt::Key_F6);
                    QCOMPARE(edit(d, QStringLiteral("DBEdtAddress"))->text(),
                             QStringLiteral("文三路附近 两室"));
                    QVERIFY(!d->TbSave->isEnabled());

                    d->TbModfiy->click();
                    type(d, "DbEdtMemo", QStringLiteral("周末看房"));
                    d->TbSave->click();
                    QCOMPARE(edit(d, QStringLiteral("DBEdtId"))->text(), number); // kept, not drawn again

                    // F2 inside the detail: a second demand, then cancelled.
                    QTest::keyClick(edit(d, QStringLiteral("DBEdtAddress")), Qt::Key_F2);
                    QVERIFY(d->TbSave->isEnabled());
                    QCOMPARE(d->focusWidget(), d->editor(QStringLiteral("DBEdtAddress")));
                    // F2 in the detail appends a second row to the list's dataset, and cancelling
                    // removes it again.
                    QCOMPARE(list->QryData->recordCount(), 2);
                    d->TbCancel->click();
                    QCOMPARE(list->QryData->recordCount(), 1);
                },
                Qt::Key_F2);
            // After the detail closes, the table holds the modified memo, the typed price and the
            // session user as 编辑人.
            QCOMPARE(bed.columnValues(f.table, QStringLiteral("备注")), QStringList{"周末看房"});
            QCOMPARE(bed.columnValues(f.table, f.price).value(0).toDouble(), 3200.0);
            QCOMPARE(bed.columnValues(f.table, QStringLiteral("编辑人")), QStringList{"张三"});

            // The list's 删除 answered No keeps it; the detail's F4 answered Yes removes it.
            MessageBoxService::queueAnswer(MsgAnswer::No);
            QTest::keyClick(list->dxDBGrid1, Qt::Key_F4);
            // The confirmation names the record's bill number and has the caption 确认.
            QCOMPARE(MessageBoxService::last().text,
                     QStringLiteral("你确定要删除收件号为:") + number + QStringLiteral("？"));
            QCOMPARE(MessageBoxService::last().caption, QStringLiteral("确认"));
            QCOMPARE(bed.rowCount(f.table), 1);
            withDetail(list, [&](Detail* d) {
                MessageBoxService::queueAnswer(MsgAnswer::Yes);
                // F4 inside the detail deletes after the queued Yes, leaving the list's dataset
                // empty.
                QTest::keyClick(edit(d, QStringLiteral("DBEdtAddress")), Qt::Key_F4);
            });
            QCOMPARE(list->QryData->recordCount(), 0);
        });
        QCOMPARE(bed.rowCount(f.table), 0);
        // One number drawn in all: the later save, the cancelled second demand and the delete drew
        // none.
        QCOMPARE(bed.billCounter(QStringLiteral("E")), counter + 1);
    }

    // Rows are named by the engine.
    void sharedNumbers_data() {
        QTest::addColumn<QString>("engine");
        for (const QString& e : SessionTestBed::engines())
            QTest::newRow(e.toUtf8()) << e;
    }

    // Rent, purchase, rent saved one after the other: three consecutive numbers of the one counter.
    void sharedNumbers() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        const qint64 counter = bed.billCounter(QStringLiteral("E"));
        const qint64 leaseCounter = bed.billCounter(QStringLiteral("A"));
        // Each save opens and closes its own list window, and a new demand is saved with only an
        // address typed.
        const auto saveNew = [&](const QString& key, const QString& address) {
            withList(family(key), [&](List* list) {
                withDetail(
                    list,
                    [&](Detail* d) {
                        type(d, "DBEdtAddress", address);
                        d->TbSave->click();
                    },
                    Qt::Key_F2);
            });
        };
        saveNew(QStringLiteral("rent"), QStringLiteral("求租一"));
        saveNew(QStringLiteral("purchase"), QStringLiteral("求购一"));
        saveNew(QStringLiteral("rent"), QStringLiteral("求租二"));
        QCOMPARE(shownTexts(), QStringList());
        // Both families draw from the one "E" counter. Rent gets counter and counter+2, purchase
        // gets counter+1, and the "A" counter is not touched.
        QCOMPARE(bed.columnValues(QStringLiteral("H_求租表"), QStringLiteral("收件号")),
                 (QStringList{BillNoText(counter), BillNoText(counter + 2)}));
        QCOMPARE(bed.columnValues(QStringLiteral("H_求购表"), QStringLiteral("收件号")),
                 QStringList{BillNoText(counter + 1)});
        QCOMPARE(bed.billCounter(QStringLiteral("E")), counter + 3);
        QCOMPARE(bed.billCounter(QStringLiteral("A")), leaseCounter);
    }

    void twoWorkstationsAtOnce_data() { sharedNumbers_data(); }

    // One workstation saving rent demands while another saves purchase demands, on one database:
    // every demand a number of its own, together exactly the numbers the counter gave.
    void twoWorkstationsAtOnce() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        // No GuiTestScope here, since the saves happen in child processes.
        const qint64 start = bed.billCounter(QStringLiteral("E"));
        const int each = 40;
        // Arguments that point the child processes at the bed's database, so both write to the
        // same one.
        const QStringList where = bed.scratch().processArguments();
        QProcess rent, purchase;
        // DEMAND_SAVER is a path given at build time. Each process saves each demands of its
        // family, and both start before either is awaited, so their saves overlap.
        rent.start(QStringLiteral(DEMAND_SAVER), QStringList{"rent", QString::number(each)} + where);
        purchase.start(QStringLiteral(DEMAND_SAVER), QStringList{"purchase", QString::number(each)} + where);
        // Each process gets at most 120000 ms.
        QVERIFY(rent.waitForFinished(120000));
        QVERIFY(purchase.waitForFinished(120000));
        // A non-zero exit code fails the test with the process's error output.
        QVERIFY2(rent.exitCode() == 0, rent.readAllStandardError().constData());
        QVERIFY2(purchase.exitCode() == 0, purchase.readAllStandardError().constData());
        // Both processes' output, one bill number per line.
        const QStringList printed =
            QString::fromUtf8(rent.readAllStandardOutput() + purchase.readAllStandardOutput())
                .split(u'\n', Qt::SkipEmptyParts);
        const QStringList stored = bed.columnValues(QStringLiteral("H_求租表"), QStringLiteral("收件号")) +
                                   bed.columnValues(QStringLiteral("H_求购表"), QStringLiteral("收件号"));
        // With each at 40, 80 numbers printed and 80 stored. The sets below are compared with 80
        // distinct expected numbers, start to start+79, so equal sizes and equal sets together
        // rule out any duplicate.
        QCOMPARE(printed.size(), 2 * each);
        QCOMPARE(stored.size(), 2 * each);
        QSet<QString> expected;
        for (qint64 n = start; n < start + 2 * each; ++n)
            expected.insert(BillNoText(n));
        QCOMPARE(QSet<QString>(stored.begin(), stored.end()), expected);
        QCOMPARE(QSet<QString>(printed.begin(), printed.end()), expected);
        // The counter advanced by exactly the numbers used.
        QCOMPARE(bed.billCounter(QStringLiteral("E")), start + 2 * each);
    }

    // Three rows per family, six in all, each putting non-digit text into a number editor.
    void refusedInput_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        for (const char* k : {"rent", "purchase"}) {
            const QString key = QString::fromLatin1(k);
            // Returns the address of the new data row, so each row below is filled through one
            // chain of operator<<.
            auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(key + u' ' + QLatin1String(name)));
            };
            *row("letters in 房屋面积") << key << "DbEdtMJ"
                                        << "90平";
            *row("letters in 楼层") << key << "DbEdtLC"
                                    << "六";
            *row("letters in the price") << key << "DbEdtZJ"
                                         << "面议";
        }
    }

    // A number editor holding text fails 保存 with "保存失败!!!": edit mode stays, the typed text
    // stays in its editor, the other edits stay pending, nothing is written and no number drawn.
    void refusedInput() {
        QFETCH(QString, key);
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        const Family f = family(key);
        // Only the sqlcipher engine is used here.
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        const qint64 counter = bed.billCounter(QStringLiteral("E"));
        withList(f, [&](List* list) {
            withDetail(
                list,
                [&](Detail* d) {
                    // When the tested editor is not the address, an address is typed first, to
                    // check that the other edits stay in place after the refusal.
                    if (editor != QLatin1String("DBEdtAddress"))
                        type(d, "DBEdtAddress", QStringLiteral("保留的地址"));
                    QLineEdit* e = edit(d, editor);
                    e->setFocus();
                    // One key event per character, carrying the text with Key_unknown, so the
                    // editor's own input checks see every character.
                    for (const QChar c :
                         typed) // key events that carry the characters, as an input method sends
                        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
                    // F5 in the editor tries to save; the refusal keeps edit mode and the typed
                    // text.
                    QTest::keyClick(e, Qt::Key_F5);
                    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存失败!!!")});
                    QVERIFY(d->TbSave->isEnabled());
                    QCOMPARE(e->text(), typed);
                    if (editor != QLatin1String("DBEdtAddress"))
                        QCOMPARE(edit(d, QStringLiteral("DBEdtAddress"))->text(),
                                 QStringLiteral("保留的地址"));
                    // No is queued for the question closing the detail raises, and the list still
                    // holds pending changes afterwards.
                    MessageBoxService::queueAnswer(MsgAnswer::No);
                    d->close();
                },
                Qt::Key_F2);
            QVERIFY(list->QryData->hasPendingChanges());
            MessageBoxService::queueAnswer(MsgAnswer::Yes); // the list's close drops what is pending
        });
        QCOMPARE(bed.rowCount(f.table), 0);
        // No number was drawn for the refused save.
        QCOMPARE(bed.billCounter(QStringLiteral("E")), counter);
    }

    void textSizes_data() { families(); }

    // Every text editor takes no more characters than its column holds, so what was typed is what
    // is saved.
    void textSizes() {
        QFETCH(QString, key);
        const Family f = family(key);
        // Only the sqlcipher engine is used here.
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        // Each editor paired with the most characters it may take; these are also the lengths
        // expected in the saved columns.
        const QList<QPair<QString, int>> sizes{
            {"DBEdtAddress", 100}, {"CBQY", 20},     {"CBFX", 20},          {"CBZX", 20},
            {"CBZW", 200},         {"CbZC", 100},    {"CBXS", 200},         {"CBJT", 100},
            {"DbEdtLinker", 50},   {"DbEdtTel", 40}, {"DbEdtSingleId", 17}, {"DbEdtMemo", 200}};
        withList(f, [&](List* list) {
            withDetail(
                list,
                [&](Detail* d) {
                    for (const auto& [name, size] : sizes) {
                        QWidget* w = d->editor(name);
                        auto* e = qobject_cast<QLineEdit*>(w);
                        // For an editor that is not itself a line edit, the line edit inside it
                        // receives the typing.
                        if (!e)
                            e = w->findChild<QLineEdit*>();
                        QVERIFY2(e, qPrintable(name));
                        e->setFocus();
                        // Five characters past the limit are sent. For DbEdtSingleId, 22 are typed
                        // and exactly 17 must remain.
                        for (int i = 0; i < size + 5; ++i)
                            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QStringLiteral("字"),
                                                Qt::NoModifier);
                        QVERIFY2(e->text() == QString(size, u'字'), qPrintable(name));
                    }
                    // Saving with every editor at its limit raises no message.
                    d->TbSave->click();
                    QCOMPARE(shownTexts(), QStringList());
                },
                Qt::Key_F2);
        });
        for (const auto& [name, size] : sizes) {
            // The family maps each editor to its column; that column must hold one row with
            // exactly size characters.
            const QString column = f.family().editor(name)->column;
            QCOMPARE(bed.columnValues(f.table, column), QStringList{QString(size, u'字')});
        }
    }

    void look_data() { families(); }

    // Both windows at a clerk's screen size, with LINTARA_GRAB_DIR set written there as pictures.
    void look() {
        QFETCH(QString, key);
        const Family f = family(key);
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        // Twelve demands with addresses numbered 10 to 21, dated 0 to 8 days back, all inside the
        // default ten-day list.
        for (int i = 0; i < 12; ++i)
            bed.insertRow(f.table, demand(f, QStringLiteral("西湖区文三路%1号附近").arg(10 + i), i % 9));
        // Pictures are saved only when the variable names a directory; otherwise the test only
        // checks label widths.
        const QString dir = qEnvironmentVariable("LINTARA_GRAB_DIR");
        const auto grab = [&](QWidget* w, const QString& name) {
            if (!dir.isEmpty())
                w->grab().save(QDir(dir).filePath(f.key + u'-' + name + QStringLiteral(".png")));
        };
        withList(f, [&](List* list) {
            // Leaving any maximized or full-screen state first lets the 1280×800 size take effect.
            list->setWindowState(Qt::WindowNoState);
            list->resize(1280, 800);
            settle();
            grab(list, QStringLiteral("list"));
            withDetail(list, [&](Detail* d) {
                settle();
                // Every visible, non-empty, non-wrapping label must be at least as wide as its
                // size hint, so its text is not cut.
                for (QLabel* l : d->findChildren<QLabel*>())
                    if (l->isVisible() && !l->text().isEmpty() && !l->wordWrap())
                        QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
                grab(d, QStringLiteral("detail-browse"));
                // The edit-mode picture is taken after TbModfiy; cancelling then leaves the record
                // unchanged.
                d->TbModfiy->click();
                grab(d, QStringLiteral("detail-edit"));
                d->TbCancel->click();
            });
        });
    }

    // Every engine, family and starting window: eight rows for two engines.
    void sheet_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("from"); // list or detail
        for (const QString& e : SessionTestBed::engines())
            for (const char* k : {"rent", "purchase"})
                for (const char* from : {"list", "detail"})
                    QTest::newRow(qPrintable(e + u' ' + QLatin1String(k) + u' ' + QLatin1String(from)))
                        << e << QString::fromLatin1(k) << QString::fromLatin1(from);
    }

    // Print mode 2: the demand sheet of the focused row goes to the printer (a PDF here) without a
    // dialog; read back, it carries the demand's values and the company line.
    void sheet() {
        QFETCH(QString, engine);
        QFETCH(QString, key);
        QFETCH(QString, from);
        const Family f = family(key);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        // The temporary directory and the PDF in it are removed when the test ends.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        DefaultPrinter::redirectToPdf(pdf);
        Session::current().AppGlobals.PrintMode = BillPrinter::Print;
        Session::current().AppGlobals.ShowTel =
            true; // the sheet carries the customer's number whole (another agent's demand)
        // The older demand is listed after today's one, so the focused row is today's demand, as
        // the next check confirms.
        bed.insertRow(f.table, demand(f, QStringLiteral("另一位客户"), 2));
        bed.insertRow(f.table, demand(f, QStringLiteral("城西银泰附近小区"), 0));
        withList(f, [&](List* list) {
            QCOMPARE(list->QryData->text(QStringLiteral("房屋地址")), QStringLiteral("城西银泰附近小区"));
            // F8 prints either from the list's grid or from the detail's print button.
            if (from == QLatin1String("list"))
                QTest::keyClick(list->dxDBGrid1, Qt::Key_F8);
            else
                withDetail(list, [&](Detail* d) { QTest::keyClick(d->TbPrint, Qt::Key_F8); });
        });
        QCOMPARE(shownTexts(), QStringList());
        QVERIFY(QFileInfo::exists(pdf));
        // The PDF's text, checked for each expected value in turn.
        const QString text = BillSamples::pdfText(pdf);
        // Prices are printed with two decimals and a thousands separator: 2600 as "2,600.00",
        // 180.5 as "180.50".
        const QString price =
            f.key == QLatin1String("rent") ? QStringLiteral("2,600.00") : QStringLiteral("180.50");
        for (const QString& expected : {f.sheetTitle,
                                        QStringLiteral("00000031"),
                                        QStringLiteral("城西银泰附近小区"),
                                        QStringLiteral("西湖区"),
                                        QStringLiteral("两室一厅"),
                                        QStringLiteral("朝南"),
                                        QStringLiteral("85"),
                                        price,
                                        QStringLiteral("精装修"),
                                        QStringLiteral("空调,宽带"),
                                        QStringLiteral("近学校"),
                                        QStringLiteral("K21,155"),
                                        QStringLiteral("周敏"),
                                        QStringLiteral("13957120001"),
                                        QStringLiteral("33010619850312002"),
                                        QStringLiteral("最好近地铁站"),
                                        QStringLiteral("李四"),
                                        f.group,
                                        QStringLiteral("中介公司:"),
                                        Session::current().AppGlobals.CompanyName,
                                        QStringLiteral("联系电话:"),
                                        Session::current().AppGlobals.CompanyTel})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
        // Only the focused demand is printed, and nothing labelled 佣金 appears.
        QVERIFY(!text.contains(QStringLiteral("另一位客户")));
        QVERIFY(!text.contains(QStringLiteral("佣金")));
        // When a look directory is set, the sheet is also kept there for inspection.
        const QString look = BillSamples::lookDir();
        if (!look.isEmpty())
            QFile::copy(pdf, QDir(look).filePath(f.key + QStringLiteral("-sheet.pdf")));
    }

    // Modes as used here: 1 for the preview and 0 for the designer. The unsaved and
    // template-missing rows use mode 1, so only the refusal differs.
    void printModes_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<bool>("withTemplate");
        QTest::addColumn<QString>("expect"); // preview, designer, or the message shown
        for (const char* k : {"rent", "purchase"}) {
            const QString key = QString::fromLatin1(k);
            auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(key + u' ' + QLatin1String(name)));
            };
            *row("preview") << key << 1 << false << true << "preview";
            *row("designer") << key << 0 << false << true << "designer";
            *row("unsaved") << key << 1 << true << true << "请先保存数据!!!";
            *row("template missing") << key << 1 << false << false << "打印模板丢失,请与管理员联系!!!";
        }
    }

    // The detail's 打印 by the print mode, as for the bills; unsaved edits and a missing template
    // are refused with their messages and nothing opens.
    void printModes() {
        QFETCH(QString, key);
        QFETCH(int, mode);
        QFETCH(bool, unsaved);
        QFETCH(bool, withTemplate);
        QFETCH(QString, expect);
        const Family f = family(key);
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        QTemporaryDir empty;
        Session::current().AppGlobals.PrintMode = uint8_t(mode);
        bed.insertRow(f.table, demand(f, QStringLiteral("文一西路")));
        withList(f, [&](List* list) {
            // The empty directory replaces AppPath only after the list has opened, so only the
            // print step looks for the template there.
            if (!withTemplate)
                Session::current().AppGlobals.AppPath = empty.path();
            int designers = 0;
            withDetail(list, [&](Detail* d) {
                // The callback sees each widget the modal seam drives and counts the
                // ReportDesigner ones, which must come to exactly one.
                if (expect == QLatin1String("designer"))
                    ModalSeam::drive(
                        [&](QWidget* w) { designers += qobject_cast<ReportDesigner*>(w) ? 1 : 0; });
                // TbModfiy leaves the record in edit mode, so printing meets unsaved edits.
                if (unsaved)
                    d->TbModfiy->click();
                QTest::keyClick(d->editor(QStringLiteral("DBEdtAddress")), Qt::Key_F8);
                // No is queued before closing, for the question the close raises.
                MessageBoxService::queueAnswer(MsgAnswer::No);
                d->close();
            });
            // The detail keeps its report after closing. It may be null, which the refusal branch
            // allows.
            BillPrinter* sheet = list->detailWindow()->report();
            if (expect == QLatin1String("preview")) {
                QCOMPARE(shownTexts(), QStringList());
                // The preview exists and its company name and telephone labels carry the session's
                // values.
                QVERIFY(sheet && sheet->preview());
                QCOMPARE(sheet->report().labelCaption(QStringLiteral("PLBCompanyName")),
                         Session::current().AppGlobals.CompanyName);
                QCOMPARE(sheet->report().labelCaption(QStringLiteral("PLbCompanyTel")),
                         Session::current().AppGlobals.CompanyTel);
                // The preview is deleted here so it does not outlive the test.
                delete sheet->preview();
            } else if (expect == QLatin1String("designer")) {
                QCOMPARE(shownTexts(), QStringList());
                QCOMPARE(designers, 1);
            } else {
                // The refusal is the first message shown, and no preview exists.
                QCOMPARE(shownTexts().value(0), expect);
                QVERIFY(!sheet || !sheet->preview());
            }
        });
    }
};

// Generates main() for the test class, which also builds the QApplication the windows need.
QTEST_MAIN(TestDemandWindows)
#include "tst_DemandWindows.moc"
