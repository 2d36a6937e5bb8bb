#pragma once

#include "SchemaTable.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class DatabaseConnection;
struct BatchChange;

// The follow-ups of the records of the four families (S_跟进记录): every contact with an owner or a
// client, by whom, how, what was said and when to call again; and the viewings (S_带看记录) of a
// listing by a demand's client, planned and then told how they went. A viewing is a follow-up of
// both records. A follow-up with a next date is due for its agent from that day until the agent
// or the record's owner writes a later one of the same record, or marks it done. Every change is
// one logged transaction, told to the connection's notices; a record's follow-ups and viewings go
// with it in the batch that deletes it.
class FollowUps {
public:
    static QString table() { return QStringLiteral("S_跟进记录"); }
    static QString viewingsTable() { return QStringLiteral("S_带看记录"); }
    static const std::vector<SchemaTable>& schemaTables();
    static QStringList indexStatements();

    // The dictionary type of the ways, and the ways a new database starts with.
    static QString waysType() { return QStringLiteral("跟进方式"); }
    static QStringList ways();
    // The ways the dictionary holds now (the usual ones when it holds none).
    static QStringList dictionaryWays(DatabaseConnection& c);
    static QString viewingWay() { return QStringLiteral("带看"); }
    static QStringList outcomes();
    // The system parameter: days without a follow-up after which an agent's record is marked.
    static QString daysParam() { return QStringLiteral("GJTS"); }
    static constexpr int defaultDays = 15;
    static int days(DatabaseConnection& c);
    // The record families that have follow-ups (all four).
    static bool family(const QString& familyTable);

    struct Entry {
        qint64 id = 0;
        QString time; // "yyyy-MM-dd hh:mm:ss"
        QString userCode;
        QString userName; // the agent's name, the code where the user is gone
        QString way;
        QString text;
        QDate next;
        qint64 viewingId = 0;
        QString outcome; // of a viewing: 满意, 一般, 不满意 or empty (not told yet)
        QString outcomeNote;
        QString partnerBill; // of a viewing: the other record's 收件号
    };
    // A record's follow-ups, newest first.
    static std::vector<Entry> list(DatabaseConnection& c, const QString& familyTable, qint64 recordId);
    static int count(DatabaseConnection& c, const QString& familyTable, qint64 recordId);

    struct NewFollowUp {
        QString way;
        QString text;
        QDate next;
        QString userCode;
        QString time; // empty: now
    };
    // Writes a follow-up (the record's earlier ones of its agent are done, all of them when the
    // agent owns the record); returns its key.
    static qint64 add(DatabaseConnection& c, const QString& familyTable, qint64 recordId,
                      const NewFollowUp& f);
    // Marks a follow-up done for its own agent or the record's owner; false (nothing changed) for
    // anyone else or when there is no such follow-up.
    static bool markDone(DatabaseConnection& c, qint64 followUpId, const QString& userCode);

    struct NewViewing {
        QString demandTable;
        qint64 demandId = 0;
        QString listingTable;
        qint64 listingId = 0;
        QString plannedTime; // "yyyy-MM-dd hh:mm"
        QString userCode;
        QString note;
    };
    // Writes a viewing and its follow-up on both records; returns the viewing's key.
    static qint64 addViewing(DatabaseConnection& c, const NewViewing& v);
    // Tells how a viewing went (outcome one of outcomes()).
    static void setOutcome(DatabaseConnection& c, qint64 viewingId, const QString& outcome,
                           const QString& note);
    // How many viewings a listing had.
    static int viewingCount(DatabaseConnection& c, const QString& listingTable, qint64 listingId);
    // The key of a family's record by its bill number (0 when there is none).
    static qint64 recordIdByBill(DatabaseConnection& c, const QString& familyTable, const QString& bill);
    // The listing table a demand family's viewings are of (empty for listings).
    static QString listingTableOf(const QString& demandTable);

    // Deletes a record's follow-ups and viewings (inside the caller's transaction when there is one).
    static void removeAll(DatabaseConnection& c, const QString& familyTable, qint64 recordId);
    // The change watcher of a family's data set: a deleted record's follow-ups go with it.
    static void watch(DatabaseConnection& c, const BatchChange& change);

    // One due follow-up of an agent, with its record as the lists show it (phone as stored).
    struct Due {
        qint64 id = 0;
        QString familyTable;
        qint64 recordId = 0;
        QDate next;
        QString way;
        QString text;
        QString bill;
        QString address;
        QString contact;
        QString phone;
        QString ownerCode;
    };
    // The agent's follow-ups whose next date is today or earlier and that no later one has done,
    // the oldest first, at most limit of them: a list nobody reads to its end is not fetched whole.
    static constexpr int kDueShown = 1000;
    static std::vector<Due> due(DatabaseConnection& c, const QString& userCode, const QDate& today,
                                int limit = kDueShown);
    // How many of them there are, read from the due index alone.
    static int dueCount(DatabaseConnection& c, const QString& userCode, const QDate& today);

    // The day of the latest follow-up of each of the records (those that had one).
    static QHash<qint64, QDate> lastContacts(DatabaseConnection& c, const QString& familyTable,
                                             const QList<qint64>& recordIds);
    // An agent's record not followed up for days or more (registered that day when never).
    static bool stale(const QDate& lastContact, const QDate& today, int days) {
        return lastContact.isValid() && lastContact.daysTo(today) >= days;
    }

    // Follow-ups (viewings not counted) and viewings of an agent in a month.
    struct Counts {
        QString userCode;
        QString month; // "yyyy-MM"
        int followUps = 0;
        int viewings = 0;
    };
    // Per agent and month within [from, to]; userCode empty: every agent.
    static std::vector<Counts> counts(DatabaseConnection& c, const QDate& from, const QDate& to,
                                      const QString& userCode = {});

    static QString now();
    // What the delete question adds for a record with follow-ups (empty without).
    static QString deleteNote(int followUps);
};
