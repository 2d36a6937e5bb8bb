/*
 * Keeps the pictures of rental and sale records in S_照片表, one row per photo. Each row is tied to
 * its record by table name and record id and holds a position, a cover flag, the JPEG, its
 * thumbnail and its byte count. add, setCover, move and remove each run in a Transaction; move and
 * remove renumber positions from 1, and remove passes the cover on to the first photo left. A
 * deleted record reaches watch, which drops all its photos. The stored byte total is compared with
 * a limit kept in S_参数表.
 */
#include "PhotoStore.h"

#include "BatchChange.h"
#include "DatabaseConnection.h"
#include "DbError.h"
#include "FreeQuery.h"
#include "SafeFile.h"
#include "SqlDialect.h"
#include "Transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {
// Where a photo sits: its record (table and id), its position among that record's photos, and
// whether it is the cover.
struct Place {
    QString familyTable;
    qint64 recordId = 0;
    int position = 0;
    bool cover = false;
};

// Throws DbError when the photo id has no row, so every caller stops before it changes anything.
Place placeOf(DatabaseConnection& c, qint64 photoId) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("select 表名, 记录ID, 序号, 封面 from S_照片表 where 编号=:Id"));
    q.setParam(QStringLiteral("Id"), photoId);
    q.open();
    if (q.isEmpty())
        throw DbError(QStringLiteral("照片已不存在"));
    return {q.text(QStringLiteral("表名")), q.value(QStringLiteral("记录ID")).toLongLong(),
            q.value(QStringLiteral("序号")).toInt(), q.value(QStringLiteral("封面")).toBool()};
}

// A record's photo ids in display order; the id breaks ties of position, so the order stays stable
// even when positions repeat.
std::vector<qint64> idsOf(DatabaseConnection& c, const QString& familyTable, qint64 recordId) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("select 编号 from S_照片表 where 表名=:T and 记录ID=:R order by 序号, 编号"));
    q.setParam(QStringLiteral("T"), familyTable);
    q.setParam(QStringLiteral("R"), recordId);
    q.open();
    std::vector<qint64> ids;
    for (; !q.eof(); q.next())
        ids.push_back(q.value(0).toLongLong());
    return ids;
}

void setPosition(DatabaseConnection& c, qint64 photoId, int position) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("update S_照片表 set 序号=:P where 编号=:Id"));
    q.setParam(QStringLiteral("P"), position);
    q.setParam(QStringLiteral("Id"), photoId);
    q.execute();
}
} // namespace

// Only deletions from these two tables remove photos in watch.
bool PhotoStore::carriesPhotos(const QString& familyTable) {
    return familyTable == QStringLiteral("H_出租表") || familyTable == QStringLiteral("H_出售表");
}

// Empty when the record has no cover row. The flag is compared through the dialect's boolean
// value, as every cover query here does.
QByteArray PhotoStore::coverThumbnail(DatabaseConnection& c, const QString& familyTable, qint64 recordId) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("select 缩略图 from S_照片表 where 表名=:T and 记录ID=:R and 封面=:Yes"));
    q.setParam(QStringLiteral("T"), familyTable);
    q.setParam(QStringLiteral("R"), recordId);
    q.setParam(QStringLiteral("Yes"), c.dialect().boolValue(true));
    q.open();
    return q.isEmpty() ? QByteArray() : q.value(0).toByteArray();
}

std::vector<PhotoStore::Entry> PhotoStore::list(DatabaseConnection& c, const QString& familyTable,
                                                qint64 recordId) {
    FreeQuery q(c);
    q.setSql(QStringLiteral(
        "select 编号, 序号, 封面, 宽度, 高度, 字节数, 添加时间, 用户代码, 缩略图 from S_照片表 "
        "where 表名=:T and 记录ID=:R order by 序号, 编号"));
    q.setParam(QStringLiteral("T"), familyTable);
    q.setParam(QStringLiteral("R"), recordId);
    q.open();
    std::vector<Entry> out;
    out.reserve(size_t(q.recordCount()));
    for (; !q.eof(); q.next()) {
        Entry e;
        e.id = q.value(0).toLongLong();
        e.position = q.value(1).toInt();
        e.cover = q.value(2).toBool();
        e.width = q.value(3).toInt();
        e.height = q.value(4).toInt();
        e.bytes = q.value(5).toLongLong();
        e.added = q.value(6).toString();
        e.userCode = q.value(7).toString();
        e.thumbnail = q.value(8).toByteArray();
        out.push_back(std::move(e));
    }
    return out;
}

// Empty when the id has no row, unlike placeOf, which throws.
QByteArray PhotoStore::picture(DatabaseConnection& c, qint64 photoId) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("select 图片 from S_照片表 where 编号=:Id"));
    q.setParam(QStringLiteral("Id"), photoId);
    q.open();
    return q.isEmpty() ? QByteArray() : q.value(0).toByteArray();
}

// Up to count full pictures, the cover first and then the rest in display order. A count of zero
// or less returns none without a query. For example, photos A, B (cover) and C with count 2 give
// B, A.
QList<QByteArray> PhotoStore::pictures(DatabaseConnection& c, const QString& familyTable, qint64 recordId,
                                       int count) {
    QList<QByteArray> out;
    if (count <= 0)
        return out;
    std::vector<qint64> ids;
    for (const Entry& e : list(c, familyTable, recordId)) {
        if (e.cover)
            ids.insert(ids.begin(), e.id);
        else
            ids.push_back(e.id);
    }
    for (size_t i = 0; i < ids.size() && int(i) < count; ++i)
        out << picture(c, ids[i]);
    return out;
}

// Photo count and total bytes of one record. With no rows the sum is null and reads as 0.
std::pair<int, qint64> PhotoStore::sizeOf(DatabaseConnection& c, const QString& familyTable,
                                          qint64 recordId) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("select count(*), sum(字节数) from S_照片表 where 表名=:T and 记录ID=:R"));
    q.setParam(QStringLiteral("T"), familyTable);
    q.setParam(QStringLiteral("R"), recordId);
    q.open();
    return {q.value(0).toInt(), q.value(1).toLongLong()};
}

qint64 PhotoStore::databaseBytes(DatabaseConnection& c) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("select sum(字节数) from S_照片表"));
    q.open();
    return q.value(0).toLongLong();
}

// The limit in bytes; the parameter holds megabytes. A missing row, a non-number, or a value of 0
// or less falls back to defaultLimitMegabytes. For example, "200" gives 200 × 1024 × 1024 =
// 209715200.
qint64 PhotoStore::limitBytes(DatabaseConnection& c) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("select 参数值 from S_参数表 where 编码=:Name"));
    q.setParam(QStringLiteral("Name"), limitParam());
    q.open();
    bool ok = false;
    const qint64 mb = q.isEmpty() ? 0 : q.text(QStringLiteral("参数值")).trimmed().toLongLong(&ok);
    return (ok && mb > 0 ? mb : defaultLimitMegabytes) * 1024 * 1024;
}

// Checks the text typed for that parameter: a whole number from 1 to maxLimitMegabytes. Blanks
// around it are not trimmed here, unlike in limitBytes.
bool PhotoStore::acceptsLimit(const QString& text) {
    bool ok = false;
    const qint64 mb = text.toLongLong(&ok);
    return ok && mb >= 1 && mb <= maxLimitMegabytes;
}

// True when the bytes already stored plus those being added would pass the limit; reaching it
// exactly is still allowed.
bool PhotoStore::exceedsLimit(DatabaseConnection& c, qint64 adding) {
    return databaseBytes(c) + adding > limitBytes(c);
}

// Appends the photos after the record's last position and returns their new ids in the order
// given, all in one transaction. The first photo added becomes the cover only when the record has
// none yet.
std::vector<qint64> PhotoStore::add(DatabaseConnection& c, const QString& familyTable, qint64 recordId,
                                    const std::vector<PreparedPhoto>& photos, const QString& userCode) {
    std::vector<qint64> ids;
    if (photos.empty())
        return ids;
    Transaction t(c);
    FreeQuery q(c);
    q.setSql(
        QStringLiteral("select count(*), max(序号), sum(case when 封面=:Yes then 1 else 0 end) from S_照片表 "
                       "where 表名=:T and 记录ID=:R"));
    q.setParam(QStringLiteral("Yes"), c.dialect().boolValue(true));
    q.setParam(QStringLiteral("T"), familyTable);
    q.setParam(QStringLiteral("R"), recordId);
    q.open();
    // max is null for a record without photos and reads as 0, so the first insert gets position 1.
    int position = q.value(1).toInt();
    bool hasCover = q.value(2).toInt() > 0;
    // One timestamp for the whole batch.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (const PreparedPhoto& p : photos) {
        FreeQuery insert(c);
        insert.setSql(
            QStringLiteral("insert into S_照片表 (表名, 记录ID, 序号, 封面, 图片, 缩略图, 宽度, 高度, "
                           "字节数, 添加时间, 用户代码) "
                           "values (:T, :R, :P, :Cover, :Jpeg, :Thumb, :W, :H, :Bytes, :Added, :User)"));
        insert.setParam(QStringLiteral("T"), familyTable);
        insert.setParam(QStringLiteral("R"), recordId);
        insert.setParam(QStringLiteral("P"), ++position);
        // hasCover is set after the first insert, so at most one photo of the batch is flagged.
        insert.setParam(QStringLiteral("Cover"), c.dialect().boolValue(!hasCover));
        insert.setParam(QStringLiteral("Jpeg"), p.jpeg);
        insert.setParam(QStringLiteral("Thumb"), p.thumbnail);
        insert.setParam(QStringLiteral("W"), p.width);
        insert.setParam(QStringLiteral("H"), p.height);
        insert.setParam(QStringLiteral("Bytes"), qint64(p.jpeg.size()));
        insert.setParam(QStringLiteral("Added"), now);
        // The user code is cut to its first 20 characters.
        insert.setParam(QStringLiteral("User"), userCode.left(20));
        insert.execute();
        hasCover = true;
    }
    // The new rows hold the highest positions, so they are the last ids in display order. For
    // example, a record with 3 photos that adds 2 gets back the ids at places 4 and 5.
    const std::vector<qint64> all = idsOf(c, familyTable, recordId);
    ids.assign(all.end() - qint64(photos.size()), all.end());
    t.commit();
    return ids;
}

// Clears the flag on the record's other photos before setting it on this one, so the record ends
// with this cover alone. An unknown id throws before any update.
void PhotoStore::setCover(DatabaseConnection& c, qint64 photoId) {
    Transaction t(c);
    const Place p = placeOf(c, photoId);
    FreeQuery q(c);
    q.setSql(QStringLiteral("update S_照片表 set 封面=:No where 表名=:T and 记录ID=:R and 编号<>:Id"));
    q.setParam(QStringLiteral("No"), c.dialect().boolValue(false));
    q.setParam(QStringLiteral("T"), p.familyTable);
    q.setParam(QStringLiteral("R"), p.recordId);
    q.setParam(QStringLiteral("Id"), photoId);
    q.execute();
    q.setSql(QStringLiteral("update S_照片表 set 封面=:Yes where 编号=:Id"));
    q.setParam(QStringLiteral("Yes"), c.dialect().boolValue(true));
    q.setParam(QStringLiteral("Id"), photoId);
    q.execute();
    t.commit();
}

// Moves a photo delta places within its record, clamped to the ends, then renumbers every photo
// from 1. For example, with five photos, moving the second by -3 clamps to 0: it becomes first and
// the old first becomes second. When the place does not change, nothing is written.
void PhotoStore::move(DatabaseConnection& c, qint64 photoId, int delta) {
    Transaction t(c);
    const Place p = placeOf(c, photoId);
    std::vector<qint64> ids = idsOf(c, p.familyTable, p.recordId);
    const auto at = std::find(ids.begin(), ids.end(), photoId) - ids.begin();
    const qint64 to = std::clamp<qint64>(at + delta, 0, qint64(ids.size()) - 1);
    if (to != at) {
        ids.erase(ids.begin() + at);
        ids.insert(ids.begin() + to, photoId);
        for (size_t i = 0; i < ids.size(); ++i)
            setPosition(c, ids[i], int(i) + 1);
    }
    t.commit();
}

// Rewrites positions 1..n in the current order. It opens no transaction of its own; remove calls
// it inside its own.
void PhotoStore::renumber(DatabaseConnection& c, const QString& familyTable, qint64 recordId) {
    const std::vector<qint64> ids = idsOf(c, familyTable, recordId);
    for (size_t i = 0; i < ids.size(); ++i)
        setPosition(c, ids[i], int(i) + 1);
}

// Deletes one photo and closes the gap in positions. When it was the cover, the cover passes to
// the first photo left.
void PhotoStore::remove(DatabaseConnection& c, qint64 photoId) {
    Transaction t(c);
    const Place p = placeOf(c, photoId);
    FreeQuery q(c);
    q.setSql(QStringLiteral("delete from S_照片表 where 编号=:Id"));
    q.setParam(QStringLiteral("Id"), photoId);
    q.execute();
    renumber(c, p.familyTable, p.recordId);
    const std::vector<qint64> rest = idsOf(c, p.familyTable, p.recordId);
    if (p.cover && !rest.empty())
        setCover(c, rest.front());
    t.commit();
}

// Deletes all of a record's photos at once, with no renumbering, since none of them remain.
void PhotoStore::removeAll(DatabaseConnection& c, const QString& familyTable, qint64 recordId) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("delete from S_照片表 where 表名=:T and 记录ID=:R"));
    q.setParam(QStringLiteral("T"), familyTable);
    q.setParam(QStringLiteral("R"), recordId);
    q.execute();
}

// A deleted rental or sale row takes its photos with it; the change's key is read as the record
// id.
void PhotoStore::watch(DatabaseConnection& c, const BatchChange& change) {
    if (change.kind == BatchChange::Kind::Deleted && carriesPhotos(change.table))
        removeAll(c, change.table, change.key().toLongLong());
}

// Writes each photo as <name>-<position>.jpg in folder and returns the paths. A missing photo or a
// failed write throws DbError, and the files written before it stay.
QStringList PhotoStore::saveToFolder(DatabaseConnection& c, const std::vector<qint64>& photoIds,
                                     const QString& folder, const QString& name) {
    QStringList paths;
    for (const qint64 id : photoIds) {
        const Place p = placeOf(c, id);
        const QString path = QDir(folder).filePath(QStringLiteral("%1-%2.jpg").arg(name).arg(p.position));
        const QByteArray bytes = picture(c, id);
        try {
            SafeFile::writeWhole(path, bytes);
        } catch (const ReasonedError& e) {
            // File errors are passed on as DbError, keeping message, kind and detail, so callers
            // handle one error type.
            throw DbError(e.message(), e.kind(), e.detail());
        }
        paths << path;
    }
    return paths;
}

// Below 1 MB the size shows in whole KB, rounded up; for example, 1500 bytes gives 2 KB. From 1 MB
// on it shows megabytes: one decimal below 10 MB and none above, so 5 MB shows as 5.0 and 15 MB as
// 15.
QString PhotoStore::describeSize(int count, qint64 bytes) {
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 张，%2 KB").arg(count).arg((bytes + 1023) / 1024);
    const double mb = double(bytes) / (1024.0 * 1024.0);
    return QStringLiteral("%1 张，%2 MB").arg(count).arg(mb, 0, 'f', mb < 10 ? 1 : 0);
}
