#pragma once

#include <QDate>
#include <QList>
#include <QString>

class DatabaseConnection;
struct BatchChange;
struct RecordFamily;

// The history of deals (S_成交记录): one row for every time a listing was let or sold, written by
// the change watcher of the lease and sale data sets inside the batch's transaction. A deal opens
// when a listing enters its dealt state, follows the edits of its columns while the listing stands
// there, is closed (结束) when the listing is offered again and cancelled (撤销) when it leaves the
// dealt state any other way. Closed deals count in every result; cancelled ones nowhere.
//
// A deal's commission is shared between agents (S_佣金分成, percent summing to 100); a deal without
// share rows (分成数 0) gives it all to its handling agent.
class DealLedger {
public:
    static QString table() { return QStringLiteral("S_成交记录"); }
    static QString sharesTable() { return QStringLiteral("S_佣金分成"); }

    static QString open() { return QStringLiteral("成交"); }
    static QString closed() { return QStringLiteral("结束"); }
    static QString cancelled() { return QStringLiteral("撤销"); }

    struct Share {
        QString code;
        double percent = 0;
        bool operator==(const Share&) const = default;
    };

    // One row of the history as the 成交记录 window lists it.
    struct Entry {
        qint64 id = 0;
        QString business;
        QString bill;
        QDate date;
        QString agent; // the handling agent under their current name
        QString client;
        double price = 0;
        double commission = 0;
        QString contract;
        QString state;
        QDate ended;
        QString shares; // "张三 60%，李四 40%"; empty: all to the handling agent
    };
    // What the window asks for: a period of deal dates, and where not empty a business (出租,
    // 出售), a state and an agent (user code, or the name of someone no user is) with a share.
    struct Filter {
        QDate from;
        QDate to;
        QString business;
        QString state;
        QString agent;
    };
    static QList<Entry> entries(DatabaseConnection& connection, const Filter& filter);

    // The lease or sale family whose deals table writes, or null.
    static const RecordFamily* family(const QString& table);
    // 出租 or 出售.
    static QString business(const RecordFamily& family);

    // The change watcher of the lease and sale data sets.
    static void watch(DatabaseConnection& connection, const BatchChange& change);

    // The user code of the handling agent known by name: the logged-in user when it is the name,
    // else the one user of that name, else empty (a name no user has, or several have).
    static QString agentCode(DatabaseConnection& connection, const QString& name);

    // Makes the history out of what the listings hold now (the only history an older database has):
    // one deal for every listing standing in its dealt state. Replaces whatever the tables held.
    static void fill(DatabaseConnection& connection);

    // A deal's shares; empty when the handling agent has it all.
    static QList<Share> shares(DatabaseConnection& connection, qint64 deal);
    // Replaces a deal's shares (empty: all to the handling agent again) and logs it in the change
    // log. Administrators only. Throws DbError when a percent is not above 0, they do not sum to 100, a
    // code is named twice or empty, or the deal is not there.
    static void setShares(DatabaseConnection& connection, qint64 deal, const QList<Share>& shares);
    // Why these shares cannot be saved, or empty.
    static QString sharesProblem(const QList<Share>& shares);
};
