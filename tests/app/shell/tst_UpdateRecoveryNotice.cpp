// What the updater's recovery did at a start: logged at once, told once after the login.
#include "ErrorLogScope.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "UpdateRecoveryNotice.h"

#include <QTest>
#include <QWidget>

// Each case uses a GuiTestScope, so the boxes can be read from MessageBoxService, and an
// ErrorLogScope whose text holds what was logged during the case.
class TestUpdateRecoveryNotice : public QObject {
    Q_OBJECT
private slots:
    void toldOnceAndLogged_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("problem");
        QTest::newRow("finished") << QStringLiteral("上次中断的升级（版本 7）已完成安装") << false;
        QTest::newRow("undone") << QStringLiteral("上次中断的升级（版本 7）无法完成，已恢复原来的文件\n"
                                                  "下载的副本不见了：/opt/lintara/update/staging/Lintara")
                                << false;
        // problem picks the icon: only this row, where files could not be put back, shows a
        // warning.
        QTest::newRow("not put back")
            << QStringLiteral("上次中断的升级（版本 7）无法完成，部分文件未能恢复，原来的文件在 backup/ 中\n"
                              "无法恢复文件：/opt/lintara/Lintara")
            << true;
    }
    void toldOnceAndLogged() {
        QFETCH(QString, text);
        QFETCH(bool, problem);
        GuiTestScope scope;
        ErrorLogScope log;
        // Each line of a multi-line text must reach the log; lines are checked one by one.
        UpdateRecoveryNotice notice(text, problem);
        // In the log before anyone logs in.
        for (const QString& line : text.split(u'\n'))
            QVERIFY2(log.text().contains(line), qPrintable(log.text()));
        QWidget main;
        notice.tell(&main);
        QCOMPARE(MessageBoxService::shown().size(), 1);
        QCOMPARE(MessageBoxService::last().caption, QStringLiteral("提示"));
        QCOMPARE(MessageBoxService::last().text, text);
        QCOMPARE(MessageBoxService::last().icon, problem ? MsgIcon::Warning : MsgIcon::Information);
        // A second tell adds no box.
        notice.tell(&main);
        QCOMPARE(MessageBoxService::shown().size(), 1);
    }

    // An empty text neither logs nor shows anything.
    void nothingToTell() {
        GuiTestScope scope;
        ErrorLogScope log;
        UpdateRecoveryNotice notice(QString(), false);
        QWidget main;
        notice.tell(&main);
        QVERIFY(MessageBoxService::shown().isEmpty());
        QVERIFY(log.text().isEmpty());
    }
};

QTEST_MAIN(TestUpdateRecoveryNotice)
#include "tst_UpdateRecoveryNotice.moc"
