#pragma once

#include <QDate>
#include <QList>
#include <QString>

class DatabaseConnection;

// One record found by the search, with what its line in the results shows.
struct SearchHit {
    int family = 0; // SearchIndex's 类别
    qint64 id = 0;
    QString bill;
    QString state;
    QString address;
    QString person;
    QString phone;
    QString phone2;
    QString party; // who rented or bought (listings)
    QString partyPhone;
    QString registeredBy;
    QString phoneOwner;      // the user code owning phone and phone2
    QString partyPhoneOwner; // the user code owning partyPhone
    QDate date;
};

// The one search over the four record families: a bill number (from its start), or any part of a
// phone number, a name or an address, whatever the records' dates and states.
class RecordSearch {
public:
    // Most records listed per family; a family with more is reported as cut.
    static constexpr int Limit = 100;

    struct Result {
        QList<SearchHit> hits; // by family (lease, sale, rent, purchase), newest (last registered) first
        QList<int> cutFamilies;
        // The index of an older database is not whole yet (its build was cancelled).
        bool unavailable = false;
        bool isEmpty() const { return hits.isEmpty(); }
    };

    // An empty result for a query without letters or digits. Each family lists its newest
    // records holding the query, at most limit of them.
    static Result find(DatabaseConnection& connection, const QString& query, int limit = Limit);

private:
    // The records of the keys of each family (in families()' order), families one after the other.
    static QList<SearchHit> records(DatabaseConnection& connection, const QList<QList<qint64>>& ids);
};
