/*
 * Checks the seams the interface goes through under test: recorded message boxes that take their
 * answers from a queue, ErrorGuard wrapping a slot so a throw shows a box and the signal still
 * reaches later slots, ModalSeam running registered drivers on the shown modal window and closing
 * it afterwards, and ProgramEnd deferring an end request. Every test except the last opens a
 * GuiTestScope, which switches on recording and test mode and resets ProgramEnd. The last test
 * resets ProgramEnd itself because it runs the program's real loop.
 */
#include "ErrorGuard.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "ProgramEnd.h"
#include "TestSupport.h"

#include <QDialog>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

class TestUiSeams : public QObject {
    Q_OBJECT
private slots:
    // The queued No is used by the first ask, which therefore returns false. The second ask finds
    // the queue empty and takes the first button, so it returns true. That makes three recorded
    // boxes, with the unqueued question at index 1.
    void recordedBoxesAnswerFromTheQueue() {
        GuiTestScope scope;
        MessageBoxService::queueAnswer(MsgAnswer::No);
        QVERIFY(!MessageBoxService::ask(nullptr, QStringLiteral("真的要退出系统吗？")));
        QVERIFY(MessageBoxService::ask(nullptr, QStringLiteral("再问"))); // nothing queued: first button
        MessageBoxService::refuse(nullptr, QStringLiteral("请先保存数据!!!"));
        const auto shown = MessageBoxService::shown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].caption, QStringLiteral("确认"));
        QCOMPARE(shown[0].icon, MsgIcon::Question);
        QCOMPARE(shown[0].answer, MsgAnswer::No);
        QCOMPARE(shown[2].caption, QStringLiteral("提示"));
        QCOMPARE(shown[2].icon, MsgIcon::Critical);
        QCOMPARE(shown[2].text, QStringLiteral("请先保存数据!!!"));
    }

    void guardShowsTheErrorAndGoesOn() {
        GuiTestScope scope;
        QPushButton button;
        bool after = false;
        // The throwing slot is connected first, so after being true shows that the exception ended
        // neither the emission nor the second slot.
        QObject::connect(&button, &QPushButton::clicked,
                         ErrorGuard::wrap(&button, [](bool) { throw std::runtime_error("磁盘已满"); }));
        QObject::connect(&button, &QPushButton::clicked, [&] { after = true; });
        button.click();
        QVERIFY(after);
        QCOMPARE(MessageBoxService::last().text, QStringLiteral("磁盘已满"));
        QCOMPARE(MessageBoxService::last().icon, MsgIcon::Critical);
    }

    // A driver registered before exec runs while the dialog is shown and modal. The first driver
    // closes nothing, so exec still returns Rejected and the dialog is hidden afterwards. The
    // second driver accepts, giving Accepted. unattended() of 0 shows that both execs found a
    // driver.
    void driverRunsOnTheShownWindowAndItIsClosedAfter() {
        GuiTestScope scope;
        QDialog dialog;
        bool sawVisible = false;
        ModalSeam::drive([&](QWidget* w) {
            sawVisible = w->isVisible() && w->isModal();
            QCOMPARE(ModalSeam::current(), w);
        });
        QCOMPARE(ModalSeam::exec(&dialog), int(QDialog::Rejected));
        QVERIFY(sawVisible);
        QVERIFY(!dialog.isVisible());

        ModalSeam::drive([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
        QCOMPARE(ModalSeam::exec(&dialog), int(QDialog::Accepted));
        QCOMPARE(ModalSeam::unattended(), 0);
    }

    // The outer driver registers a driver for inner and then execs it; once that returns,
    // current() is back to outer. third finds no driver left, so it counts as the one unattended
    // window and is closed anyway.
    void nestedWindowsAndUnattendedOnes() {
        GuiTestScope scope;
        QDialog outer, inner, third;
        ModalSeam::drive([&](QWidget*) {
            ModalSeam::drive([&](QWidget* w) { QCOMPARE(w, &inner); });
            ModalSeam::exec(&inner);
            QCOMPARE(ModalSeam::current(), &outer);
        });
        ModalSeam::exec(&outer);
        ModalSeam::exec(&third);
        QCOMPARE(ModalSeam::unattended(), 1);
        QVERIFY(!third.isVisible());
    }

    // request() does not quit at once: right after it the window is still visible and the handler
    // has not run. QTRY_VERIFY spins events until the deferred end calls the handler, which has
    // also closed the modal window by then.
    void endRequestIsDeferredAndClosesModalWindows() {
        GuiTestScope scope;
        bool quit = false;
        ProgramEnd::setQuitHandler([&] { quit = true; });
        QDialog dialog;
        bool stillOpenAfterRequest = false;
        ModalSeam::drive([&](QWidget* w) {
            ProgramEnd::request();
            stillOpenAfterRequest = w->isVisible() && !quit;
            QTRY_VERIFY(quit);
            QVERIFY(!w->isVisible());
        });
        ModalSeam::exec(&dialog);
        QVERIFY(stillOpenAfterRequest);
        QVERIFY(ProgramEnd::requested());
    }

    // The end requested during start-up while a message box turns a local loop (settings left,
    // banner missing): the posted end runs there, where Qt's quit does nothing. The program's loop
    // must still stop as soon as it starts.
    void endRequestedBeforeTheLoopRunsIsHonoured() {
        // There is no GuiTestScope here, and the quit handler is cleared. The request comes before
        // the zero-delay timer, so the posted end can run inside the local loop. ProgramEnd::exec
        // must still return 0 at once; a lost end would leave it running until the 20 s timer
        // exits with 7 and fails the compare instead of hanging.
        ProgramEnd::reset();
        ProgramEnd::setQuitHandler({});
        ProgramEnd::request();
        QEventLoop local;
        QTimer::singleShot(0, &local, &QEventLoop::quit);
        local.exec();
        // A lost end would leave the loop running: this stops it with another code, bounded.
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(7); });
        QCOMPARE(ProgramEnd::exec(), 0);
        // Clears the request so nothing carries over into later tests.
        ProgramEnd::reset();
    }
};

QTEST_MAIN(TestUiSeams)
#include "tst_UiSeams.moc"
