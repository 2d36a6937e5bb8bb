/*
 * Runs the real main window and its function pages under QtTest, with every page opener replaced
 * by a recording lambda held in a PageActions value shared by the form and its pages. Each case
 * builds a fresh MainWindow inside a GuiTestScope, shows it, then drives it with mouse clicks,
 * hovers or accessibility actions and checks colours, pictures, the front page and which opener
 * ran. Session globals are set in init and reset in cleanup, so cases that change the application
 * path or company name do not leak into later ones. Message boxes, modal windows, program starts
 * and the end request are read back through MessageBoxService, ModalSeam, ProgramLauncher and
 * ProgramEnd.
 */
#include "GuiTestScope.h"
#include "LoginRules.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "PanelStatusBar.h"
#include "PictureButton.h"
#include "ProgramEnd.h"
#include "ProgramLauncher.h"
#include "Session.h"
#include "TSetValue.h"
#include "TUser.h"
#include "TestSupport.h"
#include "TmainForm.h"
#include "TsyssdForm.h"
#include "Twd1_Form.h"
#include "Twd2_Form.h"
#include "Twd3_Form.h"
#include "Twd4_Form.h"

#include <QAccessible>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Expected colours: red marks the front tab's caption, blue a hovered tab or command, and teal the
// ground of the selected entry on a page.
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Teal(0, 128, 128);

// Reads the WindowText role, the colour a QLabel draws its text with.
QColor inkOf(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}
// The Window role only paints when autoFillBackground is on, so a match here says nothing about
// visibility on its own.
QColor backOf(const QWidget* w) {
    return w->palette().color(QPalette::Window);
}

// Reads the path from the session, so it only works after init has set AppPath. Both this and
// shown() convert to RGB32 so that QImage equality compares pixels and cannot fail on a format
// difference alone.
QImage pictureFile(const QString& name) {
    return QImage(Session::current().AppGlobals.AppPath + "/image/" + name)
        .convertToFormat(QImage::Format_RGB32);
}
// A label without a pixmap yields a null image, which never equals a loaded picture file.
QImage shown(const QLabel* image) {
    return image->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

// The real main window with its three pages, shown as after the login.
struct MainWindow {
    PageActions actions;
    TmainForm form;
    Twd1_Form* wd1;
    Twd2_Form* wd2;
    Twd3_Form* wd3;
    Twd4_Form* wd4;
    // Members are built in declaration order, so form exists before the pages are created with it
    // as parent. The form then owns and deletes them. The form and all four pages get the same
    // actions.
    explicit MainWindow(const PageActions& a = {})
        : actions(a), form(a), wd1(new Twd1_Form(&form, a)), wd2(new Twd2_Form(&form, a)),
          wd3(new Twd3_Form(&form, a)), wd4(new Twd4_Form(&form, a)) {}
    // Callers wrap this in QVERIFY, so a window that never gets exposed fails the case before any
    // geometry-dependent check runs.
    bool show() {
        form.show();
        return QTest::qWaitForWindowExposed(&form);
    }
};

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}
// (-1,-1) is the marker for "centre", so that exact point cannot be requested explicitly.
void hover(QWidget* w, QPoint at = {-1, -1}) {
    QTest::mouseMove(w, at == QPoint(-1, -1) ? w->rect().center() : at);
}

// Asserts which entry of a page is shown selected; every other one is not.
void expectSelected(FunctionPage* page, const QString& labelName) {
    // Walks every QLabel beneath the page, nested ones included, and each one must have a
    // PictureButton buddy or the check fails. For example, expectSelected(wd1, "Label8") needs
    // Label8 teal with white ink and its button checked, while every other label keeps the light
    // ground, the default ink and an unchecked button.
    for (QLabel* l : page->findChildren<QLabel*>()) {
        const bool sel = l->objectName() == labelName;
        QCOMPARE(backOf(l), sel ? Teal : QColor(0xfa, 0xf9, 0xfb));
        QCOMPARE(inkOf(l), sel ? QColor(Qt::white) : QApplication::palette().color(QPalette::WindowText));
        auto* b = qobject_cast<PictureButton*>(l->buddy());
        QVERIFY(b);
        QCOMPARE(b->isChecked(), sel);
    }
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
    // The session the program has before a login (a case with a database makes its own).
    Session m_session;
private slots:
    // AppGlobals is reset first so that a path or name changed by an earlier case, such as the
    // empty directory in missingPictures, does not carry over. The dist folder in the source tree
    // holds the image folder and the calc launcher the cases expect.
    void init() {
        Session::current().AppGlobals = TSetValue();
        Session::current().AppGlobals.AppPath = TestSupport::sourceDir() + "/dist";
        Session::current().AppGlobals.CompanyName = QStringLiteral("安居房产");
        // Logged in through the maintenance login, which this workstation allows.
        Session::current().AppGlobals.MaintenanceLogin = true;
        Session::current().CurrentUser = LoginRules::maintenanceUser();
    }
    // Starters installed by the cases capture locals by reference. Resetting the starter here
    // stops a later start from reaching those destroyed locals.
    void cleanup() {
        ProgramLauncher::resetStarter();
        Session::current().AppGlobals = TSetValue();
        Session::current().CurrentUser = TUser();
    }

    void rightAfterShowing() {
        GuiTestScope scope;
        MainWindow m;
        QVERIFY(m.show());
        QCOMPARE(m.form.windowTitle(), QStringLiteral("房屋中介管理系统"));
        QVERIFY(m.form.windowState() & Qt::WindowMaximized);
        QCOMPARE(inkOf(m.form.Label1), Red);
        QCOMPARE(shown(m.form.Image6), pictureFile("but2.bmp"));
        QCOMPARE(inkOf(m.form.Label4), QColor(Qt::black));
        QCOMPARE(shown(m.form.Image3), pictureFile("but1.bmp"));
        QVERIFY(!m.form.Image5->pixmap().isNull());
        // The daily page covers the middle of the function panel.
        QCOMPARE(m.form.frontPage(), m.wd1);
        // childAt returns the deepest widget at that point, so a descendant of the daily page
        // counts as the page being in front.
        QWidget* atCentre = m.form.PnlFunction->childAt(m.form.PnlFunction->rect().center());
        QVERIFY(atCentre && (atCentre == m.wd1 || m.wd1->isAncestorOf(atCentre)));
        QVERIFY(m.wd2->isVisible()); // shown beneath, never in front
        // The four panels hold, in order, the welcome text, the current user and type, the company
        // name, and the version.
        QCOMPARE(m.form.StatusBar1->panelText(0), QStringLiteral("欢迎使用Velmor房屋中介系统"));
        QCOMPARE(m.form.StatusBar1->panelText(1), QStringLiteral("使用者:甄维序 类型:管理员"));
        QCOMPARE(m.form.StatusBar1->panelText(2), QStringLiteral("安居房产"));
        QCOMPARE(m.form.StatusBar1->panelText(3), QStringLiteral("软件版本 4.01"));
        // The pages were placed into the function panel and fill it.
        QCOMPARE(m.wd1->parentWidget(), m.form.PnlFunction);
        // Equal geometry means the page sits at the panel's origin with the panel's full size.
        QCOMPARE(m.wd1->geometry(), m.form.PnlFunction->rect());
        // Both pages start with their first entry selected; the basic-data page is not in front
        // yet but already has its selection.
        expectSelected(m.wd1, "Label1");
        expectSelected(m.wd4, "Label1");
        QCOMPARE(m.wd4->Label1->text(), QStringLiteral("字典维护"));
        // An error in the show handler would appear here as a box; missingPictures shows that
        // case.
        QVERIFY(MessageBoxService::shown().isEmpty());
    }

    void allTabsShown() {
        GuiTestScope scope;
        MainWindow m;
        QVERIFY(m.show());
        for (QWidget* w : {m.form.Image6, m.form.Label1, m.form.Image7, m.form.Label2, m.form.Image2,
                           m.form.Label3, m.form.Image3, m.form.Label4})
            QVERIFY(w->isVisible());
    }

    // The results and report tabs bring their pages to the front; each entry runs its opener.
    void resultAndReportPages_data() {
        // tab is the caption clicked on the main form, page the object name expected in front,
        // entry the control clicked on that page, and opened the tag its action records.
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("opened");
        QTest::newRow("个人中介统计") << "Label2"
                                      << "wd2_Form"
                                      << "Label10"
                                      << "person";
        QTest::newRow("全部业务统计") << "Label2"
                                      << "wd2_Form"
                                      << "fcImageBtn11"
                                      << "all";
        QTest::newRow("成交明细") << "Label3"
                                  << "wd3_Form"
                                  << "Label1"
                                  << "deals";
        QTest::newRow("房源库存") << "Label3"
                                  << "wd3_Form"
                                  << "Label2"
                                  << "stock";
        QTest::newRow("佣金汇总") << "Label3"
                                  << "wd3_Form"
                                  << "fcImageBtn3"
                                  << "commission";
    }
    void resultAndReportPages() {
        QFETCH(QString, tab);
        QFETCH(QString, page);
        QFETCH(QString, entry);
        QFETCH(QString, opened);
        GuiTestScope scope;
        // Each action appends its tag, so comparing against a one-item list proves that exactly
        // one opener ran and that it was the right one.
        QStringList calls;
        PageActions a;
        a.showPersonStatForm = [&] { calls << "person"; };
        a.showAllStatForm = [&] { calls << "all"; };
        a.showDealReport = [&] { calls << "deals"; };
        a.showStockReport = [&] { calls << "stock"; };
        a.showCommissionReport = [&] { calls << "commission"; };
        MainWindow m(a);
        QVERIFY(m.show());
        click(m.form.findChild<QWidget*>(tab));
        QCOMPARE(m.form.frontPage()->objectName(), page);
        // The clicked tab's caption turns red and the daily tab's caption turns black, so only one
        // tab is shown as current.
        QCOMPARE(inkOf(m.form.findChild<QLabel*>(tab)), Red);
        QCOMPARE(inkOf(m.form.Label1), QColor(Qt::black));
        auto* front = m.form.frontPage();
        click(front->findChild<QWidget*>(entry));
        QCOMPARE(calls, QStringList{opened});
    }

    void selectingTabs_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("front");
        // The "daily twice" row checks that clicking the tab already in front keeps it there
        // without toggling anything.
        QTest::newRow("basic data") << QStringList{"Label4"} << "wd4_Form";
        QTest::newRow("basic data by its picture") << QStringList{"Image3"} << "wd4_Form";
        QTest::newRow("basic data, then daily") << QStringList{"Label4", "Label1"} << "wd1_Form";
        QTest::newRow("daily twice") << QStringList{"Label1", "Label1"} << "wd1_Form";
    }
    void selectingTabs() {
        QFETCH(QStringList, clicks);
        QFETCH(QString, front);
        GuiTestScope scope;
        MainWindow m;
        QVERIFY(m.show());
        for (const QString& name : clicks) {
            auto* w = m.form.findChild<QWidget*>(name);
            QVERIFY(w);
            // The picture lies under its caption: a click on the picture's edge reaches it.
            if (qobject_cast<QLabel*>(w) && w->objectName().startsWith("Image"))
                QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2));
            else
                click(w);
        }
        QCOMPARE(m.form.frontPage()->objectName(), front);
        // The two tabs swap red and black ink and the two button pictures, so one flag gives all
        // four expectations.
        const bool daily = front == "wd1_Form";
        QCOMPARE(inkOf(m.form.Label1), daily ? Red : QColor(Qt::black));
        QCOMPARE(inkOf(m.form.Label4), daily ? QColor(Qt::black) : Red);
        QCOMPARE(shown(m.form.Image6), pictureFile(daily ? "but2.bmp" : "but1.bmp"));
        QCOMPARE(shown(m.form.Image3), pictureFile(daily ? "but1.bmp" : "but2.bmp"));
        // The page behind stays shown; the front one covers it.
        QVERIFY(m.wd1->isVisible());
        // The basic-data page only becomes visible once its tab has been clicked, and then stays
        // visible behind the daily page.
        QCOMPARE(m.wd4->isVisible(), clicks.contains("Label4") || clicks.contains("Image3"));
        QWidget* atCentre = m.form.PnlFunction->childAt(m.form.PnlFunction->rect().center());
        // The cast is needed because wd1 and wd4 have different pointer types, and both operands
        // of the conditional operator must share one type.
        QWidget* expected = daily ? static_cast<QWidget*>(m.wd1) : m.wd4;
        QVERIFY(atCentre == expected || expected->isAncestorOf(atCentre));
    }

    void tabHover() {
        GuiTestScope scope;
        MainWindow m;
        QVERIFY(m.show());
        hover(m.form.Label4);
        // Hovering a black caption turns it blue; the red caption of the front tab is left as it
        // is.
        QCOMPARE(inkOf(m.form.Label4), Blue);
        hover(m.form.Label1); // the red tab stays red
        QCOMPARE(inkOf(m.form.Label1), Red);
        QCOMPARE(inkOf(m.form.Label4), Blue); // only the free column area clears
        // This point lies inside Panel2 itself rather than on a caption, and moving there is what
        // returns Label4 to black.
        hover(m.form.Panel2, QPoint(100, m.form.Panel2->height() / 2 + 40));
        QCOMPARE(inkOf(m.form.Label4), QColor(Qt::black));
        QCOMPARE(inkOf(m.form.Label1), Red);
        // Hovering the corner of the tab's picture highlights its caption again, so the picture
        // and the caption count as one tab.
        hover(m.form.Image3, QPoint(1, 1));
        QCOMPARE(inkOf(m.form.Label4), Blue);
    }

    void commandHover() {
        GuiTestScope scope;
        MainWindow m;
        QVERIFY(m.show());
        const QList<QLabel*> commands{m.form.LBConfig, m.form.LBModifyPassWord, m.form.LBAfresh,
                                      m.form.LBExit};
        // All four commands start white against the dark command block.
        for (QLabel* l : commands)
            QCOMPARE(inkOf(l), QColor(Qt::white));
        hover(m.form.LBConfig);
        QCOMPARE(inkOf(m.form.LBConfig), Blue);
        // On a light ground, so the blue reads on the dark command block.
        QVERIFY(m.form.LBConfig->autoFillBackground());
        // qGray above 200 means a light ground; without autoFillBackground that ground would not
        // be drawn.
        QVERIFY(qGray(backOf(m.form.LBConfig).rgb()) > 200);
        hover(m.form.LBExit);
        QCOMPARE(inkOf(m.form.LBExit), Blue);
        // Moving onto the image beside a command returns every command label to white, including
        // the one next to the image.
        hover(m.form.ImgAfresh, QPoint(3, 3));
        for (QLabel* l : commands)
            QCOMPARE(inkOf(l), QColor(Qt::white));
    }

    // The highlight follows the mouse: label of one entry, button of another, then empty page.
    void entryHighlightFollowsTheMouse() {
        GuiTestScope scope;
        MainWindow m;
        QVERIFY(m.show());
        hover(m.wd1->Label2);
        expectSelected(m.wd1, "Label2");
        // Hovering a button selects the label paired with it, so fcImageBtn8 selects Label8.
        hover(m.wd1->fcImageBtn8);
        expectSelected(m.wd1, "Label8");
        // A point near the bottom-right corner of the page's panel holds no entry, so the last
        // selection stays.
        hover(m.wd1->PnlFunction, QPoint(m.wd1->PnlFunction->width() - 5, m.wd1->PnlFunction->height() - 5));
        expectSelected(m.wd1, "Label8");
        // Another page keeps its own selection: the groups are per page.
        expectSelected(m.wd4, "Label1");
        // The basic-data page is brought to the front first, because before that it is not shown.
        click(m.form.Label4);
        hover(m.wd4->fcImageBtn7);
        expectSelected(m.wd4, "Label7");
        expectSelected(m.wd1, "Label8");
    }

    void entriesOpenTheirWindows_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("opener");
        // Each row names the page, the label or button on it, and the tag its opener records;
        // "mainForm" rows use the command labels on the main window itself.
        QTest::newRow("出租单管理 label") << "wd1_Form"
                                          << "Label1"
                                          << "lease";
        QTest::newRow("出租单管理 button") << "wd1_Form"
                                           << "fcImageBtn1"
                                           << "lease";
        QTest::newRow("出租跟踪报警") << "wd1_Form"
                                      << "fcImageBtn2"
                                      << "alarm";
        QTest::newRow("求租单管理") << "wd1_Form"
                                    << "Label12"
                                    << "rent";
        QTest::newRow("出售单管理") << "wd1_Form"
                                    << "fcImageBtn8"
                                    << "sale";
        QTest::newRow("求购单管理") << "wd1_Form"
                                    << "Label10"
                                    << "purchase";
        QTest::newRow("字典维护") << "wd4_Form"
                                  << "fcImageBtn1"
                                  << "dict";
        QTest::newRow("数据库备份") << "wd4_Form"
                                    << "Label5"
                                    << "backup";
        QTest::newRow("公司信息") << "wd4_Form"
                                  << "fcImageBtn4"
                                  << "company";
        QTest::newRow("关于-房产软件") << "wd4_Form"
                                       << "Label2"
                                       << "about";
        QTest::newRow("用户管理") << "wd4_Form"
                                  << "fcImageBtn6"
                                  << "users";
        QTest::newRow("操作日志") << "wd4_Form"
                                  << "Label8"
                                  << "auditlog";
        QTest::newRow("系统配置") << "mainForm"
                                  << "LBConfig"
                                  << "config";
        QTest::newRow("修改密码") << "mainForm"
                                  << "LBModifyPassWord"
                                  << "password";
    }
    void entriesOpenTheirWindows() {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QString, opener);
        GuiTestScope scope;
        QStringList opened;
        // Returns a lambda that appends name. The pointer refers to a string literal, so it stays
        // valid for the whole case.
        auto rec = [&opened](const char* name) { return [&opened, name] { opened << name; }; };
        PageActions a;
        a.showLeaseForm = rec("lease");
        a.showAlarmForm = rec("alarm");
        a.showRentForm = rec("rent");
        a.showSaleForm = rec("sale");
        a.showPurchaseForm = rec("purchase");
        a.showDictForm = rec("dict");
        a.showBackupForm = rec("backup");
        a.showCompanyForm = rec("company");
        a.showAboutBox = rec("about");
        a.showUserForm = rec("users");
        a.showSysConfigForm = rec("config");
        a.showModifyPassWordForm = rec("password");
        a.showAuditLogForm = rec("auditlog");
        MainWindow m(a);
        QVERIFY(m.show());
        // The basic-data page's controls are only visible after its tab is clicked, and the
        // visibility check below depends on that.
        if (page == "wd4_Form")
            click(m.form.Label4);
        QWidget* host =
            page == "mainForm" ? static_cast<QWidget*>(&m.form) : m.form.findChild<QWidget*>(page);
        auto* w = host->findChild<QWidget*>(control);
        QVERIFY(w && w->isVisible());
        click(w);
        QCOMPARE(opened, QStringList{opener});
    }

    // A screen reader or any assistive client opens an entry by the button's action, as a click
    // does; the action is offered by name and does nothing while the entry is disabled.
    void accessibleActionOpensTheEntry() {
        GuiTestScope scope;
        QStringList opened;
        PageActions a;
        a.showLeaseForm = [&opened] { opened << "lease"; };
        a.showDictForm = [&opened] { opened << "dict"; };
        MainWindow m(a);
        QVERIFY(m.show());
        // QVERIFY and QCOMPARE inside this lambda end only the lambda; QtTest still records the
        // failure, and the checks after press also fail.
        auto press = [](QWidget* w) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            QVERIFY(iface && iface->actionInterface());
            // The accessible name must match the widget's accessibleName.
            QCOMPARE(iface->text(QAccessible::Name), w->accessibleName());
            QVERIFY(
                iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        };
        press(m.wd1->findChild<QWidget*>("fcImageBtn1"));
        QCOMPARE(opened, QStringList{"lease"});
        click(m.form.Label4);
        auto* dict = m.wd4->findChild<QWidget*>("fcImageBtn1");
        press(dict);
        QCOMPARE(opened, (QStringList{"lease", "dict"}));
        // A disabled entry still offers the press action, but calling it must leave the recorded
        // list at two entries.
        dict->setEnabled(false);
        QAccessible::queryAccessibleInterface(dict)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QCOMPARE(opened.size(), 2);
    }

    // An entry whose window is not in the program yet: no window, no box, no program.
    void emptyOpenersDoNothing() {
        GuiTestScope scope;
        int starts = 0;
        // The comma expression counts the start and then reports success, so any start at all
        // would show up in starts.
        ProgramLauncher::setStarter([&](const QString&, const QStringList&) { return ++starts, true; });
        // Default PageActions: none of the openers is set, and the clicks below must produce no
        // window, no box, no program start and no end request.
        MainWindow m;
        QVERIFY(m.show());
        for (QWidget* w : std::initializer_list<QWidget*>{m.wd1->Label1, m.wd1->fcImageBtn2, m.wd1->Label12,
                                                          m.form.LBConfig, m.form.LBModifyPassWord})
            click(w);
        click(m.form.Label4);
        for (QWidget* w : std::initializer_list<QWidget*>{m.wd4->fcImageBtn1, m.wd4->Label5, m.wd4->Label6})
            click(w);
        QVERIFY(MessageBoxService::shown().isEmpty());
        // Zero means ModalSeam saw no modal window open without a driver.
        QCOMPARE(ModalSeam::unattended(), 0);
        QCOMPARE(starts, 0);
        QVERIFY(!ProgramEnd::requested());
    }

    void calculator() {
        GuiTestScope scope;
        QStringList started;
        // Returning false simulates a failed start; the case checks that no box reports it.
        ProgramLauncher::setStarter([&](const QString& p, const QStringList& args) {
            started << p + "|" + args.join(' ');
            return false; // missing: nothing is reported
        });
        MainWindow m;
        QVERIFY(m.show());
        click(m.form.Label4);
        click(m.wd4->fcImageBtn3);
        click(m.wd4->Label3);
        // The arguments are empty, so each record ends in a bare "|". With AppPath "/src/dist" the
        // expected entry is "/src/dist/calc|", recorded twice: once for the button and once for
        // the label.
        const QString calc = Session::current().AppGlobals.AppPath + "/calc|";
        QCOMPARE(started, (QStringList{calc, calc}));
        QVERIFY(MessageBoxService::shown().isEmpty());
        // The launcher ships beside the program.
        QVERIFY(QFileInfo(TestSupport::sourceDir() + "/dist/calc").isExecutable());
    }

    void updater_data() {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("ends");
        QTest::newRow("no") << MsgAnswer::No << false;
        QTest::newRow("yes") << MsgAnswer::Yes << true;
    }
    void updater() {
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, ends);
        GuiTestScope scope;
        QStringList started;
        bool endRequestedBeforeStart = false;
        ProgramLauncher::setStarter([&](const QString& p, const QStringList& args) {
            // Records whether the end was already requested when the start happens; on "yes" it
            // must be, so the end request comes before the updater is launched.
            endRequestedBeforeStart = ProgramEnd::requested();
            started << p + "|" + args.join(' ');
            return true;
        });
        MainWindow m;
        QVERIFY(m.show());
        click(m.form.Label4);
        // The answer is queued before the click, so the question box takes it without user input.
        MessageBoxService::queueAnswer(answer);
        click(m.wd4->Label7);
        QCOMPARE(MessageBoxService::shown().size(), 1);
        const ShownMessage box = MessageBoxService::last();
        QCOMPARE(box.caption, QStringLiteral("询问"));
        QCOMPARE(box.text, QStringLiteral("确定要更新吗？将关闭当前系统!!!"));
        QCOMPARE(box.icon, MsgIcon::Question);
        QCOMPARE(box.buttons, MsgButtons::YesNo);
        // Only "yes" requests the end and starts the updater from AppPath. "No" does neither.
        QCOMPARE(ProgramEnd::requested(), ends);
        QCOMPARE(started,
                 ends ? QStringList{Session::current().AppGlobals.AppPath + "/Corvane|"} : QStringList{});
        QCOMPARE(endRequestedBeforeStart, ends);
    }

    // Returning from the lock window shows the daily page again and refills the status bar.
    void lockRoundTrip() {
        GuiTestScope scope;
        MainWindow m;
        TsyssdForm lock;
        // The lock window is set before showing, so the main form uses this instance when the lock
        // command is clicked.
        m.form.setLockWindow(&lock);
        QVERIFY(m.show());
        click(m.form.Label4);
        QCOMPARE(m.form.frontPage(), m.wd4);
        // The name is changed after the first fill, so panel 2 only shows the new name if
        // returning from the lock window refills the status bar.
        Session::current().AppGlobals.CompanyName = QStringLiteral("新名称地产");
        bool driven = false;
        // The callback runs when a modal window opens. driven confirms that the window was the
        // lock window, and clicking OK ends it.
        ModalSeam::drive([&](QWidget* w) {
            driven = w == &lock;
            lock.Username_Edit->setText(
                Session::current().CurrentUser.UserCode); // keyClicks types Latin-1 only
            click(lock.OKButton1);
        });
        click(m.form.LBAfresh);
        QVERIFY(driven);
        QVERIFY(!lock.isVisible());
        QCOMPARE(m.form.frontPage(), m.wd1);
        QCOMPARE(inkOf(m.form.Label1), Red);
        QCOMPARE(inkOf(m.form.Label4), QColor(Qt::black));
        QCOMPARE(m.form.StatusBar1->panelText(2), QStringLiteral("新名称地产"));
    }

    void activationRunsTheAlarmCheck() {
        GuiTestScope scope;
        int checks = 0;
        PageActions a;
        a.alarmCheck = [&] { ++checks; };
        MainWindow m(a);
        QVERIFY(m.show());
        m.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m.form));
        // At least one check is required rather than exactly one, as the window may already have
        // been activated by show.
        QVERIFY(checks >= 1);
    }

    // A missing picture is an error in the show handler: reported, the rest of it skipped.
    void missingPictures() {
        GuiTestScope scope;
        QTemporaryDir empty;
        // An empty temporary directory has no image folder, so the first picture load fails. The
        // directory is removed when the case ends, and init restores AppPath for the next case.
        Session::current().AppGlobals.AppPath = empty.path();
        MainWindow m;
        QVERIFY(m.show());
        // Exactly one critical box naming the first picture. An empty welcome panel and no front
        // page show that the rest of the handler did not run.
        QCOMPARE(MessageBoxService::shown().size(), 1);
        QVERIFY(MessageBoxService::last().text.contains("main.bmp"));
        QCOMPARE(MessageBoxService::last().icon, MsgIcon::Critical);
        QCOMPARE(m.form.StatusBar1->panelText(0), QString());
        QCOMPARE(m.form.frontPage(), nullptr);
    }

    // Image buttons: exclusive among the buttons of one parent, and a click leaves the state alone.
    void pictureButtonGroups() {
        // Two parents, so b1 shares the group index with a1 and a2 but not their group. No
        // GuiTestScope is used because no main window is built.
        QWidget a, b;
        auto* a1 = new PictureButton(&a);
        auto* a2 = new PictureButton(&a);
        auto* a3 = new PictureButton(&a);
        auto* b1 = new PictureButton(&b);
        for (PictureButton* p : {a1, a2, b1})
            p->setGroupIndex(1);
        QPixmap n(67, 62), d(67, 62);
        n.fill(Qt::white);
        d.fill(Qt::black);
        for (PictureButton* p : {a1, a2, a3, b1}) {
            p->setPictures(n, d);
            p->resize(67, 62);
        }
        // Steps: a1 and b1 are checked under different parents, so both stay checked. a3 has no
        // group index set, so it is independent. Checking a2 then unchecks a1 only.
        a1->setChecked(true);
        b1->setChecked(true);
        a3->setChecked(true); // not in the group
        a2->setChecked(true);
        QVERIFY(!a1->isChecked());
        QVERIFY(a2->isChecked() && a3->isChecked() && b1->isChecked());
        // A checked button shows the second picture passed to setPictures, and an unchecked one
        // the first.
        QCOMPARE(a2->currentPicture().toImage(), d.toImage());
        QCOMPARE(a1->currentPicture().toImage(), n.toImage());
        a.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        // Clicking the unchecked a1 leaves it unchecked, and clicking the checked a2 leaves it
        // checked, so clicks do not change the state.
        click(a1);
        QVERIFY(!a1->isChecked());
        click(a2);
        QVERIFY(a2->isChecked());
        QCOMPARE(a1->cursor().shape(), Qt::PointingHandCursor);
    }

    // Not a check: with LINTARA_GRAB_DIR set, pictures of the main window at two screen sizes.
    void grabs() {
        const QString dir = qEnvironmentVariable("LINTARA_GRAB_DIR");
        // Without the variable the case is skipped, so normal runs never write files.
        if (dir.isEmpty())
            QSKIP("LINTARA_GRAB_DIR not set");
        GuiTestScope scope;
        for (const QSize& size : {QSize(1280, 800), QSize(1920, 1080)}) {
            MainWindow m;
            QVERIFY(m.show());
            // The maximised state is cleared first, otherwise resize would not apply the requested
            // size.
            m.form.setWindowState(Qt::WindowNoState);
            m.form.resize(size);
            // The short wait lets the new size lay out and paint before the grab.
            QTest::qWait(50);
            const QString tag = QString("%1x%2").arg(size.width()).arg(size.height());
            m.form.grab().save(dir + "/main-daily-" + tag + ".png");
            click(m.form.Label4);
            // Both hovers come before the second grab, so it captures a selected entry and a
            // highlighted command.
            hover(m.wd4->Label6);
            hover(m.form.LBConfig);
            m.form.grab().save(dir + "/main-basic-" + tag + ".png");
        }
    }
};

// QTEST_MAIN supplies the application object that the widgets need. The moc include is required
// because the test class declares Q_OBJECT inside this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
