#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DatabaseConnection;

// The figures of the results pages and reports, counted and summed by the database (grouped on the
// server, every value a bound parameter).
//
// A registration is a row of a family whose 编辑日期 lies in the period, credited to its 编辑人.
// A deal is a row of the deal history (DealLedger) dated in the period and not cancelled: a listing
// let twice counts twice, a deal ended by 再租 keeps counting. Its commission goes to the agents by
// their shares (all to the handling agent by default); an agent's deals are those they have a share
// of. Agents are known by user code and shown under their current name; a name no user has stands
// for itself. Periods include both days.
class AgencyStatistics {
public:
    struct Month {
        QString month; // "yyyy-MM"
        int leaseListings = 0;
        int saleListings = 0;
        int rentDemands = 0;
        int purchaseDemands = 0;
        int leasesClosed = 0;
        int salesClosed = 0;
        double commission = 0;
        int followUps = 0; // contacts written (viewings not counted)
        int viewings = 0;  // viewings planned in the month

        int registrations() const { return leaseListings + saleListings + rentDemands + purchaseDemands; }
        int deals() const { return leasesClosed + salesClosed; }
        bool operator==(const Month&) const = default;
    };

    // An agent the results can be asked for: key is the user code, or the name of someone who is
    // no user (former staff).
    struct Agent {
        QString key;
        QString name;
        bool user = false; // key is a user code
        bool operator==(const Agent&) const = default;
    };

    // Offered listings (未出租, 未出售) by district and layout.
    struct Stock {
        QString district;
        QString layout;
        int leases = 0;
        int sales = 0;
        bool operator==(const Stock&) const = default;
    };

    struct Deal {
        QString kind; // 出租 or 出售
        QString bill;
        QDate date;     // 受理日期
        QString agent;  // the handling agent
        QString shares; // how the commission is shared, empty when all goes to the handling agent
        QString address;
        QString district;
        QString layout;
        QString client; // 承租人 / 购买人
        double price = 0;
        double commission = 0;
    };

    struct AgentMonth {
        QString agent;
        QString month;
        int leasesClosed = 0;
        int salesClosed = 0;
        double commission = 0;
        bool operator==(const AgentMonth&) const = default;
    };

    explicit AgencyStatistics(DatabaseConnection& connection);

    // Every month of the period with something in it, in order. agent: an Agent's key; empty: the
    // whole agency.
    QList<Month> months(const QDate& from, const QDate& to, const QString& agent = QString()) const;
    // Every month from the period's first to its last, the empty ones included.
    static QList<Month> withEmptyMonths(const QList<Month>& months, const QDate& from, const QDate& to);
    static Month total(const QList<Month>& months);

    // The listings offered on a day (its end), by district then layout: registered or offered again
    // on or before it and not in a deal then (still offered today, or dealt later). A listing
    // without a district or layout is counted under "(未填)".
    QList<Stock> stock(const QDate& day) const;
    // Every deal of the period, by date then bill number; agentCode not empty: only the deals that
    // agent handled (受理人代码) or holds a share of.
    QList<Deal> deals(const QDate& from, const QDate& to, const QString& agentCode = QString()) const;
    // The same deals handed to visit one by one as they are read (the deal is valid during the call
    // only), for a caller that keeps them in its own form.
    void eachDeal(const QDate& from, const QDate& to, const QString& agentCode,
                  const std::function<void(const Deal&)>& visit) const;
    // Deals and commission per agent and month, by agent then month; agentCode not empty: that
    // agent's shares only.
    QList<AgentMonth> commissionByAgent(const QDate& from, const QDate& to,
                                        const QString& agentCode = QString()) const;

    // The agents an administrator can choose: the users and every other name that handled a deal
    // or registered a row (former staff), sorted by name.
    QList<Agent> agents() const;
    // The name an agent's key is shown under.
    QString agentName(const QString& key) const;

    static QString unfilled() { return QStringLiteral("(未填)"); }

private:
    // User code -> current name.
    QHash<QString, QString> userNames() const;

    DatabaseConnection& m_connection;
};
