/*
 * Tests the about box and the company profile window. memoryText checks how a byte count becomes
 * kilobyte text. aboutBox checks the labels and routes link clicks into a recording starter. Three
 * company cases cover an operator's read-only form and its Enter order, the fallback to the
 * in-memory name when the profile row is gone, and an administrator's edit. That edit must reach
 * the database, the session globals and, through pdftotext, the printed bill.
 */
#include "AdminTestBed.h"
#include "BillPrinter.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "ProgramLauncher.h"
#include "Report.h"
#include "ReportPreviewDialog.h"
#include "Session.h"
#include "SystemInfo.h"
#include "TFrm_ComPany.h"
#include "TSetValue.h"
#include "TUser.h"
#include "TUserAboutBox.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {
// Fails the test if the next modal window is not a TFrm_ComPany, or if none opened.
void withCompany(const std::function<void(TFrm_ComPany*)>& body) {
    AdminTestBed::withModal<TFrm_ComPany>(body, [] { ShowCompanyForm(); });
}

// Runs pdftotext with -layout, writing to standard output ("-"), and waits up to 30 seconds. On
// timeout or a nonzero exit it returns a marker text that no contains check matches, and QVERIFY2
// then prints it.
QString pdfText(const QString& pdfPath) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class TestAboutCompany : public QObject {
    Q_OBJECT
private slots:
    // Kilobytes with thousands separators, with the remainder dropped: 999 * 1024 + 1023 bytes is
    // 1023 bytes short of 1000 KB and still shows "999 KB".
    void memoryText_data() {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("512 MB") << quint64(512) * 1024 * 1024 << "524,288 KB";
        QTest::newRow("16 GB") << quint64(16) * 1024 * 1024 * 1024 << "16,777,216 KB";
        QTest::newRow("below a thousand KB") << quint64(999) * 1024 + 1023 << "999 KB";
        QTest::newRow("exactly a thousand KB") << quint64(1000) * 1024 << "1,000 KB";
    }
    void memoryText() {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(SystemInfo::memoryText(bytes), text);
    }

    // The starter is replaced so that link clicks are only recorded and launch nothing.
    void aboutBox() {
        GuiTestScope scope;
        QStringList opened;
        ProgramLauncher::setStarter([&](const QString& url, const QStringList&) {
            opened << url;
            return true;
        });
        QVERIFY(SystemInfo::totalMemoryBytes() > 0);
        ModalSeam::drive([&](QWidget* w) {
            auto* box = qobject_cast<TUserAboutBox*>(w);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("关于系统"));
            QCOMPARE(box->Developper->text(), QCoreApplication::applicationName());
            QVERIFY(box->OS->text().contains(QStringLiteral("Linux")));
            QCOMPARE(box->PhysMem->text(), SystemInfo::memoryText(SystemInfo::totalMemoryBytes()));
            // Clicking the five labels must record four mailto links to the support address and
            // then the web address, in that order.
            for (QLabel* l : {box->Label3, box->Label4, box->Label5, box->Label6, box->Label7})
                QTest::mouseClick(l, Qt::LeftButton);
            QTest::mouseClick(box->SBClose, Qt::LeftButton);
            QVERIFY(!box->isVisible());
        });
        ShowAboutBox();
        // Reset once the box has closed, so later tests get the real starter back.
        ProgramLauncher::resetStarter();
        const QString mail = QStringLiteral("mailto:") + TUserAboutBox::supportMail();
        QCOMPARE(opened, (QStringList{mail, mail, mail, mail, TUserAboutBox::webAddress()}));
    }

    // Enter steps through the five edits and the close button; an operator only reads.
    void companyReadOnlyForOperators() {
        // The bed's profile row supplies the five expected texts. As an operator, the edit and
        // save buttons are hidden.
        AdminTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        Session::current().CurrentUser.UserType = QStringLiteral("操作员");
        withCompany([&](TFrm_ComPany* form) {
            // The form is made the active window, so key clicks reach the focus widget.
            QApplication::setActiveWindow(form);
            QVERIFY(QTest::qWaitForWindowActive(form));
            QCOMPARE(form->EdtComPany->text(), QStringLiteral("恒信房屋中介服务有限公司"));
            QCOMPARE(form->EdtAddress->text(), QStringLiteral("杭州市西湖区文三路168号"));
            QCOMPARE(form->EdtTel->text(), QStringLiteral("0571-88123456"));
            QCOMPARE(form->EdtWeb->text(), QStringLiteral("http://www.hengxinfw.com.cn"));
            QCOMPARE(form->EdtEmail->text(), QStringLiteral("service@hengxinfw.com.cn"));
            QVERIFY(!form->BtnEdit->isVisible() && !form->BtnSave->isVisible());
            QList<QWidget*> order{form->EdtComPany, form->EdtAddress, form->EdtTel,
                                  form->EdtWeb,     form->EdtEmail,   form->Btnclose};
            form->EdtComPany->setFocus();
            // Each Return moves focus to the next widget in order, and every line edit is
            // read-only. Return on the close button neither closes the form nor stops the cycle:
            // focus comes back to the first edit.
            for (int i = 0; i < order.size(); ++i) {
                QCOMPARE(QApplication::focusWidget(), order[i]);
                QVERIFY(!qobject_cast<QLineEdit*>(order[i]) ||
                        qobject_cast<QLineEdit*>(order[i])->isReadOnly());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            QVERIFY(form->isVisible());
            QCOMPARE(QApplication::focusWidget(), form->EdtComPany);
        });
    }

    // With the profile row deleted, the name comes from AppGlobals.CompanyName and the other four
    // edits stay empty.
    void companyWithoutProfileRow() {
        AdminTestBed bed(QStringLiteral("sqlcipher"));
        GuiTestScope scope;
        bed.exec(QStringLiteral("delete from S_企业信息"));
        Session::current().AppGlobals.CompanyName = QStringLiteral("内存中的名称");
        withCompany([&](TFrm_ComPany* form) {
            QCOMPARE(form->EdtComPany->text(), QStringLiteral("内存中的名称"));
            QCOMPARE(form->EdtAddress->text() + form->EdtTel->text() + form->EdtWeb->text() +
                         form->EdtEmail->text(),
                     QString());
        });
    }

    // An administrator puts the agency's own name and telephone in; the next bill carries them.
    void companyEditReachesTheNextBill() {
        // Runs once per engine row from companyEditReachesTheNextBill_data.
        QFETCH(QString, engine);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        Session::current().CurrentUser.UserType = QStringLiteral("管理员");
        withCompany([&](TFrm_ComPany* form) {
            QVERIFY(form->BtnEdit->isVisible() && form->BtnSave->isVisible());
            QVERIFY(form->EdtComPany->isReadOnly());
            QTest::mouseClick(form->BtnEdit, Qt::LeftButton);
            QVERIFY(!form->EdtComPany->isReadOnly());
            // 41 characters is one past the limit, so the save is refused with a message and
            // nothing is stored.
            form->EdtTel->setText(QString(41, u'9'));
            QTest::mouseClick(form->BtnSave, Qt::LeftButton);
            QCOMPARE(AdminTestBed::shownTexts(), QStringList{"联系电话不能超过40个字符!!!"});
            // Quotes in the name check that they are stored exactly as typed.
            form->EdtComPany->setText(QStringLiteral("安家置业 'O''Neil'"));
            form->EdtTel->setText(QStringLiteral("0571-86001234"));
            QTest::mouseClick(form->BtnSave, Qt::LeftButton);
            QVERIFY(form->EdtComPany->isReadOnly());
        });
        // Exactly two messages: the length refusal and then the success.
        QCOMPARE(AdminTestBed::shownTexts(), (QStringList{"联系电话不能超过40个字符!!!", "保存成功！"}));
        QCOMPARE(bed.column(QStringLiteral("select 企业名称 from S_企业信息")),
                 QStringLiteral("安家置业 'O''Neil'"));
        QCOMPARE(bed.column(QStringLiteral("select 联系电话 from S_企业信息")),
                 QStringLiteral("0571-86001234"));
        // The save also updates the session globals that the bill reads.
        QCOMPARE(Session::current().AppGlobals.CompanyName, QStringLiteral("安家置业 'O''Neil'"));
        QCOMPARE(Session::current().AppGlobals.CompanyTel, QStringLiteral("0571-86001234"));

        // The bill takes them from memory as the lease windows pass them.
        BillPrinter bill;
        const QVariantMap record{{QStringLiteral("收件号"), QStringLiteral("00000042")},
                                 {QStringLiteral("房屋地址"), QStringLiteral("文三路 8 号")}};
        // The bill is given the name and phone from memory, not from the database, as the lease
        // windows do.
        QVERIFY(bill.print(nullptr, BillPrinter::Preview,
                           Session::current().AppGlobals.AppPath + BillPrinter::leaseTemplate(),
                           QStringLiteral("30"), Session::current().AppGlobals.CompanyName,
                           Session::current().AppGlobals.CompanyTel, record));
        delete bill.preview();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("bill.pdf"));
        // The same report is rendered to PDF so its text can be searched.
        bill.report().renderToPdf(pdf, record);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("安家置业 'O''Neil'")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("0571-86001234")), qPrintable(text));
    }
    // Adds one data row per engine, filling the engine column read above.
    void companyEditReachesTheNextBill_data() { SessionTestBed::addEngineRows(); }
};

QTEST_MAIN(TestAboutCompany)
#include "tst_AboutCompany.moc"
