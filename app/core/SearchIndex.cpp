#include "SearchIndex.h"

#include "BatchChange.h"
#include "DatabaseConnection.h"
#include "DbError.h"
#include "DocumentPacking.h"
#include "FamilyRegistry.h"
#include "FreeQuery.h"
#include "RecordFamily.h"
#include "SqlCipherFunctions.h"
#include "SqlDialect.h"
#include "Transaction.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

const QString Bill = QStringLiteral("收件号");
const QChar LineBreak = u'\n';

// A phrase of more grams than this is read whole by FTS4 instead of step by step; the first grams
// of a long query find few records, the document check does the rest.
constexpr int PhraseGrams = 4;
// A query of at least this many digits may also be the start of a bill number (grams are shorter).
constexpr int BillPrefix = 4;
// The newest records of a family a server reads back for a one-gram query before its index: a
// gram held by a fiftieth of them fills a list of a hundred.
constexpr int NewestWindow = 5000;

// The columns an entry is made from, after the record's ID: on PostgreSQL what its line shows (the
// bill and the searched texts among them), elsewhere the bill and the searched texts.
QStringList entryColumns(const RecordFamily& f, SqlEngine engine) {
    return engine == SqlEngine::PostgreSql ? SearchIndex::shownColumns(f)
                                           : QStringList{Bill} + f.searchColumns;
}

QString selectSql(const RecordFamily& f, SqlEngine engine) {
    return QStringLiteral("Select ID, %1 from %2")
        .arg(entryColumns(f, engine).join(QStringLiteral(", ")), f.table);
}

// Unit separators part the shown values; one inside a value becomes a blank.
const QChar ShownSeparator = QChar(0x1f);

// What an entry keeps of a record's line, from the row of selectSql (PostgreSQL).
QString shownText(const std::function<QVariant(int)>& value, int columns) {
    QStringList values;
    for (int i = 1; i <= columns; ++i) {
        const QVariant v = value(i);
        QString text = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
        values << text.replace(ShownSeparator, u' ');
    }
    return values.join(ShownSeparator);
}

// An entry as the build and the change watcher write it.
struct Entry {
    qint64 id = 0;
    QString document; // empty: the record is gone
    QString shown;    // PostgreSQL
};

// shown: the count of entryColumns() when the entry keeps what the line shows (PostgreSQL), else 0.
Entry recordEntry(const FreeQuery& q, const RecordFamily& f, int shown) {
    QStringList texts;
    for (const QString& c : f.searchColumns)
        texts << q.text(c);
    Entry e{q.value(0).toLongLong(), SearchIndex::document(q.text(Bill), texts), {}};
    if (shown > 0)
        e.shown = shownText([&q](int i) { return q.value(i); }, shown);
    return e;
}

// The FTS4 column of a document: the grams of every text, a line each, then the bill number whole.
// Every line ends in a gram of one character, so consecutive whole grams always lie in one text,
// and the bill, last, never continues one. The document comes back from it: a text is the first
// character of each of its grams.
QString ftsText(const QString& document) {
    const qsizetype billEnd = document.indexOf(LineBreak);
    const QStringView bill = billEnd < 0 ? QStringView(document) : QStringView(document).left(billEnd);
    QString out;
    out.reserve(document.size() * 4);
    if (billEnd >= 0) {
        qsizetype from = billEnd + 1;
        for (;;) {
            qsizetype end = document.indexOf(LineBreak, from);
            if (end < 0)
                end = document.size();
            for (qsizetype i = from; i < end; ++i) {
                if (i > from)
                    out += u' ';
                out +=
                    QStringView(document).mid(i, std::min<qsizetype>(document[i].isDigit() ? 3 : 2, end - i));
            }
            out += LineBreak;
            if (end == document.size())
                break;
            from = end + 1;
        }
    }
    out += bill;
    return out;
}

QString documentOf(const QString& fts) {
    const qsizetype billStart = fts.lastIndexOf(LineBreak) + 1;
    QString out = fts.mid(billStart);
    out.reserve(fts.size() / 2 + 8);
    if (billStart == 0)
        return out;
    out += LineBreak;
    bool tokenStart = true;
    for (qsizetype i = 0; i + 1 < billStart; ++i) {
        const QChar c = fts[i];
        if (c == LineBreak) {
            out += LineBreak;
            tokenStart = true;
        } else if (c == u' ') {
            tokenStart = true;
        } else if (tokenStart) {
            out += c;
            tokenStart = false;
        }
    }
    return out;
}

// The file's FTS4 tables keep the document itself, packed: the table is given the grams and stores
// what the first function makes of them; it reads them back through the second (to take a changed
// record's grams out of the index). An index an earlier program wrote keeps its documents as text
// until their records change.
QString storedDocument(const QVariant& stored) {
    return stored.typeId() == QMetaType::QByteArray ? DocumentPacking::unpack(stored.toByteArray())
                                                    : stored.toString();
}

bool storedAs(const QVariant& stored, const QString& document) {
    return stored.typeId() == QMetaType::QByteArray ? stored.toByteArray() == DocumentPacking::pack(document)
                                                    : stored.toString() == document;
}

const char* const StoredText = "lintara_search_document";
const char* const GramsText = "lintara_search_grams";
[[maybe_unused]] const bool functionsKnown =
    SqlCipherFunctions::add(StoredText,
                            [](const QVariant& grams) {
                                return QVariant(DocumentPacking::pack(documentOf(grams.toString())));
                            }) &&
    SqlCipherFunctions::add(GramsText,
                            [](const QVariant& stored) { return QVariant(ftsText(storedDocument(stored))); });

// The stored documents of an FTS4 table, read straight from the table that holds them.
QString contentTable(const RecordFamily& f) {
    return SearchIndex::ftsTable(f) + QStringLiteral("_content");
}

bool anyDigit(QChar c) {
    return c.isDigit();
}

// PostgreSQL's function that makes a row's grams tells only 0 to 9 from other characters: digits
// of other scripts make grams of two there, and a query's grams for it are made alike.
bool latinDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The whole grams of a folded query: the grams that lie entirely inside it, from its start.
QStringList wholeGrams(const QString& key, bool (*isDigit)(QChar) = anyDigit) {
    QStringList out;
    for (int i = 0; i < key.size(); ++i) {
        const int size = isDigit(key[i]) ? 3 : 2;
        if (i + size > key.size())
            break;
        out << key.mid(i, size);
    }
    return out;
}

// The code of a gram of a family on PostgreSQL, as the function that makes a row's codes gives it,
// written so that the planner works it out once (a call of that function would be planned anew
// each time).
QString gramCode(const SqlDialect& dialect, int family, const QString& gram) {
    return QStringLiteral("hashtext(%1) # %2").arg(dialect.textLiteral(gram), QString::number(family));
}

QString codeArray(const SqlDialect& dialect, int family, const QStringList& grams) {
    QStringList codes;
    codes.reserve(grams.size());
    for (const QString& g : grams)
        codes << gramCode(dialect, family, g);
    return QStringLiteral("ARRAY[%1]").arg(codes.join(QStringLiteral(", ")));
}

// The grams a server looks up for a query: side by side from its start, and its last, enough to
// bring every holder among the candidates; the grams between would only make the index read
// more lists of common digits, the text check is exact anyway.
QStringList coveringGrams(const QStringList& whole) {
    QStringList out;
    int i = 0;
    for (; i < whole.size(); i += int(whole[i].size()))
        out << whole[i];
    if (!whole.isEmpty() && out.back() != whole.back())
        out << whole.back();
    return out;
}

// Whether the file's index alone decides a query: every record it finds holds the query. So it is
// when the phrase's grams cover the whole query (consecutive whole grams lie in one text), and for
// a query without a whole gram (a gram or the bill starting with it holds it); a bill number's
// start is only ever matched by a bill (grams are shorter).
bool indexDecides(const QString& key) {
    const QStringList whole = wholeGrams(key);
    if (whole.isEmpty())
        return true;
    const qsizetype used = std::min<qsizetype>(whole.size(), PhraseGrams);
    return used - 1 + whole[used - 1].size() >= key.size();
}

bool mayBeBill(const QString& key) {
    if (key.size() < BillPrefix)
        return false;
    for (const QChar c : key)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

void exec(QSqlQuery& q) {
    if (!q.exec())
        throw DbError::fromSqlError(q.lastError(), q.lastQuery());
}

QSqlQuery prepared(DatabaseConnection& c, const QString& sql) {
    QSqlQuery q(c.database());
    if (!q.prepare(sql))
        throw DbError::fromSqlError(q.lastError(), sql);
    return q;
}

// Writes entries of one family, its statements prepared once. keepNewer: an entry already there
// stays (the build of an older database meets entries that saves wrote meanwhile, which are newer
// than what the build read on a server).
class EntryWriter {
public:
    EntryWriter(DatabaseConnection& c, const RecordFamily& f, bool keepNewer) : m_c(c), m_f(f) {
        const QString fts = SearchIndex::ftsTable(f);
        switch (c.engine()) {
        case SqlEngine::SqlCipher:
            m_read =
                prepared(c, QStringLiteral("SELECT c0文本 FROM %1 WHERE docid = ?").arg(contentTable(f)));
            m_store = prepared(c, QStringLiteral("INSERT INTO %1 (docid, 文本) VALUES (?, ?)").arg(fts));
            m_drop = prepared(c, QStringLiteral("DELETE FROM %1 WHERE docid = ?").arg(fts));
            break;
        case SqlEngine::PostgreSql:
            m_store = prepared(
                c,
                QStringLiteral(
                    "INSERT INTO S_检索文 (类别, 记录ID, 收件号, 文本, 显示) VALUES (?, ?, ?, ?, ?) ON "
                    "CONFLICT (类别, 记录ID) DO ") +
                    (keepNewer ? QStringLiteral("NOTHING")
                               : QStringLiteral("UPDATE SET 收件号 = EXCLUDED.收件号, 文本 = EXCLUDED.文本, "
                                                "显示 = EXCLUDED.显示")));
            m_drop = prepared(c, QStringLiteral("DELETE FROM S_检索文 WHERE 类别 = ? AND 记录ID = ?"));
            break;
        case SqlEngine::SqlServer:
            m_store = prepared(
                c, keepNewer ? QStringLiteral("INSERT INTO S_检索文 (类别, 记录ID, 收件号, 文本) "
                                              "SELECT ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM "
                                              "S_检索文 WITH (UPDLOCK) WHERE 类别 = ? AND 记录ID = ?)")
                             : QStringLiteral("INSERT INTO S_检索文 (类别, 记录ID, 收件号, 文本) "
                                              "VALUES (?, ?, ?, ?)"));
            m_drop = prepared(c, QStringLiteral("DELETE FROM S_检索文 WHERE 类别 = ? AND 记录ID = ?"));
            m_keepNewer = keepNewer;
            break;
        }
    }

    // Entries of the build, many to a statement where the engine takes it (PostgreSQL).
    void writeAll(const QList<Entry>& entries) {
        if (m_c.engine() != SqlEngine::PostgreSql) {
            for (const Entry& e : entries)
                write(e);
            return;
        }
        constexpr int Rows = 200; // five values a row, far below the server's limit
        for (int from = 0; from < entries.size(); from += Rows) {
            const int n = std::min<int>(Rows, int(entries.size()) - from);
            QSqlQuery& q = many(n);
            for (int r = 0; r < n; ++r)
                bindServerRow(q, 5 * r, entries[from + r]);
            exec(q);
        }
    }

    // An empty document removes the entry.
    void write(const Entry& entry) {
        const qint64 id = entry.id;
        const QString& document = entry.document;
        if (m_c.engine() == SqlEngine::SqlCipher) {
            m_read.bindValue(0, id);
            exec(m_read);
            const bool had = m_read.next();
            const bool same = had && storedAs(m_read.value(0), document);
            m_read.finish();
            if (same)
                return;
            if (had) {
                m_drop.bindValue(0, id);
                exec(m_drop);
            }
            if (!document.isEmpty()) {
                m_store.bindValue(0, id);
                m_store.bindValue(1, ftsText(document));
                exec(m_store);
            }
            return;
        }
        const bool server = m_c.engine() == SqlEngine::SqlServer;
        if (document.isEmpty() || (server && !m_keepNewer)) {
            m_drop.bindValue(0, m_f.searchCode);
            m_drop.bindValue(1, id);
            exec(m_drop);
            if (document.isEmpty())
                return;
        }
        bindServerRow(m_store, 0, entry);
        if (server && m_keepNewer) {
            m_store.bindValue(4, m_f.searchCode);
            m_store.bindValue(5, id);
        }
        exec(m_store);
    }

private:
    // 类别, 记录ID, 收件号, 文本 and (PostgreSQL) 显示, from position at on.
    void bindServerRow(QSqlQuery& q, int at, const Entry& e) const {
        const qsizetype billEnd = e.document.indexOf(LineBreak);
        q.bindValue(at, m_f.searchCode);
        q.bindValue(at + 1, e.id);
        q.bindValue(at + 2, billEnd < 0 ? e.document : e.document.left(billEnd));
        q.bindValue(at + 3, billEnd < 0 ? QString() : e.document.mid(billEnd + 1));
        if (m_c.engine() == SqlEngine::PostgreSql)
            q.bindValue(at + 4, e.shown);
    }

    QSqlQuery& many(int rows) {
        if (!m_many || m_manyRows != rows) {
            m_many.emplace(prepared(
                m_c,
                QStringLiteral("INSERT INTO S_检索文 (类别, 记录ID, 收件号, 文本, 显示) VALUES %1 "
                               "ON CONFLICT (类别, 记录ID) DO NOTHING")
                    .arg(QStringList(rows, QStringLiteral("(?, ?, ?, ?, ?)")).join(QStringLiteral(", ")))));
            m_manyRows = rows;
        }
        return *m_many;
    }

    std::optional<QSqlQuery> m_many;
    int m_manyRows = 0;
    DatabaseConnection& m_c;
    const RecordFamily& m_f;
    bool m_keepNewer = false;
    QSqlQuery m_read, m_store, m_drop;
};

} // namespace

QString SearchIndex::ftsTable(const RecordFamily& family) {
    return QStringLiteral("S_检索_") + family.indexStem;
}

QList<const RecordFamily*> SearchIndex::families() {
    QList<const RecordFamily*> list;
    for (const RecordFamily* f : FamilyRegistry::all())
        if (f->searchCode != 0)
            list << f;
    return list;
}

const RecordFamily* SearchIndex::family(const QString& table) {
    const RecordFamily* f = FamilyRegistry::byTable(table);
    return f && f->searchCode != 0 ? f : nullptr;
}

const RecordFamily* SearchIndex::family(int code) {
    return FamilyRegistry::bySearchCode(code);
}

QString SearchIndex::normalize(const QString& text) {
    const QString folded = text.normalized(QString::NormalizationForm_KC).toLower();
    QString out;
    out.reserve(folded.size());
    // Characters beyond the basic plane are left out, so that a gram is the same characters on
    // every engine (UTF-8 bytes and UTF-16 units agree below them).
    for (const QChar c : folded)
        if (!c.isSurrogate() && c.isLetterOrNumber())
            out.append(c);
    return out;
}

QString SearchIndex::document(const QString& billNumber, const QStringList& texts) {
    QStringList lines{normalize(billNumber)};
    for (const QString& t : texts)
        lines << normalize(t);
    return lines.join(LineBreak);
}

QStringList SearchIndex::grams(const QString& folded) {
    QStringList out;
    out.reserve(folded.size());
    for (int i = 0; i < folded.size(); ++i)
        out << folded.mid(i, folded[i].isDigit() ? 3 : 2);
    return out;
}

bool SearchIndex::holds(const QString& document, const QString& key) {
    const QStringList lines = document.split(LineBreak);
    if (lines.value(0).startsWith(key))
        return true;
    for (int i = 1; i < lines.size(); ++i)
        if (lines[i].contains(key))
            return true;
    return false;
}

QString SearchIndex::matchQuery(const QString& key) {
    const QStringList whole = wholeGrams(key);
    // Without a whole gram the query is the start of the gram at its place.
    QString match =
        whole.isEmpty() ? key + u'*' : u'"' + QStringList(whole.mid(0, PhraseGrams)).join(u' ') + u'"';
    if (mayBeBill(key))
        match += QStringLiteral(" OR ") + key + u'*';
    return match;
}

QList<qint64> SearchIndex::find(DatabaseConnection& connection, const RecordFamily& family,
                                const QString& key, int limit, bool& cut) {
    cut = false;
    QList<qint64> ids;
    if (connection.engine() == SqlEngine::SqlCipher) {
        // Newest first straight from the index, only the keys; the candidates' documents are then
        // read a batch at a time and checked, so the list is cut only among records that really
        // hold the query, and a common query reads no more documents than it lists.
        const QString fts = ftsTable(family);
        QSqlQuery q(connection.database());
        q.setForwardOnly(true);
        const QString sql =
            QStringLiteral("SELECT docid FROM %1 WHERE %1 MATCH ? ORDER BY docid DESC").arg(fts);
        if (!q.prepare(sql))
            throw DbError::fromSqlError(q.lastError(), sql);
        q.bindValue(0, matchQuery(key));
        exec(q);
        if (indexDecides(key)) {
            while (q.next()) {
                if (ids.size() == limit) {
                    cut = true;
                    break;
                }
                ids << q.value(0).toLongLong();
            }
            q.finish();
            return ids;
        }
        constexpr int Batch = 64;
        QSqlQuery read = prepared(
            connection, QStringLiteral("SELECT docid, c0文本 FROM %1 WHERE docid IN (%2)")
                            .arg(contentTable(family), QStringList(Batch, QStringLiteral("?")).join(u',')));
        read.setForwardOnly(true);
        QList<qint64> batch;
        bool more = true;
        while (more && !cut) {
            batch.clear();
            while (batch.size() < Batch && (more = q.next()))
                batch << q.value(0).toLongLong();
            if (batch.isEmpty())
                break;
            for (int i = 0; i < Batch; ++i)
                read.bindValue(i, i < batch.size() ? batch[i] : batch.front());
            exec(read);
            QSet<qint64> holders;
            while (read.next())
                if (holds(storedDocument(read.value(1)), key))
                    holders.insert(read.value(0).toLongLong());
            read.finish();
            for (const qint64 id : batch) {
                if (!holders.contains(id))
                    continue;
                if (ids.size() == limit) {
                    cut = true;
                    break;
                }
                ids << id;
            }
        }
        q.finish();
        return ids;
    }
    const Keys found = findOnServer(connection, {&family}, key, limit).front();
    cut = found.cut;
    return found.ids;
}

QList<SearchIndex::Keys> SearchIndex::findAll(DatabaseConnection& connection, const QString& key, int limit,
                                              bool* whole) {
    if (connection.engine() == SqlEngine::PostgreSql)
        return findOnServer(connection, families(), key, limit, whole);
    if (whole && !(*whole = ready(connection)))
        return QList<Keys>(families().size());
    QList<Keys> all;
    for (const RecordFamily* f : families()) {
        Keys k;
        k.ids = find(connection, *f, key, limit, k.cut);
        all << k;
    }
    return all;
}

// The servers check the document in the statement, before the list is cut. A bill number's start
// is looked up on its own branch, so each branch has one index to go by, and every branch lists
// its own newest; the lists are then merged. PostgreSQL answers for all families in one statement.
// There the text is checked with strpos, whose test the planner counts as passing nearly every row
// (LIKE '%…%' it reckons far rarer than it is): the grams' statistics then decide alone between
// walking the newest keys back (a common query fills its list in the first few hundred) and
// sorting the GIN index's candidates (a rare one).
QList<SearchIndex::Keys> SearchIndex::findOnServer(DatabaseConnection& connection,
                                                   const QList<const RecordFamily*>& families,
                                                   const QString& key, int limit, bool* indexWhole) {
    const bool server = connection.engine() == SqlEngine::SqlServer;
    const QStringList whole = wholeGrams(key, latinDigit);
    const bool bill = mayBeBill(key);
    // PostgreSQL is sent the statement whole, its values written in: a prepared one costs the
    // driver three round trips (prepare, run, free). They are letters and digits or numbers only.
    QVariantMap params;
    const auto value = [&](const QString& name, const QString& text) {
        if (!server)
            return connection.dialect().textLiteral(text);
        params.insert(name, text);
        return u':' + name;
    };
    const QString textCheck =
        server ? QStringLiteral("文本 LIKE %1").arg(value(QStringLiteral("Text"), u'%' + key + u'%'))
               : QStringLiteral("strpos(文本, %1) <> 0").arg(value(QStringLiteral("Text"), key));
    const QString billCheck =
        bill ? QStringLiteral("收件号 LIKE %1").arg(value(QStringLiteral("Bill"), key + u'%')) : QString();
    // PostgreSQL lists what the records' lines show with their keys.
    const QString listed = server ? QStringLiteral("类别, 记录ID") : QStringLiteral("类别, 记录ID, 显示");
    const auto newest = [&](const RecordFamily& f, const QString& condition) {
        return connection.dialect().firstRows(
            QStringLiteral("SELECT %3 FROM S_检索文 WHERE 类别 = %1 AND %2 ORDER BY 记录ID DESC")
                .arg(QString::number(f.searchCode), condition, listed),
            limit + 1);
    };
    QStringList parts;
    for (const RecordFamily* family : families) {
        const RecordFamily& f = *family;
        QString condition = textCheck;
        const QStringList covering = coveringGrams(whole);
        if (!server && !whole.isEmpty())
            condition = QStringLiteral("lintara_grams(类别, 文本) @> %1 AND %2")
                            .arg(codeArray(connection.dialect(), f.searchCode, covering), condition);
        if (!server && covering.size() == 1) {
            // One gram's list may hold thousands of a family, which the planner counts a quarter as
            // many (it takes the family apart from the codes that hold it): sorting them all costs a
            // random page each. So the newest records are read back first, checked by their text
            // alone; only a list they do not fill goes on to the index, for the older ones (its
            // family a filter there: no bitmap of the whole family beside it). Append runs its
            // branches in turn, so the second is never started when the first fills the list.
            const QString code = QString::number(f.searchCode);
            const QString window =
                QStringLiteral("SELECT %3 FROM S_检索文 WHERE 类别 = %1 ORDER BY 记录ID DESC LIMIT %2")
                    .arg(code, QString::number(NewestWindow));
            parts << QStringLiteral(
                         "SELECT %7 FROM ((SELECT %7 FROM (%1) w WHERE %2 ORDER BY 记录ID DESC) UNION ALL "
                         "(SELECT %7 FROM S_检索文 WHERE 类别 + 0 = %3 AND 记录ID + 0 < (SELECT min(记录ID) "
                         "FROM (%4) b) AND %5 ORDER BY 记录ID DESC)) u LIMIT %6")
                         .arg(window.arg(listed + QStringLiteral(", 文本")), textCheck, code,
                              window.arg(QStringLiteral("记录ID")), condition, QString::number(limit + 1),
                              listed);
        } else {
            parts << newest(f, condition);
        }
        if (bill && server) {
            parts << newest(f, billCheck);
        } else if (bill) {
            // Bill numbers grow with the records, so the holders of a start lie together among
            // the older keys, however common the planner finds them: they are read by the bill
            // index (OFFSET 0 keeps the newest-first order from steering the plan) and sorted.
            parts << connection.dialect().firstRows(
                QStringLiteral("SELECT %3 FROM (SELECT %3 FROM S_检索文 WHERE 类别 = %1 AND %2 OFFSET 0) b "
                               "ORDER BY 记录ID DESC")
                    .arg(QString::number(f.searchCode), billCheck, listed),
                limit + 1);
        }
    }
    // Each family's records, with what their lines show (PostgreSQL); a record may come twice (by its
    // text and by its bill).
    std::map<int, QList<std::pair<qint64, QString>>> byCode;
    if (server) {
        for (const QString& sql : parts) {
            FreeQuery q(connection);
            q.setSql(sql);
            for (auto it = params.begin(); it != params.end(); ++it)
                if (sql.contains(u':' + it.key()))
                    q.setParam(it.key(), it.value());
            q.open();
            for (q.first(); !q.eof(); q.next())
                byCode[q.value(0).toInt()].append({q.value(1).toLongLong(), QString()});
        }
    } else {
        // Whether the index is whole comes back in the same statement, as family 0 (no family's
        // code): the count of families still to build.
        if (indexWhole)
            parts << QStringLiteral("SELECT 0, count(*), NULL FROM S_检索进度");
        const QString sql = u'(' + parts.join(QStringLiteral(") UNION ALL (")) + u')';
        QSqlQuery q(connection.database());
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw DbError::fromSqlError(q.lastError(), sql);
        qint64 unbuilt = 0;
        while (q.next()) {
            const int code = q.value(0).toInt();
            if (code == 0)
                unbuilt = q.value(1).toLongLong();
            else
                byCode[code].append({q.value(1).toLongLong(), q.value(2).toString()});
        }
        if (q.lastError().isValid())
            throw DbError::fromSqlError(q.lastError(), sql);
        if (indexWhole && !(*indexWhole = unbuilt == 0))
            return QList<Keys>(families.size());
    }
    QList<Keys> out;
    for (const RecordFamily* f : families) {
        auto& found = byCode[f->searchCode];
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        found.erase(std::unique(found.begin(), found.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    found.end());
        Keys k;
        k.cut = found.size() > limit;
        for (qsizetype i = 0; i < std::min<qsizetype>(found.size(), limit); ++i) {
            k.ids << found[i].first;
            if (!server)
                k.shown << found[i].second;
        }
        out << k;
    }
    return out;
}

namespace {

// Whether a change touches the record's entry (a changed record whose columns in the entry stayed
// as they were keeps it).
bool touchesEntry(const RecordFamily& f, SqlEngine engine, const BatchChange& change) {
    if (change.kind != BatchChange::Kind::Modified)
        return true;
    const QStringList changed = change.changedColumns();
    for (const QString& c : entryColumns(f, engine))
        if (changed.contains(c, Qt::CaseInsensitive))
            return true;
    return false;
}

// Brings entries of one family in step with its table, the statements prepared once.
class EntryRefresher {
public:
    EntryRefresher(DatabaseConnection& c, const RecordFamily& f)
        : m_f(f), m_engine(c.engine()), m_writer(c, f, false),
          m_read(prepared(c, selectSql(f, c.engine()) + QStringLiteral(" where ID=?"))) {}

    // What the table holds now, not what the data set read: another workstation may have changed
    // the record's other texts since.
    void refresh(qint64 id) {
        m_read.bindValue(0, id);
        exec(m_read);
        Entry e{id, {}, {}};
        if (m_read.next()) {
            const auto text = [this](int column) {
                const QVariant v = m_read.value(column);
                return v.isNull() ? QString() : v.toString();
            };
            const int columns = int(entryColumns(m_f, m_engine).size());
            const int textsAt = 1 + columns - int(m_f.searchColumns.size());
            QStringList texts;
            for (int c = 0; c < m_f.searchColumns.size(); ++c)
                texts << text(textsAt + c);
            e.document = SearchIndex::document(text(1), texts);
            if (m_engine == SqlEngine::PostgreSql)
                e.shown = shownText([this](int i) { return m_read.value(i); }, columns);
        }
        m_read.finish();
        m_writer.write(e);
    }
    void remove(qint64 id) { m_writer.write({id, {}, {}}); }

private:
    const RecordFamily& m_f;
    const SqlEngine m_engine;
    EntryWriter m_writer;
    QSqlQuery m_read;
};

} // namespace

void SearchIndex::watch(DatabaseConnection& connection, const BatchChange& change) {
    watch(connection, QList<BatchChange>{change});
}

void SearchIndex::watch(DatabaseConnection& connection, const QList<BatchChange>& changes) {
    std::map<const RecordFamily*, std::unique_ptr<EntryRefresher>> refreshers;
    for (const BatchChange& change : changes) {
        const RecordFamily* f = family(change.table);
        if (!f || !touchesEntry(*f, connection.engine(), change))
            continue;
        std::unique_ptr<EntryRefresher>& r = refreshers[f];
        if (!r)
            r = std::make_unique<EntryRefresher>(connection, *f);
        const qint64 id = change.key().toLongLong();
        if (change.kind == BatchChange::Kind::Deleted)
            r->remove(id);
        else
            r->refresh(id);
    }
}

void SearchIndex::remove(DatabaseConnection& connection, const RecordFamily& family, qint64 id) {
    EntryWriter(connection, family, false).write({id, {}, {}});
}

void SearchIndex::refresh(DatabaseConnection& connection, const RecordFamily& family, qint64 id) {
    EntryRefresher(connection, family).refresh(id);
}

QStringList SearchIndex::shownColumns(const RecordFamily& f) {
    const QString none = QStringLiteral("NULL");
    QStringList columns{Bill, QStringLiteral("编辑人"), QStringLiteral("编辑日期"),
                        f.stateColumn.isEmpty() ? none : f.stateColumn};
    for (const int phone : {2, 5})
        columns << (phone < f.searchColumns.size() ? f.phoneOwner(f.searchColumns[phone]) : none);
    return columns + f.searchColumns;
}

QStringList SearchIndex::shownValues(const QString& stored) {
    return stored.split(ShownSeparator);
}

QString SearchIndex::serverGramFunction() {
    // A gram's code: the server's own hash of its text, its family in the low bits. The server makes
    // them from the row's text for the GIN index, so a row keeps no codes: half its size, and of the
    // pages a search reads. A query's codes are written the same way (gramCode).
    return QStringLiteral(
        "CREATE OR REPLACE FUNCTION lintara_grams(类别 integer, 文本 text) RETURNS integer[] LANGUAGE sql "
        "IMMUTABLE STRICT PARALLEL SAFE AS 'SELECT array(SELECT hashtext(substr(l, i, CASE WHEN "
        "ascii(substr(l, i, 1)) BETWEEN 48 AND 57 THEN 3 ELSE 2 END)) # $1 FROM unnest(string_to_array($2, "
        "chr(10))) l, generate_series(1, length(l)) i)'");
}

QStringList SearchIndex::createStatements(SqlEngine engine) {
    QStringList out;
    QStringList pending;
    for (const RecordFamily* f : families())
        pending << QStringLiteral("(%1, 0)").arg(f->searchCode);
    switch (engine) {
    case SqlEngine::SqlCipher:
        for (const RecordFamily* f : families())
            out << QStringLiteral(
                       "CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts4(文本, order=DESC, matchinfo=fts3, "
                       "compress=%2, uncompress=%3)")
                       .arg(ftsTable(*f), QString::fromLatin1(StoredText), QString::fromLatin1(GramsText));
        out << QStringLiteral(
            "CREATE TABLE IF NOT EXISTS S_检索进度 (类别 INTEGER PRIMARY KEY, 已建至 INTEGER NOT NULL)");
        break;
    case SqlEngine::PostgreSql:
        out << serverGramFunction()
            << QStringLiteral("CREATE TABLE S_检索文 (\n"
                              "    类别 integer NOT NULL,\n"
                              "    记录ID integer NOT NULL,\n"
                              "    收件号 varchar(20) COLLATE \"C\",\n"
                              "    文本 text NOT NULL,\n"
                              "    显示 text NOT NULL,\n"
                              "    PRIMARY KEY (类别, 记录ID)\n"
                              ")")
            << QStringLiteral(
                   "CREATE INDEX IX_检索文_检索词 ON S_检索文 USING gin (lintara_grams(类别, 文本))")
            << QStringLiteral("CREATE INDEX IX_检索文_收件号 ON S_检索文 (类别, 收件号)")
            << QStringLiteral("CREATE TABLE IF NOT EXISTS S_检索进度 (类别 integer PRIMARY KEY, 已建至 "
                              "integer NOT NULL)");
        break;
    case SqlEngine::SqlServer:
        out << QStringLiteral("CREATE TABLE S_检索文 (\n"
                              "    类别 int NOT NULL,\n"
                              "    记录ID int NOT NULL,\n"
                              "    收件号 nvarchar(20) COLLATE Latin1_General_100_BIN2,\n"
                              "    文本 nvarchar(max) NOT NULL,\n"
                              "    PRIMARY KEY (类别, 记录ID)\n"
                              ")")
            << QStringLiteral("CREATE INDEX IX_检索文_收件号 ON S_检索文 (类别, 收件号)")
            << QStringLiteral(
                   "IF OBJECT_ID(N'S_检索进度', N'U') IS NULL CREATE TABLE S_检索进度 (类别 int PRIMARY "
                   "KEY, 已建至 int NOT NULL)");
        break;
    }
    out << QStringLiteral("DELETE FROM S_检索进度")
        << QStringLiteral("INSERT INTO S_检索进度 (类别, 已建至) VALUES ") +
               pending.join(QStringLiteral(", "));
    return out;
}

bool SearchIndex::ready(DatabaseConnection& connection) {
    FreeQuery q(connection);
    q.setSql(QStringLiteral("SELECT count(*) FROM S_检索进度"));
    q.open();
    return q.value(0).toLongLong() == 0;
}

qint64 SearchIndex::remaining(DatabaseConnection& connection) {
    FreeQuery q(connection);
    q.setSql(QStringLiteral("SELECT 类别, 已建至 FROM S_检索进度"));
    q.open();
    QList<std::pair<int, qint64>> marks;
    for (q.first(); !q.eof(); q.next())
        marks << std::pair{q.value(0).toInt(), q.value(1).toLongLong()};
    qint64 total = 0;
    for (const auto& [code, from] : marks) {
        const RecordFamily* f = family(code);
        if (!f)
            continue;
        q.setSql(QStringLiteral("SELECT count(*) FROM %1 WHERE ID > :From").arg(f->table));
        q.setParam(QStringLiteral("From"), from);
        q.open();
        total += q.value(0).toLongLong();
    }
    return total;
}

bool SearchIndex::buildChunk(DatabaseConnection& connection, int records, qint64* indexed) {
    Transaction t(connection);
    FreeQuery q(connection);
    q.setSql(connection.dialect().firstRows(
        QStringLiteral("SELECT 类别, 已建至 FROM S_检索进度 ORDER BY 类别"), 1));
    q.open();
    if (q.isEmpty()) {
        t.commit();
        return false;
    }
    const int code = q.value(0).toInt();
    const qint64 from = q.value(1).toLongLong();
    const RecordFamily* f = family(code);
    qint64 done = 0;
    qint64 last = from;
    if (f) {
        q.setSql(connection.dialect().firstRows(
            selectSql(*f, connection.engine()) + QStringLiteral(" WHERE ID > :From ORDER BY ID"), records));
        q.setParam(QStringLiteral("From"), from);
        q.open();
        const int shown = connection.engine() == SqlEngine::PostgreSql
                              ? int(entryColumns(*f, connection.engine()).size())
                              : 0;
        QList<Entry> entries;
        for (q.first(); !q.eof(); q.next()) {
            entries.append(recordEntry(q, *f, shown));
            last = entries.back().id;
        }
        done = entries.size();
        EntryWriter(connection, *f, true).writeAll(entries);
    }
    FreeQuery mark(connection);
    if (done < records) {
        mark.setSql(QStringLiteral("DELETE FROM S_检索进度 WHERE 类别 = :Family"));
    } else {
        mark.setSql(QStringLiteral("UPDATE S_检索进度 SET 已建至 = :Last WHERE 类别 = :Family"));
        mark.setParam(QStringLiteral("Last"), last);
    }
    mark.setParam(QStringLiteral("Family"), code);
    mark.execute();
    t.commit();
    if (indexed)
        *indexed = done;
    return true;
}

namespace {
// Records a chunk: well under a second of writing, so a save elsewhere waits no longer.
constexpr int Chunk = 5000;

// Runs one short transaction, again a few times while another workstation holds the file.
template <typename Work> void retried(DatabaseConnection& connection, Work work) {
    for (int attempt = 1;; ++attempt) {
        try {
            work();
            return;
        } catch (const DbError&) {
            if (connection.inTransaction())
                connection.rollback();
            if (attempt == 5)
                throw;
            QThread::msleep(200);
        }
    }
}

qint64 totalChanges(DatabaseConnection& connection) {
    FreeQuery q(connection);
    q.setSql(QStringLiteral("SELECT total_changes()"));
    q.open();
    return q.value(0).toLongLong();
}

void compactFile(DatabaseConnection& connection) {
    // The segments the chunks left merged a few pages a transaction, so searches read one tree.
    for (const RecordFamily* f : SearchIndex::families()) {
        const QString fts = SearchIndex::ftsTable(*f);
        for (;;) {
            qint64 before = 0, after = 0;
            retried(connection, [&] {
                Transaction t(connection);
                before = totalChanges(connection);
                FreeQuery q(connection);
                q.setSql(QStringLiteral("INSERT INTO %1 (%1) VALUES ('merge=400,2')").arg(fts));
                q.execute();
                after = totalChanges(connection);
                t.commit();
            });
            if (after - before < 2)
                break;
        }
    }
    // The pages the merges left free, and those of an index an older program kept, go back to the
    // file system and the index's pages are packed full: VACUUM copies the whole file, once, after
    // the build.
    FreeQuery q(connection);
    q.setSql(QStringLiteral("PRAGMA freelist_count"));
    q.open();
    if (q.value(0).toLongLong() == 0)
        return;
    try {
        q.setSql(QStringLiteral("VACUUM"));
        q.execute();
    } catch (const DbError&) {
        // Another workstation reads the file: the free pages serve later writes instead.
    }
}
// The planner learns how common each gram is, so a rare one goes by the GIN index and a common one
// by the newest keys. On PostgreSQL a VACUUM also gives the freshly written rows what the first
// searches would otherwise stop to set or read whole: their commit hints, the pages marked all
// visible, the GIN index's list of entries still to merge (a build leaves up to its 4 MB). Only
// the table's owner may; others leave it to the server's own vacuum.
void analyze(DatabaseConnection& connection) {
    FreeQuery q(connection);
    if (connection.engine() == SqlEngine::PostgreSql) {
        try {
            q.setSql(QStringLiteral("VACUUM (ANALYZE) S_检索文"));
            q.execute();
            return;
        } catch (const DbError&) {
        }
        q.setSql(QStringLiteral("ANALYZE S_检索文"));
    } else {
        q.setSql(QStringLiteral("UPDATE STATISTICS S_检索文"));
    }
    q.execute();
}
} // namespace

bool SearchIndex::build(DatabaseConnection& connection,
                        const std::function<bool(qint64, qint64)>& keepGoing) {
    if (ready(connection))
        return true;
    const qint64 total = remaining(connection);
    qint64 done = 0;
    for (;;) {
        if (keepGoing && !keepGoing(done, total))
            return false;
        bool more = false;
        qint64 indexed = 0;
        retried(connection, [&] { more = buildChunk(connection, Chunk, &indexed); });
        if (!more)
            break;
        done += indexed;
    }
    if (connection.engine() == SqlEngine::SqlCipher)
        compactFile(connection);
    else
        analyze(connection);
    return true;
}

void SearchIndex::rebuild(DatabaseConnection& connection,
                          const std::function<void(qint64, qint64)>& progress) {
    Transaction t(connection);
    FreeQuery q(connection);
    if (connection.engine() == SqlEngine::SqlCipher) {
        for (const RecordFamily* f : families()) {
            q.setSql(QStringLiteral("DELETE FROM %1").arg(ftsTable(*f)));
            q.execute();
        }
    } else {
        q.setSql(QStringLiteral("DELETE FROM S_检索文"));
        q.execute();
    }
    markUnbuilt(connection);
    const qint64 total = remaining(connection);
    qint64 done = 0;
    qint64 indexed = 0;
    while (buildChunk(connection, Chunk, &indexed)) {
        done += indexed;
        if (progress)
            progress(done, total);
    }
    t.commit();
    if (connection.engine() != SqlEngine::SqlCipher && !connection.inTransaction())
        analyze(connection);
}

void SearchIndex::markUnbuilt(DatabaseConnection& connection) {
    const QStringList statements = createStatements(connection.engine());
    FreeQuery q(connection);
    for (const QString& sql : statements.mid(statements.size() - 2)) {
        q.setSql(sql);
        q.execute();
    }
}
