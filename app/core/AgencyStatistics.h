#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class DatabaseConnection;

// The figures of the results pages and reports, counted and summed by the database (grouped on the
// server, every value a bound parameter).
//
// A registration is a row of a family whose 编辑日期 lies in the period, credited to its 编辑人.
// A deal is a lease or sale row standing in its dealt state (已出租, 已出售) whose 受理日期 lies in
// the period, credited to its 受理人 with its 佣金金额: a deal later cancelled, reopened by 修改 or
// offered again no longer stands, so it no longer counts. Periods include both days.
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

        int registrations() const { return leaseListings + saleListings + rentDemands + purchaseDemands; }
        int deals() const { return leasesClosed + salesClosed; }
        bool operator==(const Month&) const = default;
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
        QDate date; // 受理日期
        QString agent;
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

    // Every month of the period with something in it, in order. agent empty: the whole agency.
    QList<Month> months(const QDate& from, const QDate& to, const QString& agent = QString()) const;
    // Every month from the period's first to its last, the empty ones included.
    static QList<Month> withEmptyMonths(const QList<Month>& months, const QDate& from, const QDate& to);
    static Month total(const QList<Month>& months);

    // Listings registered in the period and still offered, by district then layout. A listing
    // without a district or layout is counted under "(未填)".
    QList<Stock> stock(const QDate& from, const QDate& to) const;
    // Every deal of the period, by date then bill number; agentCode not empty: only the deals that
    // agent handled (受理人代码).
    QList<Deal> deals(const QDate& from, const QDate& to, const QString& agentCode = QString()) const;
    // Deals and commission per agent and month, by agent then month; agentCode as for deals().
    QList<AgentMonth> commissionByAgent(const QDate& from, const QDate& to,
                                        const QString& agentCode = QString()) const;

    // The agents an administrator can choose: the users and every other name that handled a deal
    // or registered a row (former staff), sorted.
    QStringList agents() const;

    static QString unfilled() { return QStringLiteral("(未填)"); }

private:
    DatabaseConnection& m_connection;
};
