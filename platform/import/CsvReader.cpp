/*
 * Reads a delimited text file and passes it row by row to a sink. A first full pass settles the
 * encoding; a second pass decodes in 64 KiB chunks, picks the separator from the first line, and
 * feeds characters through a quote-aware state machine shared by the parse, endField and endRow
 * lambdas. Each row reaches the sink with its row number counted from 1 and its trailing empty
 * cells removed, and a sink returning false stops the reading. A CSV file counts as one sheet
 * named after its base name.
 */
#include "CsvReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <stdexcept>

namespace {

constexpr qint64 Chunk = 1 << 16;

std::runtime_error failure(const QString& path, const QString& why) {
    return std::runtime_error(
        QStringLiteral("无法读取文件 %1：%2").arg(QDir::toNativeSeparators(path), why).toStdString());
}

void openFile(QFile& f) {
    if (!f.open(QIODevice::ReadOnly))
        throw failure(f.fileName(), f.errorString());
}

} // namespace

QStringList CsvReader::sheets(const QString& path) {
    return {QFileInfo(path).completeBaseName()};
}

// A byte order mark means UTF-8 at once. Otherwise the decoder keeps its state across chunks, so a
// character split between two chunks is not counted as an error.
QByteArray CsvReader::encodingOf(const QString& path) {
    QFile f(path);
    openFile(f);
    const QByteArray head = f.peek(3);
    if (head == "\xEF\xBB\xBF")
        return "UTF-8";
    // Every byte is read: one GBK character deep in the file makes it GBK.
    QStringDecoder utf8(QStringDecoder::Utf8);
    while (!f.atEnd()) {
        const QString text = utf8.decode(f.read(Chunk));
        if (utf8.hasError() || text.contains(QChar::ReplacementCharacter))
            return "GB18030";
    }
    return "UTF-8";
}

// Each candidate is counted outside quotes, and only a strictly larger count replaces the current
// best, so ties keep the earlier candidate and a line with none gives a comma. Example: "a;b;c,d"
// gives ';' (two against one).
QChar CsvReader::separatorOf(const QString& firstLine) {
    const QChar candidates[] = {u',', u';', u'\t'};
    QChar best = u',';
    qsizetype most = 0;
    for (const QChar c : candidates) {
        qsizetype n = 0;
        bool quoted = false;
        for (const QChar ch : firstLine) {
            if (ch == u'"')
                quoted = !quoted;
            else if (!quoted && ch == c)
                ++n;
        }
        if (n > most) {
            most = n;
            best = c;
        }
    }
    return best;
}

void CsvReader::read(const QString& path, const SpreadsheetReader::RowSink& sink) {
    const QByteArray encoding = encodingOf(path);
    QFile f(path);
    openFile(f);
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid())
        throw failure(path, QStringLiteral("不支持的编码 %1").arg(QString::fromLatin1(encoding)));
    // Skipping the mark keeps it out of the first caption.
    if (encoding == "UTF-8" && f.peek(3) == "\xEF\xBB\xBF")
        f.read(3);

    QChar separator;
    QStringList cells;
    QString field;
    QString pending; // decoded text not yet parsed (only before the separator is known)
    bool quoted = false;
    bool quoteSeen = false; // the previous character closed a quote (or is the first of "")
    bool rowHasText = false;
    int line = 0;
    bool stop = false;
    const auto endField = [&] {
        cells.append(field);
        rowHasText = rowHasText || !field.isEmpty();
        field.clear();
    };
    const auto endRow = [&] {
        endField();
        ++line;
        // "a,b,," reaches the sink as [a, b], and a blank line as an empty list.
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        if (!sink(line, cells))
            stop = true;
        cells.clear();
        rowHasText = false;
    };
    bool lastWasCr = false;
    const auto parse = [&](const QString& text) {
        for (const QChar ch : text) {
            if (stop)
                return;
            // Inside quotes, a quote only sets quoteSeen and the next character decides: a second
            // quote adds a literal quote, and anything else ends quoted mode and is handled below
            // as unquoted. Example: "a""b",c gives the fields a"b and c.
            if (quoted) {
                if (quoteSeen) {
                    quoteSeen = false;
                    if (ch == u'"') {
                        field += u'"';
                        continue;
                    }
                    quoted = false; // the quote closed the field; fall through
                } else if (ch == u'"') {
                    quoteSeen = true;
                    continue;
                } else {
                    field += ch;
                    continue;
                }
            }
            // CR LF counts as one row end; a lone CR or a lone LF also ends a row.
            if (ch == u'\n' && lastWasCr) {
                lastWasCr = false;
                continue;
            }
            lastWasCr = ch == u'\r';
            // A quote opens quoted mode only at the start of a field; in mid-field it is kept as
            // text.
            if (ch == u'"' && field.isEmpty())
                quoted = true;
            else if (ch == separator)
                endField();
            else if (ch == u'\r' || ch == u'\n')
                endRow();
            else
                field += ch;
        }
    };
    while (!f.atEnd() && !stop) {
        const QString text = decoder.decode(f.read(Chunk));
        // Until the separator is known, chunks collect in pending until a line feed appears or the
        // file ends. The separator is then chosen from the text before that line feed, and
        // everything pending is parsed at once.
        if (separator.isNull()) {
            pending += text;
            const qsizetype nl = pending.indexOf(u'\n');
            if (nl < 0 && !f.atEnd())
                continue;
            separator = separatorOf(nl < 0 ? pending : pending.left(nl));
            parse(pending);
            pending.clear();
        } else {
            parse(text);
        }
    }
    if (separator.isNull() && !pending.isEmpty()) {
        separator = separatorOf(pending);
        parse(pending);
    }
    // A last row without a line end is still delivered, and an unclosed quote ends with the file.
    // A file ending in a line break adds no extra empty row.
    if (!stop && (quoted ? true : (!field.isEmpty() || !cells.isEmpty()))) {
        quoted = false;
        endRow();
    }
    (void)rowHasText;
}
