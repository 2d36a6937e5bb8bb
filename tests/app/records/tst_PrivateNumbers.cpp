/*
 * Checks when a listing's contact numbers are masked or shown whole, and that masking never
 * reaches the stored data. PhoneMask's rules are tested directly. Every other test builds a
 * SessionTestBed for each engine and sets the viewer's type and ShowTel through viewer(). It then
 * inserts a lease row from listing() and drives the modal windows with onModal. Each test ends by
 * comparing shownTexts() with the message boxes it expects. init() runs before each test and
 * starts recording with an empty record, so shownTexts() holds only that test's boxes.
 */
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "BillPrinter.h"
#include "BillSamples.h"
#include "DefaultPrinter.h"
#include "GridProxyModel.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "PageActions.h"
#include "PhoneMask.h"
#include "RecordDetailWindow.h"
#include "RecordListWindow.h"
#include "SearchIndex.h"
#include "Session.h"
#include "SessionTestBed.h"
#include "ShowLeaseForm.h"
#include "ShowSearchForm.h"
#include "TFrm_Search.h"
#include "TSetValue.h"
#include "TUser.h"
#include "TestSupport.h"
#include "TmainForm.h"
#include "UserRights.h"
#include "WindowDriver.h"

#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

// Private telephone numbers: the rule, then what operators, the registering agent and the
// administrators see in the grid, the detail window and the printed bill, and that saving a record
// whose numbers are shown masked keeps the real numbers.
class TestPrivateNumbers : public QObject {
    Q_OBJECT

private:
    // The agents of the fixture by name, with their user codes.
    static QString codeOf(const QString& agent) {
        // Built once, on the first call; an agent not in the table gets an empty code, because
        // QHash::value returns a default-constructed QString.
        static const QHash<QString, QString> codes{{QStringLiteral("张三"), QStringLiteral("zs")},
                                                   {QStringLiteral("李四"), QStringLiteral("li")},
                                                   {QStringLiteral("王五"), QStringLiteral("wang")}};
        return codes.value(agent);
    }

    // One lease row registered by agent, with codeOf(agent) as 编辑人代码, so ownership follows the
    // code. Its two numbers are the mobile and area-code cases of mask_data, masked 138****5678
    // and 057*-****3456.
    static QVariantMap listing(const QString& agent) {
        return {{QStringLiteral("收件号"), QStringLiteral("A0000021")},
                {QStringLiteral("房屋地址"), QStringLiteral("文三路168号2单元301")},
                {QStringLiteral("编辑日期"), QDate::currentDate()},
                {QStringLiteral("编辑人"), agent},
                {QStringLiteral("编辑人代码"), codeOf(agent)},
                {QStringLiteral("状态位"), QStringLiteral("未出租")},
                {QStringLiteral("租金"), 2000},
                {QStringLiteral("联系人"), QStringLiteral("王先生")},
                {QStringLiteral("联系电话一"), QStringLiteral("13812345678")},
                {QStringLiteral("联系电话二"), QStringLiteral("0571-88123456")},
                {QStringLiteral("跟踪报警标志"), false}};
    }

    // The text the list grid shows in a column of its first row.
    static QString gridText(RecordListWindow* list, const QString& column) {
        BatchDataSet* data = list->QryData;
        GridProxyModel* view = list->dxDBGrid1->viewModel();
        // The row is found in the data set, and the cell is read through the grid's proxy model,
        // so the test sees the text the grid displays rather than the raw field.
        const QModelIndex source = data->index(0, data->columnIndex(column));
        return view->data(view->mapFromSource(source)).toString();
    }

    // Rights are forgotten after the type is changed, so a later rights check is not answered from
    // what was held for the previous type. showAll is written to ShowTel, the setting the row
    // names call DisPlayTel.
    static void viewer(const QString& type, bool showAll) {
        Session::current().CurrentUser.UserType = type;
        Session::current().forgetRights();
        Session::current().AppGlobals.ShowTel = showAll;
    }

    // Four rows for each engine. Only the operator looking at another agent's listing with ShowTel
    // off expects masked numbers. Owning the listing, ShowTel on or being an administrator each
    // show them whole. onScreen and printed share these rows.
    static void addViewers() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("agent"); // who registered the listing
        QTest::addColumn<QString>("type");  // the logged-in user's type (张三)
        QTest::addColumn<bool>("showAll");  // DisPlayTel
        QTest::addColumn<bool>("masked");
        for (const QString& e : SessionTestBed::engines()) {
            // Row names come out as "<engine>: <case>", so the same case stays distinct across
            // engines.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s: %s", qPrintable(e), name);
            };
            row("operator, another agent's") << e << "李四"
                                             << "操作员" << false << true;
            row("operator, own") << e << "张三"
                                 << "操作员" << false << false;
            row("operator, DisPlayTel 1") << e << "李四"
                                          << "操作员" << true << false;
            row("administrator") << e << "李四"
                                 << "管理员" << false << false;
        }
    }

private slots:
    // Qt runs init before each test function and each data row. Recording has to be on before any
    // window opens, and clearing stops boxes from an earlier row from reaching shownTexts().
    void init() {
        MessageBoxService::startRecording();
        MessageBoxService::clearShown();
    }

    // The rows follow one pattern: only digits are counted, and blanks and the hyphen stay where
    // they are. With 11 digits, 13812345678 keeps 3 leading and 4 trailing digits and stars 4.
    // With 8 digits, 88123456 keeps 3 and 4 and stars 1. With 7 digits, 8812345 shows only the
    // last 3 and stars 4. With 2 digits, 12 becomes *2, and an empty number stays empty.
    void mask_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("shown");
        QTest::newRow("mobile") << "13812345678"
                                << "138****5678";
        QTest::newRow("with area code") << "0571-88123456"
                                        << "057*-****3456";
        QTest::newRow("blanks kept") << "138 1234 5678"
                                     << "138 **** 5678";
        QTest::newRow("eight digits") << "88123456"
                                      << "881*3456";
        QTest::newRow("short: last half only") << "8812345"
                                               << "****345";
        QTest::newRow("two digits") << "12"
                                    << "*2";
        QTest::newRow("empty") << ""
                               << "";
    }
    void mask() {
        QFETCH(QString, phone);
        QFETCH(QString, shown);
        QCOMPARE(PhoneMask::mask(phone), shown);
    }

    // Ownership is the user code: a name shared with a colleague, or taken over by renaming,
    // shows nothing whole.
    void whoSeesWhole_data() {
        // The viewer's own code is always zs, set in whoSeesWhole. " zs " still counts as own, so
        // blanks around the owner code do not matter. An empty owner code is nobody's. When the
        // viewer's name is 李四 it does not unmask code li, because only the codes are compared.
        // Either showAll or seesOthers alone is enough to show the number whole.
        QTest::addColumn<QString>("viewerName");
        QTest::addColumn<QString>("ownerCode");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<bool>("seesOthers"); // holds 查看他人电话
        QTest::addColumn<bool>("whole");
        QTest::newRow("another agent's") << "张三"
                                         << "li" << false << false << false;
        QTest::newRow("own") << "张三"
                             << "zs" << false << false << true;
        QTest::newRow("own with blanks") << "张三"
                                         << " zs " << false << false << true;
        QTest::newRow("nobody's") << "张三"
                                  << "" << false << false << false;
        QTest::newRow("a colleague of the same name") << "李四"
                                                      << "li" << false << false << false;
        QTest::newRow("renamed to the colleague's name") << "李四"
                                                         << "li2" << false << false << false;
        QTest::newRow("DisPlayTel 1") << "张三"
                                      << "li" << true << false << true;
        QTest::newRow("right to others' numbers") << "张三"
                                                  << "li" << false << true << true;
    }
    void whoSeesWhole() {
        QFETCH(QString, viewerName);
        QFETCH(QString, ownerCode);
        QFETCH(bool, showAll);
        QFETCH(bool, seesOthers);
        QFETCH(bool, whole);
        // The rule is called with a bare TUser and explicit flags, with no session, database or
        // window involved.
        TUser viewer;
        viewer.UserFullName = viewerName;
        viewer.UserCode = QStringLiteral("zs");
        viewer.UserType = QStringLiteral("操作员");
        QCOMPARE(PhoneMask::seesWhole(ownerCode, viewer, showAll, seesOthers), whole);
    }

    void onScreen_data() { addViewers(); }

    // The grid and the detail show the numbers as the rule says; a masked number cannot be edited,
    // and saving the record after changing another field keeps the real numbers.
    void onScreen() {
        QFETCH(QString, engine);
        QFETCH(QString, agent);
        QFETCH(QString, type);
        QFETCH(bool, showAll);
        QFETCH(bool, masked);
        // A fresh test bed for each engine row; the GUI scope is set up after it.
        SessionTestBed bed(engine);
        GuiTestScope scope;
        // The viewer is set before the row is inserted and before any window opens, so the list
        // loads under this user's type and ShowTel.
        viewer(type, showAll);
        const int id = bed.insertLease(listing(agent));
        // The expected text of 联系电话一 as this viewer should see it in both the grid and the detail.
        const QString one = masked ? QStringLiteral("138****5678") : QStringLiteral("13812345678");
        onModal<RecordListWindow>(&ShowLeaseForm, [&](RecordListWindow* list) {
            QCOMPARE(gridText(list, QStringLiteral("联系电话一")), one);
            // The contact name is never masked; only the numbers are.
            QCOMPARE(gridText(list, QStringLiteral("联系人")), QStringLiteral("王先生"));
            // F3 on the grid opens the detail window on the current row.
            onModal<RecordDetailWindow>(
                [&] { QTest::keyClick(list->dxDBGrid1, Qt::Key_F3); },
                [&](RecordDetailWindow* d) {
                    auto* tel = qobject_cast<QLineEdit*>(d->editor(QStringLiteral("DbEdtTel")));
                    QCOMPARE(tel->text(), one);
                    // Only after TbModfiy has put the record into editing does read-only reflect
                    // the mask, so the check comes after the click.
                    d->TbModfiy->click();
                    QCOMPARE(tel->isReadOnly(), masked);
                    if (masked) {
                        // A key typed into the read-only masked editor must leave its text
                        // unchanged.
                        QTest::keyClicks(tel, QStringLiteral("9"));
                        QCOMPARE(tel->text(), one);
                    }
                    // Setting LINTARA_GRAB_DIR saves a picture of the detail window, but only on
                    // masked rows; without it nothing is written.
                    if (const QString dir = qEnvironmentVariable("LINTARA_GRAB_DIR");
                        !dir.isEmpty() && masked)
                        d->grab().save(dir + QStringLiteral("/masked-") + engine + QStringLiteral(".png"));
                    auto* address = qobject_cast<QLineEdit*>(d->editor(QStringLiteral("DBEdtAddress")));
                    QVERIFY(!address->isReadOnly());
                    address->setFocus();
                    address->selectAll();
                    // insert replaces the selected text, so the address becomes exactly 文三路170号.
                    address->insert(QStringLiteral("文三路170号"));
                    tel->setFocus();     // focus passes over the masked editor
                    address->setFocus(); // and leaves it again
                    // The save must go through with no leftover unsaved state, and the masked
                    // editor still shows the same text afterwards.
                    d->TbSave->click();
                    QVERIFY(!d->unsaved());
                    QCOMPARE(tel->text(), one);
                });
        });
        // No message box may appear at any point while viewing, editing or saving.
        QCOMPARE(shownTexts(), QStringList());
        // The database holds the new address and both numbers unmasked. Saving the record with
        // masked numbers on screen wrote the real digits back, not the masked text.
        QCOMPARE(bed.leaseValue(id, QStringLiteral("房屋地址")).toString(), QStringLiteral("文三路170号"));
        QCOMPARE(bed.leaseValue(id, QStringLiteral("联系电话一")).toString(), QStringLiteral("13812345678"));
        QCOMPARE(bed.leaseValue(id, QStringLiteral("联系电话二")).toString(),
                 QStringLiteral("0571-88123456"));
    }

    void printed_data() { addViewers(); }

    // The bill printed (a PDF here) carries the numbers as the clerk sees them.
    void printed() {
        QFETCH(QString, engine);
        QFETCH(QString, agent);
        QFETCH(QString, type);
        QFETCH(bool, showAll);
        QFETCH(bool, masked);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        viewer(type, showAll);
        // QTemporaryDir deletes the directory and the PDF when the test ends.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("bill.pdf"));
        // Printing is sent to the PDF file, so the test reads the printed text instead of using a
        // printer.
        DefaultPrinter::redirectToPdf(pdf);
        Session::current().AppGlobals.PrintMode = BillPrinter::Print;
        bed.insertLease(listing(agent));
        onModal<RecordListWindow>(
            &ShowLeaseForm, [&](RecordListWindow* list) { QTest::keyClick(list->dxDBGrid1, Qt::Key_F8); });
        QCOMPARE(shownTexts(), QStringList());
        QVERIFY(QFileInfo::exists(pdf));
        const QString text = BillSamples::pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("王先生")), qPrintable(text));
        // Exactly one form of the number appears in the bill: whole for unmasked viewers, masked
        // for the operator looking at another agent's listing.
        QCOMPARE(text.contains(QStringLiteral("13812345678")), !masked);
        QCOMPARE(text.contains(QStringLiteral("138****5678")), masked);
    }

    // ShowTel is always off here, because dealEntry calls viewer(type, false). The owner's number
    // is masked only for an operator letting 王五's listing.
    void dealEntry_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("agent");    // who registered the listing
        QTest::addColumn<QString>("type");     // the type of the clerk who lets it (张三)
        QTest::addColumn<bool>("ownerMasked"); // the owner's number as the clerk sees it
        for (const QString& e : SessionTestBed::engines()) {
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s: %s", qPrintable(e), name);
            };
            row("operator, a colleague's listing") << e << "王五"
                                                   << "操作员" << true;
            row("operator, own listing") << e << "张三"
                                         << "操作员" << false;
            row("administrator, a colleague's listing") << e << "王五"
                                                        << "管理员" << false;
        }
    }

    // Letting a listing (F7) and typing the tenant's number: the clerk handling the deal sees and
    // stores every digit typed, whoever registered the listing; the owner's number is untouched,
    // and the deal is the clerk's by user code.
    void dealEntry() {
        QFETCH(QString, engine);
        QFETCH(QString, agent);
        QFETCH(QString, type);
        QFETCH(bool, ownerMasked);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        viewer(type, false);
        const int id = bed.insertLease(listing(agent));
        onModal<RecordListWindow>(&ShowLeaseForm, [&](RecordListWindow* list) {
            onModal<RecordDetailWindow>(
                [&] { QTest::keyClick(list->dxDBGrid1, Qt::Key_F3); },
                [&](RecordDetailWindow* d) {
                    // F7 in the address editor starts the letting, which opens the tenant fields.
                    QTest::keyClick(d->editor(QStringLiteral("DBEdtAddress")), Qt::Key_F7);
                    auto* owner = qobject_cast<QLineEdit*>(d->editor(QStringLiteral("DbEdtTel")));
                    QCOMPARE(owner->text(),
                             ownerMasked ? QStringLiteral("138****5678") : QStringLiteral("13812345678"));
                    // The tenant's number must be editable even when the owner's number next to it
                    // is masked and read-only.
                    auto* tenant = qobject_cast<QLineEdit*>(d->editor(QStringLiteral("DbCZTel")));
                    QVERIFY(!tenant->isReadOnly());
                    tenant->setFocus();
                    QTest::keyClicks(tenant, QStringLiteral("13900001111"));
                    QCOMPARE(tenant->text(), QStringLiteral("13900001111"));
                    QVERIFY(!tenant->isReadOnly());
                    // After saving, the window has nothing unsaved, and the tenant number typed is
                    // still shown whole.
                    d->TbSave->click();
                    QVERIFY(!d->unsaved());
                    // Saved and read back, the clerk's own deal party's number stays whole.
                    QCOMPARE(tenant->text(), QStringLiteral("13900001111"));
                });
        });
        QCOMPARE(shownTexts(), QStringList());
        // The stored row has the tenant number whole and the owner number unchanged. 受理人代码 is zs,
        // the clerk's code, while 编辑人代码 is still the registering agent's code.
        QCOMPARE(bed.leaseValue(id, QStringLiteral("承租人联系电话")).toString(),
                 QStringLiteral("13900001111"));
        QCOMPARE(bed.leaseValue(id, QStringLiteral("联系电话一")).toString(), QStringLiteral("13812345678"));
        QCOMPARE(bed.leaseValue(id, QStringLiteral("受理人代码")).toString(), QStringLiteral("zs"));
        QCOMPARE(bed.leaseValue(id, QStringLiteral("编辑人代码")).toString(), codeOf(agent));
    }

    void newListingOwnedByCode_data() {
        QTest::addColumn<QString>("engine");
        // One row per engine, named after the engine.
        for (const QString& e : SessionTestBed::engines())
            QTest::newRow(qPrintable(e)) << e;
    }

    // A listing registered through the window carries the clerk's code beside the name.
    void newListingOwnedByCode() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        onModal<RecordListWindow>(&ShowLeaseForm, [&](RecordListWindow* list) {
            // A row is added straight through the list's data set, setting only the address and
            // the number, and applyBatch writes it to the table.
            list->QryData->append();
            list->QryData->setValue(QStringLiteral("房屋地址"), QStringLiteral("文三路 9 号"));
            list->QryData->setValue(QStringLiteral("联系电话一"), QStringLiteral("13700001234"));
            list->QryData->applyBatch();
        });
        // The table holds only this row. Its 编辑人代码 is zs even though the test never set that
        // field.
        QCOMPARE(bed.columnValues(QStringLiteral("H_出租表"), QStringLiteral("编辑人代码")),
                 QStringList{QStringLiteral("zs")});
    }

    void searchHiddenDigits_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("agent"); // who registered the listing (the viewer is 张三)
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("shown"); // the number in the results; empty: nothing found
        for (const QString& e : SessionTestBed::engines()) {
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s: %s", qPrintable(e), name);
            };
            // Masked, the viewer sees 138****5678, so only 138 and 5678 are visible. 1234 lies
            // wholly in the hidden part, and 1381 runs into it. 1385678 joins the two visible
            // parts with the hidden digits removed, and none of these three finds anything. 5678
            // and 138 each find the row. The unmasked rows find 1234.
            row("operator, hidden digits") << e << "王五"
                                           << "操作员" << false << "1234"
                                           << "";
            row("operator, one hidden digit with shown ones") << e << "王五"
                                                              << "操作员" << false << "1381"
                                                              << "";
            row("operator, digits shown at the end") << e << "王五"
                                                     << "操作员" << false << "5678"
                                                     << "138****5678";
            row("operator, digits shown at the start") << e << "王五"
                                                       << "操作员" << false << "138"
                                                       << "138****5678";
            row("operator, across the hidden part") << e << "王五"
                                                    << "操作员" << false << "1385678"
                                                    << "";
            row("operator, own listing") << e << "张三"
                                         << "操作员" << false << "1234"
                                         << "13812345678";
            row("operator, DisPlayTel 1") << e << "王五"
                                          << "操作员" << true << "1234"
                                          << "13812345678";
            row("administrator") << e << "王五"
                                 << "管理员" << false << "1234"
                                 << "13812345678";
        }
    }

    // 查找 with a phone query: a number the viewer sees masked is found only by the digits shown.
    void searchHiddenDigits() {
        QFETCH(QString, engine);
        QFETCH(QString, agent);
        QFETCH(QString, type);
        QFETCH(bool, showAll);
        QFETCH(QString, query);
        QFETCH(QString, shown);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        viewer(type, showAll);
        QVariantMap row = listing(agent);
        // The second number is removed because 0571-88123456 also contains 1234, so only 联系电话一 can
        // match the query.
        row.remove(QStringLiteral("联系电话二"));
        bed.insertLease(row);
        // Inserted behind the program's back: indexed as an older database is.
        SearchIndex::markUnbuilt(bed.connection());
        QVERIFY(SearchIndex::build(bed.connection()));
        PageActions actions;
        // Searching from the main window opens the search form with the query text.
        actions.search = [](const QString& text) { ShowSearchForm(text); };
        TmainForm main(actions);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // The query is put in the main window's search box, and Return starts the search.
        main.FocusSearch();
        main.EdtSearch->insert(query);
        // When nothing should be found, no results window opens. The only sign is a single box
        // naming the query.
        if (shown.isEmpty()) {
            QTest::keyClick(main.EdtSearch, Qt::Key_Return);
            QCOMPARE(shownTexts(), QStringList{QStringLiteral("没有找到与“%1”相符的记录。").arg(query)});
            return;
        }
        // Otherwise the search window opens with one top-level result. Column 4 of its first child
        // shows the number as this viewer sees it, masked or whole.
        onModal<TFrm_Search>([&] { QTest::keyClick(main.EdtSearch, Qt::Key_Return); },
                             [&](TFrm_Search* w) {
                                 QCOMPARE(w->TvResults->topLevelItemCount(), 1);
                                 QCOMPARE(w->TvResults->topLevelItem(0)->child(0)->text(4), shown);
                             });
        QCOMPARE(shownTexts(), QStringList());
    }

    void withdrawnRights_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("button");
        for (const QString& e : SessionTestBed::engines())
            for (const char* b : {"TbExport", "TbDelete", "TbImport"})
                QTest::addRow("%s: %s", qPrintable(e), b) << e << QString::fromLatin1(b);
    }
    // An operator whose 导出, 删除记录 or 导入 an administrator withdrew is refused at the list's button.
    void withdrawnRights() {
        QFETCH(QString, engine);
        QFETCH(QString, button);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        // Rights are stored while the user is an administrator, with the right behind this button
        // withdrawn from code zs. The user then becomes an operator again.
        viewer(QStringLiteral("管理员"), false);
        // Maps each list button to the right it needs.
        const QHash<QString, UserRights::Right> rights{{"TbExport", UserRights::Right::Export},
                                                       {"TbDelete", UserRights::Right::DeleteRecords},
                                                       {"TbImport", UserRights::Right::Import}};
        UserRights::store(QStringLiteral("zs"), rights.value(button), false);
        viewer(QStringLiteral("操作员"), false);
        bed.insertLease(listing(QStringLiteral("张三")));
        // The button is found by its object name and clicked in the open list window.
        onModal<RecordListWindow>(
            &ShowLeaseForm, [&](RecordListWindow* list) { list->findChild<QToolButton*>(button)->click(); });
        // Exactly one refusal box appears. The row count is still 1, so neither delete nor import
        // changed the table.
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("无权限,请找管理员!!!")});
        QCOMPARE(bed.leaseCount(), 1);
    }
};

// Generates the main function that runs every private slot of the class.
QTEST_MAIN(TestPrivateNumbers)
#include "tst_PrivateNumbers.moc"
