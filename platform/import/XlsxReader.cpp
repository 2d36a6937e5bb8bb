/*
 * Reads .xlsx workbooks straight from the zip. workbook.xml and its relationships give each
 * sheet's name and part, styles.xml tells which cell styles show dates, and sharedStrings.xml
 * gives the string table. The small parts go through QXmlStreamReader via Archive::stream, while
 * the shared strings and the sheet go through the lean XmlScanner via Archive::scan. SheetRows
 * hands the sheet's rows to the sink one at a time, after the workbook, styles and strings it
 * needs are loaded.
 */
#include "XlsxReader.h"

#include "SheetCell.h"
#include "XmlScanner.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <zip.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

std::runtime_error failure(const QString& path, const QString& why) {
    return std::runtime_error(
        QStringLiteral("无法读取工作簿 %1：%2").arg(QDir::toNativeSeparators(path), why).toStdString());
}

class Archive {
public:
    explicit Archive(const QString& path) : m_path(path) {
        int error = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!m_zip)
            throw failure(path, QStringLiteral("不是有效的 Excel 工作簿"));
    }
    ~Archive() { zip_close(m_zip); }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool has(const QString& name) const { return zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0; }

    // Streams a part through handle(reader, token); a missing optional part is no error.
    // namespaces: whether prefixes are resolved (the sheet's elements are told apart by their local
    // names alone, and the reader is markedly faster without resolving them).
    template <class Handle>
    void stream(const QString& name, bool required, Handle handle, bool namespaces = true) const {
        // Each call opens its own entry and closes it on every way out; the catch closes it before
        // rethrowing.
        zip_file_t* file = zip_fopen(m_zip, name.toUtf8().constData(), 0);
        if (!file) {
            if (required)
                throw failure(m_path, QStringLiteral("缺少 %1").arg(name));
            return;
        }
        QXmlStreamReader xml;
        xml.setNamespaceProcessing(namespaces);
        // The part is fed to the reader in 64 KiB pieces. When the reader runs out mid-document it
        // reports PrematureEndOfDocumentError, and the loop feeds the next piece and reads on.
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        const auto feed = [&] {
            const zip_int64_t n = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
            if (n > 0)
                xml.addData(QByteArray(buffer.constData(), qsizetype(n)));
            return n > 0;
        };
        try {
            // The first feed's result is not checked: an empty part makes readNext run out at
            // once, and the failed refill then reports the part as incomplete.
            feed();
            for (;;) {
                const QXmlStreamReader::TokenType token = xml.readNext();
                if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                    if (!feed())
                        throw failure(m_path, QStringLiteral("%1 不完整").arg(name));
                    continue;
                }
                if (xml.hasError())
                    throw failure(m_path, xml.errorString());
                if (token == QXmlStreamReader::EndDocument)
                    break;
                // A handler returning false ends the part early, without error.
                if (!handle(xml, token))
                    break;
            }
        } catch (...) {
            zip_fclose(file);
            throw;
        }
        zip_fclose(file);
    }

    // Reads a part through the lean scanner (the long parts: the sheet and its shared strings).
    // A part in UTF-16 or UTF-32 is turned into UTF-8 first.
    void scan(const QString& name, bool required, XmlScanner::Handler& handler) const {
        zip_file_t* file = zip_fopen(m_zip, name.toUtf8().constData(), 0);
        if (!file) {
            if (required)
                throw failure(m_path, QStringLiteral("缺少 %1").arg(name));
            return;
        }
        // The truncation message is built before scanning, so its c_str stays valid for the whole
        // scan, both in the scanner and in the fill.
        const std::string truncated = failure(m_path, QStringLiteral("%1 不完整").arg(name)).what();
        try {
            QByteArray head(4, Qt::Uninitialized);
            // Up to four leading bytes decide the encoding: a byte order mark, or the pattern that
            // the expected first character '<' makes in UTF-16 or UTF-32.
            const zip_int64_t got = zip_fread(file, head.data(), 4);
            head.resize(got > 0 ? qsizetype(got) : 0);
            const std::optional<QStringConverter::Encoding> encoding =
                QStringConverter::encodingForData(head, u'<');
            // Other encodings are read whole into memory, decoded and re-encoded as UTF-8, then
            // served from that buffer. The fill returns 0 once at reaches the end.
            if (encoding && *encoding != QStringConverter::Utf8) {
                QByteArray whole = head;
                QByteArray piece(1 << 16, Qt::Uninitialized);
                for (zip_int64_t n; (n = zip_fread(file, piece.data(), zip_uint64_t(piece.size()))) > 0;)
                    whole.append(piece.constData(), qsizetype(n));
                const QByteArray utf8 = QStringDecoder(*encoding).decode(whole).operator QString().toUtf8();
                qsizetype at = 0;
                XmlScanner::scan(
                    [&](char* into, qsizetype max) {
                        const qsizetype n = qMin(max, utf8.size() - at);
                        std::memcpy(into, utf8.constData() + at, size_t(n));
                        at += n;
                        return n;
                    },
                    handler, truncated.c_str());
            } else {
                // UTF-8, a UTF-8 mark, or no recognised pattern streams straight from the zip. The
                // fill first returns the head bytes already read, then reads the entry directly
                // into the scanner's buffer. A UTF-8 mark thus reaches the scanner as text before
                // the root, which it does not hand on.
                qsizetype headLeft = head.size();
                XmlScanner::scan(
                    [&](char* into, qsizetype max) -> qsizetype {
                        if (headLeft > 0) {
                            const qsizetype n = qMin(max, headLeft);
                            std::memcpy(into, head.constData() + head.size() - headLeft, size_t(n));
                            headLeft -= n;
                            return n;
                        }
                        const zip_int64_t n = zip_fread(file, into, zip_uint64_t(max));
                        // A read error is reported as a truncated part, not taken as the end of
                        // the data.
                        if (n < 0)
                            throw std::runtime_error(truncated);
                        return qsizetype(n);
                    },
                    handler, truncated.c_str());
            }
        } catch (...) {
            zip_fclose(file);
            throw;
        }
        zip_fclose(file);
    }

private:
    QString m_path;
    zip_t* m_zip = nullptr;
};

struct SheetEntry {
    QString name;
    QString part;
};

struct Workbook {
    QList<SheetEntry> sheets;
    bool date1904 = false;
};

bool opening(QXmlStreamReader::TokenType t) {
    return t == QXmlStreamReader::StartElement;
}

Workbook readWorkbook(const Archive& zip) {
    Workbook book;
    // Sheets are collected in workbook order with their relationship ids, and joined to part paths
    // only after the relationships file has been read.
    QList<QPair<QString, QString>> named; // name, relationship id
    zip.stream(QStringLiteral("xl/workbook.xml"), true, [&](QXmlStreamReader& x, auto t) {
        if (opening(t) && x.name() == QLatin1String("sheet")) {
            QString id;
            // The id is matched by local name, so r:id is found whatever prefix the workbook
            // binds.
            for (const QXmlStreamAttribute& a : x.attributes())
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            named.append({x.attributes().value(QLatin1String("name")).toString(), id});
        } else if (opening(t) && x.name() == QLatin1String("workbookPr")) {
            const auto v = x.attributes().value(QLatin1String("date1904"));
            book.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        }
        return true;
    });
    QHash<QString, QString> targets;
    zip.stream(QStringLiteral("xl/_rels/workbook.xml.rels"), true, [&](QXmlStreamReader& x, auto t) {
        if (opening(t) && x.name() == QLatin1String("Relationship")) {
            QString target = x.attributes().value(QLatin1String("Target")).toString();
            // A target starting with '/' is taken from the zip root; anything else is relative to
            // xl/, so "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
            if (target.startsWith(u'/'))
                target = target.mid(1);
            else
                target = QStringLiteral("xl/") + target;
            targets.insert(x.attributes().value(QLatin1String("Id")).toString(), target);
        }
        return true;
    });
    for (const auto& [name, id] : named)
        book.sheets.append({name, targets.value(id)});
    return book;
}

// For each cell style (the s attribute), whether it shows a date.
QList<bool> readDateStyles(const Archive& zip) {
    // Custom format codes are kept by id. Because each xf is judged as it is read, a numFmt counts
    // only if it comes before cellXfs.
    QHash<int, QString> codes;
    QList<bool> dates;
    bool inCellXfs = false;
    zip.stream(QStringLiteral("xl/styles.xml"), false, [&](QXmlStreamReader& x, auto t) {
        if (opening(t) && x.name() == QLatin1String("numFmt")) {
            codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                         x.attributes().value(QLatin1String("formatCode")).toString());
        } else if (x.name() == QLatin1String("cellXfs")) {
            inCellXfs = opening(t);
        } else if (inCellXfs && opening(t) && x.name() == QLatin1String("xf")) {
            const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
            // A style's list position is the index a cell's s attribute gives, and a missing
            // numFmtId reads as 0. Without styles.xml the list stays empty, and every number is
            // shown as a number.
            dates.append(SheetCell::isDateFormat(id, codes.value(id)));
        }
        return true;
    });
    return dates;
}

QStringList readSharedStrings(const Archive& zip) {
    // The text runs of each item, phonetic runs (rPh) left out.
    class Strings : public XmlScanner::Handler {
    public:
        QStringList strings;
        // Each si starts a fresh string and appends it at its end, so the list index is the
        // shared-string index that cells hold. The t texts of rich runs are joined together, and
        // the counter tracks rPh so that t inside any phonetic run is left out.
        bool start(const XmlScanner::Tag& tag) override {
            if (tag.name == "si")
                m_current.clear();
            else if (tag.name == "rPh")
                ++m_phonetic;
            else if (tag.name == "t")
                m_inText = m_phonetic == 0;
            return true;
        }
        bool end(QByteArrayView name) override {
            if (name == "si")
                strings.append(QString::fromUtf8(m_current));
            else if (name == "rPh")
                --m_phonetic;
            else if (name == "t")
                m_inText = false;
            return true;
        }
        bool text(QByteArrayView raw, bool cdata) override {
            if (m_inText) {
                XmlScanner::appendText(raw, cdata, m_current);
            }
            return true;
        }

    private:
        QByteArray m_current;
        bool m_inText = false;
        int m_phonetic = 0;
    };
    Strings s;
    // Without a shared-strings part the list stays empty, and shared cells come out empty.
    zip.scan(QStringLiteral("xl/sharedStrings.xml"), false, s);
    return s.strings;
}

// The rows of a sheet, each handed on when it ends. A cell's text is made from its stored value by
// its type (t) and, for numbers, by whether its style (s) shows a date.
class SheetRows : public XmlScanner::Handler {
public:
    // The handler holds references to the shared strings, date styles and sink, which must outlive
    // the scan, as the locals in read do.
    SheetRows(const QStringList& shared, const QList<bool>& dateStyles, bool date1904,
              const SpreadsheetReader::RowSink& sink)
        : m_shared(shared), m_dateStyles(dateStyles), m_date1904(date1904), m_sink(sink) {}

    bool start(const XmlScanner::Tag& tag) override {
        const QByteArrayView n = tag.name;
        if (n == "c") {
            // A cell without a usable r is placed just past the row's current cells.
            const int c = SheetCell::columnOf(tag.attribute("r"));
            m_column = c >= 0 ? c : int(m_cells.size());
            m_type = typeOf(tag.attribute("t"));
            m_style = tag.attribute("s").toInt();
            m_value.clear();
        } else if (n == "v" || (n == "t" && m_inInline)) {
            m_collecting = true;
        } else if (n == "row") {
            const int r = tag.attribute("r").toInt();
            // A row without r takes the number after the previous row, so r="3" followed by an
            // unnumbered row gives 3 and then 4.
            m_line = r > 0 ? r : m_line + 1;
            m_cells.clear();
        } else if (n == "is") {
            m_inInline = true;
        } else if (n == "rPh") {
            // Entering a phonetic run ends inline mode, so that run's t text is not collected.
            m_inInline = false;
        }
        return true;
    }
    bool end(QByteArrayView n) override {
        if (n == "v" || n == "t") {
            m_collecting = false;
        } else if (n == "c") {
            const QString text = cellText();
            // Empty texts add nothing, so trailing empties never appear, and columns from 16384 on
            // are dropped, which also bounds the padding. A lone cell at C pads A and B with empty
            // strings.
            if (!text.isEmpty() && m_column < 16384) {
                while (m_cells.size() <= m_column)
                    m_cells.append(QString());
                m_cells[m_column] = text;
            }
        } else if (n == "is") {
            m_inInline = false;
        } else if (n == "row") {
            // The sink's answer goes back to the scanner, and false stops the scan.
            return m_sink(m_line, m_cells);
        }
        return true;
    }
    bool text(QByteArrayView raw, bool cdata) override {
        if (m_collecting) {
            XmlScanner::appendText(raw, cdata, m_value);
        }
        return true;
    }

private:
    enum class Type { Number, Shared, Text, Boolean, Error, IsoDate, Other };
    static Type typeOf(QByteArrayView t) {
        if (t.isEmpty() || t == "n")
            return Type::Number;
        if (t == "s")
            return Type::Shared;
        if (t == "inlineStr" || t == "str")
            return Type::Text;
        if (t == "b")
            return Type::Boolean;
        if (t == "e")
            return Type::Error;
        if (t == "d")
            return Type::IsoDate;
        return Type::Other;
    }

    QString cellText() const {
        switch (m_type) {
        case Type::Shared: {
            bool ok = false;
            // The value is an index into the shared strings; an index that is unparsable or out of
            // range gives empty text.
            const int i = m_value.trimmed().toInt(&ok);
            return ok ? m_shared.value(i) : QString();
        }
        case Type::Text:
            return QString::fromUtf8(m_value);
        case Type::Boolean:
            // A value of "1" shows as the yes text, and anything else as the no text.
            return m_value == "1" ? QStringLiteral("是") : QStringLiteral("否");
        case Type::Error:
            return QString();
        case Type::IsoDate: // an ISO date written as text
            return QString::fromUtf8(m_value).left(10);
        case Type::Number:
        case Type::Other:
            break;
        }
        bool ok = false;
        // Numbers and unknown types are parsed as doubles, and text that does not parse is shown
        // as written. A parsed value becomes a date when its style is in the date list. So "45000"
        // in a date style becomes a date, while "3.50" in another style becomes "3.5".
        const double v = m_value.toDouble(&ok);
        if (!ok)
            return QString::fromUtf8(m_value);
        return m_dateStyles.value(m_style) ? SheetCell::dateSerial(v, m_date1904) : SheetCell::number(v);
    }

    const QStringList& m_shared;
    const QList<bool>& m_dateStyles;
    bool m_date1904;
    const SpreadsheetReader::RowSink& m_sink;
    QStringList m_cells;
    int m_line = 0;
    int m_column = 0;
    Type m_type = Type::Number;
    int m_style = 0;
    QByteArray m_value;
    bool m_collecting = false;
    bool m_inInline = false;
};

} // namespace

QStringList XlsxReader::sheets(const QString& path) {
    const Archive zip(path);
    QStringList names;
    for (const SheetEntry& s : readWorkbook(zip).sheets)
        names << s.name;
    return names;
}

void XlsxReader::read(const QString& path, int sheet, const SpreadsheetReader::RowSink& sink) {
    const Archive zip(path);
    const Workbook book = readWorkbook(zip);
    // The index is checked before styles and shared strings are loaded, so a bad index costs only
    // the workbook parts.
    if (sheet < 0 || sheet >= book.sheets.size())
        throw failure(path, QStringLiteral("没有第 %1 个工作表").arg(sheet + 1));
    const QList<bool> dateStyles = readDateStyles(zip);
    // The whole shared-string table is held in memory; only the sheet itself is streamed.
    const QStringList shared = readSharedStrings(zip);

    SheetRows rows(shared, dateStyles, book.date1904, sink);
    zip.scan(book.sheets[sheet].part, true, rows);
}
