/*
 * Stores and reads follow-ups in S_跟进记录 and viewings in S_带看记录 through FreeQuery statements on a
 * DatabaseConnection. Every write goes through the anonymous insert helper, which first closes the
 * record's pending follow-ups with doneBefore and owns, and then reads the new key with lastKey.
 * add, markDone, addViewing and setOutcome each wrap their statements in a Transaction and log an
 * AuditTrail event. They tell the connection's notices only after commit. The readers join
 * against, or batch their lookups into, the four family tables in kFamilies. removeAll, which
 * watch calls for a deleted family row, clears a record's rows without a transaction of its own.
 */
#include "FollowUps.h"

#include "AuditTrail.h"
#include "BatchChange.h"
#include "ChangeNotices.h"
#include "DatabaseConnection.h"
#include "FreeQuery.h"
#include "SqlDialect.h"
#include "Transaction.h"

#include <QDateTime>
#include <QMap>
#include <algorithm>

namespace {
// The four family tables. owns, list and recordIdByBill put a table name into SQL text only after
// family() finds it here. due() reads the families in this order.
const QStringList kFamilies{QStringLiteral("H_出租表"), QStringLiteral("H_出售表"),
                            QStringLiteral("H_求租表"), QStringLiteral("H_求购表")};

// The business name under which every AuditTrail event of this file is logged.
QString business() {
    return QStringLiteral("跟进");
}

// Reads, in the dialect's own form, the key that the latest insert on this connection produced.
// For that reason each caller runs it straight after its insert.
qint64 lastKey(DatabaseConnection& c, const QString& table) {
    FreeQuery q(c);
    q.setSql(c.dialect().lastInsertIdSql(table, QStringLiteral("编号")));
    q.open();
    return q.value(0).toLongLong();
}

// Whether the user owns the record (registered it).
bool owns(DatabaseConnection& c, const QString& familyTable, qint64 recordId, const QString& userCode) {
    // An unknown table or an empty user code answers false without a query, so an empty code never
    // matches a record whose 编辑人代码 is empty.
    if (!FollowUps::family(familyTable) || userCode.isEmpty())
        return false;
    FreeQuery q(c);
    q.setSql(QStringLiteral("select count(*) from %1 where ID=:R and 编辑人代码=:U").arg(familyTable));
    q.setParam(QStringLiteral("R"), recordId);
    q.setParam(QStringLiteral("U"), userCode);
    q.open();
    return q.value(0).toInt() > 0;
}

// A later follow-up of a record does the earlier ones of its own agent, and all of them when the
// record's owner writes it: a colleague's (a viewing of the listing) leaves an agent's due.
void doneBefore(DatabaseConnection& c, const QString& familyTable, qint64 recordId, const QString& userCode) {
    // For example, the owner writing on record 7 sets every pending row of 7 done, while a
    // colleague writing on 7 sets only that colleague's own pending rows of 7 done.
    const bool all = owns(c, familyTable, recordId, userCode);
    FreeQuery q(c);
    q.setSql(QStringLiteral("update S_跟进记录 set 已办=1 where 表名=:T and 记录ID=:R and 已办=0") +
             (all ? QString() : QStringLiteral(" and 用户代码=:U")));
    q.setParam(QStringLiteral("T"), familyTable);
    q.setParam(QStringLiteral("R"), recordId);
    // The code is cut to 20 characters here, just as insert stores it, so the comparison matches
    // the stored value even for a longer code.
    if (!all)
        q.setParam(QStringLiteral("U"), userCode.left(20));
    q.execute();
}

// Runs doneBefore first, so the row written next (stored with 已办=0) is not itself marked done. A
// viewingId of 0 or less is stored as NULL, which counts() uses to tell plain follow-ups from
// viewing ones. Texts are cut to the column lengths in schemaTables.
qint64 insert(DatabaseConnection& c, const QString& familyTable, qint64 recordId,
              const FollowUps::NewFollowUp& f, qint64 viewingId) {
    doneBefore(c, familyTable, recordId, f.userCode);
    FreeQuery q(c);
    q.setSql(QStringLiteral(
        "insert into S_跟进记录 (表名, 记录ID, 跟进时间, 用户代码, 方式, 内容, 下次日期, 已办, "
        "带看编号) values (:T, :R, :Time, :User, :Way, :Text, :Next, 0, :Viewing)"));
    q.setParam(QStringLiteral("T"), familyTable);
    q.setParam(QStringLiteral("R"), recordId);
    // An empty time takes now(), in the same 19-character text form that the column holds and that
    // counts() and lastContacts() compare and cut.
    q.setParam(QStringLiteral("Time"), f.time.isEmpty() ? FollowUps::now() : f.time);
    q.setParam(QStringLiteral("User"), f.userCode.left(20));
    q.setParam(QStringLiteral("Way"), f.way.left(10));
    q.setParam(QStringLiteral("Text"), f.text.left(500));
    // An invalid next date stores NULL. Such a row never meets due()'s 下次日期<=today filter, so it
    // stays out of every due list.
    q.setParam(QStringLiteral("Next"), f.next.isValid() ? c.dialect().dateValue(f.next) : QVariant());
    q.setParam(QStringLiteral("Viewing"), viewingId > 0 ? QVariant(viewingId) : QVariant());
    q.execute();
    return lastKey(c, FollowUps::table());
}
} // namespace

// Built once, on first call. The text lengths here are the limits to which insert, addViewing and
// setOutcome cut their values, so the two must change together.
const std::vector<SchemaTable>& FollowUps::schemaTables() {
    using K = SchemaTable::Kind;
    static const std::vector<SchemaTable> tables{
        {"S_跟进记录",
         {{"编号", K::Auto},
          {"表名", K::Text, 20},
          {"记录ID", K::Int},
          {"跟进时间", K::Text, 19},
          {"用户代码", K::Text, 20},
          {"方式", K::Text, 10},
          {"内容", K::Text, 500},
          {"下次日期", K::Date},
          {"已办", K::Int},
          {"带看编号", K::Int}}},
        {"S_带看记录",
         {{"编号", K::Auto},
          {"需求表名", K::Text, 20},
          {"需求ID", K::Int},
          {"房源表名", K::Text, 20},
          {"房源ID", K::Int},
          {"计划时间", K::Text, 16},
          {"用户代码", K::Text, 20},
          {"结果", K::Text, 10},
          {"备注", K::Text, 200}}},
    };
    return tables;
}

QStringList FollowUps::indexStatements() {
    // The (表名, 记录ID, 跟进时间) index matches the per-record filters of list, count and lastContacts,
    // and it also holds the max(跟进时间) that lastContacts reads.
    return {
        QStringLiteral("CREATE INDEX IX_跟进记录_记录 ON S_跟进记录 (表名, 记录ID, 跟进时间)"),
        // An agent's due list reads a family's earliest due rows in order from this, and their
        // count from it alone.
        QStringLiteral("CREATE INDEX IX_跟进记录_到期 ON S_跟进记录 (用户代码, 已办, 表名, 下次日期)"),
        QStringLiteral("CREATE INDEX IX_跟进记录_跟进时间 ON S_跟进记录 (跟进时间, 用户代码)"),
        QStringLiteral("CREATE INDEX IX_带看记录_房源 ON S_带看记录 (房源表名, 房源ID)"),
        QStringLiteral("CREATE INDEX IX_带看记录_需求 ON S_带看记录 (需求表名, 需求ID)"),
        QStringLiteral("CREATE INDEX IX_带看记录_计划时间 ON S_带看记录 (计划时间, 用户代码)"),
    };
}

QStringList FollowUps::ways() {
    // viewingWay() is among the defaults, so the way written on addViewing's follow-ups is one a
    // new database already lists.
    return {QStringLiteral("电话"), QStringLiteral("面谈"), QStringLiteral("短信"), viewingWay(),
            QStringLiteral("其他")};
}

QStringList FollowUps::outcomes() {
    return {QStringLiteral("满意"), QStringLiteral("一般"), QStringLiteral("不满意")};
}

bool FollowUps::family(const QString& familyTable) {
    return kFamilies.contains(familyTable);
}

QString FollowUps::now() {
    // Local time as text in the form yyyy-MM-dd hh:mm:ss: 19 characters, the width of 跟进时间. Its
    // text order is its time order, which the range and max queries rely on.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

int FollowUps::days(DatabaseConnection& c) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("select 参数值 from S_参数表 where 编码=:K"));
    q.setParam(QStringLiteral("K"), daysParam());
    q.open();
    bool ok = false;
    // A missing row, a non-number or a value of 0 or less falls back to defaultDays. For example,
    // " 20 " gives 20, while "0" or "abc" gives 15.
    const int n = q.isEmpty() ? 0 : q.text(QStringLiteral("参数值")).trimmed().toInt(&ok);
    return ok && n > 0 ? n : defaultDays;
}

std::vector<FollowUps::Entry> FollowUps::list(DatabaseConnection& c, const QString& familyTable,
                                              qint64 recordId) {
    FreeQuery q(c);
    // Both joins are left joins, so a follow-up without a viewing, or whose user row is gone, is
    // still listed with NULLs in those columns. 编号 breaks ties between equal times.
    q.setSql(QStringLiteral("select f.编号, f.跟进时间, f.用户代码, u.用户姓名, f.方式, f.内容, f.下次日期, "
                            "f.带看编号, v.结果, v.备注, "
                            "v.需求表名, v.需求ID, v.房源表名, v.房源ID from S_跟进记录 f "
                            "left join S_带看记录 v on v.编号=f.带看编号 "
                            "left join S_用户表 u on u.用户代码=f.用户代码 "
                            "where f.表名=:T and f.记录ID=:R order by f.跟进时间 desc, f.编号 desc"));
    q.setParam(QStringLiteral("T"), familyTable);
    q.setParam(QStringLiteral("R"), recordId);
    q.open();
    std::vector<Entry> entries;
    entries.reserve(size_t(q.recordCount()));
    // The other records of viewings, by table: their bill numbers read once per table.
    QHash<QString, QList<qint64>> partners;
    for (q.first(); !q.eof(); q.next()) {
        Entry e;
        e.id = q.value(0).toLongLong();
        e.time = q.value(1).toString();
        e.userCode = q.value(2).toString();
        e.userName = q.value(3).isNull() ? e.userCode : q.value(3).toString();
        e.way = q.value(4).toString();
        e.text = q.value(5).toString();
        e.next = q.value(6).toDate();
        e.viewingId = q.value(7).toLongLong();
        if (e.viewingId > 0) {
            e.outcome = q.value(8).toString();
            e.outcomeNote = q.value(9).toString();
            // The viewing holds both records. When this record is the viewing's demand side, the
            // partner is the listing (columns 12 and 13); otherwise it is the demand (columns 10
            // and 11).
            const bool demandSide =
                q.value(10).toString() == familyTable && q.value(11).toLongLong() == recordId;
            const QString other = q.value(demandSide ? 12 : 10).toString();
            const qint64 otherId = q.value(demandSide ? 13 : 11).toLongLong();
            // A placeholder "table:id" that the lookups below replace with the partner's 收件号. For
            // example, a viewing listed from H_出租表 9 whose demand is H_求租表 5 gets "H_求租表:5" here.
            e.partnerBill = QStringLiteral("%1:%2").arg(other).arg(otherId);
            // Only family tables are queued for lookup. Entries of any other table keep their
            // placeholder.
            if (family(other))
                partners[other].append(otherId);
        }
        entries.push_back(std::move(e));
    }
    // One query per partner table, with all of that table's ids in a single IN list, rather than
    // one query per entry.
    for (auto it = partners.cbegin(); it != partners.cend(); ++it) {
        QStringList ids;
        for (qint64 id : it.value())
            ids << QString::number(id);
        FreeQuery b(c);
        b.setSql(QStringLiteral("select ID, 收件号 from %1 where ID in (%2)").arg(it.key(), ids.join(u',')));
        b.open();
        QHash<QString, QString> bills;
        for (b.first(); !b.eof(); b.next())
            bills.insert(QStringLiteral("%1:%2").arg(it.key()).arg(b.value(0).toLongLong()),
                         b.value(1).toString());
        // Each entry whose placeholder matches a key read from this table gets the 收件号.
        // Placeholders of other tables find no match here and are left for their own table's pass.
        for (Entry& e : entries)
            if (bills.contains(e.partnerBill))
                e.partnerBill = bills.value(e.partnerBill);
    }
    // A placeholder that still holds a colon found no partner row, for example because the partner
    // record was deleted or is not in a family table. It is emptied, so the entry shows no bill at
    // all rather than a raw key.
    for (Entry& e : entries)
        if (e.partnerBill.contains(u':'))
            e.partnerBill.clear();
    return entries;
}

int FollowUps::count(DatabaseConnection& c, const QString& familyTable, qint64 recordId) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("select count(*) from S_跟进记录 where 表名=:T and 记录ID=:R"));
    q.setParam(QStringLiteral("T"), familyTable);
    q.setParam(QStringLiteral("R"), recordId);
    q.open();
    return q.value(0).toInt();
}

qint64 FollowUps::add(DatabaseConnection& c, const QString& familyTable, qint64 recordId,
                      const NewFollowUp& f) {
    // One transaction covers the follow-up and its audit line. The notice goes out only after
    // commit, so a listener that re-reads sees the new row.
    Transaction t(c);
    const qint64 id = insert(c, familyTable, recordId, f, 0);
    // The text logged is cut to 200 characters, shorter than the 500 stored.
    AuditTrail::event(
        c, business(), AuditTrail::inserted(),
        QStringLiteral("%1 记录ID「%2」方式「%3」内容「%4」下次「%5」")
            .arg(familyTable)
            .arg(recordId)
            .arg(f.way, f.text.left(200), f.next.isValid() ? f.next.toString(Qt::ISODate) : QString()));
    t.commit();
    c.notices().tell(table(), familyTable, recordId);
    return id;
}

bool FollowUps::markDone(DatabaseConnection& c, qint64 followUpId, const QString& userCode) {
    Transaction t(c);
    FreeQuery q(c);
    q.setSql(QStringLiteral("select 表名, 记录ID, 用户代码 from S_跟进记录 where 编号=:Id"));
    q.setParam(QStringLiteral("Id"), followUpId);
    q.open();
    // An unknown id returns false before anything is written.
    if (q.isEmpty())
        return false;
    const QString familyTable = q.value(0).toString();
    const qint64 recordId = q.value(1).toLongLong();
    // Only the follow-up's own agent, or the record's owner as owns() finds it, may mark it done.
    // An empty code is refused before owns() is asked.
    if (userCode.isEmpty() ||
        (q.value(2).toString() != userCode && !owns(c, familyTable, recordId, userCode)))
        return false;
    q.setSql(QStringLiteral("update S_跟进记录 set 已办=1 where 编号=:Id"));
    q.setParam(QStringLiteral("Id"), followUpId);
    q.execute();
    AuditTrail::event(
        c, business(), AuditTrail::modified(),
        QStringLiteral("%1 记录ID「%2」跟进编号「%3」已办").arg(familyTable).arg(recordId).arg(followUpId));
    t.commit();
    c.notices().tell(table(), familyTable, recordId);
    return true;
}

qint64 FollowUps::addViewing(DatabaseConnection& c, const NewViewing& v) {
    Transaction t(c);
    FreeQuery q(c);
    q.setSql(QStringLiteral(
        "insert into S_带看记录 (需求表名, 需求ID, 房源表名, 房源ID, 计划时间, 用户代码, 备注) "
        "values (:DT, :DI, :LT, :LI, :Time, :User, :Note)"));
    q.setParam(QStringLiteral("DT"), v.demandTable);
    q.setParam(QStringLiteral("DI"), v.demandId);
    q.setParam(QStringLiteral("LT"), v.listingTable);
    q.setParam(QStringLiteral("LI"), v.listingId);
    // Cut to 16 characters, the width of 计划时间, which fits the "yyyy-MM-dd hh:mm" form.
    q.setParam(QStringLiteral("Time"), v.plannedTime.left(16));
    q.setParam(QStringLiteral("User"), v.userCode.left(20));
    q.setParam(QStringLiteral("Note"), v.note.left(200));
    q.execute();
    // The viewing's key is read right after its own insert, before the two follow-up inserts below
    // produce keys of their own.
    const qint64 id = lastKey(c, viewingsTable());
    NewFollowUp f;
    f.way = viewingWay();
    // One text for both follow-ups: a planned time P with note N gives "计划带看 P，N", and an empty
    // note adds nothing after P.
    f.text =
        QStringLiteral("计划带看 %1").arg(v.plannedTime) + (v.note.isEmpty() ? QString() : u'，' + v.note);
    f.userCode = v.userCode;
    // Each insert runs doneBefore for its own record, so the earlier pending rows on both the
    // demand and the listing are closed. Both new rows carry the viewing's key, which list() and
    // removeAll() follow.
    insert(c, v.demandTable, v.demandId, f, id);
    insert(c, v.listingTable, v.listingId, f, id);
    AuditTrail::event(c, business(), AuditTrail::inserted(),
                      QStringLiteral("带看 %1「%2」%3「%4」计划「%5」")
                          .arg(v.demandTable)
                          .arg(v.demandId)
                          .arg(v.listingTable)
                          .arg(v.listingId)
                          .arg(v.plannedTime));
    t.commit();
    // Both records get a notice, and only after commit.
    c.notices().tell(table(), v.demandTable, v.demandId);
    c.notices().tell(table(), v.listingTable, v.listingId);
    return id;
}

void FollowUps::setOutcome(DatabaseConnection& c, qint64 viewingId, const QString& outcome,
                           const QString& note) {
    Transaction t(c);
    FreeQuery q(c);
    q.setSql(QStringLiteral("update S_带看记录 set 结果=:Outcome, 备注=:Note where 编号=:Id"));
    q.setParam(QStringLiteral("Outcome"), outcome.left(10));
    q.setParam(QStringLiteral("Note"), note.left(200));
    q.setParam(QStringLiteral("Id"), viewingId);
    q.execute();
    AuditTrail::event(
        c, business(), AuditTrail::modified(),
        QStringLiteral("带看编号「%1」结果「%2」备注「%3」").arg(viewingId).arg(outcome, note.left(200)));
    // The two records are read after the update, still inside the transaction. An unknown viewing
    // id leaves the list empty, so no notice is sent.
    q.setSql(QStringLiteral("select 需求表名, 需求ID, 房源表名, 房源ID from S_带看记录 where 编号=:Id"));
    q.setParam(QStringLiteral("Id"), viewingId);
    q.open();
    // Both records show the viewing.
    QList<std::pair<QString, qint64>> records;
    if (!q.isEmpty())
        records = {{q.value(0).toString(), q.value(1).toLongLong()},
                   {q.value(2).toString(), q.value(3).toLongLong()}};
    t.commit();
    for (const auto& [recordTable, recordId] : records)
        c.notices().tell(table(), recordTable, recordId);
}

int FollowUps::viewingCount(DatabaseConnection& c, const QString& listingTable, qint64 listingId) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("select count(*) from S_带看记录 where 房源表名=:T and 房源ID=:R"));
    q.setParam(QStringLiteral("T"), listingTable);
    q.setParam(QStringLiteral("R"), listingId);
    q.open();
    return q.value(0).toInt();
}

// Each demand family maps to the listing family its viewings are of. H_出租表, H_出售表 and any other
// name give an empty string.
QString FollowUps::listingTableOf(const QString& demandTable) {
    if (demandTable == QStringLiteral("H_求租表"))
        return QStringLiteral("H_出租表");
    if (demandTable == QStringLiteral("H_求购表"))
        return QStringLiteral("H_出售表");
    return {};
}

void FollowUps::removeAll(DatabaseConnection& c, const QString& familyTable, qint64 recordId) {
    FreeQuery q(c);
    // The viewings of the record go, with their follow-ups on the other side.
    for (const auto& [tableColumn, idColumn] :
         {std::pair{"需求表名", "需求ID"}, std::pair{"房源表名", "房源ID"}}) {
        q.setSql(QStringLiteral(
                     "delete from S_跟进记录 where 带看编号 in (select 编号 from S_带看记录 where %1=:T "
                     "and %2=:R)")
                     .arg(QString::fromUtf8(tableColumn), QString::fromUtf8(idColumn)));
        q.setParam(QStringLiteral("T"), familyTable);
        q.setParam(QStringLiteral("R"), recordId);
        q.execute();
        q.setSql(QStringLiteral("delete from S_带看记录 where %1=:T and %2=:R")
                     .arg(QString::fromUtf8(tableColumn), QString::fromUtf8(idColumn)));
        q.setParam(QStringLiteral("T"), familyTable);
        q.setParam(QStringLiteral("R"), recordId);
        q.execute();
    }
    // Last, the record's own remaining follow-ups are deleted.
    q.setSql(QStringLiteral("delete from S_跟进记录 where 表名=:T and 记录ID=:R"));
    q.setParam(QStringLiteral("T"), familyTable);
    q.setParam(QStringLiteral("R"), recordId);
    q.execute();
}

void FollowUps::watch(DatabaseConnection& c, const BatchChange& change) {
    // Only deletions of a family table's rows trigger removal, and the batch row's key is taken as
    // the record ID.
    if (change.kind == BatchChange::Kind::Deleted && family(change.table))
        removeAll(c, change.table, change.key().toLongLong());
}

int FollowUps::dueCount(DatabaseConnection& c, const QString& userCode, const QDate& today) {
    FreeQuery q(c);
    // Filters on agent, 已办 and 下次日期 only, with no 表名 filter, join or limit.
    q.setSql(QStringLiteral("select count(*) from S_跟进记录 where 用户代码=:U and 已办=0 and 下次日期<=:D"));
    q.setParam(QStringLiteral("U"), userCode);
    q.setParam(QStringLiteral("D"), c.dialect().dateValue(today));
    q.open();
    return q.value(0).toInt();
}

std::vector<FollowUps::Due> FollowUps::due(DatabaseConnection& c, const QString& userCode, const QDate& today,
                                           int limit) {
    std::vector<Due> list;
    // Each family's earliest, read in the index's order; the merged list is cut to the limit.
    for (const QString& familyTable : kFamilies) {
        FreeQuery q(c);
        // firstRows caps each family's query at limit, in the dialect's form. The merged top limit
        // can never hold more than limit rows from any one family, so the cap drops nothing the
        // result needs.
        q.setSql(c.dialect().firstRows(
            QStringLiteral(
                "select f.编号, f.记录ID, f.下次日期, f.方式, f.内容, h.收件号, h.房屋地址, h.联系人, "
                "h.联系电话一, h.编辑人代码 from S_跟进记录 f join %1 h on h.ID=f.记录ID "
                "where f.用户代码=:U and f.已办=0 and f.表名=:T and f.下次日期<=:D "
                "order by f.下次日期, f.编号")
                .arg(familyTable),
            limit));
        q.setParam(QStringLiteral("U"), userCode);
        q.setParam(QStringLiteral("D"), c.dialect().dateValue(today));
        q.setParam(QStringLiteral("T"), familyTable);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            Due d;
            d.id = q.value(0).toLongLong();
            d.familyTable = familyTable;
            d.recordId = q.value(1).toLongLong();
            d.next = q.value(2).toDate();
            d.way = q.value(3).toString();
            d.text = q.value(4).toString();
            d.bill = q.value(5).toString();
            d.address = q.value(6).toString();
            d.contact = q.value(7).toString();
            d.phone = q.value(8).toString();
            d.ownerCode = q.value(9).toString();
            list.push_back(std::move(d));
        }
    }
    // Sorting by next date and then by id repeats each query's own order across the families. For
    // example, rows due on the same day come out by 编号 whichever family they belong to.
    std::stable_sort(list.begin(), list.end(), [](const Due& a, const Due& b) {
        return a.next != b.next ? a.next < b.next : a.id < b.id;
    });
    // The merged list holds up to four times limit rows before this cut.
    if (list.size() > size_t(limit))
        list.resize(size_t(limit));
    return list;
}

QHash<qint64, QDate> FollowUps::lastContacts(DatabaseConnection& c, const QString& familyTable,
                                             const QList<qint64>& recordIds) {
    QHash<qint64, QDate> last;
    // The listed records only, a few hundred keys a statement, each read from the record index.
    constexpr int chunk = 500;
    // Ids go in 500 per statement, so 1200 ids take three queries of 500, 500 and 200. An empty
    // list runs no query and returns an empty hash.
    for (int from = 0; from < recordIds.size(); from += chunk) {
        QStringList keys;
        for (int i = from; i < std::min<int>(from + chunk, recordIds.size()); ++i)
            keys << QString::number(recordIds[i]);
        FreeQuery q(c);
        q.setSql(
            QStringLiteral("select 记录ID, max(跟进时间) from S_跟进记录 where 表名=:T and 记录ID in (%1) "
                           "group by 记录ID")
                .arg(keys.join(u',')));
        q.setParam(QStringLiteral("T"), familyTable);
        q.open();
        for (q.first(); !q.eof(); q.next())
            last.insert(q.value(0).toLongLong(),
                        QDate::fromString(q.value(1).toString().left(10), Qt::ISODate));
    }
    return last;
}

std::vector<FollowUps::Counts> FollowUps::counts(DatabaseConnection& c, const QDate& from, const QDate& to,
                                                 const QString& userCode) {
    // Times are texts "yyyy-MM-dd hh:mm:ss": the period runs from its first day to the end of its last.
    const QString begin = from.toString(Qt::ISODate);
    // The end is the day after the last day, and it is exclusive. Any "yyyy-MM-dd hh:mm:ss" of the
    // last day sorts below that next day's bare "yyyy-MM-dd" text, and every time of the first day
    // sorts at or above begin.
    const QString end = to.addDays(1).toString(Qt::ISODate);
    // Keyed by (agent, month) in a QMap, so the result comes out sorted by agent and then by
    // month, with one entry for each pair that had any row.
    QMap<std::pair<QString, QString>, Counts> byAgentMonth;
    const auto read = [&](const QString& sql, bool viewings) {
        FreeQuery q(c);
        q.setSql(sql + (userCode.isEmpty() ? QString() : QStringLiteral(" and 用户代码=:U")));
        q.setParam(QStringLiteral("B"), begin);
        q.setParam(QStringLiteral("E"), end);
        if (!userCode.isEmpty())
            q.setParam(QStringLiteral("U"), userCode);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const QString agent = q.value(0).toString();
            // The month is the first seven characters, "yyyy-MM", of the time or planned-time
            // text.
            const QString month = q.value(1).toString().left(7);
            Counts& n = byAgentMonth[{agent, month}];
            n.userCode = agent;
            n.month = month;
            (viewings ? n.viewings : n.followUps) += 1;
        }
    };
    // The "带看编号 is null" condition keeps out the follow-ups that addViewing writes. Those are
    // counted once instead, as viewings, by their planned time.
    read(QStringLiteral(
             "select 用户代码, 跟进时间 from S_跟进记录 where 跟进时间>=:B and 跟进时间<:E and 带看编号 "
             "is null"),
         false);
    read(QStringLiteral("select 用户代码, 计划时间 from S_带看记录 where 计划时间>=:B and 计划时间<:E"),
         true);
    return {byAgentMonth.begin(), byAgentMonth.end()};
}

qint64 FollowUps::recordIdByBill(DatabaseConnection& c, const QString& familyTable, const QString& bill) {
    // An unknown table or a blank bill returns 0 without a query. The bill is trimmed before
    // matching, and the first row found wins.
    if (!family(familyTable) || bill.trimmed().isEmpty())
        return 0;
    FreeQuery q(c);
    q.setSql(QStringLiteral("select ID from %1 where 收件号=:B").arg(familyTable));
    q.setParam(QStringLiteral("B"), bill.trimmed());
    q.open();
    return q.isEmpty() ? 0 : q.value(0).toLongLong();
}

QString FollowUps::deleteNote(int followUps) {
    // Zero or fewer follow-ups give an empty string, which leaves the delete question as it is.
    return followUps > 0 ? QStringLiteral("，连同它的 %1 条跟进记录").arg(followUps) : QString();
}

QStringList FollowUps::dictionaryWays(DatabaseConnection& c) {
    FreeQuery q(c);
    q.setSql(QStringLiteral("select Value from S_字典 where TypeName=:T"));
    q.setParam(QStringLiteral("T"), waysType());
    q.open();
    QStringList list;
    for (q.first(); !q.eof(); q.next())
        if (const QString w = q.text(QStringLiteral("Value")).trimmed(); !w.isEmpty() && !list.contains(w))
            list << w;
    // An empty result falls back to the built-in ways().
    return list.isEmpty() ? ways() : list;
}
