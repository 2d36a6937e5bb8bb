// A failure a handler caught keeps the handler's text, adds the reason a user can act on, and
// leaves its cause in the error log; so does an error no handler caught.
#include "ErrorGuard.h"
#include "ErrorLog.h"
#include "ErrorLogScope.h"
#include "FailureReason.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "ReasonedError.h"
#include "TestSupport.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

Q_DECLARE_METATYPE(FailureKind)

// A window of its own class, as the log names windows by class.
class TFrm_Sample : public QDialog {
    Q_OBJECT
};

class TestErrorGuard : public QObject {
    Q_OBJECT
private slots:
    void refuseAddsTheReason_data() {
        QTest::addColumn<FailureKind>("kind");
        QTest::newRow("conflict") << FailureKind::Conflict;
        QTest::newRow("disk full") << FailureKind::DiskFull;
        QTest::newRow("server") << FailureKind::ServerUnreachable;
        QTest::newRow("busy") << FailureKind::Busy;
        QTest::newRow("other") << FailureKind::Unknown;
    }
    void refuseAddsTheReason() {
        QFETCH(FailureKind, kind);
        GuiTestScope gui;
        ErrorLogScope log;
        ErrorLog::setUserCode(QStringLiteral("li4"));
        TFrm_Sample window;
        auto* button = new QPushButton(QStringLiteral("保存"), &window);
        const ReasonedError cause(QStringLiteral("UPDATE H_出租表: 引擎的原文"), kind,
                                  QStringLiteral("语句细节"));
        ErrorGuard::refuse(button, QStringLiteral("保存失败!!!"), cause);

        const ShownMessage shown = MessageBoxService::last();
        QCOMPARE(shown.caption, QStringLiteral("提示"));
        QCOMPARE(shown.icon, MsgIcon::Critical);
        const QString reason = FailureReason::text(kind);
        QCOMPARE(shown.text,
                 reason.isEmpty() ? QStringLiteral("保存失败!!!") : QStringLiteral("保存失败!!!\n") + reason);
        const QString text = log.text();
        QVERIFY2(text.contains(QStringLiteral("用户 li4  窗口 TFrm_Sample\n")), qPrintable(text));
        for (const QString& line :
             shown.text.split(u'\n') + QStringList{cause.message(), QStringLiteral("语句细节")})
            QVERIFY2(text.contains(QStringLiteral("    ") + line + u'\n'), qPrintable(line));
    }

    // An error no handler caught: its own text, the reason once, logged too.
    void uncaughtErrors() {
        GuiTestScope gui;
        ErrorLogScope log;
        QPushButton button;
        QObject::connect(&button, &QPushButton::clicked, ErrorGuard::wrap(&button, [](bool) {
            throw ReasonedError(QStringLiteral("连接已断开"), FailureKind::ServerUnreachable);
        }));
        button.click();
        QCOMPARE(MessageBoxService::last().text,
                 QStringLiteral("连接已断开\n") + FailureReason::text(FailureKind::ServerUnreachable));
        QVERIFY(log.text().contains(QStringLiteral("窗口 QPushButton")));

        // A text that already says it is not said twice.
        const QString reason = FailureReason::text(FailureKind::Conflict);
        ErrorGuard::report(nullptr, ReasonedError(reason, FailureKind::Conflict));
        QCOMPARE(MessageBoxService::last().text, reason);
        ErrorGuard::report(nullptr, std::runtime_error("plain"));
        QCOMPARE(MessageBoxService::last().text, QStringLiteral("plain"));
        QVERIFY(log.text().contains(QStringLiteral("    plain\n")));
    }
};

QTEST_MAIN(TestErrorGuard)
#include "tst_ErrorGuard.moc"
