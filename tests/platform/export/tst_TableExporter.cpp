/*
 * Checks that TableExporter writes exactly what a QTableView shows, and that a failed write leaves
 * its target alone. View builds a sorted table with one moved and one hidden column, and puts
 * column kinds on the header. shownGrid reads the view back through ExportTable, the same object
 * the writer consumes, and format tests compare the file, read back by ExportReadBack, with that
 * grid. Failure tests stop exports through the progress callback or on small disks from SmallDisk.
 * commandAsksAndTells drives ExportCommand through its save dialog and message boxes.
 */
#include "ExportCommand.h"
#include "ExportReadBack.h"
#include "ExportTable.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "SmallDisk.h"
#include "TableExporter.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStorageInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Rows enough to overflow the small disk.
std::unique_ptr<QStandardItemModel> bigModel(int rows) {
    // Every cell text differs: it is built from the row, the column and r * 7919 % 10007. Row 2,
    // column 1 gives 文三路2号-1-5831. The product stays within int for the 20000 rows used, since
    // 19999 * 7919 is about 158 million.
    auto model = std::make_unique<QStandardItemModel>(rows, 3);
    for (int c = 0; c < 3; ++c)
        model->setHeaderData(c, Qt::Horizontal, QStringLiteral("列%1").arg(c));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c)
            model->setItem(
                r, c,
                new QStandardItem(QStringLiteral("文三路%1号-%2-%3").arg(r).arg(c).arg(r * 7919 % 10007)));
    return model;
}

} // namespace

// Export of what a view shows: the shown columns in their order, the rows in the view's order,
// the shown texts; kinds kept as a spreadsheet keeps them; failures reported, targets kept whole.
class TestTableExporter : public QObject {
    Q_OBJECT

    struct View {
        // Declared before proxy and table, so it is destroyed after them, and the view never
        // points at a freed model.
        QStandardItemModel model;
        QSortFilterProxyModel proxy;
        QTableView table;
        View() {
            using K = ExportTable::Kind;
            const QList<QPair<QString, K>> columns = {
                {QStringLiteral("收件号"), K::Text},   {QStringLiteral("联系电话"), K::Text},
                {QStringLiteral("售价"), K::Money},    {QStringLiteral("面积"), K::Number},
                {QStringLiteral("编辑日期"), K::Date}, {QStringLiteral("备注"), K::Text},
                {QStringLiteral("内部"), K::Text}};
            model.setColumnCount(int(columns.size()));
            for (int c = 0; c < columns.size(); ++c) {
                model.setHeaderData(c, Qt::Horizontal, columns[c].first);
                // The kind rides on the header under ExportTable::KindRole. The tests expect that
                // role, not the content, to decide that 收件号 stays text with its leading zeros and
                // that 售价 is money.
                model.setHeaderData(c, Qt::Horizontal, int(columns[c].second), ExportTable::KindRole);
            }
            // The phone is masked by the display path: the export must carry the mask.
            const QList<QStringList> rows = {
                {"00000003", "138****0003", "1234.5", "96", "2024-03-01", "南向, \"采光好\"", "x"},
                {"00000001", "0571-8888", "85", "120.25", "2024-01-31", "两行\n备注", "y"},
                {"00000002", "", "", "", "", "无", "z"},
            };
            for (const QStringList& r : rows) {
                QList<QStandardItem*> items;
                for (const QString& t : r)
                    items << new QStandardItem(t);
                model.appendRow(items);
            }
            // After the hide and the move, the shown order is 备注, 收件号, 联系电话, 售价, 面积, 编辑日期. The
            // sort puts 00000001, 00000002, 00000003 in rows 1 to 3 of every grid, and the tests
            // index by these shown positions.
            proxy.setSourceModel(&model);
            table.setModel(&proxy);
            table.setColumnHidden(6, true);              // 内部 not shown
            table.horizontalHeader()->moveSection(5, 0); // 备注 dragged to the front
            table.sortByColumn(0, Qt::AscendingOrder);   // by 收件号
        }
    };

    // Row 0 holds the captions, followed by one row of shown texts for each view row.
    QList<QStringList> shownGrid(const QTableView& t) {
        const ExportTable e = ExportTable::fromView(&t);
        QList<QStringList> out;
        QStringList head;
        for (int c = 0; c < e.columnCount(); ++c)
            head << e.caption(c);
        out << head;
        for (int r = 0; r < e.rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < e.columnCount(); ++c)
                row << e.text(r, c);
            out << row;
        }
        return out;
    }

private slots:

    void tableFollowsTheView() {
        View v;
        const QList<QStringList> grid = shownGrid(v.table);
        QCOMPARE(grid[0], (QStringList{"备注", "收件号", "联系电话", "售价", "面积", "编辑日期"}));
        QCOMPARE(grid[1][1], QStringLiteral("00000001"));
        QCOMPARE(grid[3][1], QStringLiteral("00000003"));
        QCOMPARE(grid[3][2], QStringLiteral("138****0003"));
    }

    void xlsxReadBack() {
        View v;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("出售.xlsx"));
        QVERIFY(TableExporter::write(ExportTable::fromView(&v.table, QStringLiteral("房屋出售")), path,
                                     TableExporter::Format::Xlsx));
        const QJsonArray sheet = ExportReadBack::xlsx(path);
        QCOMPARE(sheet.size(), 4);
        // cell(r, c) is [type, value, number format] as the reader reports it, with r and c
        // counting shown rows and columns and the caption row at 0.
        auto cell = [&](int r, int c) { return sheet[r].toArray()[c].toArray(); };
        // Captions first, in the shown order; the hidden column left out.
        QCOMPARE(sheet[0].toArray().size(), 6);
        QCOMPARE(cell(0, 0)[1].toString(), QStringLiteral("备注"));
        QCOMPARE(cell(0, 5)[1].toString(), QStringLiteral("编辑日期"));
        // Rows in the view's order; the bill number and the phone stay text, leading zeros kept.
        QCOMPARE(cell(1, 1)[0].toString(), QStringLiteral("s"));
        QCOMPARE(cell(1, 1)[1].toString(), QStringLiteral("00000001"));
        QCOMPARE(cell(3, 2)[1].toString(), QStringLiteral("138****0003"));
        // Money a number with two places, numbers numbers, dates dates.
        QCOMPARE(cell(3, 3)[0].toString(), QStringLiteral("n"));
        QCOMPARE(cell(3, 3)[1].toDouble(), 1234.5);
        QCOMPARE(cell(3, 3)[2].toString(), QStringLiteral("#,##0.00"));
        QCOMPARE(cell(1, 4)[0].toString(), QStringLiteral("n"));
        QCOMPARE(cell(1, 4)[1].toDouble(), 120.25);
        QCOMPARE(cell(1, 5)[0].toString(), QStringLiteral("d"));
        QCOMPARE(cell(1, 5)[1].toString(), QStringLiteral("2024-01-31"));
        QCOMPARE(cell(3, 0)[1].toString(), QStringLiteral("南向, \"采光好\""));
        QCOMPARE(cell(1, 0)[1].toString(), QStringLiteral("两行\n备注"));
        // Empty cells stay empty.
        QCOMPARE(cell(2, 3)[0].toString(), QStringLiteral("e"));
        // Every shown text matches the grid.
        QList<QStringList> texts = ExportReadBack::xlsxTexts(path);
        QList<QStringList> grid = shownGrid(v.table);
        // The grid holds the model's texts 1234.5 and 85, but money comes back with two places, so
        // the expected grid is patched to 1234.50 and 85.00.
        grid[3][3] = QStringLiteral("1234.50");
        grid[1][3] = QStringLiteral("85.00");
        QCOMPARE(texts, grid);
    }

    void csvReadBack() {
        View v;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("出售.csv"));
        QVERIFY(TableExporter::write(ExportTable::fromView(&v.table), path, TableExporter::Format::Csv));
        bool bom = false;
        QList<QStringList> rows = ExportReadBack::csv(path, &bom);
        // The BOM must be there, and the comma, the quotes and the line break in 备注 must each come
        // back inside one field.
        QVERIFY(bom);
        QList<QStringList> grid = shownGrid(v.table);
        grid[3][3] = QStringLiteral("1234.50"); // money with two places
        grid[1][3] = QStringLiteral("85.00");
        QCOMPARE(rows, grid);
    }

    void failuresKeepTheTarget_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("xlsx") << "xlsx";
        QTest::newRow("csv") << "csv";
    }
    void failuresKeepTheTarget() {
        QFETCH(QString, format);
        View v;
        const ExportTable table = ExportTable::fromView(&v.table);
        const auto f = format == "csv" ? TableExporter::Format::Csv : TableExporter::Format::Xlsx;
        QTemporaryDir dir;
        // A folder that does not exist, and a target that is a folder: clear errors naming the file.
        const QString missing = dir.filePath("无此文件夹/a." + format);
        try {
            TableExporter::write(table, missing, f);
            QFAIL("no error for a missing folder");
        } catch (const std::runtime_error& e) {
            // The error for a missing folder must contain the full target path; a folder standing
            // under the target's name must also throw.
            QVERIFY2(QString::fromUtf8(e.what()).contains(missing), e.what());
        }
        QDir(dir.path()).mkdir("folder." + format);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 TableExporter::write(table, dir.filePath("folder." + format), f));
        // A stopped export leaves the old file as it was and no scraps beside it.
        const QString target = dir.filePath("old." + format);
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QStandardItemModel big(6000, 1);
        big.setHeaderData(0, Qt::Horizontal, "n");
        // A callback that always returns false stops the 6000-row export. write() returns false
        // without throwing, and the folder must still hold only the old file, with its three
        // bytes.
        QVERIFY(
            !TableExporter::write(ExportTable::fromModel(&big, {0}), target, f, [](int) { return false; }));
        QFile again(target);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old." + format});
    }

    // A full disk anywhere never leaves a cut sheet under the target's name: the workbook's scraps
    // are written beside the target (not in the system's temporary folder), every write is
    // checked, and the old file stays when the target's own disk is full.
    void fullDisk_data() {
        QTest::addColumn<bool>("targetOnFullDisk");
        QTest::newRow("temporary folder full") << false;
        QTest::newRow("target's disk full") << true;
    }
    // TMPDIR points at the small disk during the write. In the first row only temporary files can
    // run out of room while the target lies elsewhere, and the write must succeed. In the second
    // row the target's own disk is full: the error names the target and the old file stays. In
    // both rows the folder's file list must be unchanged.
    void fullDisk() {
        QFETCH(bool, targetOnFullDisk);
        SmallDisk disk(QStringLiteral("1024k"));
        if (!disk.isReady())
            QSKIP("a small tmpfs cannot be mounted here (needs root and mount rights)");
        QTemporaryDir elsewhere;
        const QString folder = targetOnFullDisk ? disk.path() : elsewhere.path();
        const QString target = folder + QStringLiteral("/房源.xlsx");
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        disk.leaveFree(48);
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const int rows = 20000;
        const auto model = bigModel(rows);
        const QByteArray tmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(disk.path()));
        bool written = false;
        QString error;
        try {
            written = TableExporter::write(ExportTable::fromModel(model.get(), {0, 1, 2}), target,
                                           TableExporter::Format::Xlsx);
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }
        // TMPDIR is put back right after the write, before any check can return early.
        qputenv("TMPDIR", tmpdir);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
        if (targetOnFullDisk) {
            QVERIFY2(error.contains(target), qPrintable(error));
            QFile kept(target);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("old"));
        } else {
            QVERIFY2(written, qPrintable(error));
            const QList<QStringList> texts = ExportReadBack::xlsxTexts(target);
            // 20000 rows plus the caption row; the last row's suffix is 19999 * 7919 % 10007 =
            // 1299.
            QCOMPARE(texts.size(), rows + 1);
            QCOMPARE(texts.last(),
                     (QStringList{QStringLiteral("文三路19999号-0-%1").arg(19999 * 7919 % 10007),
                                  QStringLiteral("文三路19999号-1-%1").arg(19999 * 7919 % 10007),
                                  QStringLiteral("文三路19999号-2-%1").arg(19999 * 7919 % 10007)}));
        }
    }

    // A few rows that the file's buffer holds whole, on a disk with no room: the export fails with
    // the system's reason (not an empty file reported as written), in either format.
    void fewRowsOnAFullDisk_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("csv") << "csv";
        QTest::newRow("xlsx") << "xlsx";
    }
    void fewRowsOnAFullDisk() {
        QFETCH(QString, format);
        SmallDisk disk(QStringLiteral("256k"));
        if (!disk.isReady())
            QSKIP("a small tmpfs cannot be mounted here (needs root and mount rights)");
        const QString target = disk.path() + QStringLiteral("/房源.") + format;
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        const auto model = bigModel(3);
        // The disk is filled before the write starts. The error must carry the system's own text,
        // and afterwards only the filler and the untouched old file may be there. formatOf picks
        // the format from the target's suffix.
        QVERIFY(disk.fill(QStringLiteral("filler")));
        QString error;
        try {
            TableExporter::write(ExportTable::fromModel(model.get(), {0, 1, 2}), target,
                                 TableExporter::formatOf(target));
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }
        QVERIFY2(error.contains(QStringLiteral("No space left on device")), qPrintable(error));
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old"));
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("filler"), QStringLiteral("房源.") + format}));
    }

    void commandAsksAndTells() {
        GuiTestScope scope;
        View v;
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("房源"));
        // The name typed without a suffix takes the chosen type's.
        ModalSeam::drive([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            QCOMPARE(d->objectName(), QStringLiteral("ExportDialog"));
            ExportReadBack::answerSaveDialog(d, base, "*.csv");
        });
        QVERIFY(ExportCommand::run(nullptr, &v.table, QStringLiteral("房源")));
        QVERIFY(QFile::exists(base + ".csv"));
        QCOMPARE(ExportReadBack::csv(base + ".csv").size(), 4);
        QVERIFY(MessageBoxService::last().text.contains(base + ".csv"));
        // Cancelled: nothing written, nothing said.
        MessageBoxService::clearShown();
        // Rejecting the dialog must make run() return false and show no box at all.
        ModalSeam::drive([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        QVERIFY(!ExportCommand::run(nullptr, &v.table, QStringLiteral("房源")));
        QVERIFY(MessageBoxService::shown().isEmpty());
        // A path that cannot be written: the error in a box, naming the file.
        const QString bad = dir.filePath(QStringLiteral("无此文件夹/房源.xlsx"));
        ModalSeam::drive([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            d->setFileMode(QFileDialog::AnyFile);
            ExportReadBack::answerSaveDialog(d, bad, "*.xlsx");
        });
        QVERIFY(!ExportCommand::run(nullptr, &v.table, QStringLiteral("房源")));
        // Writing into a missing folder fails inside run(), and the result must be a critical box
        // whose text contains 导出失败.
        QCOMPARE(MessageBoxService::last().icon, MsgIcon::Critical);
        QVERIFY2(MessageBoxService::last().text.contains(QStringLiteral("导出失败")),
                 qPrintable(MessageBoxService::last().text));
    }
};

QTEST_MAIN(TestTableExporter)
#include "tst_TableExporter.moc"
