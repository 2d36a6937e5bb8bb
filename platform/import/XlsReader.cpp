/*
 * Reads .xls workbooks through libfreexl. A Book owns the open handle for one call and lists the
 * sheet names. read checks the index, selects the sheet, walks its full row and column extent cell
 * by cell, and hands each row to the sink. Cell values become text by their freexl type, and each
 * failure becomes a runtime_error naming the file.
 */
#include "XlsReader.h"

#include "SheetCell.h"

#include <QDir>
#include <QFile>

#include <freexl.h>

#include <stdexcept>

namespace {

std::runtime_error failure(const QString& path, const QString& why) {
    return std::runtime_error(
        QStringLiteral("无法读取工作簿 %1：%2").arg(QDir::toNativeSeparators(path), why).toStdString());
}

class Book {
public:
    explicit Book(const QString& path) : m_path(path) {
        if (freexl_open(QFile::encodeName(path).constData(), &m_handle) != FREEXL_OK) {
            m_handle = nullptr;
            throw failure(path, QStringLiteral("不是有效的 Excel 97-2003 工作簿"));
        }
    }
    ~Book() {
        if (m_handle)
            freexl_close(m_handle);
    }
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    const void* handle() const { return m_handle; }

    QStringList sheets() const {
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            throw failure(m_path, QStringLiteral("无法读取工作表"));
        QStringList names;
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(m_handle, (unsigned short)i, &name) != FREEXL_OK || !name)
                names << QStringLiteral("Sheet%1").arg(i + 1);
            else
                names << QString::fromUtf8(name);
        }
        return names;
    }

private:
    QString m_path;
    const void* m_handle = nullptr;
};

QString cellText(const FreeXL_CellValue& v) {
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return SheetCell::number(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        // Date and datetime cells arrive as text; the first ten characters, the date part, are
        // kept and any time is dropped.
        return v.value.text_value ? QString::fromUtf8(v.value.text_value).left(10) : QString();
    default:
        return QString();
    }
}

} // namespace

QStringList XlsReader::sheets(const QString& path) {
    return Book(path).sheets();
}

void XlsReader::read(const QString& path, int sheet, const SpreadsheetReader::RowSink& sink) {
    const Book book(path);
    // The index is checked against the name count before selecting, so a bad index gets its own
    // message carrying the 1-based number.
    if (sheet < 0 || sheet >= book.sheets().size())
        throw failure(path, QStringLiteral("没有第 %1 个工作表").arg(sheet + 1));
    if (freexl_select_active_worksheet(book.handle(), (unsigned short)sheet) != FREEXL_OK)
        throw failure(path, QStringLiteral("无法读取工作表"));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(book.handle(), &rows, &columns) != FREEXL_OK)
        throw failure(path, QStringLiteral("无法读取工作表"));
    QStringList cells;
    // Every row up to the sheet's extent is handed on, an empty row as an empty list.
    for (unsigned int r = 0; r < rows; ++r) {
        cells.clear();
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(book.handle(), r, c, &v) != FREEXL_OK)
                continue;
            const QString text = cellText(v);
            if (text.isEmpty())
                continue;
            while (cells.size() <= c)
                cells.append(QString());
            cells[c] = text;
        }
        // Rows reach the sink numbered from 1, and false from the sink ends the reading.
        if (!sink(int(r) + 1, cells))
            return;
    }
}
