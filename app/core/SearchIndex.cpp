#include "SearchIndex.h"

#include "BatchChange.h"
#include "DatabaseConnection.h"
#include "DbError.h"
#include "FamilyRegistry.h"
#include "FreeQuery.h"
#include "RecordFamily.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>
#include <vector>

namespace {

const QString Bill = QStringLiteral("收件号");
const QString State = QStringLiteral("状态位");

QString selectSql(const RecordFamily& f, const QString& where) {
    return QStringLiteral("Select ID, %1, %2 from %3 where %4")
        .arg(Bill, f.searchColumns.join(QStringLiteral(", ")), f.table, where);
}

QStringList recordTokens(const FreeQuery& q, const RecordFamily& f) {
    QStringList texts;
    for (const QString& c : f.searchColumns)
        texts << q.text(c);
    return SearchIndex::tokens(q.text(Bill), texts);
}

// Rows of S_检索表 written many to a statement, one statement prepared per size.
class EntryWriter {
public:
    EntryWriter(DatabaseConnection& connection, const QString& table)
        : m_connection(connection), m_table(table) {}
    ~EntryWriter() { flush(); }
    EntryWriter(const EntryWriter&) = delete;
    EntryWriter& operator=(const EntryWriter&) = delete;

    void add(int family, qint64 id, const QStringList& tokens) {
        for (const QString& t : tokens) {
            m_rows.push_back({t, family, id});
            if (int(m_rows.size()) == Batch)
                flush();
        }
    }

    void flush() {
        if (m_rows.empty())
            return;
        const int n = int(m_rows.size());
        QSqlQuery& q = statement(n);
        for (int r = 0; r < n; ++r) {
            q.bindValue(3 * r, m_rows[size_t(r)].token);
            q.bindValue(3 * r + 1, m_rows[size_t(r)].family);
            q.bindValue(3 * r + 2, m_rows[size_t(r)].id);
        }
        m_rows.clear();
        if (!q.exec())
            throw DbError::fromSqlError(q.lastError(), q.lastQuery());
    }

private:
    // Three values a row; well below the smallest limit of bound values of the three engines.
    static constexpr int Batch = 300;
    struct Row {
        QString token;
        int family;
        qint64 id;
    };

    QSqlQuery& statement(int rows) {
        auto& slot = rows == Batch ? m_full : m_tail;
        if (!slot || slot->second != rows) {
            QStringList values;
            for (int r = 0; r < rows; ++r)
                values << QStringLiteral("(?,?,?)");
            slot.emplace(QSqlQuery(m_connection.database()), rows);
            QSqlQuery& q = slot->first;
            if (!q.prepare(QStringLiteral("Insert into %1 (检索词, 类别, 记录ID) values %2")
                               .arg(m_table, values.join(u','))))
                throw DbError::fromSqlError(q.lastError(), q.lastQuery());
        }
        return slot->first;
    }

    DatabaseConnection& m_connection;
    QString m_table;
    std::vector<Row> m_rows;
    std::optional<std::pair<QSqlQuery, int>> m_full;
    std::optional<std::pair<QSqlQuery, int>> m_tail;
};

} // namespace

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
    // Characters beyond the basic plane are left out, so that every engine orders the kept
    // characters alike (UTF-8 bytes and UTF-16 units agree below them).
    for (const QChar c : folded)
        if (!c.isSurrogate() && c.isLetterOrNumber())
            out.append(c);
    return out;
}

QStringList SearchIndex::tokens(const QString& billNumber, const QStringList& texts) {
    QSet<QString> seen;
    QStringList out;
    const auto keep = [&](const QString& t) {
        if (!t.isEmpty() && !seen.contains(t)) {
            seen.insert(t);
            out << t;
        }
    };
    keep(normalize(billNumber).left(TokenLength));
    for (const QString& text : texts) {
        const QString n = normalize(text);
        for (int i = 0; i < n.size(); ++i)
            keep(n.mid(i, TokenLength));
    }
    return out;
}

void SearchIndex::watch(DatabaseConnection& connection, const BatchChange& change) {
    const RecordFamily* f = family(change.table);
    if (!f)
        return;
    const qint64 id = change.key().toLongLong();
    if (change.kind == BatchChange::Kind::Modified) {
        const QStringList changed = change.changedColumns();
        bool searched = changed.contains(Bill, Qt::CaseInsensitive);
        for (const QString& c : f->searchColumns)
            searched = searched || changed.contains(c, Qt::CaseInsensitive);
        if (!searched)
            return;
    }
    QStringList before;
    if (change.kind != BatchChange::Kind::Inserted) {
        QStringList texts;
        for (const QString& c : f->searchColumns)
            texts << change.beforeValue(c).toString();
        before = tokens(change.beforeValue(Bill).toString(), texts);
    }
    if (change.kind == BatchChange::Kind::Deleted)
        remove(connection, *f, id, before);
    else
        refresh(connection, *f, id, before);
}

void SearchIndex::remove(DatabaseConnection& connection, const RecordFamily& family, qint64 id,
                         const QStringList& words) {
    // A few words to a statement, each found through the key of the table.
    constexpr int Words = 100;
    FreeQuery q(connection);
    for (int from = 0; from < words.size(); from += Words) {
        const QStringList part = words.mid(from, Words);
        QStringList marks;
        for (int i = 0; i < part.size(); ++i)
            marks << QStringLiteral(":w%1").arg(i);
        q.setSql(QStringLiteral("Delete from %1 where 类别=:Family and 记录ID=:Id and 检索词 in (%2)")
                     .arg(table(), marks.join(QStringLiteral(", "))));
        q.setParam(QStringLiteral("Family"), family.searchCode);
        q.setParam(QStringLiteral("Id"), id);
        for (int i = 0; i < part.size(); ++i)
            q.setParam(QStringLiteral("w%1").arg(i), part[i]);
        q.execute();
    }
}

void SearchIndex::refresh(DatabaseConnection& connection, const RecordFamily& family, qint64 id,
                          const QStringList& before) {
    FreeQuery q(connection);
    q.setSql(selectSql(family, QStringLiteral("ID=:Id")));
    q.setParam(QStringLiteral("Id"), id);
    q.open();
    const QStringList now = q.isEmpty() ? QStringList() : recordTokens(q, family);
    // The record's words as this data set read it may not be all it had (another workstation may
    // have changed it since): the words written now are cleared too, so none is there twice.
    QStringList gone = before;
    for (const QString& w : now)
        if (!gone.contains(w))
            gone << w;
    remove(connection, family, id, gone);
    EntryWriter writer(connection, table());
    writer.add(family.searchCode, id, now);
    writer.flush();
}

void SearchIndex::fill(DatabaseConnection& connection,
                       const std::function<void(qint64 done, qint64 total)>& progress) {
    // The rows go into a plain table first and into the index table in its own order at the end,
    // which every engine writes much faster than rows arriving in the order of the records.
    const QString staging = table() + QStringLiteral("_新");
    FreeQuery q(connection);
    q.setSql(QStringLiteral("Delete from %1").arg(table()));
    q.execute();
    q.setSql(QStringLiteral("Create table %1 (检索词 varchar(%2) not null, 类别 integer not null, "
                            "记录ID integer not null)")
                 .arg(staging)
                 .arg(TokenLength));
    q.execute();
    qint64 total = 0;
    qint64 done = 0;
    if (progress) {
        for (const RecordFamily* f : families()) {
            q.setSql(QStringLiteral("Select count(*) from %1").arg(f->table));
            q.open();
            total += q.value(0).toLongLong();
        }
    }
    {
        EntryWriter writer(connection, staging);
        for (const RecordFamily* family : families()) {
            const RecordFamily& f = *family;
            q.setSql(QStringLiteral("Select min(ID) as lo, max(ID) as hi from %1").arg(f.table));
            q.open();
            if (q.value(QStringLiteral("lo")).isNull())
                continue;
            const qint64 hi = q.value(QStringLiteral("hi")).toLongLong();
            // A slice of keys at a time, so a large table is never held whole.
            constexpr qint64 Slice = 5000;
            for (qint64 from = q.value(QStringLiteral("lo")).toLongLong(); from <= hi; from += Slice) {
                q.setSql(selectSql(f, QStringLiteral("ID>=:From and ID<:To")));
                q.setParam(QStringLiteral("From"), from);
                q.setParam(QStringLiteral("To"), from + Slice);
                q.open();
                for (q.first(); !q.eof(); q.next()) {
                    writer.add(f.searchCode, q.value(QStringLiteral("ID")).toLongLong(), recordTokens(q, f));
                    ++done;
                }
                if (progress)
                    progress(done, total);
            }
        }
        writer.flush();
    }
    q.setSql(QStringLiteral("Insert into %1 (检索词, 类别, 记录ID) Select 检索词, 类别, 记录ID from %2 "
                            "Order by 类别, 检索词, 记录ID")
                 .arg(table(), staging));
    q.execute();
    q.setSql(QStringLiteral("Drop table %1").arg(staging));
    q.execute();
}
