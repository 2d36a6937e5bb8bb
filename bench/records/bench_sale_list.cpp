// Opening the sale list over 100,000 rows in range against the lease list over as many rows, in
// the same run on the same file (each opened several times in turn; the medians are reported),
// and the sqlcipher command line reading the sale rows.
#include "BatchDataSet.h"
#include "BenchListings.h"
#include "BenchSize.h"
#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "DateText.h"
#include "FreeQuery.h"
#include "ScratchDatabase.h"
#include "Session.h"
#include "TFrm_LeaseDetail.h"
#include "TFrm_Sale.h"
#include "TFrm_SaleDetail.h"
#include "TSetValue.h"
#include "Tfrm_HouseLease.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double ms(QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

// Takes the vector by value, so sorting leaves the caller's order alone. It reads the element at
// size/2, which is the upper middle for even counts: with 7 runs it is the 4th smallest, and with
// 4 it is the 3rd. The vector must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One opening of a family's list as its opening routine lists it: windows, range, query, grid.
template <class List, class Detail> double openOnce(int* count) {
    // The timer starts before the two windows are built, so constructing them and linking the
    // detail window count in each opening's time.
    QElapsedTimer t;
    t.start();
    List list;
    Detail detail;
    list.setDetailWindow(&detail);
    list.SetOpeningRange();
    // The row count comes from the list's query after it has run. Each call overwrites it, so main
    // prints the count from the last opening.
    list.BtQueryClick();
    *count = list.QryData->recordCount();
    return ms(t);
}
} // namespace

int main(int argc, char** argv) {
    // The platform must be set before QApplication exists, so the windows can be built without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DateText::setShortFormat(QString::fromLatin1(DateText::Iso));
    // When no arguments are given, BenchSize::pick chooses between the full size and the small
    // size. A non-numeric argument reads as 0 through atoi.
    const int rows = argc > 1 ? atoi(argv[1]) : BenchSize::pick(100000, 500);
    const int runs = argc > 2 ? atoi(argv[2]) : BenchSize::pick(7, 1);
    const ScratchDatabase db(QStringLiteral("sqlcipher"));
    const ConnectionSettings& s = db.settings();

    Session session;
    session.ADOConnection1.open(s);
    // Both tables get the same number of rows, so the two list openings compare over equal data in
    // one file.
    BenchListings::lease().insert(session.ADOConnection1, rows);
    BenchListings::sale().insert(session.ADOConnection1, rows);
    // AppPath is the folder that holds the database file.
    session.AppGlobals.AppPath = QFileInfo(s.filePath).path();

    // The command-line time includes starting the process, keying the file and writing the rows to
    // its output.
    QElapsedTimer t;
    t.start();
    QProcess cli;
    // The filter is written out in SQL: unsold-state sale rows with an edit date from ten days ago
    // through today, newest first.
    cli.start(
        QStringLiteral("sqlcipher"),
        {s.filePath, QStringLiteral("PRAGMA key='%1';").arg(s.key),
         QStringLiteral("select * from H_出售表 where 编辑日期 between '%1' and '%2' and 状态位='未出售' "
                        "order by 编辑日期 desc;")
             .arg(DateText::format(QDate::currentDate().addDays(-10)), DateText::today())});
    cli.waitForFinished(-1);
    const double cliMs = ms(t);

    std::vector<double> lease;
    std::vector<double> sale;
    int leaseRows = 0;
    int saleRows = 0;
    // Each run opens the lease list and then the sale list, so each family is opened runs times,
    // in turn.
    for (int i = 0; i < runs; ++i) {
        lease.push_back(openOnce<Tfrm_HouseLease, TFrm_LeaseDetail>(&leaseRows));
        sale.push_back(openOnce<TFrm_Sale, TFrm_SaleDetail>(&saleRows));
    }
    for (int i = 0; i < runs; ++i)
        std::printf("run %d: lease %.1f ms, sale %.1f ms\n", i + 1, lease[size_t(i)], sale[size_t(i)]);
    std::printf("file                           %.1f MB\n", QFileInfo(s.filePath).size() / 1e6);
    std::printf("sqlcipher CLI, sale rows       %.1f ms\n", cliMs);
    std::printf("lease list opening (median)    %.1f ms (%d rows)\n", median(lease), leaseRows);
    // The sale median is divided by both the lease median and the single command-line time.
    std::printf("sale list opening (median)     %.1f ms (%d rows, %.2f x the lease list, %.2f x the CLI)\n",
                median(sale), saleRows, median(sale) / median(lease), median(sale) / cliMs);
    return 0;
}
