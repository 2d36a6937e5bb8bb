#pragma once

#include "SqlEngine.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// 配对: a rent demand with the lease listings still to let that fit it, a purchase demand with the
// sale listings still for sale, and a listing with the demands it fits. A pair fits when the
// demand's 区域 and 房型 (where it gives them) are the listing's, and the listing's price and
// 建筑面积 lie within the bands (percent) around the demand's, compared as whole ten-thousandths
// so a band's edge is the same from either side on every engine; agreeing 楼层, 朝向 and 装修情况 each
// add one to the score. Best first: score, then the price nearest, then the newest.
class RecordMatcher {
public:
    struct Bands {
        int pricePercent = 15;
        int areaPercent = 20;
    };
    // One statement with its bound values; its rows carry the columns of resultColumns() and the
    // score in scoreColumn().
    struct Query {
        QString sql;
        QVariantMap params;
        QString table; // the rows found are of this table
    };

    static bool matches(const QString& table);
    // The table the partners of table's records are in (H_求租表 -> H_出租表 ...).
    static QString partnerTable(const QString& table);
    static QString priceColumn(const QString& table);
    // A demand always; a listing while it is still to let or for sale.
    static bool offered(const QString& table, const QVariantMap& record);
    // record: the columns of a record of table (区域, 房型, 建筑面积, 楼层, 朝向, 装修情况, the price).
    static Query query(const QString& table, const QVariantMap& record, Bands bands, SqlEngine engine);
    static QStringList resultColumns(const QString& partnerTable);
    static QString scoreColumn() { return QStringLiteral("配对度"); }
    // No more rows than this are listed.
    static constexpr int Limit = 200;
    // The bands as the agency set them (parameters PDJG and PDMJ).
    static Bands currentBands();
    // The indexes the statements of query() are answered from, made again over the trimmed
    // columns (none on SQL Server, which indexes no expressions).
    static QStringList indexStatements(SqlEngine engine);
    // An amount in ten-thousandths, the unit prices and areas are compared in (0: none given).
    static qint64 units(const QVariant& amount);
};
