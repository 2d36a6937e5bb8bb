/*
 * Drives the follow-up features end to end with Qt Test, one engine per data row. Each test builds
 * a SessionTestBed, inserts records through row(), and writes follow-ups and viewings in one of
 * two ways: directly through FollowUps, or by driving the record windows and dialogs with onModal,
 * key clicks and typed text. It then checks the panels, the due reminder, the stale marks, the
 * AgencyStatistics figures and the rows left in the database. The Family list from families() ties
 * each family key to its table, its list-opening function, its price column and its initial state,
 * and every helper works from it. init runs before each test function and clears the recorded
 * message boxes, so each test compares only the boxes it caused.
 */
#include "AgencyStatistics.h"
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "FollowUpDialog.h"
#include "FollowUpPanel.h"
#include "FollowUpReminder.h"
#include "FollowUps.h"
#include "FreeQuery.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "RangeDateEdit.h"
#include "RecordDetailWindow.h"
#include "RecordListWindow.h"
#include "RecordMatchWindow.h"
#include "Session.h"
#include "SessionTestBed.h"
#include "ShowLeaseForm.h"
#include "ShowPurchaseForm.h"
#include "ShowRentForm.h"
#include "ShowSaleForm.h"
#include "SystemParams.h"
#include "TUser.h"
#include "ViewingDialog.h"
#include "ViewingOutcomeDialog.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

// Follow-ups and viewings as agents write them in the record windows, the due reminder, the mark of
// records nobody followed up, the counts of the results and deleting a record with its follow-ups,
// on every engine.
class TestFollowUps : public QObject {
    Q_OBJECT

    struct Family {
        // Key that family() and the data functions look a family up by: lease, sale, rent or
        // purchase.
        QString key;
        // Record table that the family's rows are inserted into and that its follow-ups are filed
        // against.
        QString table;
        // Opens the family's list window; withList hands it to onModal as the action that brings
        // up that modal.
        void (*show)();
        // Column that row() fills with the price: 2000 when the column is 租金, 200 otherwise.
        QString price;
        // Value that row() writes into 状态位; it is empty for the demand families, which then get no
        // 状态位 column at all.
        QString state;
    };
    // Fixed order matters: panel_data makes its rows in this order. Each demand family shares its
    // price column with its listing counterpart (rent with lease, purchase with sale).
    static QList<Family> families() {
        return {
            {QStringLiteral("lease"), QStringLiteral("H_出租表"), &ShowLeaseForm, QStringLiteral("租金"),
             QStringLiteral("未出租")},
            {QStringLiteral("sale"), QStringLiteral("H_出售表"), &ShowSaleForm, QStringLiteral("售价"),
             QStringLiteral("未出售")},
            {QStringLiteral("rent"), QStringLiteral("H_求租表"), &ShowRentForm, QStringLiteral("租金"), {}},
            {QStringLiteral("purchase"),
             QStringLiteral("H_求购表"),
             &ShowPurchaseForm,
             QStringLiteral("售价"),
             {}}};
    }
    // Linear search by key. An unknown key yields a default Family with an empty table and a null
    // show, so callers must pass one of the four keys.
    static Family family(const QString& key) {
        for (const Family& f : families())
            if (f.key == key)
                return f;
        return {};
    }

    // Builds the column map for one record. bill goes into 收件号 and is appended to the address, so
    // every row's address differs. ownerCode "zs" picks the first editor name and any other code
    // the second. The registration date is today minus daysAgo; for example, daysAgo 8 dates it
    // eight days back, which staleMark relies on.
    static QVariantMap row(const Family& f, const QString& bill, const QString& ownerCode, int daysAgo = 0) {
        QVariantMap m{{QStringLiteral("收件号"), bill},
                      {QStringLiteral("房屋地址"), QStringLiteral("西湖区文三路 18 号 ") + bill},
                      {QStringLiteral("区域"), QStringLiteral("西湖区")},
                      {QStringLiteral("房型"), QStringLiteral("两室一厅")},
                      {QStringLiteral("建筑面积"), 80},
                      {f.price, f.price == QLatin1String("租金") ? 2000 : 200},
                      {QStringLiteral("联系人"), QStringLiteral("王五")},
                      {QStringLiteral("联系电话一"), QStringLiteral("13812345678")},
                      {QStringLiteral("编辑人"),
                       ownerCode == QLatin1String("zs") ? QStringLiteral("张三") : QStringLiteral("李四")},
                      {QStringLiteral("编辑人代码"), ownerCode},
                      {QStringLiteral("编辑日期"), QDate::currentDate().addDays(-daysAgo)}};
        // Only lease and sale carry a state; the insert for the demand tables leaves 状态位 out
        // entirely.
        if (!f.state.isEmpty())
            m.insert(QStringLiteral("状态位"), f.state);
        // Only the lease table receives 跟踪报警标志, inserted as false.
        if (f.key == QLatin1String("lease"))
            m.insert(QStringLiteral("跟踪报警标志"), false);
        return m;
    }

    // Sends a press and a release per character, with key code 0 and the character as the event
    // text. The widget therefore handles the input through its own key handling rather than a
    // setText call; a six-character text, for example, becomes twelve events.
    static void typeText(QWidget* widget, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
    }

    // Saves a screenshot only when LINTARA_GRAB_DIR is set and non-empty, as name.png in that
    // directory; otherwise it does nothing, so the tests behave the same without it.
    static void grab(QWidget* w, const QString& name) {
        const QString dir = qEnvironmentVariable("LINTARA_GRAB_DIR");
        if (!dir.isEmpty())
            w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }

    // Opens the family's list window modally, sets the start date Dtp1 one year back and runs the
    // query before calling body. QryData therefore holds every record registered within the last
    // year; staleMark's oldest record, 30 days back, is well inside.
    static void withList(const Family& f, const std::function<void(RecordListWindow*)>& body) {
        onModal<RecordListWindow>(f.show, [&](RecordListWindow* list) {
            // Every record registered in the last year.
            list->Dtp1->setText(QDate::currentDate().addYears(-1).toString(Qt::ISODate));
            // The query has to run before body; without it QryData is empty and withDetail has no
            // row to pick.
            list->BtQueryClick();
            body(list);
        });
    }

    // Opens the detail of the list's row with the bill number.
    static void withDetail(const Family& f, const QString& bill,
                           const std::function<void(RecordDetailWindow*)>& body) {
        withList(f, [&](RecordListWindow* list) {
            // Makes current the row whose 收件号 equals bill. With duplicates the last match wins;
            // with no match the current row stays unchanged and the QCOMPARE below fails.
            const int c = list->QryData->columnIndex(QStringLiteral("收件号"));
            for (int r = 0; r < list->QryData->recordCount(); ++r)
                if (list->QryData->valueAt(r, c).toString() == bill)
                    list->QryData->setCurrentRow(r);
            // Confirms the right row is current before F3, which opens the detail of whatever row
            // is current.
            QCOMPARE(list->QryData->text(QStringLiteral("收件号")), bill);
            // body runs inside the detail window's modal, which is itself nested inside the list's
            // modal, so both windows close after body returns.
            onModal<RecordDetailWindow>([&] { QTest::keyClick(list->dxDBGrid1, Qt::Key_F3); }, body);
        });
    }

    // Collects column c of each top-level item in display order, so comparing against a
    // QStringList also checks the order of the list.
    static QStringList column(QTreeWidget* list, int c) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }

    // Runs a one-value SQL query and returns the first column of the first row as an int; used
    // here for count(*) over the log table.
    static int count(DatabaseConnection& c, const QString& sql) {
        FreeQuery q(c);
        q.setSql(sql);
        q.open();
        return q.value(0).toInt();
    }

    // Writes a follow-up directly through FollowUps::add, skipping the dialog, with the way fixed
    // to 电话. The default invalid next date leaves no next date set. The returned id is what doneBy
    // hands to markDone.
    static qint64 addFollowUp(DatabaseConnection& c, const QString& table, qint64 id, const QString& user,
                              const QString& time, const QDate& next = {},
                              const QString& text = QStringLiteral("电话联系")) {
        FollowUps::NewFollowUp f;
        f.way = QStringLiteral("电话");
        f.text = text;
        f.userCode = user;
        f.time = time;
        f.next = next;
        return FollowUps::add(c, table, id, f);
    }

    // The agents as users, so the windows name them.
    static void addUsers(SessionTestBed& bed) {
        // Inserts zs and li as 操作员, so a user code can be shown as a name; panel checks its agent
        // column against the name stored here for zs.
        FreeQuery q(bed.connection());
        q.setSql(
            QStringLiteral("insert into S_用户表 (用户代码, 用户姓名, 类型) values ('zs', '张三', '操作员'), "
                           "('li', '李四', '操作员')"));
        q.execute();
    }

    // Formats the date days back from today as ISO, then a space and the time. For example,
    // daysAgo(3) gives the date three days back at 10:00:00; staleMark passes 23:59:59 to put a
    // follow-up at the last second of its day.
    static QString daysAgo(int days, const QString& time = QStringLiteral("10:00:00")) {
        return QDate::currentDate().addDays(-days).toString(Qt::ISODate) + u' ' + time;
    }

private slots:
    void init() {
        MessageBoxService::clearShown();
        // Turns native dialogs off so that any dialog opened is a Qt widget rather than a platform
        // one.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    // One row per engine and family, tagged "engine key", so every engine runs all four families.
    void panel_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("family");
        for (const QString& engine : SessionTestBed::engines())
            for (const Family& f : families())
                QTest::newRow(qPrintable(engine + u' ' + f.key)) << engine << f.key;
    }

    // F11 and the button add a follow-up (the way from the dictionary, an empty text refused, the
    // next date); the panel lists them newest first under the agent's name; each is logged.
    void panel() {
        QFETCH(QString, engine);
        QFETCH(QString, family);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        const Family f = TestFollowUps::family(family);
        // The agent column is filled from S_用户表, so the user rows must exist before the detail
        // window opens.
        addUsers(bed);
        // Adds 微信 to the ways dictionary; the dialog's combo must offer it alongside 面谈, which
        // this test does not add.
        bed.addDictValue(FollowUps::waysType(), QStringLiteral("微信"));
        // The id is kept to count this record's follow-ups in the database after the windows have
        // closed.
        const int id = bed.insertRow(f.table, row(f, QStringLiteral("X0000001"), QStringLiteral("zs")));
        withDetail(f, QStringLiteral("X0000001"), [&](RecordDetailWindow* d) {
            FollowUpPanel* panel = d->followUpPanel();
            QVERIFY(panel && panel->isVisible());
            // A fresh record starts with an empty follow-up list.
            QCOMPARE(panel->list()->topLevelItemCount(), 0);
            QCOMPARE(panel->BtAdd->accessibleName(), QStringLiteral("添加跟进 (F11)"));
            // F11: an empty text is refused, then a call with the next date in three days.
            onModal<FollowUpDialog>(
                [&] { QTest::keyClick(d->editor(QStringLiteral("DBEdtAddress")), Qt::Key_F11); },
                [&](FollowUpDialog* dialog) {
                    QVERIFY(dialog->CbWay->findText(QStringLiteral("微信")) >= 0);
                    QVERIFY(dialog->CbWay->findText(QStringLiteral("面谈")) >= 0);
                    // OK with an empty text must show FollowUpDialog::emptyText and leave the
                    // dialog open, so the same dialog can then be filled in and confirmed.
                    dialog->BtOk->click();
                    QCOMPARE(MessageBoxService::last().text, FollowUpDialog::emptyText());
                    QVERIFY(dialog->isVisible());
                    dialog->CbWay->setCurrentText(QStringLiteral("微信"));
                    typeText(dialog->EdText, QStringLiteral("业主同意降价"));
                    dialog->DtNext->setDate(QDate::currentDate().addDays(3));
                    grab(dialog, QStringLiteral("followup-dialog"));
                    dialog->BtOk->click();
                });
            // The panel refreshes as soon as the dialog closes; column 3 holds the text just
            // saved.
            QCOMPARE(column(panel->list(), 3), QStringList{QStringLiteral("业主同意降价")});
            // The button: a visit without a next date, listed first.
            onModal<FollowUpDialog>([&] { panel->BtAdd->click(); },
                                    [&](FollowUpDialog* dialog) {
                                        dialog->CbWay->setCurrentText(QStringLiteral("面谈"));
                                        typeText(dialog->EdText, QStringLiteral("看房后再谈"));
                                        // Unchecking CkNext saves no next date, so column 4 of
                                        // this follow-up is expected to be empty below.
                                        dialog->CkNext->setChecked(false);
                                        dialog->BtOk->click();
                                    });
            // The later follow-up comes first in every column: 3 is the text, 2 the way, 1 the
            // agent's name and 4 the next date.
            QCOMPARE(column(panel->list(), 3),
                     (QStringList{QStringLiteral("看房后再谈"), QStringLiteral("业主同意降价")}));
            QCOMPARE(column(panel->list(), 2), (QStringList{QStringLiteral("面谈"), QStringLiteral("微信")}));
            QCOMPARE(column(panel->list(), 1), (QStringList{QStringLiteral("张三"), QStringLiteral("张三")}));
            QCOMPARE(column(panel->list(), 4),
                     (QStringList{QString(), QDate::currentDate().addDays(3).toString(Qt::ISODate)}));
            // Only the start of the summary is checked, because a listing's summary can continue
            // after the count, as viewings() shows.
            QVERIFY(panel->summary()->text().startsWith(QStringLiteral("共 2 条")));
            d->resize(1280, 800);
            // settle lets the new size reach the layout before the column widths are measured.
            settle();
            grab(d, QStringLiteral("followups-") + family);
            // At 1280x800 the time and the next date show whole; the text, cut or not, whole in its tip.
            QTreeWidget* list = panel->list();
            // Column 5 holds the viewing outcome and stays hidden while no entry has one.
            QVERIFY(list->isColumnHidden(5)); // no viewing outcome yet
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = list->topLevelItem(i);
                // The time and next-date columns must fit their text with 8 pixels to spare, so
                // neither is elided.
                for (int c : {0, 4})
                    QVERIFY2(list->fontMetrics().horizontalAdvance(item->text(c)) + 8 <= list->columnWidth(c),
                             qPrintable(item->text(c)));
                // The text column may be cut off, so its tooltip must carry the whole text.
                QCOMPARE(item->toolTip(3), item->text(3));
            }
            // The text column is given more width than the time column.
            QVERIFY(list->columnWidth(3) > list->columnWidth(0));
        });
        // After the windows close, the database holds two follow-ups for this record.
        QCOMPARE(FollowUps::count(bed.connection(), f.table, id), 2);
        // Each save logs one S_操作日志 row with 业务 跟进 under zs, so two saves give two rows.
        QCOMPARE(count(bed.connection(),
                       QStringLiteral("select count(*) from S_操作日志 where 业务='跟进' and 用户代码='zs'")),
                 2);
    }

    // Only the demand families take part, because viewings are booked from a demand; the listing's
    // panel has no viewing button.
    void viewings_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("family");
        for (const QString& engine : SessionTestBed::engines())
            for (const char* key : {"rent", "purchase"})
                QTest::newRow(qPrintable(engine + u' ' + QString::fromLatin1(key)))
                    << engine << QString::fromLatin1(key);
    }

    // A viewing from the demand's detail (by the listing's bill number) and one from its 配对
    // results; the outcome told afterwards; both records list it; the listing counts its viewings.
    void viewings() {
        QFETCH(QString, engine);
        QFETCH(QString, family);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        const Family demand = TestFollowUps::family(family);
        // The listing family matches the demand: rent pairs with lease and purchase with sale.
        const Family listing = TestFollowUps::family(
            family == QLatin1String("rent") ? QStringLiteral("lease") : QStringLiteral("sale"));
        // The demand belongs to zs and the listing to li, so the viewing links records of two
        // agents.
        const int d =
            bed.insertRow(demand.table, row(demand, QStringLiteral("E0000001"), QStringLiteral("zs")));
        const int l =
            bed.insertRow(listing.table, row(listing, QStringLiteral("L0000001"), QStringLiteral("li")));
        withDetail(demand, QStringLiteral("E0000001"), [&](RecordDetailWindow* w) {
            FollowUpPanel* panel = w->followUpPanel();
            QVERIFY(panel->BtViewing && panel->BtOutcome);
            // The outcome button stays disabled until the list holds a viewing to record an
            // outcome for.
            QVERIFY(!panel->BtOutcome->isEnabled());
            // A bill number no listing has is refused.
            onModal<ViewingDialog>([&] { panel->BtViewing->click(); },
                                   [&](ViewingDialog* v) {
                                       typeText(v->EdListing, QStringLiteral("L9999999"));
                                       v->BtOk->click();
                                   });
            // The refusal names the bill number that was typed.
            QVERIFY(MessageBoxService::last().text.contains(QStringLiteral("L9999999")));
            onModal<ViewingDialog>([&] { panel->BtViewing->click(); },
                                   [&](ViewingDialog* v) {
                                       typeText(v->EdListing, QStringLiteral("L0000001"));
                                       v->DtPlanned->setDateTime(
                                           QDateTime(QDate::currentDate(), QTime(15, 0)));
                                       grab(v, QStringLiteral("viewing-dialog"));
                                       v->BtOk->click();
                                   });
            // The viewing appears as a follow-up whose way is FollowUps::viewingWay, with a text
            // that starts with the listing's bill in brackets followed by 计划带看.
            QCOMPARE(column(panel->list(), 2), QStringList{FollowUps::viewingWay()});
            QVERIFY(column(panel->list(), 3).value(0).startsWith(QStringLiteral("[L0000001] 计划带看")));
            // Once a viewing exists, the outcome button is enabled.
            QVERIFY(panel->BtOutcome->isEnabled());
            onModal<ViewingOutcomeDialog>([&] { panel->BtOutcome->click(); },
                                          [&](ViewingOutcomeDialog* o) {
                                              o->CbOutcome->setCurrentText(QStringLiteral("满意"));
                                              typeText(o->EdNote, QStringLiteral("想再看一次"));
                                              o->BtOk->click();
                                          });
            // The outcome column shows the chosen outcome and the note joined by a full-width
            // colon.
            QCOMPARE(column(panel->list(), 5), QStringList{QStringLiteral("满意：想再看一次")});

            // From the 配对 results: the focused listing, F11.
            onModal<RecordMatchWindow>(
                [&] { QTest::keyClick(w->editor(QStringLiteral("DBEdtAddress")), Qt::Key_F10); },
                [&](RecordMatchWindow* m) {
                    QVERIFY(m->TbViewing && m->TbViewing->isVisible());
                    QCOMPARE(m->data()->recordCount(), 1);
                    // F11 in the results grid opens the viewing dialog with the focused listing's
                    // bill already filled in, so OK alone books the viewing.
                    onModal<ViewingDialog>([&] { QTest::keyClick(m->dxDBGrid1, Qt::Key_F11); },
                                           [&](ViewingDialog* v) {
                                               QCOMPARE(v->EdListing->text(), QStringLiteral("L0000001"));
                                               v->BtOk->click();
                                           });
                });
            // The demand's panel under the results counts it at once.
            QCOMPARE(panel->summary()->text(), QStringLiteral("共 2 条"));
            QCOMPARE(column(panel->list(), 2),
                     (QStringList{FollowUps::viewingWay(), FollowUps::viewingWay()}));
            w->resize(1280, 800);
            settle();
            grab(w, QStringLiteral("viewings-") + family);
        });
        // Both viewings count on the listing, although each was booked from the demand.
        QCOMPARE(FollowUps::viewingCount(bed.connection(), listing.table, l), 2);
        QCOMPARE(FollowUps::count(bed.connection(), demand.table, d), 2);
        // The listing's own list holds both entries; the last one returned is the viewing that
        // received the outcome, and its partner is the demand's bill.
        const std::vector<FollowUps::Entry> seen = FollowUps::list(bed.connection(), listing.table, l);
        QCOMPARE(int(seen.size()), 2);
        QCOMPARE(seen.back().outcome, QStringLiteral("满意"));
        QCOMPARE(seen.back().partnerBill, QStringLiteral("E0000001"));
        // The listing's own detail says so.
        withDetail(listing, QStringLiteral("L0000001"), [&](RecordDetailWindow* w) {
            QCOMPARE(w->followUpPanel()->summary()->text(), QStringLiteral("共 2 条，带看 2 次"));
            // BtViewing is null on a listing's panel, not merely hidden.
            QVERIFY(!w->followUpPanel()->BtViewing);
        });
    }

    // One row per engine; the later tests with no family column reuse this function.
    void dueReminder_data() {
        QTest::addColumn<QString>("engine");
        for (const QString& engine : SessionTestBed::engines())
            QTest::newRow(qPrintable(engine)) << engine;
    }

    // The agent's due follow-ups are announced once per activation; the list shows them (other
    // agents' customers' numbers masked), Enter opens the record, and the return from the list asks
    // nothing.
    void dueReminder() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        DatabaseConnection& c = bed.connection();
        const Family lease = family(QStringLiteral("lease"));
        const Family rent = family(QStringLiteral("rent"));
        const QDate today = QDate::currentDate();
        // Records: a (lease, owned by li), b (rent, zs), notYet, done and others, each given one
        // scenario below.
        const int a =
            bed.insertRow(lease.table, row(lease, QStringLiteral("A0000001"), QStringLiteral("li")));
        const int b = bed.insertRow(rent.table, row(rent, QStringLiteral("E0000002"), QStringLiteral("zs")));
        const int notYet =
            bed.insertRow(lease.table, row(lease, QStringLiteral("A0000003"), QStringLiteral("zs")));
        const int done =
            bed.insertRow(lease.table, row(lease, QStringLiteral("A0000004"), QStringLiteral("zs")));
        const int others =
            bed.insertRow(lease.table, row(lease, QStringLiteral("A0000005"), QStringLiteral("li")));
        // a: zs's follow-up came due yesterday, on li's record, so its contact number is expected
        // masked in the reminder.
        addFollowUp(c, lease.table, a, QStringLiteral("zs"), daysAgo(3), today.addDays(-1));
        // b: due today, which still counts as due.
        addFollowUp(c, rent.table, b, QStringLiteral("zs"), daysAgo(2), today);
        // notYet: due tomorrow, so not yet due.
        addFollowUp(c, lease.table, notYet, QStringLiteral("zs"), daysAgo(1), today.addDays(1));
        // done: due two days ago, then done by zs's later follow-up with no next date.
        addFollowUp(c, lease.table, done, QStringLiteral("zs"), daysAgo(5), today.addDays(-2));
        addFollowUp(c, lease.table, done, QStringLiteral("zs"), daysAgo(1));
        // others: due yesterday, but it is li's, so it is not among zs's.
        addFollowUp(c, lease.table, others, QStringLiteral("li"), daysAgo(3), today.addDays(-1));
        // A long list is fetched only as far as it is shown, the earliest first; the count is all.
        QCOMPARE(FollowUps::dueCount(c, QStringLiteral("zs"), today), 2);
        // A limit of 1 returns only the earliest due, which is a (yesterday) ahead of b (today).
        const std::vector<FollowUps::Due> first = FollowUps::due(c, QStringLiteral("zs"), today, 1);
        QCOMPARE(int(first.size()), 1);
        QCOMPARE(first.front().bill, QStringLiteral("A0000001"));

        // Answering No shows the question for two due follow-ups and opens no window.
        MessageBoxService::queueAnswer(MsgAnswer::No);
        FollowUpReminder::check(nullptr);
        QCOMPARE(shownTexts(), QStringList{FollowUpReminder::question(2)});

        MessageBoxService::clearShown();
        MessageBoxService::queueAnswer(MsgAnswer::Yes);
        // Answering Yes opens the reminder window modally for the same two follow-ups.
        onModal<FollowUpReminder>(
            [&] { FollowUpReminder::check(nullptr); },
            [&](FollowUpReminder* w) {
                // Column 2 holds the bill, 1 the family's name and 5 the contact number, in order
                // of due date.
                QCOMPARE(column(w->list(), 2),
                         (QStringList{QStringLiteral("A0000001"), QStringLiteral("E0000002")}));
                QCOMPARE(column(w->list(), 1), (QStringList{QStringLiteral("出租"), QStringLiteral("求租")}));
                // 李四's owner's number masked, the clerk's own customer's whole.
                QCOMPARE(column(w->list(), 5),
                         (QStringList{QStringLiteral("138****5678"), QStringLiteral("13812345678")}));
                QCOMPARE(w->LbCount->text(), QStringLiteral("到期跟进 2 条"));
                w->resize(1280, 800);
                settle();
                grab(w, QStringLiteral("followup-reminder"));
                // Selecting b's row and pressing Enter opens the rent list window positioned on
                // record b.
                w->list()->setCurrentItem(w->list()->topLevelItem(1));
                onModal<RecordListWindow>([&] { QTest::keyClick(w->list(), Qt::Key_Return); },
                                          [&](RecordListWindow* list) {
                                              QCOMPARE(list->family().table, rent.table);
                                              QCOMPARE(list->QryData->value(QStringLiteral("ID")).toInt(), b);
                                          });
            });
        // During this activation only the one question was shown; neither the window nor the list
        // asked again.
        QCOMPARE(shownTexts(), QStringList{FollowUpReminder::question(2)});
        // The return from the list is no new activation.
        FollowUpReminder::check(nullptr);
        QCOMPARE(shownTexts().size(), 1);
        // The next activation asks again; a follow-up written meanwhile did one of them.
        addFollowUp(c, lease.table, a, QStringLiteral("zs"), FollowUps::now());
        MessageBoxService::queueAnswer(MsgAnswer::No);
        // This check is a new activation and asks again, now about one follow-up.
        FollowUpReminder::check(nullptr);
        QCOMPARE(shownTexts().size(), 2);
        QCOMPARE(shownTexts().last(), FollowUpReminder::question(1));
    }

    // Per engine, nine rows: the owner of the lease record, the writer of the later action, the
    // kind of action, and whether zs's follow-up is still due afterwards.
    void doneBy_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("owner");  // of the record
        QTest::addColumn<QString>("writer"); // of the later follow-up or viewing
        QTest::addColumn<QString>("what");   // follow-up, viewing, marked
        QTest::addColumn<bool>("due");       // zs's follow-up is still due afterwards
        for (const QString& engine : SessionTestBed::engines()) {
            // Creates a row tagged with the engine and the tag and streams the engine into it. The
            // lambda returns a pointer, so *row(...) keeps streaming into the same test data
            // rather than into a copy.
            const auto row = [&](const char* tag) {
                return &(QTest::newRow(qPrintable(engine + u' ' + QString::fromUtf8(tag))) << engine);
            };
            *row("a colleague's follow-up") << "zs"
                                            << "li"
                                            << "follow-up" << true;
            *row("a colleague's viewing") << "zs"
                                          << "li"
                                          << "viewing" << true;
            *row("a colleague marks it") << "zs"
                                         << "li"
                                         << "marked" << true;
            *row("the agent's own follow-up") << "li"
                                              << "zs"
                                              << "follow-up" << false;
            *row("the agent's own viewing") << "li"
                                            << "zs"
                                            << "viewing" << false;
            *row("the agent marks it") << "li"
                                       << "zs"
                                       << "marked" << false;
            *row("the owner's follow-up") << "li"
                                          << "li"
                                          << "follow-up" << false;
            *row("the owner's viewing") << "li"
                                        << "li"
                                        << "viewing" << false;
            *row("the owner marks it") << "li"
                                       << "li"
                                       << "marked" << false;
        }
    }

    // A follow-up is done when its own agent or the record's owner writes a later one (a viewing
    // writes one) or marks it done; a colleague's leaves it due.
    void doneBy() {
        QFETCH(QString, engine);
        QFETCH(QString, owner);
        QFETCH(QString, writer);
        QFETCH(QString, what);
        QFETCH(bool, due);
        SessionTestBed bed(engine);
        DatabaseConnection& c = bed.connection();
        const Family lease = family(QStringLiteral("lease"));
        const Family rent = family(QStringLiteral("rent"));
        const QDate today = QDate::currentDate();
        // The lease record gets the owner from the data row, and the rent record gets the writer;
        // the rent record is used only to book the viewing.
        const int l = bed.insertRow(lease.table, row(lease, QStringLiteral("A0000001"), owner));
        const int d = bed.insertRow(rent.table, row(rent, QStringLiteral("E0000001"), writer));
        // zs's follow-up on the listing is due today; mine is the id that markDone receives.
        const qint64 mine = addFollowUp(c, lease.table, l, QStringLiteral("zs"), daysAgo(3), today);
        // A third agent's due follow-up of the same record: done by the owner's, not by the others'.
        addFollowUp(c, lease.table, l, QStringLiteral("ww"), daysAgo(2), today);
        // A later follow-up by the writer, with no next date.
        if (what == QLatin1String("follow-up")) {
            addFollowUp(c, lease.table, l, writer, daysAgo(1));
        } else if (what == QLatin1String("viewing")) {
            // A viewing booked by the writer from d of the listing l; the row comments count it as
            // a later follow-up on l.
            FollowUps::NewViewing v{rent.table, d, lease.table, l, QStringLiteral("2026-04-20 15:00"),
                                    writer,     {}};
            FollowUps::addViewing(c, v);
        } else {
            // markDone must succeed exactly when the writer is zs or the owner, which are the rows
            // where due is false. For example, "a colleague marks it" (owner zs, writer li) fails
            // and zs's follow-up stays due.
            QCOMPARE(FollowUps::markDone(c, mine, writer), !due);
        }
        QCOMPARE(FollowUps::dueCount(c, QStringLiteral("zs"), today), due ? 1 : 0);
        // ww's follow-up is done only when the owner wrote a follow-up or a viewing. Marking
        // touches only mine, and zs writing on li's record does not count for ww; "the agent's own
        // follow-up" (owner li, writer zs) therefore leaves ww's at 1.
        const bool ownerWrote = writer == owner && what != QLatin1String("marked");
        QCOMPARE(FollowUps::dueCount(c, QStringLiteral("ww"), today), ownerWrote ? 0 : 1);
    }

    // Reuses the engine-only rows.
    void colleaguesViewing_data() { dueReminder_data(); }

    // Two agents: 张三's due follow-up of his listing stays in his 跟进提醒 when 李四 books a
    // viewing of it from a demand's 配对 results; 张三 marks it 已办 there.
    void colleaguesViewing() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        DatabaseConnection& c = bed.connection();
        addUsers(bed);
        const Family lease = family(QStringLiteral("lease"));
        const Family rent = family(QStringLiteral("rent"));
        const QDate today = QDate::currentDate();
        // zs's listing, with zs's follow-up that came due yesterday and carries the text checked
        // in the reminder.
        const int l =
            bed.insertRow(lease.table, row(lease, QStringLiteral("L0000001"), QStringLiteral("zs")));
        bed.insertRow(rent.table, row(rent, QStringLiteral("E0000001"), QStringLiteral("li")));
        addFollowUp(c, lease.table, l, QStringLiteral("zs"), daysAgo(3), today.addDays(-1),
                    QStringLiteral("问业主能否降价"));
        // Switches the session's user to li, keeping a copy of zs's user so it can be restored;
        // the viewing below is then booked by li.
        TUser& user = Session::current().CurrentUser;
        const TUser zs = user;
        user.UserCode = QStringLiteral("li");
        user.UserFullName = QStringLiteral("李四");
        // li opens the demand, goes to its 配对 results and books a viewing of zs's listing with
        // F11.
        withDetail(rent, QStringLiteral("E0000001"), [&](RecordDetailWindow* w) {
            onModal<RecordMatchWindow>(
                [&] { QTest::keyClick(w->editor(QStringLiteral("DBEdtAddress")), Qt::Key_F10); },
                [&](RecordMatchWindow* m) {
                    QCOMPARE(m->data()->recordCount(), 1);
                    onModal<ViewingDialog>([&] { QTest::keyClick(m->dxDBGrid1, Qt::Key_F11); },
                                           [&](ViewingDialog* v) { v->BtOk->click(); });
                });
        });
        // The viewing reached the listing, yet it must not complete zs's follow-up.
        QCOMPARE(FollowUps::viewingCount(c, lease.table, l), 1);

        // Restores zs as the current user before the reminder check.
        user = zs;
        MessageBoxService::queueAnswer(MsgAnswer::Yes);
        onModal<FollowUpReminder>([&] { FollowUpReminder::check(nullptr); },
                                  [&](FollowUpReminder* r) {
                                      // The follow-up is still listed, and column 7 carries its
                                      // text.
                                      QCOMPARE(column(r->list(), 2), QStringList{QStringLiteral("L0000001")});
                                      QCOMPARE(column(r->list(), 7),
                                               QStringList{QStringLiteral("问业主能否降价")});
                                      QCOMPARE(r->TbDone->accessibleName(), QStringLiteral("已办"));
                                      r->resize(1280, 800);
                                      settle();
                                      grab(r, QStringLiteral("followup-reminder-colleague"));
                                      // TbDone marks the selected follow-up done for zs: the row
                                      // leaves the list, the count drops to 0, and the button is
                                      // disabled with nothing left to select.
                                      r->TbDone->click();
                                      QCOMPARE(r->list()->topLevelItemCount(), 0);
                                      QCOMPARE(r->LbCount->text(), QStringLiteral("到期跟进 0 条"));
                                      QVERIFY(!r->TbDone->isEnabled());
                                  });
        // The return from the list asks nothing.
        FollowUpReminder::check(nullptr);
        // Only the Yes question was shown; the check after the window returned asked nothing.
        QCOMPARE(shownTexts(), QStringList{FollowUpReminder::question(1)});
        // Marking it done in the window is also reflected in the database.
        QCOMPARE(FollowUps::dueCount(c, QStringLiteral("zs"), today), 0);
    }

    // lease and purchase: one listing family that has a state and one demand family that has none.
    void staleMark_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("family");
        for (const QString& engine : SessionTestBed::engines())
            for (const char* key : {"lease", "purchase"})
                QTest::newRow(qPrintable(engine + u' ' + QString::fromLatin1(key)))
                    << engine << QString::fromLatin1(key);
    }

    // With N days (the parameter), the agent's records untouched N-1 days are not marked, N and N+1
    // days are; counted from the last follow-up, else the registration; colleagues' are never.
    void staleMark() {
        QFETCH(QString, engine);
        QFETCH(QString, family);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        DatabaseConnection& c = bed.connection();
        const Family f = TestFollowUps::family(family);
        // Sets the days parameter to 7 and reads it back through days(), so every case below is
        // measured against N = 7.
        SetParam(FollowUps::daysParam(), QStringLiteral("7"));
        QCOMPARE(FollowUps::days(c), 7);
        struct Case {
            const char* bill;
            const char* owner;
            int registered; // days ago
            int followedUp; // days ago, -1: never
            bool marked;
        };
        // With N = 7: registered 6 days ago and never followed is not marked, while 7 and 8 days
        // are marked. Registered 30 days ago with the last follow-up 6 days back is not marked,
        // while 7 and 8 days back are marked. li's record is never marked, and one followed today
        // is not marked.
        const Case cases[] = {
            {"S0000006", "zs", 6, -1, false},  {"S0000007", "zs", 7, -1, true},
            {"S0000008", "zs", 8, -1, true},   {"S0000016", "zs", 30, 6, false},
            {"S0000017", "zs", 30, 7, true},   {"S0000018", "zs", 30, 8, true},
            {"S0000030", "li", 30, -1, false}, {"S0000000", "zs", 30, 0, false},
        };
        QHash<QString, qint64> ids;
        for (const Case& k : cases) {
            const int id = bed.insertRow(
                f.table, row(f, QString::fromLatin1(k.bill), QString::fromLatin1(k.owner), k.registered));
            ids.insert(QString::fromLatin1(k.bill), id);
            // Each follow-up is written by zs at 23:59:59 of its day. The record followed 7 days
            // back is still marked even though less than seven full 24-hour spans have passed, so
            // the count is in calendar days.
            if (k.followedUp >= 0)
                addFollowUp(c, f.table, id, QStringLiteral("zs"),
                            daysAgo(k.followedUp, QStringLiteral("23:59:59")));
        }
        withList(f, [&](RecordListWindow* list) {
            // All eight records were registered within the last year, so the list shows every one.
            QCOMPARE(list->QryData->recordCount(), int(std::size(cases)));
            const int bill = list->QryData->columnIndex(QStringLiteral("收件号"));
            for (const Case& k : cases) {
                QCOMPARE(list->isMarkedStale(ids.value(QString::fromLatin1(k.bill))), k.marked);
                for (int r = 0; r < list->QryData->recordCount(); ++r)
                    if (list->QryData->valueAt(r, bill).toString() == QLatin1String(k.bill)) {
                        const QModelIndex i = list->QryData->index(r, bill);
                        QCOMPARE(list->QryData->data(i, Qt::BackgroundRole).isValid(), k.marked);
                        QCOMPARE(list->QryData->data(i, Qt::ToolTipRole).toString(),
                                 k.marked ? QStringLiteral("已超过 7 天未跟进") : QString());
                    }
            }
            list->resize(1280, 800);
            settle();
            grab(list, QStringLiteral("stale-") + family);
        });
    }

    // Reuses the engine-only rows.
    void counts_data() { dueReminder_data(); }

    // The results count follow-ups and viewings per agent and month, against a hand-counted set.
    void counts() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        DatabaseConnection& c = bed.connection();
        const Family lease = family(QStringLiteral("lease"));
        const Family rent = family(QStringLiteral("rent"));
        const int l =
            bed.insertRow(lease.table, row(lease, QStringLiteral("A0000001"), QStringLiteral("zs")));
        const int d = bed.insertRow(rent.table, row(rent, QStringLiteral("E0000001"), QStringLiteral("li")));
        // zs: 2 follow-ups in 2026-03, 1 in 2026-04, 1 viewing in 2026-04; li: 1 follow-up in
        // 2026-03, 1 viewing in 2026-03; one of zs's on 2026-05-01 falls outside the period.
        addFollowUp(c, lease.table, l, QStringLiteral("zs"), QStringLiteral("2026-03-01 09:00:00"));
        addFollowUp(c, lease.table, l, QStringLiteral("zs"), QStringLiteral("2026-03-31 23:59:59"));
        addFollowUp(c, rent.table, d, QStringLiteral("zs"), QStringLiteral("2026-04-15 10:00:00"));
        addFollowUp(c, rent.table, d, QStringLiteral("li"), QStringLiteral("2026-03-10 10:00:00"));
        // Exactly midnight of the month after the period falls outside it.
        addFollowUp(c, rent.table, d, QStringLiteral("zs"), QStringLiteral("2026-05-01 00:00:00"));
        // Two viewings of the same pair, one by zs and one by li. The expected figures place each
        // viewing in the month of its planned time.
        FollowUps::NewViewing v;
        v.demandTable = rent.table;
        v.demandId = d;
        v.listingTable = lease.table;
        v.listingId = l;
        v.userCode = QStringLiteral("zs");
        v.plannedTime = QStringLiteral("2026-04-20 15:00");
        // The follow-up that a viewing writes is not counted as a follow-up: zs's second month
        // expects 1/1, not 2/1.
        FollowUps::addViewing(c, v);
        v.userCode = QStringLiteral("li");
        v.plannedTime = QStringLiteral("2026-03-20 15:00");
        FollowUps::addViewing(c, v);

        // The period is inclusive at both ends and covers exactly two months.
        const QDate from(2026, 3, 1);
        const QDate to(2026, 4, 30);
        const AgencyStatistics stats(c);
        // Formats each Month as "month followUps/viewings" so a whole list compares in one
        // QCOMPARE.
        const auto figures = [](const QList<AgencyStatistics::Month>& months) {
            QStringList out;
            for (const AgencyStatistics::Month& m : months)
                out << QStringLiteral("%1 %2/%3").arg(m.month).arg(m.followUps).arg(m.viewings);
            return out;
        };
        QCOMPARE(figures(stats.months(from, to, QStringLiteral("zs"))),
                 (QStringList{"2026-03 2/0", "2026-04 1/1"}));
        // li has nothing in the second month, so that month is left out of li's list rather than
        // listed as 0/0.
        QCOMPARE(figures(stats.months(from, to, QStringLiteral("li"))), (QStringList{"2026-03 1/1"}));
        // With no user code given, all agents are summed per month: zs's 2/0 and li's 1/1 give
        // 3/1.
        QCOMPARE(figures(stats.months(from, to)), (QStringList{"2026-03 3/1", "2026-04 1/1"}));
        // total sums the months: 4 follow-ups and 2 viewings, with the follow-up outside the
        // period excluded.
        const AgencyStatistics::Month total = AgencyStatistics::total(stats.months(from, to));
        QCOMPARE(total.followUps, 4);
        QCOMPARE(total.viewings, 2);
    }

    void deleteWithFollowUps_data() { dueReminder_data(); }

    // Deleting a record says how many follow-ups go with it; 否 keeps all, 是 deletes the record,
    // its follow-ups and its viewings, the other side's follow-up of each viewing too.
    void deleteWithFollowUps() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        DatabaseConnection& c = bed.connection();
        const Family lease = family(QStringLiteral("lease"));
        const Family rent = family(QStringLiteral("rent"));
        const int l =
            bed.insertRow(lease.table, row(lease, QStringLiteral("A0000001"), QStringLiteral("zs")));
        const int d = bed.insertRow(rent.table, row(rent, QStringLiteral("E0000001"), QStringLiteral("zs")));
        // A second rent record with its own follow-up, which must survive the delete.
        const int keep =
            bed.insertRow(rent.table, row(rent, QStringLiteral("E0000002"), QStringLiteral("zs")));
        addFollowUp(c, rent.table, d, QStringLiteral("zs"), daysAgo(2));
        addFollowUp(c, rent.table, keep, QStringLiteral("zs"), daysAgo(2));
        // zs's viewing from d of l adds a follow-up on each side, so d ends up with 2 and l with
        // 1.
        FollowUps::NewViewing v{
            rent.table,           d,        lease.table, l, QStringLiteral("2026-04-20 15:00"),
            QStringLiteral("zs"), QString()};
        FollowUps::addViewing(c, v);
        // The listing's only follow-up is the one the viewing wrote.
        QCOMPARE(FollowUps::count(c, lease.table, l), 1);
        withList(rent, [&](RecordListWindow* list) {
            const int bill = list->QryData->columnIndex(QStringLiteral("收件号"));
            // Makes E0000001 current, so the delete button acts on it.
            for (int r = 0; r < list->QryData->recordCount(); ++r)
                if (list->QryData->valueAt(r, bill).toString() == QLatin1String("E0000001"))
                    list->QryData->setCurrentRow(r);
            // Answering No: the question names the bill and its 2 follow-ups (the direct one and
            // the viewing's), and both rent rows remain.
            MessageBoxService::queueAnswer(MsgAnswer::No);
            list->TbDelete->click();
            QCOMPARE(MessageBoxService::last().text,
                     list->family().deleteQuestion + QStringLiteral("E0000001，连同它的 2 条跟进记录？"));
            QCOMPARE(bed.rowCount(rent.table), 2);
            MessageBoxService::queueAnswer(MsgAnswer::Yes);
            // Answering Yes deletes the current record.
            list->TbDelete->click();
        });
        // Only keep is left, with its own follow-up. The viewing went with d, and so did the
        // follow-up it wrote on the listing.
        QCOMPARE(bed.rowCount(rent.table), 1);
        QCOMPARE(FollowUps::count(c, rent.table, d), 0);
        QCOMPARE(FollowUps::count(c, rent.table, keep), 1);
        QCOMPARE(FollowUps::count(c, lease.table, l), 0);
        QCOMPARE(FollowUps::viewingCount(c, lease.table, l), 0);
    }
};

// QTEST_MAIN provides main, which creates the application object and runs every private slot. The
// moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestFollowUps)
#include "tst_FollowUps.moc"
