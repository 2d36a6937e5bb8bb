#include "XlsxReader.h"

#include "SheetCell.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QXmlStreamReader>

#include <zip.h>

#include <stdexcept>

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
        zip_file_t* file = zip_fopen(m_zip, name.toUtf8().constData(), 0);
        if (!file) {
            if (required)
                throw failure(m_path, QStringLiteral("缺少 %1").arg(name));
            return;
        }
        QXmlStreamReader xml;
        xml.setNamespaceProcessing(namespaces);
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        const auto feed = [&] {
            const zip_int64_t n = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
            if (n > 0)
                xml.addData(QByteArray(buffer.constData(), qsizetype(n)));
            return n > 0;
        };
        try {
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
                if (!handle(xml, token))
                    break;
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
    QList<QPair<QString, QString>> named; // name, relationship id
    zip.stream(QStringLiteral("xl/workbook.xml"), true, [&](QXmlStreamReader& x, auto t) {
        if (opening(t) && x.name() == QLatin1String("sheet")) {
            QString id;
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
            dates.append(SheetCell::isDateFormat(id, codes.value(id)));
        }
        return true;
    });
    return dates;
}

QStringList readSharedStrings(const Archive& zip) {
    QStringList strings;
    QString current;
    bool inText = false;
    int phonetic = 0;
    zip.stream(QStringLiteral("xl/sharedStrings.xml"), false, [&](QXmlStreamReader& x, auto t) {
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("si"))
                current.clear();
            else if (x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.name() == QLatin1String("t"))
                inText = phonetic == 0;
        } else if (t == QXmlStreamReader::EndElement) {
            if (x.name() == QLatin1String("si"))
                strings.append(current);
            else if (x.name() == QLatin1String("rPh"))
                --phonetic;
            else if (x.name() == QLatin1String("t"))
                inText = false;
        } else if (t == QXmlStreamReader::Characters && inText) {
            current += x.text();
        }
        return true;
    });
    return strings;
}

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
    if (sheet < 0 || sheet >= book.sheets.size())
        throw failure(path, QStringLiteral("没有第 %1 个工作表").arg(sheet + 1));
    const QList<bool> dateStyles = readDateStyles(zip);
    const QStringList shared = readSharedStrings(zip);

    QStringList cells;
    int line = 0;
    int column = 0;
    QString type;
    int style = 0;
    QString value;
    bool collecting = false;
    bool inInline = false;
    const auto cellText = [&]() -> QString {
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = value.toInt(&ok);
            return ok ? shared.value(i) : QString();
        }
        if (type == QLatin1String("inlineStr") || type == QLatin1String("str"))
            return value;
        if (type == QLatin1String("b"))
            return value == QLatin1String("1") ? QStringLiteral("是") : QStringLiteral("否");
        if (type == QLatin1String("e"))
            return QString();
        if (type == QLatin1String("d")) // an ISO date written as text
            return value.left(10);
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            return value;
        return dateStyles.value(style) ? SheetCell::dateSerial(v, book.date1904) : SheetCell::number(v);
    };
    zip.stream(
        book.sheets[sheet].part, true,
        [&](QXmlStreamReader& x, auto t) {
            if (t == QXmlStreamReader::StartElement) {
                const auto n = x.name();
                if (n == QLatin1String("row")) {
                    const int r = x.attributes().value(QLatin1String("r")).toInt();
                    line = r > 0 ? r : line + 1;
                    cells.clear();
                } else if (n == QLatin1String("c")) {
                    const QXmlStreamAttributes a = x.attributes();
                    const int c = SheetCell::columnOf(a.value(QLatin1String("r")).toString());
                    column = c >= 0 ? c : int(cells.size());
                    type = a.value(QLatin1String("t")).toString();
                    style = a.value(QLatin1String("s")).toInt();
                    value.clear();
                } else if (n == QLatin1String("is")) {
                    inInline = true;
                } else if (n == QLatin1String("v") || (n == QLatin1String("t") && inInline)) {
                    collecting = true;
                } else if (n == QLatin1String("rPh")) {
                    inInline = false;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                const auto n = x.name();
                if (n == QLatin1String("v") || n == QLatin1String("t")) {
                    collecting = false;
                } else if (n == QLatin1String("is")) {
                    inInline = false;
                } else if (n == QLatin1String("c")) {
                    const QString text = cellText();
                    if (!text.isEmpty() && column < 16384) {
                        while (cells.size() <= column)
                            cells.append(QString());
                        cells[column] = text;
                    }
                } else if (n == QLatin1String("row")) {
                    return sink(line, cells);
                }
            } else if (t == QXmlStreamReader::Characters && collecting) {
                value += x.text();
            }
            return true;
        },
        false);
}
