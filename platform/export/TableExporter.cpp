#include "TableExporter.h"

#include "DateText.h"
#include "ExportTable.h"
#include "FailureReason.h"
#include "ReasonedError.h"
#include "SafeFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int ProgressStep = 2000;

ReasonedError failure(const QString& path, const QString& why, FailureKind kind = FailureKind::Unknown) {
    return ReasonedError(
        QStringLiteral("导出失败，无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), why), kind);
}

bool report(const TableExporter::Progress& progress, int row) {
    return !progress || row % ProgressStep != 0 || progress(row);
}

QString csvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The text a csv cell carries: money with two places, everything else as shown.
QString csvText(const ExportTable& t, int row, int column) {
    const QString text = t.text(row, column);
    double value = 0;
    if (t.kind(column) == ExportTable::Kind::Money && TableExporter::readNumber(text, &value))
        return QString::number(value, 'f', 2);
    return text;
}

bool writeCsv(const ExportTable& t, const QString& path, const TableExporter::Progress& progress) {
    try {
        SafeFile file(path);
        file.open();
        QByteArray out("\xEF\xBB\xBF");
        QStringList fields;
        for (int c = 0; c < t.columnCount(); ++c)
            fields << csvField(t.caption(c));
        out += fields.join(u',').toUtf8() + "\r\n";
        const int rows = t.rowCount();
        for (int r = 0; r < rows; ++r) {
            fields.clear();
            for (int c = 0; c < t.columnCount(); ++c)
                fields << csvField(csvText(t, r, c));
            out += fields.join(u',').toUtf8() + "\r\n";
            if (out.size() > (1 << 20)) {
                file.write(out);
                out.clear();
            }
            if (!report(progress, r + 1))
                return false; // the file's destructor drops what was written
        }
        file.write(out);
        file.commit();
        return true;
    } catch (const ReasonedError& e) {
        throw failure(path, e.detail(), e.kind());
    }
}

// Owns the workbook until it is closed; an abandoned one is closed and its file removed. The
// library's scratch files live beside the target, on the disk the workbook is written to, so a
// full system temporary folder cannot cut the sheet short.
class Workbook {
public:
    // path: the file written; target: the file the user asked for, which messages name.
    Workbook(const QString& path, const QString& target)
        : m_path(path), m_target(target), m_scratch(QFile::encodeName(QFileInfo(target).absolutePath())) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go straight to disk: 100,000 rows stay small
        options.tmpdir = m_scratch.data();
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!m_book)
            throw failure(target, QStringLiteral("无法创建工作簿"));
    }
    ~Workbook() {
        if (m_book) {
            workbook_close(m_book);
            QFile::remove(m_path);
        }
    }
    lxw_workbook* book() const { return m_book; }
    // The rows of a sheet wait in a scratch file that the library writes without looking at the
    // result: every byte of it must have reached the disk before the workbook is put together.
    void checkScratch(lxw_worksheet* sheet) const {
        FILE* rows = sheet->optimize_tmpfile;
        if (rows && (std::fflush(rows) != 0 || std::ferror(rows))) {
            const int why = errno ? errno : EIO;
            throw failure(m_target, QString::fromLocal8Bit(std::strerror(why)),
                          FailureReason::fromErrno(why));
        }
    }
    // The library reports a failed write only as its own code: errno still says why.
    void close() {
        errno = 0;
        const lxw_error error = workbook_close(m_book);
        const int why = errno;
        m_book = nullptr;
        if (error != LXW_NO_ERROR) {
            QFile::remove(m_path);
            throw failure(m_target,
                          why != 0 ? QString::fromLocal8Bit(std::strerror(why))
                                   : QString::fromUtf8(lxw_strerror(error)),
                          FailureReason::fromErrno(why));
        }
        try {
            SafeFile::commitWritten(m_path, m_target);
        } catch (const ReasonedError& e) {
            throw failure(m_target, e.detail(), e.kind());
        }
    }

private:
    QString m_path;
    QString m_target;
    QByteArray m_scratch;
    lxw_workbook* m_book = nullptr;
};

// Every cell written is checked: a cell the library refuses is an export that failed.
void check(lxw_error error, const QString& path) {
    if (error != LXW_NO_ERROR)
        throw failure(path, QString::fromUtf8(lxw_strerror(error)));
}

bool writeXlsx(const ExportTable& t, const QString& path, const TableExporter::Progress& progress) {
    // Written beside the target and renamed, so a failed or stopped export leaves the target alone.
    const QFileInfo target(path);
    if (!QFileInfo(target.absolutePath()).isDir())
        throw failure(path, QStringLiteral("文件夹不存在"));
    const QString part = SafeFile::temporaryBeside(path);
    {
        QFile probe(part);
        if (!probe.open(QIODevice::WriteOnly))
            throw failure(path, probe.errorString());
        probe.close();
        probe.remove();
    }
    Workbook wb(part, path);
    const QByteArray sheetName =
        (t.title().isEmpty() ? QStringLiteral("Sheet1") : t.title().left(31)).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(wb.book(), sheetName.constData());
    if (!sheet)
        sheet = workbook_add_worksheet(wb.book(), nullptr);
    if (!sheet)
        throw failure(path, QStringLiteral("无法创建工作表"));
    lxw_format* head = workbook_add_format(wb.book());
    format_set_bold(head);
    lxw_format* money = workbook_add_format(wb.book());
    format_set_num_format(money, "#,##0.00");
    lxw_format* date = workbook_add_format(wb.book());
    format_set_num_format(date, "yyyy-mm-dd");

    const int columns = t.columnCount();
    for (int c = 0; c < columns; ++c) {
        const double width =
            t.kind(c) == ExportTable::Kind::Date ? 12 : std::max(10.0, t.caption(c).size() * 2.2 + 2);
        check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr), path);
        check(worksheet_write_string(sheet, 0, lxw_col_t(c), t.caption(c).toUtf8().constData(), head), path);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    const int rows = t.rowCount();
    for (int r = 0; r < rows; ++r) {
        const lxw_row_t xr = lxw_row_t(r + 1);
        for (int c = 0; c < columns; ++c) {
            const QString text = t.text(r, c);
            if (text.isEmpty())
                continue;
            const lxw_col_t xc = lxw_col_t(c);
            double value = 0;
            switch (t.kind(c)) {
            case ExportTable::Kind::Number:
            case ExportTable::Kind::Money:
                if (TableExporter::readNumber(text, &value)) {
                    check(worksheet_write_number(sheet, xr, xc, value,
                                                 t.kind(c) == ExportTable::Kind::Money ? money : nullptr),
                          path);
                    continue;
                }
                break;
            case ExportTable::Kind::Date: {
                const QDate d = DateText::parse(text);
                if (d.isValid()) {
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    check(worksheet_write_datetime(sheet, xr, xc, &dt, date), path);
                    continue;
                }
                break;
            }
            case ExportTable::Kind::Text:
            case ExportTable::Kind::Picture:
                break;
            }
            check(worksheet_write_string(sheet, xr, xc, text.toUtf8().constData(), nullptr), path);
        }
        if (!report(progress, r + 1))
            return false; // the workbook's destructor removes the part file
    }
    wb.checkScratch(sheet);
    wb.close();
    return true;
}

} // namespace

TableExporter::Format TableExporter::formatOf(const QString& path) {
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? Format::Csv : Format::Xlsx;
}

bool TableExporter::readNumber(const QString& text, double* value) {
    QString t = text.trimmed();
    t.remove(u',');
    bool ok = false;
    *value = t.toDouble(&ok);
    return ok && !t.isEmpty();
}

bool TableExporter::write(const ExportTable& table, const QString& path, Format format,
                          const Progress& progress) {
    const bool done =
        format == Format::Csv ? writeCsv(table, path, progress) : writeXlsx(table, path, progress);
    if (done && progress)
        progress(table.rowCount());
    return done;
}
