/*
 * Drives the lease list and its detail window with key presses, clicks and queued message-box
 * answers against a session test bed. It then checks both the messages shown and what reached the
 * H_出租表 table. The helpers open the list through ShowLeaseForm, open a detail from the grid with a
 * key (F3 by default, F2 where a new row is wanted), and look up detail editors by object name.
 * Edits left in a detail by closeKeepingEdits stay pending in the list's QryData, so several tests
 * work across two details in one list session. Answers are queued before the action that asks, and
 * comparing shownTexts proves which questions were raised and that no others were.
 */
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "BillNumbers.h"
#include "CheckListBox.h"
#include "DateText.h"
#include "DbPopupCheckEdit.h"
#include "FreeQuery.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "RangeDateEdit.h"
#include "Session.h"
#include "SessionTestBed.h"
#include "ShowLeaseForm.h"
#include "TFrm_LeaseDetail.h"
#include "TSetValue.h"
#include "TestSupport.h"
#include "Tfrm_HouseLease.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

// A save never loses what the clerk typed, and nothing pending vanishes without a question:
// each case driven through the lease windows as a clerk drives them.
class TestRecordMends : public QObject {
    Q_OBJECT

private:
    using List = Tfrm_HouseLease;
    using Detail = TFrm_LeaseDetail;

    // Opens the lease list through ShowLeaseForm and runs body against it while it is shown.
    static void withLease(const std::function<void(List*)>& body) { onModal<List>(&ShowLeaseForm, body); }

    // The key is pressed on the list's grid to open the detail, and the detail window is handed to
    // body; F3 is the default, and the new-row tests pass F2.
    static void withDetail(List* list, const std::function<void(Detail*)>& body, int key = Qt::Key_F3) {
        onModal<Detail>([&] { QTest::keyClick(list->dxDBGrid1, Qt::Key(key)); }, body);
    }

    // qobject_cast yields null when the named editor is not a QLineEdit, so this is used only for
    // line-edit editors.
    static QLineEdit* edit(Detail* d, const char* name) {
        return qobject_cast<QLineEdit*>(d->editor(QString::fromUtf8(name)));
    }

    // A minimal listing: fixed number 00000009, today's edit date and a state defaulting to 未出租,
    // which the list's query shows as one row.
    static QVariantMap listing(const QString& address, const QString& state = QStringLiteral("未出租")) {
        return {{QStringLiteral("收件号"), QStringLiteral("00000009")},
                {QStringLiteral("房屋地址"), address},
                {QStringLiteral("编辑日期"), QDate::currentDate()},
                {QStringLiteral("编辑人"), QStringLiteral("李四")},
                {QStringLiteral("状态位"), state}};
    }

private slots:
    // Each row names an editor, the column it writes and text that editor refuses: letters in a
    // number, a thirteenth month, and five decimals where money keeps four.
    void refusedTextFailsTheSave_data() {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters in 房屋面积") << "DbEdtMJ"
                                             << "建筑面积"
                                             << "12ab";
        QTest::newRow("no such date") << "DtpJG"
                                      << "竣工日期"
                                      << "2024-13-01";
        QTest::newRow("more decimals than money holds") << "DbEdtZJ"
                                                        << "租金"
                                                        << "1.23456";
    }

    // 保存 over a refused value fails like a save error; the window stays in edit mode and the typed
    // text stays in its editor.
    void refusedTextFailsTheSave() {
        QFETCH(QString, editor);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        const int id = bed.insertLease(listing(QStringLiteral("文一路 1 号")));
        withLease([&](List* list) {
            withDetail(list, [&](Detail* d) {
                // Edit mode is entered by button, then the text is typed into the focused editor
                // and F5 pressed from inside it, as a clerk saves.
                d->TbModfiy->click();
                QLineEdit* e = edit(d, editor.toUtf8().constData());
                e->setFocus();
                QTest::keyClicks(e, typed);
                QTest::keyClick(e, Qt::Key_F5);
                // The only message is the save failure; no other question or warning appears.
                QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存失败!!!")});
                QVERIFY(d->TbSave->isEnabled());
                QCOMPARE(e->text(), typed);
                // A second save by the button hits the same refusal and still leaves the typed
                // text and edit mode intact.
                d->TbSave->click(); // still refused, still there
                QCOMPARE(e->text(), typed);
                QVERIFY(d->TbSave->isEnabled());
                // The detail closes with the edit still pending in the list, so the list's own
                // close has something to drop.
                closeKeepingEdits(d);
            });
            // Queued before the list closes, so its close question is answered 是 and the pending
            // edit is discarded.
            MessageBoxService::queueAnswer(MsgAnswer::Yes); // the list's close drops what is pending
        });
        // Nothing was written: listing() never sets this column, so it stays null in the stored
        // row.
        QVERIFY(bed.leaseValue(id, column).isNull());
    }

    // Closing the list with edits still pending asks first: 否 keeps the window and the edits.
    void closingTheListAsks() {
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        const int id = bed.insertLease(listing(QStringLiteral("旧地址")));
        withLease([&](List* list) {
            withDetail(list, [&](Detail* d) {
                d->TbModfiy->click();
                // The address is changed both in the detail's editor and directly in the list's
                // QryData, so the list has a pending change when asked to close.
                edit(d, "DBEdtAddress")->setText(QStringLiteral("新地址"));
                list->QryData->setValue(QStringLiteral("房屋地址"), QStringLiteral("新地址"));
                closeKeepingEdits(d);
            });
            MessageBoxService::clearShown();
            // 否 is queued before Escape so the close question gets that answer.
            MessageBoxService::queueAnswer(MsgAnswer::No);
            QTest::keyClick(list->dxDBGrid1, Qt::Key_Escape);
            // The question shown is the list's close question; with 否 the list stays open and the
            // change stays pending.
            QCOMPARE(shownTexts(), QStringList{Ttemplet::closeQuestion()});
            QVERIFY(list->isVisible());
            QVERIFY(list->QryData->hasPendingChanges());
            // Then 是 with F9 closes the list and drops the change, as the final comparison with
            // 旧地址 shows.
            MessageBoxService::queueAnswer(MsgAnswer::Yes);
            QTest::keyClick(list->dxDBGrid1, Qt::Key_F9);
            QVERIFY(!list->isVisible());
        });
        QCOMPARE(bed.leaseValue(id, QStringLiteral("房屋地址")).toString(), QStringLiteral("旧地址"));
    }

    void everyNewRowGetsItsNumber_data() {
        QTest::addColumn<QString>("engine");
        // One data row per engine the test bed offers, so numbering is checked on each.
        for (const QString& e : SessionTestBed::engines())
            QTest::newRow(e.toUtf8()) << e;
    }

    // A new row left pending by the detail's close is numbered by the next batch along with the
    // row being saved: no row reaches the table without 收件号.
    void everyNewRowGetsItsNumber() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        // counter is the number the next new row should get: the first row takes counter, the
        // second counter + 1, and the stored counter ends at counter + 2.
        const qint64 counter = bed.billCounter(QStringLiteral("A"));
        withLease([&](List* list) {
            // F2 opens the detail on a new row; A1 is typed and the detail closed with the row
            // unsaved and pending.
            withDetail(
                list,
                [&](Detail* d) {
                    edit(d, "DBEdtAddress")->setFocus();
                    QTest::keyClicks(edit(d, "DBEdtAddress"), QStringLiteral("A1"));
                    closeKeepingEdits(d);
                },
                Qt::Key_F2);
            withDetail(
                list,
                [&](Detail* d) {
                    edit(d, "DBEdtAddress")->setFocus();
                    QTest::keyClicks(edit(d, "DBEdtAddress"), QStringLiteral("B2"));
                    // Saving the second new row (B2) with F5 saves the whole batch, so the pending
                    // A1 row is numbered in the same save.
                    QTest::keyClick(edit(d, "DBEdtAddress"), Qt::Key_F5);
                    QVERIFY(!d->TbSave->isEnabled());
                    // B2 shows counter + 1 because the pending row, earlier in the batch, took
                    // counter.
                    QCOMPARE(edit(d, "DBEdtId")->text(), BillNoText(counter + 1));
                },
                Qt::Key_F2);
            // After that save nothing is pending, and the only message shown in the session is the
            // detail's close question from the first close.
            QVERIFY(!list->QryData->hasPendingChanges());
            QCOMPARE(shownTexts(), QStringList{RecordDetailWindow::closeQuestion()});
        });
        // Both rows reached the table with numbers: with counter 41 the column holds the texts of
        // 41 and 42, and the counter ends at 43.
        QCOMPARE(bed.columnValues(QStringLiteral("H_出租表"), QStringLiteral("收件号")),
                 (QStringList{BillNoText(counter), BillNoText(counter + 1)}));
        QCOMPARE(bed.billCounter(QStringLiteral("A")), counter + 2);
    }

    void commissionOnlyOnRealEntry_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("expect");
        // The proposal is price × percent / 100: 2000 × 30 / 100 = 600. Window reactivation and a
        // closed pop-up give focus without the clerk entering the editor, so they leave it empty.
        QTest::newRow("tab into it") << int(Qt::TabFocusReason) << QVariant(2000) << 30 << "600";
        QTest::newRow("mouse into it") << int(Qt::MouseFocusReason) << QVariant(2000) << 30 << "600";
        QTest::newRow("window activated again")
            << int(Qt::ActiveWindowFocusReason) << QVariant(2000) << 30 << "";
        QTest::newRow("pop-up closed") << int(Qt::PopupFocusReason) << QVariant(2000) << 30 << "";
        // 900000000000 × 200 / 100 = 1800000000000, which the column cannot hold: the editor stays
        // empty and, as the body checks, no message appears.
        QTest::newRow("beyond the column, silently")
            << int(Qt::TabFocusReason) << QVariant(qlonglong(900000000000)) << 200 << "";
    }

    // The proposal runs when the focus really enters the commission editor, and its errors are
    // swallowed: no message box that would give the focus back and ask again.
    void commissionOnlyOnRealEntry() {
        QFETCH(int, reason);
        QFETCH(QVariant, price);
        QFETCH(int, percent);
        QFETCH(QString, expect);
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        // The lease commission percent is set on the session before the windows open.
        Session::current().AppGlobals.LeaseCommission = percent;
        QVariantMap row = listing(QStringLiteral("文一路 3 号"), QStringLiteral("已出租"));
        row.insert(QStringLiteral("承租价格"), price);
        bed.insertLease(row);
        withLease([&](List* list) {
            // CKBYCZ is clicked before BtQuery so the query runs with that box's setting and the
            // detail opens on the 已出租 row.
            list->CKBYCZ->click();
            list->BtQuery->click();
            withDetail(list, [&](Detail* d) {
                // A focus-in event is sent directly with a chosen reason, since a real focus
                // change cannot choose its reason.
                QFocusEvent in(QEvent::FocusIn, Qt::FocusReason(reason));
                QApplication::sendEvent(d->editor(QStringLiteral("DbEdtYj")), &in);
                QCOMPARE(edit(d, "DbEdtYj")->text(), expect);
                // No message box at all, even on the overflow row, because a box would take focus
                // and give it back, asking again.
                QCOMPARE(shownTexts(), QStringList{});
            });
            // A 是 is queued before the list closes so a close question, if the detail left
            // anything pending, is answered.
            MessageBoxService::queueAnswer(MsgAnswer::Yes);
        });
    }

    // A stored row without a bill number opens for editing, and 保存 alone gives it the next
    // number of its bill type, even when nothing else was typed.
    void savingDrawsAMissingNumber() {
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        QVariantMap row = listing(QStringLiteral("文一路 9 号"));
        // The stored row has an empty 收件号.
        row.insert(QStringLiteral("收件号"), QString());
        const int id = bed.insertLease(row);
        const qint64 counter = bed.billCounter(QStringLiteral("A"));
        withLease([&](List* list) {
            withDetail(list, [&](Detail* d) {
                // Opening such a row puts the detail straight into edit mode with 保存 enabled,
                // without TbModfiy.
                QVERIFY(d->TbSave->isEnabled());
                QCOMPARE(d->mode(), RecordDetailWindow::Mode::Edit);
                // F5 is sent to the detail window itself, with nothing typed.
                QTest::keyClick(d, Qt::Key_F5);
                QCOMPARE(d->mode(), RecordDetailWindow::Mode::Browse);
                QVERIFY(!d->TbSave->isEnabled());
                // The number drawn is counter itself, and the stored counter moves on by one.
                QCOMPARE(edit(d, "DBEdtId")->text(), BillNoText(counter));
            });
        });
        QCOMPARE(shownTexts(), QStringList{});
        QCOMPARE(bed.leaseValue(id, QStringLiteral("收件号")).toString(), BillNoText(counter));
        QCOMPARE(bed.billCounter(QStringLiteral("A")), counter + 1);
    }

    void cancelAsksForOtherRows_data() {
        QTest::addColumn<bool>("agree");
        QTest::newRow("是: every pending edit goes") << true;
        QTest::newRow("否: nothing goes") << false;
    }

    // 取消 drops the whole batch: with another row's edit still pending from an earlier 否, it asks
    // first. 否 keeps both edits and the window in edit mode.
    void cancelAsksForOtherRows() {
        QFETCH(bool, agree);
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        bed.insertLease(listing(QStringLiteral("一号")));
        bed.insertLease(listing(QStringLiteral("二号")));
        withLease([&](List* list) {
            QCOMPARE(list->QryData->recordCount(), 2);
            withDetail(list, [&](Detail* d) {
                d->TbModfiy->click();
                edit(d, "DBEdtAddress")->setFocus();
                QTest::keyClicks(edit(d, "DBEdtAddress"), QStringLiteral("A"));
                // The first row's edit A stays pending after this close.
                closeKeepingEdits(d);
            });
            // Moves to whichever row is not current, so the second detail opens on a different
            // row.
            list->QryData->setCurrentRow(list->QryData->currentRow() == 0 ? 1 : 0);
            withDetail(list, [&](Detail* d) {
                // The second detail opens in browse mode: the first row's pending edit does not
                // carry edit mode over.
                QCOMPARE(d->mode(), RecordDetailWindow::Mode::Browse);
                d->TbModfiy->click();
                edit(d, "DBEdtAddress")->setFocus();
                QTest::keyClicks(edit(d, "DBEdtAddress"), QStringLiteral("B"));
                MessageBoxService::clearShown();
                // The answer is queued before F6 because another row has a pending edit, and 取消
                // asks before dropping the batch.
                MessageBoxService::queueAnswer(agree ? MsgAnswer::Yes : MsgAnswer::No);
                QTest::keyClick(edit(d, "DBEdtAddress"), Qt::Key_F6);
                QCOMPARE(shownTexts(), QStringList{RecordDetailWindow::cancelQuestion()});
                // 是 drops both rows' edits and leaves the detail with nothing unsaved; 否 keeps
                // both pending and the detail unsaved.
                QCOMPARE(list->QryData->pendingCount(), agree ? 0 : 2);
                QCOMPARE(d->unsaved(), !agree);
                if (!agree) {
                    // For 否, a second 取消 answered 是 clears the batch, so the table stays
                    // unchanged.
                    MessageBoxService::queueAnswer(MsgAnswer::Yes);
                    d->TbCancel->click();
                }
            });
        });
        // Either way, neither typed address was saved.
        QCOMPARE(bed.columnValues(QStringLiteral("H_出租表"), QStringLiteral("房屋地址")),
                 (QStringList{QStringLiteral("一号"), QStringLiteral("二号")}));
    }

    // Typing into the detail over an empty list starts a new row with the family's presets, so the
    // saved row is found again by its registration date.
    void typingOverAnEmptyList() {
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        withLease([&](List* list) {
            QCOMPARE(list->QryData->recordCount(), 0);
            withDetail(list, [&](Detail* d) {
                // With an empty list the detail opens ready to save.
                QVERIFY(d->TbSave->isEnabled());
                edit(d, "DBEdtAddress")->setFocus();
                QTest::keyClicks(edit(d, "DBEdtAddress"), QStringLiteral("NEW"));
                // Typing the first characters starts the new row, and the presets fill in state
                // 未出租, a fixed name in dxDBEdit1 and today's date in dxDBEdit2.
                QCOMPARE(edit(d, "DBEdtStat")->text(), QStringLiteral("未出租"));
                QCOMPARE(edit(d, "dxDBEdit1")->text(), QStringLiteral("张三"));
                QCOMPARE(edit(d, "dxDBEdit2")->text(), DateText::today());
                QCOMPARE(edit(d, "DBEdtAddress")->text(), QStringLiteral("NEW"));
                QTest::keyClick(edit(d, "DBEdtAddress"), Qt::Key_F5);
                QVERIFY(!d->TbSave->isEnabled());
            });
            // Requerying finds the saved row, with 跟踪报警标志 stored as false.
            list->BtQuery->click();
            QCOMPARE(list->QryData->recordCount(), 1);
            QCOMPARE(list->QryData->text(QStringLiteral("房屋地址")), QStringLiteral("NEW"));
            QCOMPARE(list->QryData->text(QStringLiteral("跟踪报警标志")), QStringLiteral("False"));
        });
        QCOMPARE(shownTexts(), QStringList{});
    }

    // Enter moves along the editor table's order: 产权证号 comes before 装修情况.
    void enterFollowsTheTabOrder() {
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        bed.insertLease(listing(QStringLiteral("文一路 4 号")));
        withLease([&](List* list) {
            withDetail(list, [&](Detail* d) {
                QStringList order;
                d->editor(QStringLiteral("CBZX"))->setFocus();
                // Records the focused widget before each Return: three presses visit CBZX, then
                // CBCQ, then CbZC.
                for (int i = 0; i < 3; ++i) {
                    QWidget* f = d->focusWidget();
                    QVERIFY(f);
                    QTest::keyClick(f, Qt::Key_Return);
                    // Focus may sit in an unnamed child of an editor, so the walk climbs to the
                    // nearest named parent.
                    while (f && f->objectName().isEmpty())
                        f = f->parentWidget();
                    order << f->objectName();
                }
                QCOMPARE(order, (QStringList{"CBZX", "CBCQ", "CbZC"}));
            });
        });
    }

    // 刷新 with edits pending asks once; 否 leaves the dates and the edits as they were.
    void refreshMovesTheDatesOnlyWhenItRuns() {
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        bed.insertLease(listing(QStringLiteral("文一路 5 号")));
        withLease([&](List* list) {
            // Dtp1's starting text is kept to show that a refused refresh leaves it as it was.
            const QString start = list->Dtp1->text();
            list->QryData->setValue(QStringLiteral("房屋地址"), QStringLiteral("改了没存"));
            // post leaves the change pending in QryData rather than saved, so refresh has
            // something to ask about.
            list->QryData->post();
            MessageBoxService::queueAnswer(MsgAnswer::No);
            list->TbRefresh->click();
            QCOMPARE(shownTexts(), QStringList{Ttemplet::requeryQuestion()});
            QCOMPARE(list->Dtp1->text(), start);
            QVERIFY(list->QryData->hasPendingChanges());
            MessageBoxService::clearShown();
            MessageBoxService::queueAnswer(MsgAnswer::Yes);
            list->TbRefresh->click();
            QCOMPARE(shownTexts(), QStringList{Ttemplet::requeryQuestion()});
            // A refresh that runs sets Dtp1 to two days before today, and the pending change is
            // gone.
            QCOMPARE(list->Dtp1->text(), DateText::format(QDate::currentDate().addDays(-2)));
            QVERIFY(!list->QryData->hasPendingChanges());
        });
    }

    // A tick the column cannot hold (周围环境 holds 200 characters) is refused and undone.
    void aTickTheColumnCannotHoldIsUndone() {
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        bed.insertLease(listing(QStringLiteral("文一路 6 号")));
        withLease([&](List* list) {
            withDetail(list, [&](Detail* d) {
                QStringList items;
                for (int i = 0; i < 5; ++i)
                    items << QString(60, QChar(u'甲' + i));
                d->setItems(QStringLiteral("CLBZW"), items);
                d->TbModfiy->click();
                auto* popup = qobject_cast<DbPopupCheckEdit*>(d->editor(QStringLiteral("CBZW")));
                popup->showPopup();
                // Four items are ticked: three joined with commas take 60 × 3 + 2 = 182
                // characters, within 200, while the fourth would make 243, so that tick is refused
                // and undone.
                for (int i = 0; i < 4; ++i)
                    d->CLBZW->clickItem(i);
                QCOMPARE(d->CLBZW->checks(), (QList<bool>{true, true, true, false, false}));
                QCOMPARE(list->QryData->text(QStringLiteral("周围环境")), items.mid(0, 3).join(u','));
                // The refusal shows exactly one message, captioned 提示.
                QCOMPARE(shownTexts().size(), 1);
                QCOMPARE(MessageBoxService::last().caption, QStringLiteral("提示"));
                popup->hidePopup();
                // Saving afterwards raises no further message.
                d->TbSave->click();
                QCOMPARE(shownTexts().size(), 1);
            });
        });
    }

    // Money another tool wrote with more than four decimals does not block the row's saves.
    void moneyWithMoreDecimalsSaves() {
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        const int id = bed.insertLease(listing(QStringLiteral("旧")));
        // The value is written by a plain SQL update, outside the window's own checks, so the row
        // holds five decimals.
        FreeQuery q(bed.connection());
        q.setSql(QStringLiteral("update H_出租表 set 租金=:v where ID=:id"));
        q.setParam(QStringLiteral("v"), 1.23456);
        q.setParam(QStringLiteral("id"), id);
        q.execute();
        withLease([&](List* list) {
            withDetail(list, [&](Detail* d) {
                // The editor shows the money rounded to four decimals: 1.23456 becomes 1.2346.
                QCOMPARE(edit(d, "DbEdtZJ")->text(), QStringLiteral("1.2346"));
                // Two saves in a row: the second checks that the first save did not leave the row
                // blocked, and each writes its address with no message.
                for (const QString& address : {QStringLiteral("first"), QStringLiteral("second")}) {
                    d->TbModfiy->click();
                    edit(d, "DBEdtAddress")->setFocus();
                    edit(d, "DBEdtAddress")->selectAll();
                    QTest::keyClicks(edit(d, "DBEdtAddress"), address);
                    d->TbSave->click();
                    QCOMPARE(shownTexts(), QStringList{});
                    QCOMPARE(bed.leaseValue(id, QStringLiteral("房屋地址")).toString(), address);
                }
            });
        });
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestRecordMends)
#include "tst_RecordMends.moc"
