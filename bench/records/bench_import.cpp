// 导入 of a long sheet against 导出 of the same rows: the lease list of one database written to an
// .xlsx workbook, then that workbook imported into another, empty database (an agency moving in),
// every row checked (dictionary, duplicates in the file and the database) and written through
// the family's data set with its change log and search index. Peak memory is measured over the
// import alone.
//
//   bench_import [rows]      House.HDB files in temporary folders
//
// Prints export and import seconds (the check of the whole sheet and the import itself), their
// ratio, the seconds the same rows take put in bare, and the import's peak resident memory.

#include "BatchDataSet.h"
#include "BenchSize.h"
#include "DatabaseConnection.h"
#include "DateText.h"
#include "DbError.h"
#include "ExportTable.h"
#include "FreeQuery.h"
#include "ImportMapping.h"
#include "LeaseFamily.h"
#include "RecordFamily.h"
#include "RecordImport.h"
#include "ScratchDatabase.h"
#include "Session.h"
#include "SqlDialect.h"
#include "TableExporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

namespace {

long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The peak resident size starts again from the present one.
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

const char* const Kinds[] = {"一室", "两室", "两室一厅", "三室两厅"};
const char* const Areas[] = {"西湖", "拱墅", "上城", "滨江"};

// The rows the export writes, put in bare: one statement prepared once, one transaction, none of
// an import's checks, bill numbers, change log or search entries. Its time is what the table and
// its indexes alone take, the least any import of the same rows can take.
double fill(DatabaseConnection& c, int rows) {
    QElapsedTimer t;
    t.start();
    c.begin();
    QSqlQuery q(c.database());
    const QString sql =
        QStringLiteral("Insert into H_出租表 (收件号,房屋地址,建筑面积,房型,楼层,租金,区域,竣工日期,联系人,"
                       "联系电话一,出租方备注,编辑人,编辑日期,状态位) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    if (!q.prepare(sql))
        throw DbError::fromSqlError(q.lastError(), sql);
    const QVariant today = c.dialect().dateParam(DateText::today());
    for (int i = 0; i < rows; ++i) {
        const QVariantList values{
            QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')),
            QStringLiteral("杭州市西湖区文三路%1号%2室").arg(i / 10).arg(i % 10 + 101),
            40 + i % 120,
            QString::fromUtf8(Kinds[i % 4]),
            1 + i % 30,
            1500.5 + i % 700,
            QString::fromUtf8(Areas[i % 4]),
            c.dialect().dateParam(DateText::format(QDate(1990, 1, 1).addDays(i % 9000))),
            QStringLiteral("王先生"),
            QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')),
            QStringLiteral("押一付三，随时看房"),
            QStringLiteral("张三"),
            today,
            QStringLiteral("未出租")};
        for (int v = 0; v < values.size(); ++v)
            q.bindValue(v, values[v]);
        if (!q.exec())
            throw DbError::fromSqlError(q.lastError(), sql);
    }
    c.commit();
    return t.nsecsElapsed() / 1e9;
}

void dictionary(DatabaseConnection& c) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("insert into S_字典 (TypeName, Value) values (:T, :V)"));
    for (const char* k : Kinds) {
        q.setParam(QStringLiteral("T"), QStringLiteral("房型"));
        q.setParam(QStringLiteral("V"), QString::fromUtf8(k));
        q.execute();
    }
    for (const char* a : Areas) {
        q.setParam(QStringLiteral("T"), QStringLiteral("区域"));
        q.setParam(QStringLiteral("V"), QString::fromUtf8(a));
        q.execute();
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args.value(1).toInt() : BenchSize::pick(100000, 2000);
    try {
        DateText::setShortFormat(QString::fromLatin1(DateText::Iso));
        QTemporaryDir dir;
        const QString sheet = dir.filePath(QStringLiteral("出租.xlsx"));
        const RecordFamily& family = LeaseFamily::get();
        double exportSeconds = 0;
        double bareSeconds = 0;
        {
            const ScratchDatabase source(QStringLiteral("sqlcipher"));
            DatabaseConnection c;
            c.open(source.settings());
            bareSeconds = fill(c, rows);
            // What the list shows: the grid's shown columns with their captions.
            BatchDataSet data(c);
            data.setSql(family.baseSql);
            data.setTableName(family.table);
            data.open();
            QList<int> columns;
            for (const RecordFamily::GridColumn& g : family.columns) {
                if (g.band < 0)
                    continue;
                columns << data.columnIndex(g.column);
                data.setHeaderData(columns.last(), Qt::Horizontal,
                                   g.caption.isEmpty() ? g.column : g.caption);
            }
            QElapsedTimer t;
            t.start();
            TableExporter::write(ExportTable::fromModel(&data, columns, family.listCaption), sheet,
                                 TableExporter::Format::Xlsx);
            exportSeconds = t.nsecsElapsed() / 1e9;
        }

        const ScratchDatabase target(QStringLiteral("sqlcipher"));
        Session session;
        session.ADOConnection1.open(target.settings());
        session.CurrentUser.UserCode = QStringLiteral("zs");
        session.CurrentUser.UserFullName = QStringLiteral("张三");
        session.CurrentUser.UserType = QStringLiteral("操作员");
        dictionary(session.ADOConnection1);
        resetPeak();
        const long rssBefore = statusKb("VmRSS:");
        RecordImport import(family, session.ADOConnection1);
        import.setMapping(
            ImportMapping::guess(family.table, import.columns(), RecordImport::headers(sheet, 0)));
        QElapsedTimer t;
        t.start();
        const RecordImport::Survey survey = import.survey(sheet, 0);
        const double surveySeconds = t.nsecsElapsed() / 1e9;
        t.restart();
        const RecordImport::Outcome outcome = import.run(sheet, 0);
        const double runSeconds = t.nsecsElapsed() / 1e9;
        const long peak = statusKb("VmHWM:");
        if (outcome.imported != rows || survey.rowsWithProblems != 0) {
            std::fprintf(stderr, "imported %d of %d rows, %d with problems: %s\n", outcome.imported, rows,
                         survey.rowsWithProblems,
                         outcome.skipped.isEmpty() ? "" : qPrintable(outcome.skipped.first().reason));
            return 1;
        }
        std::printf("rows: %d, sheet: %.1f MB\n", rows, QFile(sheet).size() / 1048576.0);
        std::printf("export to .xlsx: %.2f s\n", exportSeconds);
        std::printf(
            "import: check %.2f s + write %.2f s = %.2f s (%.2fx the export; the write alone %.2fx)\n",
            surveySeconds, runSeconds, surveySeconds + runSeconds,
            (surveySeconds + runSeconds) / exportSeconds, runSeconds / exportSeconds);
        std::printf("the same rows put in bare: %.2f s (%.2fx the export)\n", bareSeconds,
                    bareSeconds / exportSeconds);
        std::printf("import peak resident memory: %ld MB (%ld MB before it)\n", peak / 1024,
                    rssBefore / 1024);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_import: %s\n", e.what());
        return 1;
    }
}
