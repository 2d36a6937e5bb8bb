#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DatabaseConnection;
struct BatchChange;
struct RecordFamily;

// The index behind the one search over every record family: for each record of the lease, sale,
// rent-demand and purchase-demand tables, every ending of its searched texts (bill number, address,
// names, phone numbers), cut to a few characters, as rows of S_检索表 (检索词, 类别, 记录ID).
// "Any part of" a text is then the start of one of its endings, which the table's key (类别,
// 检索词, 记录ID) finds by range on every engine; the table is written in the same transaction as
// the record it describes. Searches check what they find against the records themselves.
class SearchIndex {
public:
    // The longest ending kept; a longer query is looked up by its first characters and checked
    // against the record itself.
    static constexpr int TokenLength = 8;

    static QString table() { return QStringLiteral("S_检索表"); }
    static QString billColumn() { return QStringLiteral("收件号"); }
    // The families searched (those with a 类别), in the registry's order.
    static QList<const RecordFamily*> families();
    static const RecordFamily* family(const QString& table); // null for a table not searched
    static const RecordFamily* family(int code);

    // The text as searched: compatibility forms folded (full-width digits), lower case, only the
    // letters and digits kept (blanks, dashes and brackets of phone numbers and addresses go).
    static QString normalize(const QString& text);
    // The rows of one record: its bill number from the start, every other text by all endings.
    static QStringList tokens(const QString& billNumber, const QStringList& texts);

    // The change watcher of a family's data set: a written record's rows replaced, a deleted
    // record's rows removed, on the batch's connection inside its transaction.
    static void watch(DatabaseConnection& connection, const BatchChange& change);
    // Replaces the rows of one record (before: its words as last read) with those of what the
    // table holds now (none when it is gone).
    static void refresh(DatabaseConnection& connection, const RecordFamily& family, qint64 id,
                        const QStringList& before = {});
    // Writes the rows of every record of the four tables into the empty index (a database that
    // had none yet). Runs in the caller's transaction; progress, when given, hears the records done
    // of the records in all.
    static void fill(DatabaseConnection& connection,
                     const std::function<void(qint64 done, qint64 total)>& progress = {});

private:
    static void remove(DatabaseConnection& connection, const RecordFamily& family, qint64 id,
                       const QStringList& words);
};
