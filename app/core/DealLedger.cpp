/*
 * Keeps the S_成交记录 deal ledger in step with the lease and sale listings. watch() compares each
 * BatchChange's state before and after with the family's dealt state, then opens, updates or ends
 * the deal row. fill() clears the ledger and its shares and rebuilds open deals from the listings
 * in bulk. entries() reads the ledger for display, with agent names and split texts attached.
 * shares(), sharesProblem() and setShares() read, check and replace a deal's commission split, and
 * setShares() logs the replacement through AuditTrail. Updates and ends only touch rows whose
 * state is open().
 */
#include "DealLedger.h"

#include "AuditTrail.h"
#include "BatchChange.h"
#include "DatabaseConnection.h"
#include "DateText.h"
#include "DbError.h"
#include "FreeQuery.h"
#include "LeaseFamily.h"
#include "RecordFamily.h"
#include "SaleFamily.h"
#include "Session.h"
#include "SqlDialect.h"
#include "Transaction.h"
#include "UserAccounts.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

// Listing columns that both families share; bindDeal() and handlingCode() read them from the after
// values.
const QString Agent = QStringLiteral("受理人");
const QString Handled = QStringLiteral("受理日期");
const QString AgentCode = QStringLiteral("受理人代码");
const QString Contract = QStringLiteral("合同号");
const QString Bill = QStringLiteral("收件号");

// The buyer or tenant: the first deal editor of the family.
QString clientColumn(const RecordFamily& f) {
    // value(0) gives an empty name when the family lists no deal columns.
    return f.dealColumns().value(0);
}

// The first of the family's deal states is the one the ledger treats as dealt.
QString dealState(const RecordFamily& f) {
    return f.dealStates.value(0);
}

// The deal's columns on the listing, in the ledger's order.
struct Columns {
    QString client, price, commission;
};

Columns columnsOf(const RecordFamily& f) {
    return {clientColumn(f), f.priceColumn, f.commissionColumn};
}

// Offering a dealt listing again (再租) ends its deal; any other way out of the dealt state undoes it.
bool offeredAgain(const RecordFamily& f, const QString& to) {
    // True when some action leads from the dealt state to the new state. watch() then closes the
    // deal; any other new state cancels it.
    for (const RecordFamily::StateAction& a : f.actions)
        if (a.from.contains(dealState(f)) && a.to == to)
            return true;
    return false;
}

QString text(const QVariant& v, int width) {
    // Trimmed, then cut to the width of the ledger column.
    return v.toString().trimmed().left(width);
}

QVariant date(DatabaseConnection& c, const QVariant& v) {
    return c.dialect().dateValue(v.toDate());
}

// Binds the values the insert and the update share, all read from the after values; watch() calls
// it only when the listing is in the dealt state after the change.
void bindDeal(FreeQuery& q, DatabaseConnection& c, const RecordFamily& f, const BatchChange& change) {
    const Columns cols = columnsOf(f);
    q.setParam(QStringLiteral("Bill"), text(change.afterValue(Bill), 10));
    q.setParam(QStringLiteral("Date"), date(c, change.afterValue(Handled)));
    q.setParam(QStringLiteral("Agent"), text(change.afterValue(Agent), 20));
    q.setParam(QStringLiteral("Client"), text(change.afterValue(cols.client), 20));
    // A null price or commission binds as 0.
    q.setParam(QStringLiteral("Price"), change.afterValue(cols.price).toDouble());
    q.setParam(QStringLiteral("Commission"), change.afterValue(cols.commission).toDouble());
    q.setParam(QStringLiteral("Contract"), text(change.afterValue(Contract), 20));
}

// The handling agent's code: the one the listing carries, else found by the agent's name.
QString handlingCode(DatabaseConnection& c, const BatchChange& change) {
    const QString code = change.afterValue(AgentCode).toString().trimmed();
    // A blank stored code falls back to a lookup by the agent's name, which can itself give an
    // empty code.
    return code.isEmpty() ? DealLedger::agentCode(c, text(change.afterValue(Agent), 20)) : code;
}

// A new deal starts with 分成数 0, meaning the whole commission goes to the handling agent until
// setShares() records a split.
void openDeal(DatabaseConnection& c, const RecordFamily& f, qint64 id, const BatchChange& change) {
    FreeQuery q(c);
    q.setSql(QStringLiteral(
        "Insert into S_成交记录 "
        "(业务,记录ID,收件号,成交日期,受理人代码,受理人,客户,成交价格,佣金金额,合同号,状态,"
        "分成数) values (:Kind,:Id,:Bill,:Date,:Code,:Agent,:Client,:Price,:Commission,:Contract,:State,0)"));
    q.setParam(QStringLiteral("Kind"), DealLedger::business(f));
    q.setParam(QStringLiteral("Id"), id);
    q.setParam(QStringLiteral("Code"), handlingCode(c, change));
    q.setParam(QStringLiteral("State"), DealLedger::open());
    bindDeal(q, c, f, change);
    q.execute();
}

// Returns false when the listing has no open deal.
bool updateDeal(DatabaseConnection& c, const RecordFamily& f, qint64 id, const BatchChange& change) {
    const Columns cols = columnsOf(f);
    const QStringList changed = change.changedColumns();
    bool touched = false;
    // Only changes to the columns the ledger copies cause an update; returning true here tells
    // watch() not to open a new deal.
    for (const QString& col : {Bill, Handled, Agent, Contract, cols.client, cols.price, cols.commission})
        touched = touched || changed.contains(col, Qt::CaseInsensitive);
    if (!touched)
        return true;
    // The code is rebound only when the agent's name or code changed, so an update that leaves the
    // agent alone does no name lookup.
    const bool agentChanged =
        changed.contains(Agent, Qt::CaseInsensitive) || changed.contains(AgentCode, Qt::CaseInsensitive);
    FreeQuery q(c);
    q.setSql(QStringLiteral("Update S_成交记录 set 收件号=:Bill,成交日期=:Date,受理人=:Agent,客户=:Client,"
                            "成交价格=:Price,佣金金额=:Commission,合同号=:Contract%1 where 业务=:Kind and "
                            "记录ID=:Id and 状态=:State")
                 .arg(agentChanged ? QStringLiteral(",受理人代码=:Code") : QString()));
    q.setParam(QStringLiteral("Kind"), DealLedger::business(f));
    q.setParam(QStringLiteral("Id"), id);
    q.setParam(QStringLiteral("State"), DealLedger::open());
    if (agentChanged)
        q.setParam(QStringLiteral("Code"), handlingCode(c, change));
    bindDeal(q, c, f, change);
    // No updated row means no open deal exists, and watch() then inserts one.
    return q.execute() > 0;
}

// Stamps today's date as the end and touches only the listing's open deal.
void endDeal(DatabaseConnection& c, const RecordFamily& f, qint64 id, const QString& how) {
    FreeQuery q(c);
    q.setSql(
        QStringLiteral("Update S_成交记录 set 状态=:How,结束日期=:Today where 业务=:Kind and 记录ID=:Id and "
                       "状态=:State"));
    q.setParam(QStringLiteral("How"), how);
    q.setParam(QStringLiteral("Today"), c.dialect().dateValue(QDate::currentDate()));
    q.setParam(QStringLiteral("Kind"), DealLedger::business(f));
    q.setParam(QStringLiteral("Id"), id);
    q.setParam(QStringLiteral("State"), DealLedger::open());
    q.execute();
}

QString percentText(double p) {
    // Two decimals, then trailing zeros and a bare point are removed by the regex: 33.333 gives
    // "33.33", 12.5 gives "12.5", 50 gives "50".
    return QString::number(p, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QString sharesText(const QList<DealLedger::Share>& shares) {
    QStringList parts;
    for (const DealLedger::Share& s : shares)
        parts << s.code + QStringLiteral(" ") + percentText(s.percent) + QStringLiteral("%");
    // An empty split reads as 全部归受理人, the same state a deal has without share rows.
    return parts.isEmpty() ? QStringLiteral("全部归受理人") : parts.join(QStringLiteral("，"));
}

} // namespace

// Only the lease and sale tables have a ledger; any other table gives null, and watch() ignores
// it.
const RecordFamily* DealLedger::family(const QString& table) {
    if (table.compare(LeaseFamily::get().table, Qt::CaseInsensitive) == 0)
        return &LeaseFamily::get();
    if (table.compare(SaleFamily::get().table, Qt::CaseInsensitive) == 0)
        return &SaleFamily::get();
    return nullptr;
}

QString DealLedger::business(const RecordFamily& f) {
    // Any family other than the lease family is named 出售.
    return &f == &LeaseFamily::get() ? QStringLiteral("出租") : QStringLiteral("出售");
}

void DealLedger::watch(DatabaseConnection& connection, const BatchChange& change) {
    const RecordFamily* f = family(change.table);
    if (!f)
        return;
    // The listing's key, taken as an integer, ties the ledger row to it together with the
    // business.
    const qint64 id = change.key().toLongLong();
    const QString state = dealState(*f);
    // Inserts have no before state and deletes no after state, so was is false for an insert and
    // is is false for a delete.
    const bool was = change.kind != BatchChange::Kind::Inserted &&
                     change.beforeValue(f->stateColumn).toString().trimmed() == state;
    const bool is = change.kind != BatchChange::Kind::Deleted &&
                    change.afterValue(f->stateColumn).toString().trimmed() == state;
    if (is) {
        // Entering the dealt state opens a deal. Staying in it updates the open deal, or opens one
        // when none is found.
        if (!was || !updateDeal(connection, *f, id, change))
            openDeal(connection, *f, id, change);
    } else if (was) {
        // A deleted listing's deal happened all the same: it ends.
        const bool ends = change.kind == BatchChange::Kind::Deleted ||
                          offeredAgain(*f, change.afterValue(f->stateColumn).toString().trimmed());
        endDeal(connection, *f, id, ends ? closed() : cancelled());
    }
}

// A logged-in user whose full name matches wins without a query. Otherwise a code is returned only
// when exactly one user has the name, so an unknown or shared name gives an empty code.
QString DealLedger::agentCode(DatabaseConnection& connection, const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty())
        return {};
    if (const Session* s = Session::find(); s && s->loggedIn() && s->CurrentUser.UserFullName.trimmed() == n)
        return s->CurrentUser.UserCode;
    FreeQuery q(connection);
    q.setSql(QStringLiteral("Select 用户代码 from S_用户表 where 用户姓名=:Name"));
    q.setParam(QStringLiteral("Name"), n);
    q.open();
    return q.recordCount() == 1 ? q.text(QStringLiteral("用户代码")).trimmed() : QString();
}

// Removes shares before deals, then inserts one open deal for each listing currently in the dealt
// state. Ended deals and every recorded split are removed and not rebuilt.
void DealLedger::fill(DatabaseConnection& connection) {
    FreeQuery q(connection);
    q.setSql(QStringLiteral("Delete from S_佣金分成"));
    q.execute();
    q.setSql(QStringLiteral("Delete from S_成交记录"));
    q.execute();
    for (const RecordFamily* f : {&LeaseFamily::get(), &SaleFamily::get()}) {
        const Columns cols = columnsOf(*f);
        // The agent's code the listing carries, else the code of the one user with the name.
        q.setSql(
            QStringLiteral(
                "Insert into S_成交记录 "
                "(业务,记录ID,收件号,成交日期,受理人代码,受理人,客户,成交价格,佣金金额,"
                "合同号,状态,分成数) Select :Kind, ID, COALESCE(收件号,''), 受理日期, CASE WHEN "
                "COALESCE(h.受理人代码,'') <> '' THEN h.受理人代码 WHEN (Select "
                "count(*) from S_用户表 u where u.用户姓名=h.受理人)=1 THEN (Select max(u.用户代码) from "
                "S_用户表 u where u.用户姓名=h.受理人) ELSE '' END, COALESCE(受理人,''), COALESCE(%1,''), "
                "COALESCE(%2,0), COALESCE(%3,0), COALESCE(合同号,''), :State, 0 from %4 h where %5=:Dealt "
                "order by ID")
                .arg(cols.client, cols.price, cols.commission, f->table, f->stateColumn));
        q.setParam(QStringLiteral("Kind"), business(*f));
        q.setParam(QStringLiteral("State"), open());
        q.setParam(QStringLiteral("Dealt"), dealState(*f));
        q.execute();
    }
}

// All user names are loaded first, so each code is shown with its current name.
QList<DealLedger::Entry> DealLedger::entries(DatabaseConnection& connection, const Filter& filter) {
    QHash<QString, QString> names;
    FreeQuery q(connection);
    q.setSql(QStringLiteral("Select 用户代码, 用户姓名 from S_用户表"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        names.insert(q.text(QStringLiteral("用户代码")).trimmed(),
                     q.text(QStringLiteral("用户姓名")).trimmed());
    const auto nameOf = [&](const QString& code, const QString& stored) {
        // An empty code keeps the stored name; an unknown code keeps the stored name, or shows the
        // code itself when no name was stored.
        return code.isEmpty() ? stored : names.value(code, stored.isEmpty() ? code : stored);
    };
    QString where = QStringLiteral("x.成交日期 >= :From and x.成交日期 <= :To");
    if (!filter.business.isEmpty())
        where += QStringLiteral(" and x.业务 = :Kind");
    if (!filter.state.isEmpty())
        where += QStringLiteral(" and x.状态 = :State");
    // An unsplit deal matches the agent by code, or by stored name when it has no code; a split
    // deal matches when the agent holds a share.
    if (!filter.agent.isEmpty())
        where += QStringLiteral(
            " and ((x.分成数 = 0 and (x.受理人代码 = :Agent or (COALESCE(x.受理人代码, '') = '' and x.受理人 "
            "= "
            ":Agent))) or (x.分成数 > 0 and exists (Select 1 from S_佣金分成 s where s.成交编号 = x.编号 and "
            "s.用户代码 = :Agent)))");
    const auto bind = [&](FreeQuery& query) {
        query.setParam(QStringLiteral("From"), connection.dialect().dateValue(filter.from));
        query.setParam(QStringLiteral("To"), connection.dialect().dateValue(filter.to));
        if (!filter.business.isEmpty())
            query.setParam(QStringLiteral("Kind"), filter.business);
        if (!filter.state.isEmpty())
            query.setParam(QStringLiteral("State"), filter.state);
        if (!filter.agent.isEmpty())
            query.setParam(QStringLiteral("Agent"), filter.agent);
    };
    // Split texts are gathered first under the same filter, grouped by deal id in share order,
    // then joined onto each entry below.
    QHash<qint64, QStringList> shared;
    q.setSql(QStringLiteral(
                 "Select s.成交编号, s.用户代码, s.比例 from S_佣金分成 s join S_成交记录 x on x.编号 = "
                 "s.成交编号 where x.分成数 > 0 and %1 order by s.成交编号, s.编号")
                 .arg(where));
    bind(q);
    q.open();
    for (q.first(); !q.eof(); q.next())
        shared[q.value(QStringLiteral("成交编号")).toLongLong()]
            << nameOf(q.text(QStringLiteral("用户代码")).trimmed(), QString()) + QStringLiteral(" ") +
                   percentText(q.value(QStringLiteral("比例")).toDouble()) + QStringLiteral("%");
    q.setSql(QStringLiteral("Select x.* from S_成交记录 x where %1 order by x.成交日期, x.收件号, x.编号")
                 .arg(where));
    bind(q);
    q.open();
    const auto dateOf = [](const QVariant& v) {
        // A date value that is not a QDate is parsed from its first ten characters.
        return v.typeId() == QMetaType::QDate ? v.toDate() : DateText::parse(v.toString().left(10));
    };
    QList<Entry> out;
    out.reserve(q.recordCount());
    for (q.first(); !q.eof(); q.next()) {
        Entry e;
        e.id = q.value(QStringLiteral("编号")).toLongLong();
        e.business = q.text(QStringLiteral("业务"));
        e.bill = q.text(QStringLiteral("收件号"));
        e.date = dateOf(q.value(QStringLiteral("成交日期")));
        e.agent = nameOf(q.text(QStringLiteral("受理人代码")).trimmed(), q.text(QStringLiteral("受理人")));
        e.client = q.text(QStringLiteral("客户"));
        e.price = q.value(QStringLiteral("成交价格")).toDouble();
        e.commission = q.value(QStringLiteral("佣金金额")).toDouble();
        e.contract = q.text(QStringLiteral("合同号"));
        e.state = q.text(QStringLiteral("状态"));
        e.ended = dateOf(q.value(QStringLiteral("结束日期")));
        e.shares = shared.value(e.id).join(QStringLiteral("，"));
        out << e;
    }
    return out;
}

QList<DealLedger::Share> DealLedger::shares(DatabaseConnection& connection, qint64 deal) {
    FreeQuery q(connection);
    q.setSql(QStringLiteral("Select 用户代码, 比例 from S_佣金分成 where 成交编号=:Deal order by 编号"));
    q.setParam(QStringLiteral("Deal"), deal);
    q.open();
    QList<Share> out;
    for (q.first(); !q.eof(); q.next())
        out << Share{q.text(QStringLiteral("用户代码")).trimmed(),
                     q.value(QStringLiteral("比例")).toDouble()};
    return out;
}

// An empty list is valid and means the whole commission goes to the handling agent. Otherwise each
// share needs a distinct, non-blank code and a positive percent, and the sum must be within
// 0.00005 of 100, so 33.33 + 33.33 + 33.34 passes.
QString DealLedger::sharesProblem(const QList<Share>& shares) {
    if (shares.isEmpty())
        return {};
    double sum = 0;
    QSet<QString> codes;
    for (const Share& s : shares) {
        if (s.code.trimmed().isEmpty())
            return QStringLiteral("每一份佣金都要选择经纪人");
        // Codes are compared as given, without trimming.
        if (codes.contains(s.code))
            return QStringLiteral("经纪人 %1 重复").arg(s.code);
        codes.insert(s.code);
        // Written as a negation so that NaN is refused too.
        if (!(s.percent > 0))
            return QStringLiteral("分成比例必须大于 0");
        sum += s.percent;
    }
    if (std::abs(sum - 100) > 0.00005)
        return QStringLiteral("分成比例合计必须为 100%（现为 %1%）").arg(percentText(sum));
    return {};
}

void DealLedger::setShares(DatabaseConnection& connection, qint64 deal, const QList<Share>& shares) {
    const Session* session = Session::find();
    // Only an administrator of the current session may change a split.
    if (!session || !UserAccounts::isAdministrator(session->CurrentUser.UserType))
        throw DbError(QStringLiteral("无权限,请找管理员!!!"));
    if (const QString problem = sharesProblem(shares); !problem.isEmpty())
        throw DbError(problem);
    // Everything from here to the log row runs in one transaction, committed at the end.
    Transaction t(connection);
    FreeQuery q(connection);
    q.setSql(QStringLiteral("Select 收件号, 受理人代码, 分成数 from S_成交记录 where 编号=:Deal"));
    q.setParam(QStringLiteral("Deal"), deal);
    q.open();
    if (q.isEmpty())
        throw DbError(QStringLiteral("成交记录 %1 不存在").arg(deal));
    const QString bill = q.text(QStringLiteral("收件号"));
    // Read before the delete so the log row can show the old split.
    const QList<Share> before = DealLedger::shares(connection, deal);
    // One share of 100% to the handling agent is the default, kept without rows.
    QList<Share> kept = shares;
    // When the single share names the handling agent, no rows are stored and the deal reads as
    // unsplit.
    if (kept.size() == 1 && kept[0].code == q.text(QStringLiteral("受理人代码")).trimmed())
        kept.clear();
    q.setSql(QStringLiteral("Delete from S_佣金分成 where 成交编号=:Deal"));
    q.setParam(QStringLiteral("Deal"), deal);
    q.execute();
    for (const Share& s : kept) {
        q.setSql(
            QStringLiteral("Insert into S_佣金分成 (成交编号,用户代码,比例) values (:Deal,:Code,:Percent)"));
        q.setParam(QStringLiteral("Deal"), deal);
        q.setParam(QStringLiteral("Code"), s.code.left(20));
        q.setParam(QStringLiteral("Percent"), s.percent);
        q.execute();
    }
    q.setSql(QStringLiteral("Update S_成交记录 set 分成数=:N where 编号=:Deal"));
    // 分成数 always equals the number of rows just inserted, which entries() relies on to choose
    // between the code and the share match.
    q.setParam(QStringLiteral("N"), int(kept.size()));
    q.setParam(QStringLiteral("Deal"), deal);
    q.execute();

    // The split is logged as a modification of a single column, so describe() writes the old and
    // new split texts; 编号 is the key, and the bill number is equal on both sides, so neither is
    // written.
    BatchChange change;
    change.kind = BatchChange::Kind::Modified;
    change.table = sharesTable();
    change.keyColumn = QStringLiteral("编号");
    change.columns = {QStringLiteral("编号"), Bill, QStringLiteral("佣金分成")};
    change.before = {deal, bill, sharesText(before)};
    change.after = {deal, bill, sharesText(kept)};
    // Written before the commit, so the log row commits or rolls back with the split.
    AuditTrail::write(connection, change, QStringLiteral("成交记录"));
    t.commit();
}
