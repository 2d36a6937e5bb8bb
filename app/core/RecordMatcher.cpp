#include "RecordMatcher.h"

#include "FamilyRegistry.h"
#include "RecordFamily.h"
#include "Session.h"
#include "SqlDialect.h"
#include "TSetValue.h"

#include <string_view>

namespace {
// The family of a table that takes part in 配对, or null.
const RecordFamily* sideOf(const QString& table) {
    const RecordFamily* f = FamilyRegistry::byTable(table);
    return f && f->matches ? f : nullptr;
}

QString textOf(const QVariantMap& record, const char16_t* column) {
    return record.value(QString::fromUtf16(column)).toString().trimmed();
}

// A number the record gives (null, empty and 0 give none).
double amountOf(const QVariantMap& record, const QString& column) {
    bool ok = false;
    const double v = record.value(column).toString().toDouble(&ok);
    return ok && v > 0 ? v : 0;
}

// Whole numbers go as whole numbers, so no engine reads "9000.0" where it wants an integer.
QVariant number(double v) {
    const auto whole = qint64(v);
    return double(whole) == v ? QVariant(whole) : QVariant(v);
}

const QString kNoAmount = QStringLiteral("(%1 IS NULL OR %1 = 0)");
} // namespace

bool RecordMatcher::matches(const QString& table) {
    return sideOf(table) != nullptr;
}

QString RecordMatcher::partnerTable(const QString& table) {
    const RecordFamily* f = sideOf(table);
    return f ? f->partnerTable : QString();
}

QString RecordMatcher::priceColumn(const QString& table) {
    const RecordFamily* f = sideOf(table);
    return f ? f->matchPrice : QString();
}

QStringList RecordMatcher::resultColumns(const QString& partnerTable) {
    return {QStringLiteral("ID"),         QStringLiteral("收件号"), QStringLiteral("房屋地址"),
            QStringLiteral("区域"),       QStringLiteral("房型"),   QStringLiteral("建筑面积"),
            QStringLiteral("楼层"),       QStringLiteral("朝向"),   QStringLiteral("装修情况"),
            priceColumn(partnerTable),    QStringLiteral("联系人"), QStringLiteral("联系电话一"),
            QStringLiteral("联系电话二"), QStringLiteral("编辑人"), QStringLiteral("编辑日期"),
            QStringLiteral("编辑人代码")};
}

RecordMatcher::Query RecordMatcher::query(const QString& table, const QVariantMap& record, Bands bands,
                                          SqlEngine engine) {
    const RecordFamily* side = sideOf(table);
    const RecordFamily* partner = side ? sideOf(side->partnerTable) : nullptr;
    if (!partner)
        return {};
    Query q;
    q.table = partner->table;
    const QString price = side->matchPrice;
    QStringList where;
    if (side->demand) {
        // The listings the demand names: every criterion it gives is a condition.
        where << QStringLiteral("%1 = :State").arg(partner->stateColumn);
        q.params.insert(QStringLiteral("State"), partner->offeredState);
        if (const QString v = textOf(record, u"区域"); !v.isEmpty()) {
            where << QStringLiteral("区域 = :Area");
            q.params.insert(QStringLiteral("Area"), v);
        }
        if (const QString v = textOf(record, u"房型"); !v.isEmpty()) {
            where << QStringLiteral("房型 = :Kind");
            q.params.insert(QStringLiteral("Kind"), v);
        }
        // The bands compared multiplied out, so no engine divides and both directions agree.
        if (const double p = amountOf(record, price); p > 0) {
            where << QStringLiteral("%1 * 100 BETWEEN :PriceLow AND :PriceHigh").arg(price);
            q.params.insert(QStringLiteral("PriceLow"), number(p * (100 - bands.pricePercent)));
            q.params.insert(QStringLiteral("PriceHigh"), number(p * (100 + bands.pricePercent)));
        }
        if (const double a = amountOf(record, QStringLiteral("建筑面积")); a > 0) {
            where << QStringLiteral("建筑面积 * 100 BETWEEN :AreaLow AND :AreaHigh");
            q.params.insert(QStringLiteral("AreaLow"), number(a * (100 - bands.areaPercent)));
            q.params.insert(QStringLiteral("AreaHigh"), number(a * (100 + bands.areaPercent)));
        }
    } else {
        // A listing let, sold or cancelled is offered to nobody.
        if (!offered(table, record))
            where << QStringLiteral("1 = 0");
        // The demands the listing satisfies: each demand's criterion is absent or met. Written
        // over COALESCE, the expressions the demand tables' 配对 index is made on.
        for (const char16_t* c : {u"区域", u"房型"}) {
            const QString column = QStringLiteral("COALESCE(%1, '')").arg(QString::fromUtf16(c));
            const QString v = textOf(record, c);
            if (v.isEmpty()) {
                where << column + QStringLiteral(" = ''");
            } else {
                const QString name =
                    c == std::u16string_view(u"区域") ? QStringLiteral("Area") : QStringLiteral("Kind");
                where << QStringLiteral("%1 IN ('', :%2)").arg(column, name);
                q.params.insert(name, v);
            }
        }
        const auto band = [&](const QString& column, double amount, int percent, const QString& name) {
            if (amount <= 0) {
                where << kNoAmount.arg(column);
                return;
            }
            where << QStringLiteral("(%1 OR (%2 * :%3Low <= :%3 AND :%3 <= %2 * :%3High))")
                         .arg(kNoAmount.arg(column), column, name);
            q.params.insert(name, number(amount * 100));
            q.params.insert(name + QStringLiteral("Low"), 100 - percent);
            q.params.insert(name + QStringLiteral("High"), 100 + percent);
        };
        band(price, amountOf(record, price), bands.pricePercent, QStringLiteral("Price"));
        band(QStringLiteral("建筑面积"), amountOf(record, QStringLiteral("建筑面积")), bands.areaPercent,
             QStringLiteral("Area2"));
    }

    QStringList score;
    if (const QVariant floor = record.value(QStringLiteral("楼层")); !floor.toString().isEmpty()) {
        score << QStringLiteral("CASE WHEN 楼层 = :Floor THEN 1 ELSE 0 END");
        q.params.insert(QStringLiteral("Floor"), floor.toInt());
    }
    int n = 0;
    for (const char16_t* c : {u"朝向", u"装修情况"}) {
        const QString v = textOf(record, c);
        if (v.isEmpty())
            continue;
        const QString name = QStringLiteral("Same%1").arg(++n);
        score << QStringLiteral("CASE WHEN %1 = :%2 THEN 1 ELSE 0 END").arg(QString::fromUtf16(c), name);
        q.params.insert(name, v);
    }
    const QString scoreSql = score.isEmpty() ? QStringLiteral("0") : score.join(QStringLiteral(" + "));

    QStringList order{scoreColumn() + QStringLiteral(" DESC")};
    if (const double p = amountOf(record, price); p > 0) {
        order << QStringLiteral("ABS(%1 - :PriceAt)").arg(price);
        q.params.insert(QStringLiteral("PriceAt"), number(p));
    }
    order << QStringLiteral("编辑日期 DESC") << QStringLiteral("ID DESC");

    const QString select =
        QStringLiteral("Select %1 AS %2, %3 from %4 where %5 Order by %6")
            .arg(scoreSql, scoreColumn(), resultColumns(q.table).join(QStringLiteral(", ")), q.table,
                 where.join(QStringLiteral(" and ")), order.join(QStringLiteral(", ")));
    q.sql = SqlDialect::forEngine(engine).firstRows(select, Limit);
    return q;
}

bool RecordMatcher::offered(const QString& table, const QVariantMap& record) {
    const RecordFamily* side = sideOf(table);
    return side &&
           (side->demand || record.value(side->stateColumn).toString().trimmed() == side->offeredState);
}

RecordMatcher::Bands RecordMatcher::currentBands() {
    const TSetValue& settings = Session::current().AppGlobals;
    return {settings.MatchPriceBand, settings.MatchAreaBand};
}
