/*
 * Turns the served update list into an UpdateList and back. splitSignature separates the signature
 * line from the signed body, decode turns the body bytes into text, and parse reads that text into
 * rows, release fields and the key chain. The accessors then read the raw strings as numbers and
 * dates and find names that would collide. signatureLine, linkMessage and chainSection build the
 * text a publisher writes, in the form splitSignature and parse read back.
 */
#include "UpdateList.h"

#include "UpdateTarget.h"

#include <QStringDecoder>
#include <QTimeZone>

#include <algorithm>

#include <iconv.h>

namespace {
// Compared byte for byte at the very start of the served list; a list that does not begin with
// exactly this is taken as unsigned.
const QByteArray SignaturePrefix = ";signature=";

// GB2312 as it is written: ASCII, or two bytes of its rows 0xA1-0xF7 and columns 0xA1-0xFE.
bool looksGb2312(const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80)
            continue;
        // A byte of 0x80 or more must lead a pair inside the row range and have a byte after it:
        // 0xB0 0xA1 passes, while a lone 0xB0 at the end or a lead of 0xA0 fails.
        if (c < 0xA1 || c > 0xF7 || i + 1 >= bytes.size())
            return false;
        const auto d = static_cast<unsigned char>(bytes[++i]);
        if (d < 0xA1 || d > 0xFE)
            return false;
    }
    return true;
}

bool fromGb2312(const QByteArray& bytes, QString& text) {
    iconv_t cd = iconv_open("UTF-8", "GB2312");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    QByteArray in = bytes;
    // GB2312 turns one byte into one and two bytes into at most three of UTF-8, so twice the input
    // plus a margin holds any result: 4 bytes for two characters need 6, and the buffer has 24.
    QByteArray out(bytes.size() * 2 + 16, Qt::Uninitialized);
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Any conversion error or unconverted rest fails the whole decode and leaves text as it was.
    if (done == size_t(-1) || inLeft != 0)
        return false;
    out.truncate(out.size() - qsizetype(outLeft));
    text = QString::fromUtf8(out);
    return true;
}
} // namespace

void UpdateList::splitSignature(const QByteArray& served, QByteArray& body, QByteArray& signature) {
    signature.clear();
    body = served;
    if (!served.startsWith(SignaturePrefix))
        return;
    // The signature ends at the first line break, and trimming drops a carriage return before it;
    // with no line break the whole list is the signature line and the body is empty.
    const qsizetype end = served.indexOf('\n');
    const QByteArray line = end < 0 ? served : served.left(end);
    signature = line.mid(SignaturePrefix.size()).trimmed();
    body = end < 0 ? QByteArray() : served.mid(end + 1);
}

QByteArray UpdateList::signatureLine(const QString& signature) {
    return SignaturePrefix + signature.toLatin1() + "\n";
}

bool UpdateList::decode(const QByteArray& body, QString& text) {
    QByteArray bytes = body;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Stateless, so hasError reflects these bytes alone; any invalid sequence sends the body to
    // the GB2312 attempt.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError()) {
        text = asUtf8;
        return true;
    }
    // Lists written by older publishing tools on Chinese Windows.
    return looksGb2312(bytes) && fromGb2312(bytes, text);
}

UpdateList UpdateList::parse(const QString& text) {
    UpdateList list;
    Row* row = nullptr;
    bool inRelease = false;
    bool inKeys = false;
    // Splitting on line feeds and trimming each line reads CRLF lists too; lines before the first
    // section match no branch below and are ignored.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        // Section names match case-sensitively, and every other section becomes a row, so a
        // repeated name yields two rows.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            inRelease = name == QLatin1String(ReleaseSection);
            inKeys = name == QLatin1String(KeysSection);
            row = nullptr;
            if (inRelease) {
                list.hasReleaseSection = true;
            } else if (!inKeys) {
                list.rows.append(Row{name, {}, {}, {}, {}});
                // Rows only grow at a section header, where this pointer is replaced, so it stays
                // valid while it is used.
                row = &list.rows.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line with no '=' or with '=' as its first character is dropped.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Keys match ignoring case; a repeated key overwrites the earlier value.
        const auto is = [&](const char* k) {
            return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
        };
        if (inKeys) {
            if (is("key")) {
                // The first word is the key and the second its link signature; a missing second
                // word leaves the signature empty, as for the first key, and further words are
                // ignored.
                const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                list.keyChain.append({parts.value(0), parts.value(1).toLatin1()});
            }
        } else if (inRelease) {
            if (is("release"))
                list.releaseText = value;
            else if (is("SubSys"))
                list.subSys = value;
            else if (is("expires"))
                list.expiresText = value;
            else if (is("files"))
                list.files = value;
        } else if (row) {
            if (is("datetime"))
                row->datetime = value;
            else if (is("Paths"))
                row->paths = value;
            else if (is("size"))
                row->sizeText = value;
            else if (is("sha256"))
                row->sha256 = value;
        }
    }
    return list;
}

qint64 UpdateList::release() const {
    bool ok = false;
    const qint64 n = releaseText.toLongLong(&ok);
    // "12" gives 12; "0", "-3" and "1.5" all give -1.
    return ok && n > 0 ? n : -1;
}

QDateTime UpdateList::expires() const {
    QDateTime t = QDateTime::fromString(expiresText, Qt::ISODate);
    // A time with no zone or offset would read as local time and is taken as UTC instead, so
    // "2030-01-01T00:00" means midnight UTC; a "Z" or an offset is kept.
    if (t.isValid() && t.timeSpec() == Qt::LocalTime)
        t.setTimeSpec(Qt::UTC);
    return t;
}

QStringList UpdateList::caseCollisions() const {
    QStringList out;
    // Each pair is reported once, the earlier row first; exact duplicates count too, and three
    // rows of one name give three pairs.
    for (qsizetype i = 0; i < rows.size(); ++i)
        for (qsizetype j = 0; j < i; ++j)
            if (rows[i].name.compare(rows[j].name, Qt::CaseInsensitive) == 0)
                out << rows[j].name + QStringLiteral("、") + rows[i].name;
    return out;
}

QStringList UpdateList::targetCollisions() const {
    QStringList out;
    QList<QPair<QString, QStringList>> seen; // joined file, the rows that land on it
    for (const Row& r : rows) {
        const QString target = UpdateTarget::relativeTarget(r.name, UpdateTarget::folderOf(r.paths));
        if (target.isEmpty())
            continue;
        auto it = std::find_if(seen.begin(), seen.end(), [&](const QPair<QString, QStringList>& s) {
            // Grouped ignoring case, under the spelling of the first row that lands there; rows
            // with no target are not grouped.
            return s.first.compare(target, Qt::CaseInsensitive) == 0;
        });
        if (it == seen.end())
            seen.append({target, {r.name}});
        else
            it->second << r.name;
    }
    for (const auto& s : seen)
        if (s.second.size() > 1)
            out << s.first + QStringLiteral("：") + s.second.join(QStringLiteral("、"));
    return out;
}

QByteArray UpdateList::linkMessage(const QString& previousKey, const QString& key) {
    return "Corvane key link\n" + previousKey.toLatin1() + "\n" + key.toLatin1() + "\n";
}

QByteArray UpdateList::chainSection(const QList<ChainLink>& chain) {
    if (chain.isEmpty())
        return {};
    QByteArray text = "[" + QByteArray(KeysSection) + "]\n";
    for (const ChainLink& link : chain)
        text += "key=" + link.key.toLatin1() + (link.signature.isEmpty() ? "" : " " + link.signature) + "\n";
    return text + "\n";
}
