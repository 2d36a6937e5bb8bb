/*
 * Scans XML bytes pulled from a fill callback and reports start tags, end tags and text runs to a
 * Handler, with namespace prefixes dropped from element names. scan keeps a buffer of unread
 * bytes, finds each tag's end with tagEnd, and refills whenever a tag or text run reaches past the
 * data. Tag::attribute reads one attribute from a start tag's raw text, and decode and appendCdata
 * turn raw text into plain UTF-8.
 */
#include "XmlScanner.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr qsizetype Chunk = 1 << 16;

bool space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

QByteArrayView localName(QByteArrayView name) {
    // Drops a namespace prefix, so "x:row" gives "row".
    const qsizetype colon = name.lastIndexOf(':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

void appendUtf8(uint code, QByteArray& into) {
    // Encodes a code point in one to four UTF-8 bytes chosen by its range; 0xE9 gives C3 A9.
    if (code < 0x80) {
        into += char(code);
    } else if (code < 0x800) {
        into += char(0xC0 | (code >> 6));
        into += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        into += char(0xE0 | (code >> 12));
        into += char(0x80 | ((code >> 6) & 0x3F));
        into += char(0x80 | (code & 0x3F));
    } else {
        into += char(0xF0 | (code >> 18));
        into += char(0x80 | ((code >> 12) & 0x3F));
        into += char(0x80 | ((code >> 6) & 0x3F));
        into += char(0x80 | (code & 0x3F));
    }
}

// Where the tag starting at from ('<') ends (the index past its '>'), or -1 when the data end first.
qsizetype tagEnd(QByteArrayView data, qsizetype from) {
    const QByteArrayView rest = data.sliced(from);
    const auto past = [&](QByteArrayView closing, qsizetype skip) -> qsizetype {
        const qsizetype at = rest.indexOf(closing, skip);
        return at < 0 ? -1 : from + at + closing.size();
    };
    // Comments, CDATA sections and processing instructions end at their own closing marker,
    // searched for past the opener, so a '>' inside them does not end the tag.
    if (rest.startsWith("<!--"))
        return past("-->", 4);
    if (rest.startsWith("<![CDATA["))
        return past("]]>", 9);
    if (rest.startsWith("<?"))
        return past("?>", 2);
    // A start or end tag (or a doctype): '>' outside quoted attribute values.
    for (qsizetype i = 1; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '>')
            return from + i + 1;
        // A quoted attribute value is jumped over whole, so a '>' inside it does not end the tag.
        // An unclosed quote means more data is needed.
        if (c == '"' || c == '\'') {
            const void* q = std::memchr(rest.data() + i + 1, c, size_t(rest.size() - i - 1));
            if (!q)
                return -1;
            i = static_cast<const char*>(q) - rest.data();
        }
    }
    return -1;
}

} // namespace

// Walks name="value" pairs in order and compares full names, prefix included, so in ` r="B2"
// s="3"`, attribute("s") gives "3". Anything malformed ends the search with an empty view, and the
// returned view points into the scanner's buffer.
QByteArrayView XmlScanner::Tag::attribute(QByteArrayView wanted) const {
    const QByteArrayView a = attrs;
    qsizetype i = 0;
    while (i < a.size()) {
        while (i < a.size() && (space(a[i]) || a[i] == '/'))
            ++i;
        const qsizetype nameStart = i;
        while (i < a.size() && a[i] != '=' && !space(a[i]))
            ++i;
        const QByteArrayView name = a.sliced(nameStart, i - nameStart);
        while (i < a.size() && space(a[i]))
            ++i;
        if (i >= a.size() || a[i] != '=')
            return {};
        ++i;
        while (i < a.size() && space(a[i]))
            ++i;
        if (i >= a.size() || (a[i] != '"' && a[i] != '\''))
            return {};
        const char quote = a[i++];
        const qsizetype valueStart = i;
        while (i < a.size() && a[i] != quote)
            ++i;
        if (name == wanted)
            return a.sliced(valueStart, i - valueStart);
        ++i;
    }
    return {};
}

void XmlScanner::decode(QByteArrayView raw, QByteArray& into) {
    qsizetype plain = 0; // start of the bytes not copied yet
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '&' && c != '\r')
            continue;
        into.append(raw.sliced(plain, i - plain));
        if (c == '\r') {
            // "\r\n" and a lone "\r" both end a line.
            into += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
            plain = i + 1;
            continue;
        }
        // The five named entities and numeric references, decimal or hex, are replaced in place.
        const qsizetype semicolon = raw.indexOf(';', i);
        const QByteArrayView ref = semicolon < 0 ? QByteArrayView() : raw.sliced(i + 1, semicolon - i - 1);
        bool known = true;
        if (ref == "lt")
            into += '<';
        else if (ref == "gt")
            into += '>';
        else if (ref == "amp")
            into += '&';
        else if (ref == "quot")
            into += '"';
        else if (ref == "apos")
            into += '\'';
        else if (ref.size() > 1 && ref[0] == '#') {
            bool ok = false;
            const uint code = ref[1] == 'x' || ref[1] == 'X' ? ref.sliced(2).toByteArray().toUInt(&ok, 16)
                                                             : ref.sliced(1).toByteArray().toUInt(&ok, 10);
            // A reference that is unparsable, outside 1 to 0x10FFFF, unknown, or has no semicolon
            // is kept as written. For example, "a&b" stays "a&b" because the next copied run
            // starts at its '&'.
            known = ok && code > 0 && code <= 0x10FFFF;
            if (known)
                appendUtf8(code, into);
        } else {
            known = false;
        }
        if (known) {
            i = semicolon;
            plain = i + 1;
        } else {
            plain = i; // left as written
        }
    }
    into.append(raw.sliced(plain));
}

void XmlScanner::appendCdata(QByteArrayView raw, QByteArray& into) {
    // CDATA holds no references, so only line endings are rewritten; text without a carriage
    // return is copied at once.
    if (!raw.contains('\r')) {
        into.append(raw);
        return;
    }
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\r') {
            into += raw[i];
            continue;
        }
        into += '\n';
        if (i + 1 < raw.size() && raw[i + 1] == '\n')
            ++i;
    }
}

void XmlScanner::scan(const Fill& fill, Handler& handler, const char* truncated) {
    QByteArray buffer;
    qsizetype pos = 0;
    bool atEnd = false;
    // Keeps what is not read yet and appends the next piece; false at the end of the data.
    const auto more = [&]() -> bool {
        if (atEnd)
            return false;
        // Consumed bytes are dropped before each refill, so every view handed to the handler is
        // valid only during that call. Once fill returns 0 or less, atEnd stays set and fill is
        // not called again.
        buffer.remove(0, pos);
        pos = 0;
        const qsizetype had = buffer.size();
        buffer.resize(had + Chunk);
        const qsizetype n = fill(buffer.data() + had, Chunk);
        buffer.resize(had + qMax<qsizetype>(0, n));
        atEnd = n <= 0;
        return !atEnd;
    };
    int depth = 0;
    bool rootSeen = false;
    more();
    for (;;) {
        if (pos >= buffer.size()) {
            if (!more())
                break;
            continue;
        }
        const QByteArrayView data(buffer.constData(), buffer.size());
        if (data[pos] != '<') {
            // Text is handed on only once its closing '<' is in the buffer, so a run reaches the
            // handler whole, however many pieces it spans. Text outside the root, or after the
            // data's last '<', is dropped.
            const qsizetype lt = data.indexOf('<', pos);
            if (lt < 0) {
                if (more())
                    continue;
                pos = data.size(); // text after the document
                continue;
            }
            if (depth > 0 && !handler.text(data.sliced(pos, lt - pos), false))
                return;
            pos = lt;
            continue;
        }
        const qsizetype end = tagEnd(data, pos);
        // A tag cut off by the end of the buffer triggers a refill; a tag still unended when the
        // data run out means the part is truncated.
        if (end < 0) {
            if (more())
                continue;
            throw std::runtime_error(truncated);
        }
        const QByteArrayView tag = data.sliced(pos + 1, end - pos - 2); // between '<' and '>'
        pos = end;
        if (tag.startsWith("![CDATA[")) {
            // Strips "![CDATA[" (8 bytes) and "]]" (2 bytes) from the tag's inside.
            if (depth > 0 && !handler.text(tag.sliced(8, tag.size() - 10), true))
                return;
            continue;
        }
        if (tag.startsWith('!') || tag.startsWith('?'))
            continue;
        if (tag.startsWith('/')) {
            qsizetype n = 1;
            while (n < tag.size() && !space(tag[n]))
                ++n;
            --depth;
            // An end tag's name runs to its first space, and it is not compared with the open
            // element's name.
            if (!handler.end(localName(tag.sliced(1, n - 1))))
                return;
            continue;
        }
        // A self-closing tag such as <c r="A1"/> gives a start call and then an end call, leaving
        // depth unchanged.
        const bool empty = tag.endsWith('/');
        const QByteArrayView inside = empty ? tag.chopped(1) : tag;
        qsizetype n = 0;
        while (n < inside.size() && !space(inside[n]))
            ++n;
        Tag t;
        t.name = localName(inside.first(n));
        t.attrs = inside.sliced(n);
        rootSeen = true;
        ++depth;
        // Any handler returning false ends the scan at once, skipping the final checks.
        if (!handler.start(t))
            return;
        if (empty) {
            --depth;
            if (!handler.end(t.name))
                return;
        }
    }
    // Data ending with elements still open, or holding no element at all (an empty part, for
    // example), throws the truncation message.
    if (depth != 0 || !rootSeen)
        throw std::runtime_error(truncated);
}
