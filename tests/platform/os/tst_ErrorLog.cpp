// The error log: what an entry holds, where the file lives, and that rotation keeps it bounded.
#include "ErrorLog.h"
#include "ErrorLogScope.h"
#include "SmallDisk.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

class TestErrorLog : public QObject {
    Q_OBJECT
private slots:
    void entryHoldsTimeUserWindowAndCause() {
        ErrorLogScope scope;
        QVERIFY(ErrorLog::filePath().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
        QCOMPARE(QFileInfo(ErrorLog::filePath()).path(),
                 QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
        ErrorLog::setUserCode(QStringLiteral("zhang3"));
        QVERIFY(ErrorLog::write(QStringLiteral("TFrm_LeaseDetail"),
                                {QStringLiteral("保存失败!!!"), QStringLiteral("第一行\n第二行")}));
        const QStringList lines = scope.text().split(u'\n');
        QCOMPARE(lines.size(), 5); // head, three lines of the cause, the final newline
        QVERIFY2(lines[0].startsWith(QDate::currentDate().toString(Qt::ISODate)), qPrintable(lines[0]));
        QVERIFY(lines[0].contains(QStringLiteral("用户 zhang3")));
        QVERIFY(lines[0].contains(QStringLiteral("窗口 TFrm_LeaseDetail")));
        QCOMPARE(lines.mid(1, 3), QStringList({QStringLiteral("    保存失败!!!"),
                                               QStringLiteral("    第一行"), QStringLiteral("    第二行")}));
        // Only its owner reads it: database texts may quote rows.
        QCOMPARE(QFile::permissions(ErrorLog::filePath()) & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
    }

    // Many entries: never more than the set number of files, none above the bound, the newest
    // entries kept in order and the oldest dropped.
    void rotationKeepsTheLogBounded() {
        ErrorLogScope scope;
        ErrorLog::setLimits(4096, 3);
        for (int i = 0; i < 300; ++i)
            QVERIFY(ErrorLog::write(QStringLiteral("Tuser_Form"),
                                    {QStringLiteral("entry %1 ").arg(i, 4) + QString(40, u'x')}));
        const QStringList files = ErrorLog::files();
        QCOMPARE(files, QStringList({ErrorLog::filePath(), ErrorLog::filePath() + QStringLiteral(".1"),
                                     ErrorLog::filePath() + QStringLiteral(".2")}));
        for (const QString& f : files)
            QVERIFY2(QFileInfo(f).size() <= 4096, qPrintable(f));
        static const QRegularExpression number(QStringLiteral("entry +(\\d+) "));
        QList<int> kept;
        for (auto it = number.globalMatch(scope.text()); it.hasNext();)
            kept << it.next().captured(1).toInt();
        QCOMPARE(kept.last(), 299);
        QVERIFY(kept.first() > 0);
        for (int i = 1; i < kept.size(); ++i)
            QCOMPARE(kept[i], kept[i - 1] + 1);
        // Each file was filled before it moved on (not one entry a file).
        QVERIFY(kept.size() > 2 * 4096 / 200);
    }

    void oneHugeEntryIsCut() {
        ErrorLogScope scope;
        ErrorLog::setLimits(4096, 2);
        QVERIFY(ErrorLog::write(QStringLiteral("Tbr_Form"), {QString(100000, QChar(u'长'))}));
        QVERIFY(QFileInfo(ErrorLog::filePath()).size() <= 4096);
        QVERIFY(scope.text().endsWith(QStringLiteral(" ...(cut)\n")));
        QVERIFY(!scope.text().contains(QChar::ReplacementCharacter));
    }

    // The entry that would start a new file finds the disk full: nothing moves, so the oldest copy
    // is not dropped for an empty log.
    void rotationOnAFullDiskLosesNothing() {
        ErrorLogScope scope;
        SmallDisk disk(QStringLiteral("128k"));
        if (!disk.isReady())
            QSKIP("a small tmpfs cannot be mounted here (needs root and mount rights)");
        qputenv("XDG_DATA_HOME", disk.path().toUtf8());
        ErrorLog::setLimits(4096, 3);
        int n = 0;
        while (ErrorLog::files().size() < 3 || QFileInfo(ErrorLog::filePath()).size() < 3900)
            QVERIFY(ErrorLog::write(QStringLiteral("Tuser_Form"), {QStringLiteral("entry %1").arg(n++)}));
        const QString before = scope.text();
        QVERIFY(disk.fill(QStringLiteral("filler")));
        QVERIFY(!ErrorLog::write(QStringLiteral("Tuser_Form"),
                                 {QStringLiteral("entry %1 ").arg(n) + QString(200, u'x')}));
        QCOMPARE(ErrorLog::files().size(), 3);
        QCOMPARE(scope.text(), before);
        QVERIFY(QDir(ErrorLog::folder()).entryList(QDir::Files | QDir::Hidden).filter(".part").isEmpty());
    }

    void aLogThatCannotBeWrittenIsSkipped() {
        ErrorLogScope scope;
        qputenv("XDG_DATA_HOME", "/dev/null/nowhere");
        QVERIFY(!ErrorLog::write(QStringLiteral("TFrm_ComPany"), {QStringLiteral("保存失败!!!")}));
    }
};

QTEST_GUILESS_MAIN(TestErrorLog)
#include "tst_ErrorLog.moc"
