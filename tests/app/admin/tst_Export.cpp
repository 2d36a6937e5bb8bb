/*
 * Checks 导出 from the dictionary and the change-log windows, by mouse and by Ctrl+E, for
 * administrators and for operators whose rights were set before logging in. A save file dialog
 * answered by ExportReadBack writes a CSV into a temporary directory. The test compares the
 * reported row count with the grid, the file's rows and the change-log entry. On refusal it checks
 * that no file and no log row appear.
 */
#include "AdminTestBed.h"
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "ExportReadBack.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "PasswordHash.h"
#include "Session.h"
#include "TFrm_AuditLog.h"
#include "TFrm_dict.h"
#include "UserRights.h"

#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {
const QString kAdmin = QStringLiteral("管理员");
const QString kOperator = QStringLiteral("操作员");

// Opens one of the administration lists that have 导出 and hands it to body as its template.
void withWindow(const QString& window, const std::function<void(Ttemplet*)>& body) {
    // Any window name other than 字典维护 opens the change-log list, so only these two names are
    // meaningful in the data rows.
    if (window == QStringLiteral("字典维护"))
        AdminTestBed::withModal<TFrm_dict>([&](TFrm_dict* w) { body(w); }, [] { ShowDictForm(); });
    else
        AdminTestBed::withModal<TFrm_AuditLog>([&](TFrm_AuditLog* w) { body(w); },
                                               [] { ShowAuditLogForm(); });
}
} // namespace

// 导出 of the dictionary and of the change log: held by the right 导出 like every list's, refused
// with the usual words to a user without it, and logged with what and how many rows.
class TestExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { SessionTestBed::addEngineRows(); }

    void exportRight_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("type");
        // Rights an administrator decided for this operator: name and whether allowed.
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QStringList>("withdrawn");
        QTest::addColumn<bool>("refused");
        // 导出 asked by its key (the tool buttons take no focus) instead of the mouse.
        QTest::addColumn<bool>("byKey");
        QTest::newRow("dictionary, administrator")
            << "字典维护" << kAdmin << QStringList() << QStringList() << false << false;
        QTest::newRow("dictionary, operator")
            << "字典维护" << kOperator << QStringList() << QStringList() << false << false;
        QTest::newRow("dictionary, operator without 导出")
            << "字典维护" << kOperator << QStringList() << QStringList{"导出"} << true << false;
        QTest::newRow("change log, administrator")
            << "操作日志" << kAdmin << QStringList() << QStringList() << false << false;
        QTest::newRow("change log, operator with 操作日志")
            << "操作日志" << kOperator << QStringList{"操作日志"} << QStringList() << false << false;
        QTest::newRow("change log, operator with 操作日志 without 导出")
            << "操作日志" << kOperator << QStringList{"操作日志"} << QStringList{"导出"} << true << false;
        QTest::newRow("dictionary, administrator, Ctrl+E")
            << "字典维护" << kAdmin << QStringList() << QStringList() << false << true;
        QTest::newRow("change log, operator with 操作日志, Ctrl+E")
            << "操作日志" << kOperator << QStringList{"操作日志"} << QStringList() << false << true;
        QTest::newRow("dictionary, operator without 导出, Ctrl+E")
            << "字典维护" << kOperator << QStringList() << QStringList{"导出"} << true << true;
    }
    void exportRight() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, window);
        QFETCH(QString, type);
        QFETCH(QStringList, granted);
        QFETCH(QStringList, withdrawn);
        QFETCH(bool, refused);
        QFETCH(bool, byKey);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        // The new user's type is 管理员 or 操作员 from the data row; the password is hashed the way
        // stored users are.
        const int me = bed.addUser(QStringLiteral("me"), PasswordHash::hash(QStringLiteral("a")),
                                   QStringLiteral("王经理"), type);
        // Decided by the administrator the test bed starts as.
        for (const auto& [names, allowed] : {std::pair{granted, true}, std::pair{withdrawn, false}})
            for (const QString& name : names)
                for (UserRights::Right right : UserRights::all())
                    if (UserRights::name(right) == name)
                        UserRights::store(QStringLiteral("me"), right, allowed);
        // Rights are stored before logging in, while the test bed is still its starting
        // administrator, so the session starts with them in force.
        bed.logIn(me);
        // Something in the change log to list.
        bed.exec(QStringLiteral("insert into S_操作日志 (操作时间,用户代码,操作人,业务,操作,变更内容) values "
                                "('%1 09:00:00','zs','张三','房屋出租管理','修改','房屋地址「甲」→「乙」')")
                     .arg(QDate::currentDate().toString(Qt::ISODate)));
        // Counted after the seeding insert so a refused export can be shown to have added no log
        // row.
        const int logRows = bed.count(QStringLiteral("select count(*) from S_操作日志"));
        // Drops earlier messages so shownTexts holds only what the export itself shows.
        MessageBoxService::clearShown();
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("list"));
        QString what;
        int shown = -1;
        withWindow(window, [&](Ttemplet* w) {
            what = w->windowTitle();
            shown = w->dxDBGrid1->viewRowCount();
            // A refused export opens no save dialog, so a handler is armed only when the export
            // should go through.
            if (!refused)
                ModalSeam::drive([&](QWidget* d) {
                    ExportReadBack::answerSaveDialog(qobject_cast<QFileDialog*>(d), base, "*.csv");
                });
            QCOMPARE(w->TbExport->accessibleName(), QStringLiteral("导出"));
            QCOMPARE(w->TbExport->toolTip(), QStringLiteral("导出 (Ctrl+E)"));
            if (byKey)
                QTest::keyClick(w->dxDBGrid1, Qt::Key_E, Qt::ControlModifier);
            else
                QTest::mouseClick(w->TbExport, Qt::LeftButton);
        });
        const QString logged = QStringLiteral("select 业务 from S_操作日志 where 操作='导出'");
        if (refused) {
            QCOMPARE(MessageBoxService::last().caption, QStringLiteral("提示"));
            QCOMPARE(AdminTestBed::shownTexts(), QStringList{"无权限,请找管理员!!!"});
            QVERIFY(!QFile::exists(base + QStringLiteral(".csv")));
            QCOMPARE(bed.count(QStringLiteral("select count(*) from S_操作日志")), logRows);
            return;
        }
        QCOMPARE(AdminTestBed::shownTexts(),
                 QStringList{QStringLiteral("已导出 %1 行到文件 %2.csv").arg(shown).arg(base)});
        const QList<QStringList> rows = ExportReadBack::csv(base + QStringLiteral(".csv"));
        QVERIFY(shown > 0);
        // One line more than the grid, for the header.
        QCOMPARE(rows.size() - 1, shown);
        QCOMPARE(what, window);
        // The log's 业务 is the window title, which the data rows also use as the window name.
        QCOMPARE(bed.column(logged), what);
        QCOMPARE(bed.column(QStringLiteral("select 变更内容 from S_操作日志 where 操作='导出'")),
                 QStringLiteral("%1 行").arg(shown));
    }
};

QTEST_MAIN(TestExport)
#include "tst_Export.moc"
