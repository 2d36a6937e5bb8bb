#pragma once

#include <QString>

class DatabaseConnection;

// The listings the benchmarks stand on, inserted in one transaction: rows as the list windows show
// them (registered by 张三 over the last ten days, each bill number, address, area, floor and price
// its own), or the short rows the saving benchmarks change one at a time.
class BenchListings {
public:
    // Full rows of the lease family, unlet.
    static BenchListings lease();
    // Full rows of the sale family, unsold.
    static BenchListings sale();
    // Short rows of the lease family (bill number, address, contact, editor, today, unlet, rent).
    static BenchListings shortLease();

    BenchListings& state(const QString& value);
    // Written into 出租方备注; none leaves the column empty.
    BenchListings& remark(const QString& value);
    // Put before the bill numbers (which are the row numbers with leading zeros).
    BenchListings& billPrefix(const QString& value);

    void insert(DatabaseConnection& c, int rows) const;

private:
    BenchListings(const QString& table, const QString& priceColumn, const QString& state, bool wide);

    QString table_;
    QString priceColumn_;
    QString state_;
    QString remark_;
    QString billPrefix_;
    bool wide_;
};
