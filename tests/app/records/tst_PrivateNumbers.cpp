#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "BillPrinter.h"
#include "BillSamples.h"
#include "DefaultPrinter.h"
#include "GridProxyModel.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "PhoneMask.h"
#include "RecordDetailWindow.h"
#include "RecordListWindow.h"
#include "Session.h"
#include "SessionTestBed.h"
#include "ShowLeaseForm.h"
#include "TSetValue.h"
#include "TUser.h"
#include "TestSupport.h"
#include "WindowDriver.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// Private telephone numbers: the rule, then what operators, the registering agent and the
// administrators see in the grid, the detail window and the printed bill, and that saving a record
// whose numbers are shown masked keeps the real numbers.
class TestPrivateNumbers : public QObject {
    Q_OBJECT

private:
    static QVariantMap listing(const QString& agent) {
        return {{QStringLiteral("收件号"), QStringLiteral("A0000021")},
                {QStringLiteral("房屋地址"), QStringLiteral("文三路168号2单元301")},
                {QStringLiteral("编辑日期"), QDate::currentDate()},
                {QStringLiteral("编辑人"), agent},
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
        const QModelIndex source = data->index(0, data->columnIndex(column));
        return view->data(view->mapFromSource(source)).toString();
    }

    static void viewer(const QString& type, bool showAll) {
        Session::current().CurrentUser.UserType = type;
        Session::current().AppGlobals.ShowTel = showAll;
    }

    static void addViewers() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("agent"); // who registered the listing
        QTest::addColumn<QString>("type");  // the logged-in user's type (张三)
        QTest::addColumn<bool>("showAll");  // DisPlayTel
        QTest::addColumn<bool>("masked");
        for (const QString& e : SessionTestBed::engines()) {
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
    void init() {
        MessageBoxService::startRecording();
        MessageBoxService::clearShown();
    }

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

    void whoSeesWhole_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("registeredBy");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<bool>("whole");
        QTest::newRow("operator, another agent's") << "操作员"
                                                   << "李四" << false << false;
        QTest::newRow("operator, own") << "操作员"
                                       << "张三" << false << true;
        QTest::newRow("operator, own with blanks") << "操作员"
                                                   << " 张三 " << false << true;
        QTest::newRow("operator, nobody's") << "操作员"
                                            << "" << false << false;
        QTest::newRow("operator, DisPlayTel 1") << "操作员"
                                                << "李四" << true << true;
        QTest::newRow("administrator") << "管理员"
                                       << "李四" << false << true;
    }
    void whoSeesWhole() {
        QFETCH(QString, type);
        QFETCH(QString, registeredBy);
        QFETCH(bool, showAll);
        QFETCH(bool, whole);
        TUser viewer;
        viewer.UserFullName = QStringLiteral("张三");
        viewer.UserType = type;
        QCOMPARE(PhoneMask::seesWhole(registeredBy, viewer, showAll), whole);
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
        SessionTestBed bed(engine);
        GuiTestScope scope;
        viewer(type, showAll);
        const int id = bed.insertLease(listing(agent));
        const QString one = masked ? QStringLiteral("138****5678") : QStringLiteral("13812345678");
        onModal<RecordListWindow>(&ShowLeaseForm, [&](RecordListWindow* list) {
            QCOMPARE(gridText(list, QStringLiteral("联系电话一")), one);
            QCOMPARE(gridText(list, QStringLiteral("联系人")), QStringLiteral("王先生"));
            onModal<RecordDetailWindow>(
                [&] { QTest::keyClick(list->dxDBGrid1, Qt::Key_F3); },
                [&](RecordDetailWindow* d) {
                    auto* tel = qobject_cast<QLineEdit*>(d->editor(QStringLiteral("DbEdtTel")));
                    QCOMPARE(tel->text(), one);
                    d->TbModfiy->click();
                    QCOMPARE(tel->isReadOnly(), masked);
                    if (masked) {
                        QTest::keyClicks(tel, QStringLiteral("9"));
                        QCOMPARE(tel->text(), one);
                    }
                    if (const QString dir = qEnvironmentVariable("LINTARA_GRAB_DIR");
                        !dir.isEmpty() && masked)
                        d->grab().save(dir + QStringLiteral("/masked-") + engine + QStringLiteral(".png"));
                    auto* address = qobject_cast<QLineEdit*>(d->editor(QStringLiteral("DBEdtAddress")));
                    QVERIFY(!address->isReadOnly());
                    address->setFocus();
                    address->selectAll();
                    address->insert(QStringLiteral("文三路170号"));
                    tel->setFocus();     // focus passes over the masked editor
                    address->setFocus(); // and leaves it again
                    d->TbSave->click();
                    QVERIFY(!d->unsaved());
                    QCOMPARE(tel->text(), one);
                });
        });
        QCOMPARE(shownTexts(), QStringList());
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
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("bill.pdf"));
        DefaultPrinter::redirectToPdf(pdf);
        Session::current().AppGlobals.PrintMode = BillPrinter::Print;
        bed.insertLease(listing(agent));
        onModal<RecordListWindow>(
            &ShowLeaseForm, [&](RecordListWindow* list) { QTest::keyClick(list->dxDBGrid1, Qt::Key_F8); });
        QCOMPARE(shownTexts(), QStringList());
        QVERIFY(QFileInfo::exists(pdf));
        const QString text = BillSamples::pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("王先生")), qPrintable(text));
        QCOMPARE(text.contains(QStringLiteral("13812345678")), !masked);
        QCOMPARE(text.contains(QStringLiteral("138****5678")), masked);
    }
};

QTEST_MAIN(TestPrivateNumbers)
#include "tst_PrivateNumbers.moc"
