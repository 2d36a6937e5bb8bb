/*
 * Checks that record changes made through the application's windows leave audit rows in S_操作日志,
 * and that a failed save leaves none. Each test builds a SessionTestBed for one engine and a
 * GuiTestScope. It opens the list window modally through onModal and, from its grid, the detail
 * window. It drives them with clicks and key presses, then reads the whole log table back through
 * logRows. Data-driven tests get their engine, and for the windows test also the family's opening
 * routine, from QTest data rows. Opener must be registered as a metatype first, which initTestCase
 * does.
 */
#include "AuditTrail.h"
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "DatabaseConnection.h"
#include "DateText.h"
#include "FailureReason.h"
#include "FreeQuery.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "RangeDateEdit.h"
#include "RecordDetailWindow.h"
#include "RecordListWindow.h"
#include "ScratchDatabase.h"
#include "Session.h"
#include "SessionTestBed.h"
#include "ShowLeaseForm.h"
#include "ShowPurchaseForm.h"
#include "ShowRentForm.h"
#include "ShowSaleForm.h"
#include "TFrm_AuditLog.h"
#include "TFrm_dict.h"
#include "TUser.h"
#include "TUserDM.h"
#include "TestSupport.h"
#include "Tuser_Form.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QSysInfo>
#include <QTest>
#include <QToolButton>
#include <QVariantMap>

#include <functional>

using Opener = void (*)();
// Lets a plain function pointer travel through a QTest data column; the type is also registered at
// run time in initTestCase.
Q_DECLARE_METATYPE(Opener)

namespace {
// One row of S_操作日志, as text.
struct LogRow {
    // Every column is kept as the text FreeQuery::text gives, so tests compare strings even for
    // times and record numbers.
    QString at, code, name, host, business, table, key, bill, action, changes;
};

// Reads every log row, ascending by 编号. The tests take the last element as the latest change and
// index 0 as the first. An empty table gives an empty list.
QList<LogRow> logRows(DatabaseConnection& c) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("select * from S_操作日志 order by 编号"));
    q.open();
    QList<LogRow> rows;
    // The first/eof/next walk visits each row once; on an empty result eof holds at once and
    // nothing is added.
    for (q.first(); !q.eof(); q.next())
        rows << LogRow{q.text(QStringLiteral("操作时间")), q.text(QStringLiteral("用户代码")),
                       q.text(QStringLiteral("操作人")),   q.text(QStringLiteral("工作站")),
                       q.text(QStringLiteral("业务")),     q.text(QStringLiteral("表名")),
                       q.text(QStringLiteral("记录号")),   q.text(QStringLiteral("收件号")),
                       q.text(QStringLiteral("操作")),     q.text(QStringLiteral("变更内容"))};
    return rows;
}

// Runs a statement that returns no rows. The tests use it on a second connection to change data or
// tables behind the open windows.
void run(DatabaseConnection& c, const QString& sql) {
    FreeQuery q(c);
    q.setSql(sql);
    q.execute();
}

// Selecting everything and inserting replaces the editor's whole content in one step, as one typed
// word would. A failed QVERIFY returns only from this helper, so the caller goes on with the next
// step.
void type(QWidget* editor, const QString& text) {
    auto* e = qobject_cast<QLineEdit*>(editor);
    QVERIFY(e);
    e->setFocus();
    e->selectAll();
    e->insert(text);
}

// The body runs while the list window opened by the opener is modal.
void withList(Opener opener, const std::function<void(RecordListWindow*)>& body) {
    onModal<RecordListWindow>(opener, body);
}

// The grid key decides the mode: the default F3 opens the focused row, and the tests pass
// Qt::Key_F2 to start a new record.
void withDetail(RecordListWindow* list, const std::function<void(RecordDetailWindow*)>& body,
                int key = Qt::Key_F3) {
    onModal<RecordDetailWindow>([&] { QTest::keyClick(list->dxDBGrid1, Qt::Key(key)); }, body);
}

// The log row every change must carry besides its own: the user, this workstation, the
// business and table, a time of today.
void checkWho(const LogRow& r, const QString& business, const QString& table) {
    QCOMPARE(r.code, QStringLiteral("zs"));
    QCOMPARE(r.name, QStringLiteral("张三"));
    QCOMPARE(r.host, QSysInfo::machineHostName());
    QCOMPARE(r.business, business);
    QCOMPARE(r.table, table);
    // The time must parse exactly as yyyy-MM-dd hh:mm:ss, and its first ten characters must equal
    // today's ISO date.
    QVERIFY2(QDateTime::fromString(r.at, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid(), qPrintable(r.at));
    QCOMPARE(r.at.left(10), QDate::currentDate().toString(Qt::ISODate));
}

// One data row per engine, named by the engine, for tests that need nothing else.
void addEngines() {
    QTest::addColumn<QString>("engine");
    for (const QString& e : SessionTestBed::engines())
        QTest::newRow(qPrintable(e)) << e;
}

// An unlet listing of today, with its bill number.
int insertUnlet(SessionTestBed& bed, const QString& bill, const QString& address,
                const QVariantMap& more = {}) {
    // Base columns of an unlet listing. Entries in more are inserted afterwards, so they add
    // columns or overwrite these. The value from insertLease is used as the record's ID.
    QVariantMap row{{QStringLiteral("收件号"), bill},
                    {QStringLiteral("房屋地址"), address},
                    {QStringLiteral("编辑日期"), QDate::currentDate()},
                    {QStringLiteral("状态位"), QStringLiteral("未出租")},
                    {QStringLiteral("跟踪报警标志"), false}};
    row.insert(more);
    return bed.insertLease(row);
}
} // namespace

// Every kind of change made through the windows leaves exactly its log row, in the batch's
// transaction; a batch that fails leaves none.
class TestAuditTrail : public QObject {
    Q_OBJECT
private slots:
    // Must run before any data function that adds an Opener column.
    void initTestCase() { qRegisterMetaType<Opener>(); }

    // Four families per engine. An empty state skips the 作废 step, so those rows expect two fewer
    // log rows before the delete.
    void changesThroughTheWindows_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Opener>("opener");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("business");
        QTest::addColumn<QString>("state"); // the state 作废 moves a row from; empty: no states
        for (const QString& e : SessionTestBed::engines()) {
            QTest::newRow(qPrintable(e + QStringLiteral(" lease")))
                << e << Opener(&ShowLeaseForm) << "H_出租表"
                << "房屋出租管理"
                << "未出租";
            QTest::newRow(qPrintable(e + QStringLiteral(" sale"))) << e << Opener(&ShowSaleForm) << "H_出售表"
                                                                   << "房屋出售管理"
                                                                   << "未出售";
            QTest::newRow(qPrintable(e + QStringLiteral(" rent"))) << e << Opener(&ShowRentForm) << "H_求租表"
                                                                   << "房屋求租管理"
                                                                   << "";
            QTest::newRow(qPrintable(e + QStringLiteral(" purchase")))
                << e << Opener(&ShowPurchaseForm) << "H_求购表"
                << "房屋求购管理"
                << "";
        }
    }

    // New, modify, 作废 (a state change sent at once) and delete, each a row of its own.
    void changesThroughTheWindows() {
        QFETCH(QString, engine);
        QFETCH(Opener, opener);
        QFETCH(QString, table);
        QFETCH(QString, business);
        QFETCH(QString, state);
        // A fresh test bed per data row, so the log starts empty and the counts below are
        // absolute.
        SessionTestBed bed(engine);
        GuiTestScope scope;
        DatabaseConnection& c = bed.connection();
        QString bill;
        // Every step runs inside the modal list window; the table is checked empty only after it
        // closes.
        withList(opener, [&](RecordListWindow* list) {
            withDetail(
                list,
                [&](RecordDetailWindow* d) {
                    // Typing the address and saving a new record; TbSave turning disabled shows
                    // the save went through and edit mode ended.
                    type(d->editor(QStringLiteral("DBEdtAddress")), QStringLiteral("文三路 1 号"));
                    d->TbSave->click();
                    QVERIFY(!d->TbSave->isEnabled());
                },
                Qt::Key_F2);
            // No message box may have appeared during the save.
            QCOMPARE(shownTexts(), QStringList{});
            const QList<LogRow> rows = logRows(c);
            QCOMPARE(rows.size(), 1);
            const LogRow& r = rows[0];
            checkWho(r, business, table);
            QCOMPARE(r.action, QStringLiteral("新增"));
            // The bill number is read from the list's current row after the save. It must be
            // non-empty and match the one logged.
            bill = list->QryData->text(QStringLiteral("收件号"));
            QVERIFY(!bill.isEmpty());
            QCOMPARE(r.bill, bill);
            QCOMPARE(r.key, list->QryData->text(QStringLiteral("ID")));
            // A new record's row lists field「value」pairs, including fields the window fills itself
            // (收件号, 编辑人), not only the typed address.
            QVERIFY2(r.changes.contains(QStringLiteral("房屋地址「文三路 1 号」")), qPrintable(r.changes));
            QVERIFY2(r.changes.contains(QStringLiteral("收件号「") + bill + QStringLiteral("」")),
                     qPrintable(r.changes));
            QVERIFY2(r.changes.contains(QStringLiteral("编辑人「张三」")), qPrintable(r.changes));

            // The default F3 reopens the same record, and TbModfiy puts it into edit mode.
            withDetail(list, [&](RecordDetailWindow* d) {
                d->TbModfiy->click();
                type(d->editor(QStringLiteral("DBEdtAddress")), QStringLiteral("文三路 2 号"));
                d->TbSave->click();
                QVERIFY(!d->TbSave->isEnabled());
            });
            QList<LogRow> now = logRows(c);
            QCOMPARE(now.size(), 2);
            checkWho(now[1], business, table);
            QCOMPARE(now[1].action, QStringLiteral("修改"));
            QCOMPARE(now[1].bill, bill);
            QCOMPARE(now[1].key, rows[0].key);
            // A modification logs only the changed field, as old value → new value.
            QCOMPARE(now[1].changes, QStringLiteral("房屋地址「文三路 1 号」→「文三路 2 号」"));

            // Running count of log rows: new and modify so far. The state step and the delete each
            // add one, giving 4 with a state and 3 without.
            int expected = 2;
            if (!state.isEmpty()) {
                withDetail(list, [&](RecordDetailWindow* d) {
                    // The answer is queued before the click, so the confirmation the action raises
                    // gets Yes.
                    MessageBoxService::queueAnswer(MsgAnswer::Yes);
                    d->actionButton(QStringLiteral("TBVacate"))->click();
                });
                now = logRows(c);
                QCOMPARE(now.size(), ++expected);
                QCOMPARE(now.last().action, QStringLiteral("状态变更"));
                QCOMPARE(now.last().bill, bill);
                // 作废 also empties the deal's amounts, which the row shows as changed.
                QVERIFY2(now.last().changes.contains(QStringLiteral("状态位「") + state +
                                                     QStringLiteral("」→「已作废」")),
                         qPrintable(now.last().changes));
                // The list shows 已作废 rows only under its own box: bring it back into view.
                list->QryData->close();
                list->QryData->setSql(QStringLiteral("Select * from ") + table);
                list->QryData->clearParams();
                list->QryData->open();
            }

            // F4 on the grid deletes the focused row once Yes is queued for its confirmation.
            MessageBoxService::queueAnswer(MsgAnswer::Yes);
            QTest::keyClick(list->dxDBGrid1, Qt::Key_F4);
            now = logRows(c);
            QCOMPARE(now.size(), ++expected);
            checkWho(now.last(), business, table);
            QCOMPARE(now.last().action, QStringLiteral("删除"));
            QCOMPARE(now.last().bill, bill);
            QCOMPARE(now.last().key, rows[0].key);
            // The delete row carries the record's last saved values, here the address from the
            // modification.
            QVERIFY2(now.last().changes.contains(QStringLiteral("房屋地址「文三路 2 号」")),
                     qPrintable(now.last().changes));
        });
        // After the list window has closed, the table holds no rows of this family.
        QCOMPARE(bed.rowCount(table), 0);
    }

    // Engines only.
    void leaseLetIsAStateChange_data() { addEngines(); }

    // 出租 through the state machine, saved with the tenant: one 状态变更 row with the values.
    void leaseLetIsAStateChange() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        // An unlet lease whose 承租价格 is 2500 in addition to the base columns.
        const int id = insertUnlet(bed, QStringLiteral("00000042"), QStringLiteral("文一路 9 号"),
                                   {{QStringLiteral("承租价格"), 2500}});
        withList(&ShowLeaseForm, [&](RecordListWindow* list) {
            withDetail(list, [&](RecordDetailWindow* d) {
                // TbLease moves the record into its let state; the tenant typed next is saved in
                // the same batch.
                d->actionButton(QStringLiteral("TbLease"))->click();
                type(d->editor(QStringLiteral("DBCZLinker")), QStringLiteral("赵六"));
                d->TbSave->click();
                QVERIFY(!d->TbSave->isEnabled());
            });
        });
        const QList<LogRow> rows = logRows(bed.connection());
        // Several columns change, yet exactly one log row is written.
        QCOMPARE(rows.size(), 1);
        checkWho(rows[0], QStringLiteral("房屋出租管理"), QStringLiteral("H_出租表"));
        QCOMPARE(rows[0].action, QStringLiteral("状态变更"));
        QCOMPARE(rows[0].bill, QStringLiteral("00000042"));
        QCOMPARE(rows[0].key, QString::number(id));
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // The exact expected text: pairs joined by "；", an empty old value shown as 「」, and the
        // receiver name, date and code that the window fills alongside the typed tenant.
        QCOMPARE(rows[0].changes,
                 QStringLiteral("承租人姓名「」→「赵六」；状态位「未出租」→「已出租」；"
                                "受理人「」→「张三」；受理日期「」→「%1」；受理人代码「」→「zs」")
                     .arg(today));
    }

    // Engines only.
    void failedBatchLeavesNoRow_data() { addEngines(); }

    // A save refused because another workstation changed the row leaves no log row; a log row that
    // cannot be written fails the save, and the record stays as it was (its bill number too).
    void failedBatchLeavesNoRow() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        const int id = insertUnlet(bed, QStringLiteral("00000007"), QStringLiteral("原地址"));
        // A second connection opened with the bed's settings plays another workstation on the same
        // database.
        DatabaseConnection other(QStringLiteral("other_workstation"));
        other.open(bed.settings());
        // The "A" bill counter before anything happens. It must be unchanged at the end, so the
        // failed new record drew no number.
        const qint64 counter = bed.billCounter(QStringLiteral("A"));
        withList(&ShowLeaseForm, [&](RecordListWindow* list) {
            // The row is changed after the list has loaded it, so the list's copy is stale when
            // the detail saves.
            run(other, QStringLiteral("update H_出租表 set 房屋地址='别人改的' where ID=%1").arg(id));
            withDetail(list, [&](RecordDetailWindow* d) {
                d->TbModfiy->click();
                type(d->editor(QStringLiteral("DBEdtAddress")), QStringLiteral("我改的"));
                // A conflict refusal shows the generic failure text followed by the conflict
                // reason.
                d->TbSave->click();
                QCOMPARE(MessageBoxService::last().text,
                         QStringLiteral("保存失败!!!\n") + FailureReason::text(FailureKind::Conflict));
                // Cancelling drops the refused edit so the next step starts clean.
                d->TbCancel->click();
            });
            QCOMPARE(logRows(bed.connection()).size(), 0);
            // Reloading picks up the other workstation's value, so the following modifications
            // fail only because of the log table.
            list->TbRefresh->click();

            // The log table out of reach: neither the change nor a new record is written.
            run(other, QStringLiteral("ALTER TABLE S_操作日志 RENAME TO S_操作日志_别处"));
            MessageBoxService::clearShown();
            withDetail(list, [&](RecordDetailWindow* d) {
                d->TbModfiy->click();
                type(d->editor(QStringLiteral("DBEdtAddress")), QStringLiteral("我改的"));
                d->TbSave->click();
                // With the log write failing, the message has no reason appended.
                QCOMPARE(MessageBoxService::last().text, QStringLiteral("保存失败!!!"));
                d->TbCancel->click();
            });
            MessageBoxService::clearShown();
            // A new record fails the same way. Its bill number must not be consumed either, which
            // the counter check confirms.
            withDetail(
                list,
                [&](RecordDetailWindow* d) {
                    type(d->editor(QStringLiteral("DBEdtAddress")), QStringLiteral("新房子"));
                    d->TbSave->click();
                    QCOMPARE(MessageBoxService::last().text, QStringLiteral("保存失败!!!"));
                    d->TbCancel->click();
                },
                Qt::Key_F2);
            // The name is restored so logRows can read the table again below.
            run(other, QStringLiteral("ALTER TABLE S_操作日志_别处 RENAME TO S_操作日志"));
        });
        other.close();
        // The one lease still holds the other workstation's address, so neither failed
        // modification reached it.
        QCOMPARE(bed.leaseCount(), 1);
        QCOMPARE(bed.leaseValue(id, QStringLiteral("房屋地址")).toString(), QStringLiteral("别人改的"));
        QCOMPARE(bed.billCounter(QStringLiteral("A")), counter);
        QCOMPARE(logRows(bed.connection()).size(), 0);
    }

    // Users and dictionary values an administrator edits are logged too; a password never shows.
    void usersAndDictionary() {
        // Only the sqlcipher engine is used here.
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        // The user type is switched to 管理员 before the forms are created.
        Session::current().CurrentUser.UserType = QStringLiteral("管理员");
        {
            // Each form lives in its own block, so it is destroyed before the next one is built.
            Tuser_Form users;
            users.OpenUsers();
            users.QryData->append();
            users.QryData->setValue(QStringLiteral("用户代码"), QStringLiteral("ww"));
            users.QryData->setValue(QStringLiteral("用户姓名"), QStringLiteral("王五"));
            users.QryData->setValue(QStringLiteral("用户口令"), QStringLiteral("hash-of-secret"));
            users.QryData->setValue(QStringLiteral("类型"), QStringLiteral("操作员"));
            // applyBatch writes the appended row; the log row is expected from this write.
            users.QryData->applyBatch();
        }
        {
            TFrm_dict dict;
            dict.OpenDict();
            dict.QryData->append();
            dict.QryData->setValue(QStringLiteral("TypeName"), QStringLiteral("区域"));
            dict.QryData->setValue(QStringLiteral("Value"), QStringLiteral("富阳区"));
            dict.QryData->applyBatch();
        }
        const QList<LogRow> rows = logRows(bed.connection());
        QCOMPARE(rows.size(), 2);
        checkWho(rows[0], QStringLiteral("系统用户管理"), QStringLiteral("S_用户表"));
        QCOMPARE(rows[0].action, QStringLiteral("新增"));
        // The password column appears with its value replaced by asterisks, while the other
        // columns show their values.
        QCOMPARE(rows[0].changes,
                 QStringLiteral("用户代码「ww」；用户口令「******」；用户姓名「王五」；类型「操作员」"));
        checkWho(rows[1], QStringLiteral("字典维护"), QStringLiteral("S_字典"));
        // For a dictionary entry the logged record number is its Value, and the change text holds
        // only TypeName.
        QCOMPARE(rows[1].key, QStringLiteral("富阳区"));
        QCOMPARE(rows[1].changes, QStringLiteral("TypeName「区域」"));
    }

    // The window: for administrators only; period, user, business and bill number narrow the list.
    void logWindow() {
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // A date 30 days back, outside the window's default period.
        const QString old = QDate::currentDate().addDays(-30).toString(Qt::ISODate);
        // Inserts log rows straight into the table, so the window's filtering is tested on known
        // content without any logged change.
        const auto add = [&](const QString& at, const QString& who, const QString& business,
                             const QString& bill) {
            ScratchDatabase::insertRow(
                bed.connection(), AuditTrail::table(),
                {{QStringLiteral("操作时间"), at},
                 {QStringLiteral("用户代码"), QStringLiteral("x")},
                 {QStringLiteral("操作人"), who},
                 {QStringLiteral("工作站"), QStringLiteral("前台")},
                 {QStringLiteral("业务"), business},
                 {QStringLiteral("表名"), QStringLiteral("H_出租表")},
                 {QStringLiteral("记录号"), QStringLiteral("1")},
                 {QStringLiteral("收件号"), bill},
                 {QStringLiteral("操作"), QStringLiteral("修改")},
                 {QStringLiteral("变更内容"), QStringLiteral("房屋地址「甲」→「乙」")}});
        };
        // Two rows today, one at 09:00:00 and one at 23:59:59 under different users and
        // businesses, and one 30 days old.
        add(today + QStringLiteral(" 09:00:00"), QStringLiteral("张三"), QStringLiteral("房屋出租管理"),
            QStringLiteral("00000001"));
        add(today + QStringLiteral(" 23:59:59"), QStringLiteral("李四"), QStringLiteral("房屋出售管理"),
            QStringLiteral("00000002"));
        add(old + QStringLiteral(" 10:00:00"), QStringLiteral("李四"), QStringLiteral("房屋出租管理"),
            QStringLiteral("00000003"));

        // As 操作员 the window does not open; only the refusal message is shown.
        Session::current().CurrentUser.UserType = QStringLiteral("操作员");
        ShowAuditLogForm();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("无权限,请找管理员!!!")});

        Session::current().CurrentUser.UserType = QStringLiteral("管理员");
        onModal<TFrm_AuditLog>(&ShowAuditLogForm, [&](TFrm_AuditLog* w) {
            // Reads 收件号 from every record of the window's dataset, in the dataset's order.
            const auto bills = [&] {
                QStringList out;
                for (int r = 0; r < w->QryData->recordCount(); ++r)
                    out << w->QryData->valueAt(r, w->QryData->columnIndex(QStringLiteral("收件号")))
                               .toString();
                return out;
            };
            // The later time of today comes first. The 30-day-old row falls outside the default
            // period.
            QCOMPARE(bills(), (QStringList{"00000002", "00000001"})); // newest first, the last week
            QCOMPARE(w->CbUser->count(), 3);                          // 全部, 张三, 李四
            // Choosing a user applies only when BtQuery is clicked.
            w->CbUser->setCurrentText(QStringLiteral("李四"));
            w->BtQuery->click();
            QCOMPARE(bills(), QStringList{"00000002"});
            // Moving the start back 30 days brings in the old row; with the user still set, both
            // of that user's rows show.
            w->Dtp1->setText(DateText::format(QDate::currentDate().addDays(-30)));
            w->BtQuery->click();
            QCOMPARE(bills(), (QStringList{"00000002", "00000003"}));
            // Adding the business filter on top of the user and the wider period leaves one row.
            w->CbBusiness->setCurrentText(QStringLiteral("房屋出租管理"));
            w->BtQuery->click();
            QCOMPARE(bills(), QStringList{"00000003"});
            // Index 0 puts both boxes back to everything. Return in the bill editor runs the query
            // as BtQuery does, and of the three numbers only 00000001 is matched by "1".
            w->CbUser->setCurrentIndex(0);
            w->CbBusiness->setCurrentIndex(0);
            w->EdtBill->setText(QStringLiteral("1"));
            QTest::keyClick(w->EdtBill, Qt::Key_Return);
            QCOMPARE(bills(), QStringList{"00000001"});
            // A period lying wholly after today matches none of the rows.
            w->Dtp1->setText(DateText::format(QDate::currentDate().addDays(1)));
            w->Dtp2->setText(DateText::format(QDate::currentDate().addDays(1)));
            w->BtQuery->click();
            QCOMPARE(bills(), QStringList{});
        });
    }
};

// Generates main() for the test class, which also builds the QApplication the windows need.
QTEST_MAIN(TestAuditTrail)
#include "tst_AuditTrail.moc"
