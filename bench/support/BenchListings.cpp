/*
 * Inserts generated listings in one transaction, using a single insert statement per call.
 * Parameters that are the same for every row are bound once before the loop, and the varying ones
 * are bound for each row. The factories choose the table, the price column, the state and the wide
 * or short shape. The chained setters then adjust the state, remark and bill prefix before
 * insert().
 */
#include "BenchListings.h"

#include "DatabaseConnection.h"
#include "DateText.h"
#include "FreeQuery.h"
#include "SqlDialect.h"

#include <QDate>

BenchListings::BenchListings(const QString& table, const QString& priceColumn, const QString& state,
                             bool wide)
    : table_(table), priceColumn_(priceColumn), state_(state), wide_(wide) {}

BenchListings BenchListings::lease() {
    return BenchListings(QStringLiteral("H_出租表"), QStringLiteral("租金"), QStringLiteral("未出租"), true)
        .remark(QStringLiteral("房东急租,可议价"));
}

BenchListings BenchListings::sale() {
    return BenchListings(QStringLiteral("H_出售表"), QStringLiteral("售价"), QStringLiteral("未出售"), true)
        .remark(QStringLiteral("房东急售,可议价"));
}

BenchListings BenchListings::shortLease() {
    return BenchListings(QStringLiteral("H_出租表"), QStringLiteral("租金"), QStringLiteral("未出租"), false);
}

BenchListings& BenchListings::state(const QString& value) {
    state_ = value;
    return *this;
}

BenchListings& BenchListings::remark(const QString& value) {
    remark_ = value;
    return *this;
}

BenchListings& BenchListings::billPrefix(const QString& value) {
    billPrefix_ = value;
    return *this;
}

void BenchListings::insert(DatabaseConnection& c, int rows) const {
    c.begin();
    FreeQuery q(c);
    if (wide_) {
        // When the remark is empty, both the 出租方备注 column and its :r placeholder are left out of
        // the statement, so the insert never names that column.
        const bool withRemark = !remark_.isEmpty();
        q.setSql(
            QStringLiteral("insert into %1 (收件号,房屋地址,建筑面积,房型,朝向,楼层,%2,区域,装修情况,联系人,"
                           "联系电话一,%3编辑人,编辑日期,状态位) values (:a,:b,:c,'两室一厅','朝南',:d,:e,"
                           "'西湖区','精装修','陈建国','13805718888',%4'张三',:f,:g)")
                .arg(table_, priceColumn_, withRemark ? QStringLiteral("出租方备注,") : QString(),
                     withRemark ? QStringLiteral(":r,") : QString()));
        if (withRemark)
            q.setParam(QStringLiteral("r"), remark_);
        q.setParam(QStringLiteral("g"), state_);
        for (int i = 0; i < rows; ++i) {
            // Pads the row number so that prefix and digits make eight characters: prefix A with
            // row 42 gives A0000042. A prefix of eight or more characters gets no zeros.
            q.setParam(QStringLiteral("a"),
                       billPrefix_ + QString::number(i).rightJustified(8 - billPrefix_.size(), u'0'));
            q.setParam(QStringLiteral("b"), QStringLiteral("西湖区文三路%1号").arg(i));
            // Values cycle with the row: area 50 to 139, floor 1 to 30, rent 1000 to 3999, and the
            // edit date runs from today back to nine days ago. Row 95 gets area 55, floor 6, rent
            // 1095 and a date five days back.
            q.setParam(QStringLiteral("c"), 50 + i % 90);
            q.setParam(QStringLiteral("d"), 1 + i % 30);
            q.setParam(QStringLiteral("e"), 1000 + i % 3000);
            q.setParam(QStringLiteral("f"), DateText::format(QDate::currentDate().addDays(-(i % 10))));
            q.execute();
        }
    } else {
        q.setSql(QStringLiteral("insert into %1 (收件号,房屋地址,联系人,编辑人,编辑日期,状态位,%2) values "
                                "(:a,:b,'王先生','张三',:f,:g,:e)")
                     .arg(table_, priceColumn_));
        // Every short row shares today's date, passed through the dialect's date conversion
        // instead of the formatted date text the wide rows use.
        q.setParam(QStringLiteral("f"), c.dialect().dateParam(DateText::today()));
        q.setParam(QStringLiteral("g"), state_);
        for (int i = 0; i < rows; ++i) {
            // Short rows number from 1, so the first bill without a prefix is 00000001; wide rows
            // start at 0.
            q.setParam(QStringLiteral("a"),
                       billPrefix_ + QString::number(i + 1).rightJustified(8 - billPrefix_.size(), u'0'));
            q.setParam(QStringLiteral("b"), QStringLiteral("杭州市西湖区文三路%1号").arg(i));
            // Rent cycles from 2000 to 2499.
            q.setParam(QStringLiteral("e"), 2000 + i % 500);
            q.execute();
        }
    }
    c.commit();
}
