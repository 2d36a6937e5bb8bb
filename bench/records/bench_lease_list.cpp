// Opening the lease list over 100,000 rows in range, sorting and filtering its grid, and sending
// a batch with one changed row, against the sqlcipher command line reading the same rows.
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "BenchListings.h"
#include "BenchSize.h"
#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "DateText.h"
#include "FreeQuery.h"
#include "RangeDateEdit.h"
#include "ScratchDatabase.h"
#include "Session.h"
#include "TFrm_LeaseDetail.h"
#include "TSetValue.h"
#include "Tfrm_HouseLease.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace {
// Returns the VmRSS figure from /proc/self/status in kilobytes: mid(6) drops the six characters of
// "VmRSS:", and the first space-separated word after trimming is the number. Gives 0 when no such
// line is read.
long rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Milliseconds since the timer's last start or restart; the timer keeps running, so each
// measurement below restarts it first.
double ms(QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the list window and its grid be built and run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DateText::setShortFormat(QString::fromLatin1(DateText::Iso));
    // An optional first argument sets the row count; with none, BenchSize::pick chooses it.
    const int rows = argc > 1 ? atoi(argv[1]) : BenchSize::pick(100000, 500);
    const ScratchDatabase db(QStringLiteral("sqlcipher"));
    const ConnectionSettings& s = db.settings();

    Session session;
    session.ADOConnection1.open(s);
    BenchListings::lease().insert(session.ADOConnection1, rows);
    session.AppGlobals.AppPath = QFileInfo(s.filePath).path();
    const qint64 fileBytes = QFileInfo(s.filePath).size();

    // Edit dates from ten days ago through today, as ISO text because of the short format set
    // above; this becomes the command line query's where clause.
    const QString range = QStringLiteral("编辑日期 between '%1' and '%2'")
                              .arg(DateText::format(QDate::currentDate().addDays(-10)), DateText::today());
    QElapsedTimer t;
    t.start();
    // The command line's time covers starting the process, applying the key, running the query and
    // writing every row as text; its output size is reported as megabytes of text.
    QProcess cli;
    cli.start(QStringLiteral("sqlcipher"),
              {s.filePath, QStringLiteral("PRAGMA key='%1';").arg(s.key),
               QStringLiteral("select * from H_出租表 where %1 and 状态位='未出租' order by 编辑日期 desc;")
                   .arg(range)});
    cli.waitForFinished(-1);
    const qint64 cliBytes = cli.readAllStandardOutput().size();
    const double cliMs = ms(t);

    Tfrm_HouseLease list;
    TFrm_LeaseDetail detail;
    list.setDetailWindow(&detail);
    list.SetOpeningRange();
    // Resident memory is read just before and just after the query, so the difference is what
    // opening the list added, in kilobytes.
    const long rssBefore = rssKb();
    t.restart();
    list.BtQueryClick();
    const double openMs = ms(t);
    const long rssAfter = rssKb();

    t.restart();
    list.dxDBGrid1->sortOn(QStringLiteral("租金"));
    const double sortMs = ms(t);
    t.restart();
    list.dxDBGrid1->sortOn(QStringLiteral("楼层"), Qt::DescendingOrder, true);
    const double sort2Ms = ms(t);
    t.restart();
    list.dxDBGrid1->setFilter(QStringLiteral("楼层"), QStringLiteral("7"));
    const double filterMs = ms(t);
    // The filter's row count is read before the filter and sort are cleared, so the grid is back
    // to its plain order before a row is changed.
    const int filtered = list.dxDBGrid1->viewRowCount();
    list.dxDBGrid1->clearFilters();
    list.dxDBGrid1->clearSort();

    // Row index rows / 2 is changed, and only the batch send is timed, not the edit.
    list.QryData->setCurrentRow(rows / 2);
    list.QryData->setValue(QStringLiteral("房屋地址"), QStringLiteral("改过的地址"));
    t.restart();
    list.QryData->applyBatch();
    const double batchMs = ms(t);

    std::printf("rows in range                 %d (file %.1f MB)\n", list.QryData->recordCount(),
                fileBytes / 1e6);
    std::printf("sqlcipher CLI reading them    %.1f ms (%.1f MB of text)\n", cliMs, cliBytes / 1e6);
    std::printf("lease list query + grid       %.1f ms (%.2f x the CLI)\n", openMs, openMs / cliMs);
    // The kilobyte difference times 1024 gives bytes, divided by the file size: for example 50,000
    // kB held over a 40 MB file gives 50,000 × 1024 / 40,000,000 ≈ 1.28.
    std::printf("memory held by the list       %.1f MB (%.2f x the file)\n", (rssAfter - rssBefore) / 1024.0,
                (rssAfter - rssBefore) * 1024.0 / fileBytes);
    std::printf("sort on 租金                  %.1f ms\n", sortMs);
    std::printf("add 楼层 descending           %.1f ms\n", sort2Ms);
    std::printf("filter 楼层 = 7               %.1f ms (%d rows)\n", filterMs, filtered);
    std::printf("send batch, one changed row   %.2f ms\n", batchMs);
    return 0;
}
