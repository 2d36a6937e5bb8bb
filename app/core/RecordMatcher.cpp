/*
 * Builds the query that finds, for a record of a family that takes part in 配对, the matching
 * records of its partner table. A demand looks for offered listings that meet each criterion it
 * gives. A listing looks for demands whose criteria it meets or leaves unset. Results are ranked
 * by a score of equal floor, orientation and decoration, then by nearness to the price, then by
 * newest edit and ID, and the dialect cuts them to Limit rows. Amounts are compared as whole
 * ten-thousandths, and indexStatements makes the indexes these conditions are written over.
 */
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
    // A table with no registered family, or a family without matches, gives null, so every public
    // function below returns empty or false for it.
    const RecordFamily* f = FamilyRegistry::byTable(table);
    return f && f->matches ? f : nullptr;
}

QString textOf(const QVariantMap& record, const char16_t* column) {
    return record.value(QString::fromUtf16(column)).toString().trimmed();
}

// An amount the record gives, in ten-thousandths (null, empty and 0 give none).
qint64 amountOf(const QVariantMap& record, const QString& column) {
    return RecordMatcher::units(record.value(column));
}

// A column's amount in ten-thousandths, a whole number on every engine (money has four places).
QString unitsSql(const QString& column) {
    // For example, a price of 1700.0085 becomes 17000085, the same figure units gives for the
    // record's own value.
    return QStringLiteral("ROUND(%1 * 10000, 0)").arg(column);
}

// Both %1 take the same column, so kNoAmount.arg(column) tests one column twice; a demand with no
// amount passes any band.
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
    // The partner must take part in 配对 as well; otherwise the Query stays empty, with no sql and
    // no table.
    const RecordFamily* partner = side ? sideOf(side->partnerTable) : nullptr;
    if (!partner)
        return {};
    const SqlDialect& dialect = SqlDialect::forEngine(engine);
    Query q;
    q.table = partner->table;
    const QString price = side->matchPrice;
    QStringList where;
    if (side->demand) {
        // The listings the demand names: every criterion it gives is a condition.
        where << QStringLiteral("%1 = :State").arg(dialect.trimmed(partner->stateColumn));
        q.params.insert(QStringLiteral("State"), partner->offeredState);
        if (const QString v = textOf(record, u"区域"); !v.isEmpty()) {
            where << QStringLiteral("%1 = :Area").arg(dialect.trimmed(QStringLiteral("区域")));
            q.params.insert(QStringLiteral("Area"), v);
        }
        if (const QString v = textOf(record, u"房型"); !v.isEmpty()) {
            where << QStringLiteral("房型 = :Kind");
            q.params.insert(QStringLiteral("Kind"), v);
        }
        // The bands compared multiplied out in whole numbers, so no engine divides or rounds
        // and both directions agree.
        if (const qint64 p = amountOf(record, price); p > 0) {
            where << QStringLiteral("%1 * 100 BETWEEN :PriceLow AND :PriceHigh").arg(unitsSql(price));
            q.params.insert(QStringLiteral("PriceLow"), p * (100 - bands.pricePercent));
            q.params.insert(QStringLiteral("PriceHigh"), p * (100 + bands.pricePercent));
        }
        if (const qint64 a = amountOf(record, QStringLiteral("建筑面积")); a > 0) {
            where << QStringLiteral("%1 * 100 BETWEEN :AreaLow AND :AreaHigh")
                         .arg(unitsSql(QStringLiteral("建筑面积")));
            q.params.insert(QStringLiteral("AreaLow"), a * (100 - bands.areaPercent));
            q.params.insert(QStringLiteral("AreaHigh"), a * (100 + bands.areaPercent));
        }
    } else {
        // A listing let, sold or cancelled is offered to nobody.
        if (!offered(table, record))
            where << QStringLiteral("1 = 0");
        // The demands the listing satisfies: each demand's criterion is absent or met. Written
        // over COALESCE, the expressions the demand tables' 配对 index is made on.
        for (const char16_t* c : {u"区域", u"房型"}) {
            const QString name16 = QString::fromUtf16(c);
            const QString column =
                QStringLiteral("COALESCE(%1, '')")
                    .arg(name16 == QStringLiteral("区域") ? dialect.trimmed(name16) : name16);
            const QString v = textOf(record, c);
            // A listing without the value meets only demands that leave it blank.
            if (v.isEmpty()) {
                where << column + QStringLiteral(" = ''");
            } else {
                const QString name =
                    c == std::u16string_view(u"区域") ? QStringLiteral("Area") : QStringLiteral("Kind");
                where << QStringLiteral("%1 IN ('', :%2)").arg(column, name);
                q.params.insert(name, v);
            }
        }
        // This is the demand direction turned round: demand units * (100 - percent) <= amount *
        // 100 <= demand units * (100 + percent). A listing at 95 against a demand at 100 with 10
        // percent gives 90000000 <= 95000000 <= 110000000, which passes, as it does from the
        // demand's side. A listing with no amount meets only demands without one.
        const auto band = [&](const QString& column, qint64 amount, int percent, const QString& name) {
            if (amount <= 0) {
                where << kNoAmount.arg(column);
                return;
            }
            where << QStringLiteral("(%1 OR (%2 * :%3Low <= :%3 AND :%3 <= %2 * :%3High))")
                         .arg(kNoAmount.arg(column), unitsSql(column), name);
            q.params.insert(name, amount * 100);
            q.params.insert(name + QStringLiteral("Low"), 100 - percent);
            q.params.insert(name + QStringLiteral("High"), 100 + percent);
        };
        band(price, amountOf(record, price), bands.pricePercent, QStringLiteral("Price"));
        // The parameter is named "Area2" because "Area" is already bound to 区域.
        band(QStringLiteral("建筑面积"), amountOf(record, QStringLiteral("建筑面积")), bands.areaPercent,
             QStringLiteral("Area2"));
    }

    QStringList score;
    // The floor counts when its text is not empty, and it is compared as a number. The score is
    // the count of equal attributes, from 0 to 3.
    if (const QVariant floor = record.value(QStringLiteral("楼层")); !floor.toString().isEmpty()) {
        score << QStringLiteral("CASE WHEN 楼层 = :Floor THEN 1 ELSE 0 END");
        q.params.insert(QStringLiteral("Floor"), floor.toInt());
    }
    int n = 0;
    for (const char16_t* c : {u"朝向", u"装修情况"}) {
        const QString v = textOf(record, c);
        if (v.isEmpty())
            continue;
        // The parameters are numbered only for the values given, so Same2 can exist without Same1
        // being bound to 朝向.
        const QString name = QStringLiteral("Same%1").arg(++n);
        score << QStringLiteral("CASE WHEN %1 = :%2 THEN 1 ELSE 0 END").arg(QString::fromUtf16(c), name);
        q.params.insert(name, v);
    }
    // A constant 0 keeps the select list and the ORDER BY valid when nothing is scored.
    const QString scoreSql = score.isEmpty() ? QStringLiteral("0") : score.join(QStringLiteral(" + "));

    QStringList order{scoreColumn() + QStringLiteral(" DESC")};
    // Among rows with the same score, the one nearest the record's price comes first; with no
    // price this key is left out.
    if (const qint64 p = amountOf(record, price); p > 0) {
        order << QStringLiteral("ABS(%1 - :PriceAt)").arg(unitsSql(price));
        q.params.insert(QStringLiteral("PriceAt"), p);
    }
    order << QStringLiteral("编辑日期 DESC") << QStringLiteral("ID DESC");

    const QString select =
        QStringLiteral("Select %1 AS %2, %3 from %4 where %5 Order by %6")
            .arg(scoreSql, scoreColumn(), resultColumns(q.table).join(QStringLiteral(", ")), q.table,
                 where.join(QStringLiteral(" and ")), order.join(QStringLiteral(", ")));
    // The dialect writes the row limit in its own syntax.
    q.sql = dialect.firstRows(select, Limit);
    return q;
}

bool RecordMatcher::offered(const QString& table, const QVariantMap& record) {
    const RecordFamily* side = sideOf(table);
    // A demand is always offered. A listing is offered only when its trimmed state equals the
    // family's offeredState.
    return side &&
           (side->demand || record.value(side->stateColumn).toString().trimmed() == side->offeredState);
}

RecordMatcher::Bands RecordMatcher::currentBands() {
    const TSetValue& settings = Session::current().AppGlobals;
    return {settings.MatchPriceBand, settings.MatchAreaBand};
}

qint64 RecordMatcher::units(const QVariant& amount) {
    // From the text, so 1700.0085 is 17000085 and not the nearest binary fraction times 10000.
    QString text = amount.toString().trimmed();
    // A negative amount counts as none.
    if (text.startsWith(u'-'))
        return 0;
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    bool ok = true;
    // For example, "1.23456" is read as a double and gives qRound64(12345.6) = 12346.
    if (fraction.size() > 4) {
        // More places than money has (a double's text): rounded to four.
        const double v = text.toDouble(&ok);
        return ok && v > 0 ? qRound64(v * 10000) : 0;
    }
    // For example, "12.5" gives 120000 + 5000 = 125000, and ".5" gives 5000. Text that is not a
    // number, such as "abc", fails the parse and gives 0.
    fraction = fraction.leftJustified(4, u'0');
    const qint64 v = (whole.isEmpty() ? 0 : whole.toLongLong(&ok)) * 10000;
    if (!ok)
        return 0;
    const qint64 f = fraction.toLongLong(&ok);
    // Zero gives 0, which callers treat as no amount.
    return ok && v + f > 0 ? v + f : 0;
}

QStringList RecordMatcher::indexStatements(SqlEngine engine) {
    const SqlDialect& dialect = SqlDialect::forEngine(engine);
    QStringList out;
    // SqlServer gets no statements.
    if (engine == SqlEngine::SqlServer)
        return out;
    const QString state = dialect.trimmed(QStringLiteral("状态位"));
    const QString area = dialect.trimmed(QStringLiteral("区域"));
    for (const RecordFamily* f : FamilyRegistry::all()) {
        if (!f->matches || f->indexStem.isEmpty())
            continue;
        // Made again where the step runs once more (a server restore of an older backup).
        const QString name = QStringLiteral("IX_%1_配对").arg(f->indexStem);
        // Both names are dropped first, so running the step again does not fail on an existing
        // index.
        out << QStringLiteral("DROP INDEX IF EXISTS %1").arg(name);
        if (!f->demand)
            out << QStringLiteral("DROP INDEX IF EXISTS %1房型").arg(name);
        if (f->demand) {
            // The demand index covers COALESCE(trimmed 区域, '') and COALESCE(房型, ''), the
            // expressions the listing-side conditions use.
            out << dialect.expressionIndex(
                name, f->table,
                {QStringLiteral("COALESCE(%1, '')").arg(area), QStringLiteral("COALESCE(房型, '')")});
        } else {
            // A demand without 区域 still finds its listings through an index: the second one.
            out << dialect.expressionIndex(name, f->table, {state, area, QStringLiteral("房型")})
                << dialect.expressionIndex(name + QStringLiteral("房型"), f->table,
                                           {state, QStringLiteral("房型")});
        }
    }
    return out;
}
