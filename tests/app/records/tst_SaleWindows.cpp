/*
 * Drives the sale list window and its detail window by keys, clicks and focus events, then checks
 * both what the windows show and what ends up stored in the sale table. Each case seeds rows
 * through SessionTestBed, opens the list with withSale and the detail from the list's grid with
 * withDetail, and acts while those windows are modal. Any answer to a confirmation is queued with
 * MessageBoxService before the action that asks. Stored values are read back after the windows
 * have closed. Most cases run once per engine row; the rest pin one engine.
 */
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "BillNumbers.h"
#include "BillPrinter.h"
#include "DateText.h"
#include "FreeQuery.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "RangeDateEdit.h"
#include "ReportPreviewDialog.h"
#include "Session.h"
#include "SessionTestBed.h"
#include "ShowSaleForm.h"
#include "TFrm_Sale.h"
#include "TFrm_SaleDetail.h"
#include "TSetValue.h"
#include "TestSupport.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

Q_DECLARE_METATYPE(QList<MsgAnswer>)

// The sale list and detail windows driven as a clerk drives them, on every engine where the case
// touches the database.
class TestSaleWindows : public QObject {
    Q_OBJECT

private:
    using List = TFrm_Sale;
    using Detail = TFrm_SaleDetail;
    // The one table every case seeds and reads back with rowValue or columnValues.
    const QString Table = QStringLiteral("H_出售表");

    // Hands the list window opened by ShowSaleForm to body while it is up; everything a case
    // checks on the list happens inside body.
    static void withSale(const std::function<void(List*)>& body) { onModal<List>(&ShowSaleForm, body); }

    // Opens the detail by a key on the list's grid. F3, the default, opens the focused row; F2
    // (missingCounterRow, newAndDelete) opens a new listing, which starts in edit mode with state
    // 未出售.
    static void withDetail(List* list, const std::function<void(Detail*)>& body, int key = Qt::Key_F3) {
        onModal<Detail>([&] { QTest::keyClick(list->dxDBGrid1, Qt::Key(key)); }, body);
    }

    // Yields null when the named editor is not a QLineEdit; callers use the result directly, so
    // each name passed must be a line edit.
    static QLineEdit* edit(Detail* d, const char* name) {
        return qobject_cast<QLineEdit*>(d->editor(QString::fromUtf8(name)));
    }

    // An unsold listing with bill number 00000021 and an edit date daysAgo days before today.
    // firstList relies on the default range reaching back 10 days: a row at 10 days is listed, one
    // at 11 is not.
    static QVariantMap unsold(const QString& address, int daysAgo = 0) {
        return {{QStringLiteral("收件号"), QStringLiteral("00000021")},
                {QStringLiteral("房屋地址"), address},
                {QStringLiteral("售价"), 85},
                {QStringLiteral("编辑日期"), QDate::currentDate().addDays(-daysAgo)},
                {QStringLiteral("编辑人"), QStringLiteral("李四")},
                {QStringLiteral("状态位"), QStringLiteral("未出售")}};
    }

    // Starts from an unsold row and fills the buyer and deal fields. The state argument also takes
    // 已作废, or even 未出售 (vacate), so a listing can be open and still carry a deal to clear.
    static QVariantMap sold(const QString& address, const QString& state = QStringLiteral("已出售")) {
        QVariantMap row = unsold(address);
        row.insert(QStringLiteral("状态位"), state);
        row.insert(QStringLiteral("购买人姓名"), QStringLiteral("王五"));
        row.insert(QStringLiteral("购买人联系电话"), QStringLiteral("13900001111"));
        row.insert(QStringLiteral("购买人身份证号码"), QStringLiteral("330102199001011234"));
        row.insert(QStringLiteral("购买价格"), 8500);
        row.insert(QStringLiteral("购买日期"), QDate(2024, 5, 6));
        row.insert(QStringLiteral("购买方备注"), QStringLiteral("一次付清"));
        row.insert(QStringLiteral("受理人"), QStringLiteral("李四"));
        row.insert(QStringLiteral("受理日期"), QDate(2024, 5, 6));
        row.insert(QStringLiteral("合同号"), QStringLiteral("HT-21"));
        // 8500 at 2 percent is 8500 × 2 / 100 = 170, the figure the commission editor proposes in
        // commissionInBrowseMode.
        row.insert(QStringLiteral("佣金金额"), 170);
        return row;
    }

private slots:
    // Gives one data row per engine under the engine column that firstList fetches.
    void firstList_data() { SessionTestBed::addEngineRows(); }

    // The first list: unsold listings of today minus 10 to today, newest first, 未出售 ticked; cell
    // focus, no 刷新, the hidden columns and the filter drop-downs; the other boxes.
    void firstList() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        // Five rows: two unsold inside the default range, one unsold a day outside it, and one
        // sold and one cancelled, both dated today.
        bed.insertRow(Table, unsold(QStringLiteral("B 十天前"), 10));
        bed.insertRow(Table, unsold(QStringLiteral("C 十一天前"), 11));
        bed.insertRow(Table, unsold(QStringLiteral("A 今天"), 0));
        bed.insertRow(Table, sold(QStringLiteral("D 已出售")));
        bed.insertRow(Table, sold(QStringLiteral("E 已作废"), QStringLiteral("已作废")));
        withSale([&](List* list) {
            QCOMPARE(list->windowTitle(), QStringLiteral("房屋出售管理"));
            QCOMPARE(list->Label1->text(), QStringLiteral("登记日期："));
            QVERIFY(list->CKBWCZ->isChecked());
            QCOMPARE(list->CKBYCZ->text(), QStringLiteral("已出售"));
            // Only unsold rows inside the range, newest first. C is dropped by its date, D and E
            // by their state.
            QCOMPARE(addresses(list->QryData), (QStringList{"A 今天", "B 十天前"}));
            QVERIFY(!list->TbRefresh->isVisible() && !list->ToolSep2->isVisible());
            QVERIFY(!list->TbModfiy->isVisible());
            QVERIFY(list->TbNew->isVisible() && list->TbDelete->isVisible() && list->TbPrint->isVisible());
            QVERIFY(!list->dxDBGrid1->rowSelect());
            QVERIFY(!list->dxDBGrid1->isColumnShown(QStringLiteral("产权证号")));
            QVERIFY(list->dxDBGrid1->isColumnShown(QStringLiteral("使用年限")));
            QCOMPARE(list->dxDBGrid1->filterColumns(),
                     (QStringList{"收件号", "状态位", "建筑面积", "房型", "朝向", "楼层", "产别", "区域",
                                  "装修情况", "编辑人"}));
            // The state boxes select one state at a time: after 已出售 is clicked only D is listed,
            // and after the next box only E.
            list->CKBYCZ->click();
            list->BtQuery->click();
            QCOMPARE(addresses(list->QryData), QStringList{"D 已出售"});
            list->CKBZF->click();
            list->BtQuery->click();
            QCOMPARE(addresses(list->QryData), QStringList{"E 已作废"});
            // With every state allowed and the start moved back to 11 days, all five rows come
            // through.
            list->CKBALL->click();
            list->Dtp1->setText(DateText::format(QDate::currentDate().addDays(-11)));
            list->BtQuery->click();
            QCOMPARE(addresses(list->QryData).size(), 5);
            // None of these steps shows a message box.
            QCOMPARE(shownTexts(), QStringList{});
        });
    }

    void modifyClosedListing_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("state");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<QString>("then"); // nothing, cancel or save
        QTest::addColumn<QString>("stored");
        // Four rows per engine, covering No, Yes then cancel, and Yes then save on a sold row,
        // plus Yes then save on a cancelled one.
        for (const QString& e : SessionTestBed::engines()) {
            const QByteArray n = e.toUtf8();
            QTest::newRow(n + " sold, No") << e << "已出售" << MsgAnswer::No << "nothing"
                                           << "已出售";
            QTest::newRow(n + " sold, Yes, 取消") << e << "已出售" << MsgAnswer::Yes << "cancel"
                                                  << "已出售";
            QTest::newRow(n + " sold, Yes, 保存") << e << "已出售" << MsgAnswer::Yes << "save"
                                                  << "未出售";
            QTest::newRow(n + " cancelled, Yes, 保存") << e << "已作废" << MsgAnswer::Yes << "save"
                                                       << "未出售";
        }
    }

    // 修改 of a sold or cancelled listing asks first and offers it as unsold again; the buyer and the
    // deal stay filled in.
    void modifyClosedListing() {
        QFETCH(QString, engine);
        QFETCH(QString, state);
        QFETCH(MsgAnswer, answer);
        QFETCH(QString, then);
        QFETCH(QString, stored);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        // The id is kept so the stored row can be read once the windows have closed.
        const int id = bed.insertRow(Table, sold(QStringLiteral("文二路 1 号"), state));
        withSale([&](List* list) {
            // The default query lists only unsold rows, so every state is allowed to make the
            // closed listing appear.
            list->CKBALL->click();
            list->BtQuery->click();
            withDetail(list, [&](Detail* d) {
                // A closed listing offers neither sale nor vacate until it has been reopened.
                QVERIFY(!d->TbSale->isEnabled() && !d->TBVacate->isEnabled());
                // Queued before the F3 that raises the question, which takes the answer at once.
                MessageBoxService::queueAnswer(answer);
                QTest::keyClick(edit(d, "DBEdtAddress"), Qt::Key_F3);
                const ShownMessage asked = MessageBoxService::last();
                QCOMPARE(
                    asked.text,
                    QStringLiteral("当前房屋%1，您还需要修改，系统将房屋状态改为未售,确定？").arg(state));
                QCOMPARE(asked.caption, QStringLiteral("确认"));
                // Yes puts the detail into edit mode with the state shown as 未出售. No leaves it
                // browsing under the old state.
                QCOMPARE(d->TbSave->isEnabled(), answer == MsgAnswer::Yes);
                QCOMPARE(edit(d, "DBEdtStat")->text(),
                         answer == MsgAnswer::Yes ? QStringLiteral("未出售") : state);
                if (then == QLatin1String("cancel"))
                    d->TbCancel->click();
                else if (then == QLatin1String("save"))
                    d->TbSave->click();
                // Cancel restores the stored state. On the "nothing" path the state never changed.
                QCOMPARE(edit(d, "DBEdtStat")->text(), stored);
                QCOMPARE(edit(d, "DBCZLinker")->text(), QStringLiteral("王五"));
                QVERIFY(!d->TbSave->isEnabled());
                // Sale and vacate come back only once the listing is stored as unsold again.
                const bool reopened = stored == QStringLiteral("未出售");
                QCOMPARE(d->TbSale->isEnabled(), reopened);
                QCOMPARE(d->TBVacate->isEnabled(), reopened);
                // The confirmation is the only message shown on every path.
                QCOMPARE(shownTexts().size(), 1);
            });
        });
        // Read from the database, so these check the applied row. The buyer and the deal survive
        // even a saved reopening.
        QCOMPARE(bed.rowValue(Table, id, QStringLiteral("状态位")).toString(), stored);
        QCOMPARE(bed.rowValue(Table, id, QStringLiteral("购买人姓名")).toString(), QStringLiteral("王五"));
        QCOMPARE(bed.rowValue(Table, id, QStringLiteral("合同号")).toString(), QStringLiteral("HT-21"));
        QCOMPARE(bed.rowValue(Table, id, QStringLiteral("佣金金额")).toDouble(), 170.0);
    }

    void vacate_data() { SessionTestBed::addEngineRows(); }

    // 作废 empties the buyer and the deal (telephone, 受理人 and 受理日期 kept) and is saved at once.
    void vacate() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        // A row filled with a deal but open for sale, so vacate is offered and has buyer fields to
        // empty.
        QVariantMap row = sold(QStringLiteral("文二路 2 号"), QStringLiteral("未出售"));
        const int id = bed.insertRow(Table, row);
        withSale([&](List* list) {
            withDetail(list, [&](Detail* d) {
                // No leaves the listing as it was; only the second click, answered Yes, vacates
                // it.
                MessageBoxService::queueAnswer(MsgAnswer::No);
                d->TBVacate->click();
                QCOMPARE(MessageBoxService::last().text, QStringLiteral("确定要作废当前的房屋信息？"));
                QCOMPARE(edit(d, "DBEdtStat")->text(), QStringLiteral("未出售"));
                MessageBoxService::queueAnswer(MsgAnswer::Yes);
                d->TBVacate->click();
                // Vacate saves at once: nothing stays pending, and sale, vacate and the buyer
                // editor are all shut off.
                QVERIFY(!d->TbSave->isEnabled());
                QVERIFY(!d->TbSale->isEnabled() && !d->TBVacate->isEnabled());
                QVERIFY(!d->editor(QStringLiteral("DBCZLinker"))->isEnabled());
            });
        });
        const auto value = [&](const char* c) { return bed.rowValue(Table, id, QString::fromUtf8(c)); };
        QCOMPARE(value("状态位").toString(), QStringLiteral("已作废"));
        // These text columns become empty strings, not NULL; the column name is the failure
        // message.
        for (const char* c : {"购买人姓名", "购买人身份证号码", "购买方备注", "合同号"}) {
            QVERIFY2(!value(c).isNull() && value(c).toString().isEmpty(), c);
        }
        // The purchase date becomes NULL, while price and commission become 0.
        QVERIFY(value("购买日期").isNull());
        QCOMPARE(value("购买价格").toDouble(), 0.0);
        QCOMPARE(value("佣金金额").toDouble(), 0.0);
        QCOMPARE(value("购买人联系电话").toString(), QStringLiteral("13900001111"));
        QCOMPARE(value("受理人").toString(), QStringLiteral("李四"));
        QCOMPARE(value("受理日期").toDate(), QDate(2024, 5, 6));
    }

    void saleAndCommission_data() {
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("commission");
        // 8500 × 2 = 17000, and 17000 / 100 = 170.
        QTest::newRow("8500 at 2") << QVariant(8500) << 2 << "170";
        // 199 × 3 = 597, and 597 / 100 = 5.97, stored as 5, so the fraction is dropped rather than
        // rounded.
        QTest::newRow("199 at 3, truncated") << QVariant(199) << 3 << "5";
        // With no price set, the proposal is 0.
        QTest::newRow("no price") << QVariant() << 2 << "0";
        QTest::newRow("beyond 32 bits") << QVariant(100000000) << 3000 << "3000000000";
    }

    // 出售 (F7) asks, then opens the deal in edit mode; entering the commission editor proposes
    // price × percent / 100; the sale is saved with the buyer.
    void saleAndCommission() {
        QFETCH(QVariant, price);
        QFETCH(int, percent);
        QFETCH(QString, commission);
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        Session::current().AppGlobals.SaleCommission = percent;
        const int id = bed.insertRow(Table, unsold(QStringLiteral("文二路 3 号")));
        withSale([&](List* list) {
            withDetail(list, [&](Detail* d) {
                QCOMPARE(d->LBYj->text(), QString::number(percent));
                QVERIFY(!d->editor(QStringLiteral("DBCZLinker"))->isEnabled());
                QLineEdit* address = edit(d, "DBEdtAddress");
                // The first F7 is refused: one question is shown and the detail stays out of edit
                // mode.
                MessageBoxService::queueAnswer(MsgAnswer::No);
                QTest::keyClick(address, Qt::Key_F7);
                QCOMPARE(shownTexts(), QStringList{QStringLiteral("确定要出售当前的房屋信息？")});
                QVERIFY(!d->TbSave->isEnabled());
                // Accepted, F7 enters edit mode, marks the row sold and fills the handler with the
                // current user and the date with today.
                MessageBoxService::queueAnswer(MsgAnswer::Yes);
                QTest::keyClick(address, Qt::Key_F7);
                QVERIFY(d->TbSave->isEnabled());
                QCOMPARE(edit(d, "DBEdtStat")->text(), QStringLiteral("已出售"));
                QCOMPARE(edit(d, "DBEdtSLR")->text(), QStringLiteral("张三"));
                QCOMPARE(edit(d, "DBEdtSLDate")->text(), DateText::today());
                QVERIFY(d->editor(QStringLiteral("DBCZLinker"))->isEnabled());
                edit(d, "DBCZLinker")->setText(QStringLiteral("赵六"));
                // The buyer and price go into the list's data set, the record the detail edits. A
                // null price is left unset.
                list->QryData->setValue(QStringLiteral("购买人姓名"), QStringLiteral("赵六"));
                if (!price.isNull())
                    list->QryData->setValue(QStringLiteral("购买价格"), price);
                // A synthetic focus-in on the commission editor sets off its proposal without
                // moving real focus.
                QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
                QApplication::sendEvent(d->editor(QStringLiteral("DbEdtYj")), &in);
                QCOMPARE(edit(d, "DbEdtYj")->text(), commission);
                // F5 saves. Afterwards nothing is pending.
                QTest::keyClick(address, Qt::Key_F5);
                QVERIFY(!d->TbSave->isEnabled());
                QTest::keyClick(address, Qt::Key_F7); // sold: 出售 is disabled, F7 does nothing
                // Still two copies of the same question, which shows the last F7 asked nothing.
                QCOMPARE(shownTexts(), QStringList(2, QStringLiteral("确定要出售当前的房屋信息？")));
            });
        });
        QCOMPARE(bed.rowValue(Table, id, QStringLiteral("状态位")).toString(), QStringLiteral("已出售"));
        QCOMPARE(bed.rowValue(Table, id, QStringLiteral("购买人姓名")).toString(), QStringLiteral("赵六"));
        QCOMPARE(bed.rowValue(Table, id, QStringLiteral("佣金金额")).toLongLong(), commission.toLongLong());
    }

    void commissionInBrowseMode_data() {
        QTest::addColumn<QVariant>("present");
        QTest::addColumn<QString>("expect");
        QTest::addColumn<bool>("pending");
        // A nonzero commission stays as it is. A 0 is replaced with 170 (8500 at 2 percent), and
        // the row then has pending changes.
        QTest::newRow("1500 left alone") << QVariant(1500) << "1500" << false;
        QTest::newRow("0 proposed, pending") << QVariant(0) << "170" << true;
    }

    // Entering the commission of a sold listing in browse mode proposes one only when it is empty
    // or 0; the proposal waits in the list's data set.
    void commissionInBrowseMode() {
        QFETCH(QVariant, present);
        QFETCH(QString, expect);
        QFETCH(bool, pending);
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        QVariantMap row = sold(QStringLiteral("文二路 4 号"));
        row.insert(QStringLiteral("佣金金额"), present);
        bed.insertRow(Table, row);
        withSale([&](List* list) {
            // The sold row is listed only with the 已出售 box.
            list->CKBYCZ->click();
            list->BtQuery->click();
            withDetail(list, [&](Detail* d) {
                // Browse mode: the detail is not editing when the commission editor gets focus.
                QVERIFY(!d->TbSave->isEnabled());
                QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
                QApplication::sendEvent(d->editor(QStringLiteral("DbEdtYj")), &in);
                QCOMPARE(edit(d, "DbEdtYj")->text(), expect);
                QCOMPARE(list->QryData->hasPendingChanges(), pending);
            });
            // Queued after the detail has closed, for a question raised as the list window closes.
            MessageBoxService::queueAnswer(MsgAnswer::Yes);
        });
    }

    void printing_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<bool>("withTemplate");
        QTest::addColumn<QString>("expect"); // preview, or the message shown
        QTest::newRow("list, pending row previewed") << "list" << true << true << "preview";
        QTest::newRow("list, template missing")
            << "list" << false << false << "打印模板丢失,请与管理员联系!!!";
        QTest::newRow("detail, preview") << "detail" << false << true << "preview";
        QTest::newRow("detail, unsaved") << "detail" << true << true << "请先保存数据!!!";
    }

    // 打印 on the sale bill: the list prints the focused row with its pending edits and the percent
    // as it stands, the detail refuses while unsaved and prints its label's percent.
    void printing() {
        QFETCH(QString, from);
        QFETCH(bool, unsaved);
        QFETCH(bool, withTemplate);
        QFETCH(QString, expect);
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        // An empty directory used as the application path when the case wants no template file to
        // be found.
        QTemporaryDir empty;
        bed.insertRow(Table, unsold(QStringLiteral("文二路 5 号")));
        withSale([&](List* list) {
            Session::current().AppGlobals.SaleCommission = 3; // changed while the windows are open
            if (!withTemplate)
                Session::current().AppGlobals.AppPath = empty.path();
            if (from == QLatin1String("list")) {
                // The address edit is posted to the data set but not applied, so only the pending
                // row carries it.
                if (unsaved) {
                    list->QryData->setValue(QStringLiteral("房屋地址"), QStringLiteral("未保存的地址"));
                    list->QryData->post();
                }
                QTest::keyClick(list->dxDBGrid1, Qt::Key_F8);
            } else {
                withDetail(list, [&](Detail* d) {
                    // Entering modify leaves the detail unsaved when F8 is pressed.
                    if (unsaved)
                        d->TbModfiy->click();
                    QTest::keyClick(edit(d, "DBEdtAddress"), Qt::Key_F8);
                    // The detail is closed with its edits still pending.
                    if (unsaved)
                        closeKeepingEdits(d);
                });
            }
            // The report is reached through the list's detail, whether printing started in the
            // list or in the detail.
            BillPrinter* bill = list->detail()->report();
            if (expect == QLatin1String("preview")) {
                QCOMPARE(shownTexts(), QStringList{});
                QVERIFY(bill && bill->preview());
                // The list prints the percent as it is when printing, 3. The detail prints 2 from
                // its label, not the changed value.
                QCOMPARE(bill->report().labelCaption(QStringLiteral("PLbYJ")),
                         from == QLatin1String("list") ? QStringLiteral("3") : QStringLiteral("2"));
                QCOMPARE(bill->report().labelCaption(QStringLiteral("PLBCompanyName")),
                         Session::current().AppGlobals.CompanyName);
                if (unsaved)
                    QCOMPARE(bill->preview()->record().value(QStringLiteral("房屋地址")).toString(),
                             QStringLiteral("未保存的地址"));
                // Deleting the preview closes it, so no window remains open when the case ends.
                delete bill->preview();
            } else {
                QCOMPARE(shownTexts().value(0), expect);
                // No preview exists when printing was refused.
                QVERIFY(!bill || !bill->preview());
            }
            // For the question raised as the list window closes.
            MessageBoxService::queueAnswer(MsgAnswer::Yes);
        });
    }

    void missingCounterRow_data() { SessionTestBed::addEngineRows(); }

    // Without the "B" counter row a new listing gets 00000000 and nothing else is written; with it,
    // the counter's number.
    void missingCounterRow() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        // Removes the bill counter row of type B before the window opens.
        FreeQuery q(bed.connection());
        q.setSql(QStringLiteral("delete from S_收件单号 where Billtype=:t"));
        q.setParam(QStringLiteral("t"), QStringLiteral("B"));
        q.execute();
        withSale([&](List* list) {
            withDetail(
                list,
                [&](Detail* d) {
                    QCOMPARE(edit(d, "DBEdtStat")->text(), QStringLiteral("未出售"));
                    edit(d, "DBEdtAddress")->setFocus();
                    QTest::keyClicks(edit(d, "DBEdtAddress"), QStringLiteral("NEW"));
                    // The save goes through without a counter row and gives 00000000, with no
                    // message shown.
                    d->TbSave->click();
                    QCOMPARE(edit(d, "DBEdtId")->text(), QStringLiteral("00000000"));
                    QVERIFY(!d->TbSave->isEnabled());
                },
                Qt::Key_F2);
            QCOMPARE(shownTexts(), QStringList{});
        });
        // Exactly one listing is stored.
        QCOMPARE(bed.columnValues(Table, QStringLiteral("收件号")), QStringList{"00000000"});
        QCOMPARE(bed.columnValues(Table, QStringLiteral("状态位")), QStringList{"未出售"});
        // The counter table still holds 2 rows, so no B row was added back.
        QCOMPARE(bed.rowCount(QStringLiteral("S_收件单号")), 2);
    }

    // New and delete from the list; the delete question names the bill number.
    void newAndDelete() {
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        const qint64 counter = bed.billCounter(QStringLiteral("B"));
        bed.insertRow(Table, unsold(QStringLiteral("要删的")));
        withSale([&](List* list) {
            withDetail(
                list,
                [&](Detail* d) {
                    // A new listing opens editable, with the registering editor filled with the
                    // current user.
                    QVERIFY(d->TbSave->isEnabled());
                    QCOMPARE(edit(d, "dxDBEdit1")->text(), QStringLiteral("张三"));
                    edit(d, "DBEdtAddress")->setFocus();
                    QTest::keyClicks(edit(d, "DBEdtAddress"), QStringLiteral("NEW"));
                    QTest::keyClick(edit(d, "DBEdtAddress"), Qt::Key_F5);
                    QCOMPARE(edit(d, "DBEdtId")->text(), BillNoText(counter));
                },
                Qt::Key_F2);
            // Focuses the seeded row, whose bill number the delete question names.
            list->dxDBGrid1->focusFirst();
            MessageBoxService::queueAnswer(MsgAnswer::Yes);
            QTest::keyClick(list->dxDBGrid1, Qt::Key_F4);
            QCOMPARE(MessageBoxService::last().text, QStringLiteral("你确定要删除收件号为:00000021？"));
        });
        // Only the new listing remains after the delete is confirmed.
        QCOMPARE(bed.columnValues(Table, QStringLiteral("房屋地址")), QStringList{"NEW"});
    }
};

QTEST_MAIN(TestSaleWindows)
#include "tst_SaleWindows.moc"
