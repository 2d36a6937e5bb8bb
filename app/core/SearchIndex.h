#pragma once

#include "SqlEngine.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DatabaseConnection;
struct BatchChange;
struct RecordFamily;

// The index behind the one search over the lease, sale, rent-demand and purchase-demand records.
// A record is described by its document: the folded bill number, then each searched text folded,
// one a line. Its grams (at each character the next 3 where a digit stands, the next 2 elsewhere,
// fewer at a text's end) find the records that may hold a query; the document then decides.
//
// On the file each family has an FTS4 table (S_检索_<stem>, docid = the record's ID, kept newest
// first) whose one column is given the bill number and the grams of each text, a line each, and
// stores the document they come from. On the servers S_检索文 holds one row a record: bill and
// document; on PostgreSQL a GIN index keeps the integer codes of the document's grams, which a
// function of the server makes from it, and the row also keeps what a found record's line shows,
// so that a search reads nothing but S_检索文.
//
// The change watcher writes a record's entry in the transaction of its save. An older database gets
// its index after opening, a short transaction a chunk (S_检索进度 says where each family's build
// stands; no row left: the index is whole), so other workstations go on saving meanwhile.
class SearchIndex {
public:
    // The servers' table of the index.
    static QString table() { return QStringLiteral("S_检索文"); }
    static QString progressTable() { return QStringLiteral("S_检索进度"); }
    static QString billColumn() { return QStringLiteral("收件号"); }
    // The file's FTS4 table of a family.
    static QString ftsTable(const RecordFamily& family);
    // The families searched (those with a 类别), in the registry's order.
    static QList<const RecordFamily*> families();
    static const RecordFamily* family(const QString& table); // null for a table not searched
    static const RecordFamily* family(int code);

    // The text as searched: compatibility forms folded (full-width digits), lower case, only the
    // letters and digits kept (blanks, dashes and brackets of phone numbers and addresses go).
    static QString normalize(const QString& text);
    static QString document(const QString& billNumber, const QStringList& texts);
    static QStringList grams(const QString& folded);
    // Whether a document holds a folded query: the bill number from its start, any text anywhere.
    static bool holds(const QString& document, const QString& key);
    // The FTS4 query of a folded query: the phrase of its grams (a prefix where it has none whole),
    // or a bill number's start.
    static QString matchQuery(const QString& key);

    // The keys of the records of a family holding the folded query, newest first, at most limit
    // (cut set when there were more).
    static QList<qint64> find(DatabaseConnection& connection, const RecordFamily& family, const QString& key,
                              int limit, bool& cut);
    struct Keys {
        QList<qint64> ids;
        // PostgreSQL: what each record's line shows, as its entry keeps it (shownValues reads it).
        QStringList shown;
        bool cut = false;
    };
    // The same for every family searched, in families()' order (on PostgreSQL in one statement).
    // With whole given, it is told whether the index is whole (ready()), on PostgreSQL by the same
    // statement; nothing is listed when it is not.
    static QList<Keys> findAll(DatabaseConnection& connection, const QString& key, int limit,
                               bool* whole = nullptr);

    // The change watcher of a family's data set: a written record's entry replaced, a deleted
    // record's removed, on the batch's connection inside its transaction.
    static void watch(DatabaseConnection& connection, const BatchChange& change);
    // The same for all the changes of a batch, each statement prepared once.
    static void watch(DatabaseConnection& connection, const QList<BatchChange>& changes);
    // Writes the entry of one record as the table holds it now (removes it when the record is gone).
    static void refresh(DatabaseConnection& connection, const RecordFamily& family, qint64 id);

    // What a found record's line shows, by position: its bill, who registered it and when, its
    // state, the codes of the owners of its phone numbers and of its party's (NULL where the family
    // has none), then its searched texts as stored.
    static QStringList shownColumns(const RecordFamily& family);
    // The values of shownColumns() as a PostgreSQL entry keeps them (a date as yyyy-MM-dd, NULL as
    // empty text).
    static QStringList shownValues(const QString& stored);

    // The structures of the index and its build state (nothing built yet), per engine.
    static QStringList createStatements(SqlEngine engine);
    // PostgreSQL's function that makes the codes of a document's grams (made again where it is).
    static QString serverGramFunction();

    // Whether the index is whole (searches are refused until it is).
    static bool ready(DatabaseConnection& connection);
    // Records still to index (an estimate while others save).
    static qint64 remaining(DatabaseConnection& connection);
    // Indexes the next chunk of records in its own transaction; false when nothing is left.
    static bool buildChunk(DatabaseConnection& connection, int records, qint64* indexed = nullptr);
    // The build as the program runs it after opening: chunk after chunk while keepGoing says so
    // (it hears records done and records in all), then the file's index merged and its free pages
    // returned. True when the index is whole.
    static bool build(DatabaseConnection& connection,
                      const std::function<bool(qint64 done, qint64 total)>& keepGoing = {});
    // Marks every family as still to index (a file that received records without their index).
    static void markUnbuilt(DatabaseConnection& connection);
    // Every entry made again from the records, in the caller's transaction (a restored database).
    static void rebuild(DatabaseConnection& connection,
                        const std::function<void(qint64 done, qint64 total)>& progress = {});

private:
    static QList<Keys> findOnServer(DatabaseConnection& connection,
                                    const QList<const RecordFamily*>& families, const QString& key, int limit,
                                    bool* indexWhole = nullptr);
    static void remove(DatabaseConnection& connection, const RecordFamily& family, qint64 id);
};
