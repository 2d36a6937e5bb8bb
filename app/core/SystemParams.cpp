/*
 * Reads and writes S_参数表 through the current session's connection and fills that session's
 * AppGlobals, so Session::current() must exist first. GetParam and SetParam find rows by 编码.
 * SetParam reads the old value before updating, so the audit row can show the change, and commits
 * both together. LoadSystemParams fills the company profile, print mode, rates, phone switch and
 * 配对 bands. Rates fall back to 0 and bands to their defaults when unreadable, while a failing
 * print mode or phone switch read raises DbError.
 */
#include "SystemParams.h"

#include "AuditTrail.h"
#include "Transaction.h"
#include "UserRights.h"

#include "DbError.h"
#include "Session.h"
#include "TSetValue.h"

namespace {

// A rate that is missing, empty, not a whole number or cannot be read at all counts as 0.
int32_t rate(const QString& name) {
    try {
        bool ok = false;
        // toInt rejects text that is not a whole number: "12.5" or "" gives ok false, hence 0.
        const int value = GetParam(name).toInt(&ok);
        return ok ? value : 0;
    } catch (const DbError&) {
        return 0;
    }
}
} // namespace

QString GetParam(const QString& name) {
    FreeQuery q = Session::current().query();
    q.setSql(QStringLiteral(" Select 参数值  from S_参数表 where 编码=:Name "));
    q.setParam(QStringLiteral("Name"), name);
    q.open();
    // A missing row and a row with an empty value look the same to callers.
    if (q.isEmpty())
        return QString();
    return q.text(QStringLiteral("参数值"));
}

void SetParam(const QString& name, const QString& value) {
    Session& session = Session::current();
    FreeQuery q = session.query();
    q.setSql(QStringLiteral("Select 参数值 from S_参数表 where 编码=:Name"));
    q.setParam(QStringLiteral("Name"), name);
    q.open();
    const bool known = !q.isEmpty();
    const QString old = known ? q.text(QStringLiteral("参数值")) : QString();
    q.close();
    // The update and its audit row go out in the one commit below.
    Transaction t(session.ADOConnection1);
    q.setSql(QStringLiteral(" Update  S_参数表 Set  参数值=:Value  where 编码=:Name "));
    q.setParam(QStringLiteral("Value"), value);
    q.setParam(QStringLiteral("Name"), name);
    // An unknown name updates no row, and known stays false, so nothing is audited.
    q.execute();
    // Who changed a setting for every workstation, and from what.
    if (known && old != value)
        AuditTrail::event(session.ADOConnection1, QStringLiteral("系统配置"), QStringLiteral("修改参数"),
                          QStringLiteral("%1「%2」→「%3」").arg(name, old, value));
    t.commit();
}

void SetShowTel(bool showAll) {
    // Checked before anything is written.
    UserRights::require(UserRights::Right::SystemConfig);
    SetParam(QStringLiteral("DisPlayTel"), showAll ? QStringLiteral("1") : QStringLiteral("0"));
    // Only this session's copy changes at once; another session takes the value when its
    // LoadSystemParams reads DisPlayTel again.
    Session::current().AppGlobals.ShowTel = showAll;
}

void LoadSystemParams() {
    Session& session = Session::current();
    TSetValue& g = session.AppGlobals;
    FreeQuery q = session.query();
    q.close();
    // One profile row is expected; with several, the first by key wins so every start agrees.
    q.setSql(QStringLiteral("Select 企业名称,联系电话 from S_企业信息 order by 编码"));
    q.open();
    if (q.isEmpty()) {
        g.CompanyName.clear();
        g.CompanyTel.clear();
    } else {
        // Only the name is trimmed; the phone is kept as stored.
        g.CompanyName = q.text(QStringLiteral("企业名称")).trimmed();
        g.CompanyTel = q.text(QStringLiteral("联系电话"));
    }
    q.close();

    // Anything but PREVIEW or DESIGN in any case, empty included, means print: "preview" gives 1.
    g.PrintMode = 2;
    const QString mode = GetParam(QStringLiteral("PrintModal")).toUpper();
    if (mode == QStringLiteral("PREVIEW"))
        g.PrintMode = 1;
    else if (mode == QStringLiteral("DESIGN"))
        g.PrintMode = 0;

    g.MortgageCommission = rate(QStringLiteral("AJYJ"));
    g.SaleCommission = rate(QStringLiteral("CCYJ"));
    g.LeaseCommission = rate(QStringLiteral("CZYJ"));
    g.TitleAgencyFee = rate(QStringLiteral("DBZQF"));
    g.AgencySaleCommission = rate(QStringLiteral("DLXSYJ"));
    // Only exactly "1" turns the numbers on; " 1" or "true" leave them off.
    g.ShowTel = GetParam(QStringLiteral("DisPlayTel")) == QStringLiteral("1");
    g.DemandCommission = rate(QStringLiteral("QZQGYJ"));
    // The 配对 bands; a missing or unreadable one keeps its default.
    const auto band = [](const QString& name, int fallback) {
        bool ok = false;
        int value = 0;
        try {
            value = GetParam(name).toInt(&ok);
        } catch (const DbError&) {
            ok = false;
        }
        // A negative band also falls back: PDJG "-5" gives 15.
        return ok && value >= 0 ? value : fallback;
    };
    g.MatchPriceBand = band(QStringLiteral("PDJG"), TSetValue().MatchPriceBand);
    g.MatchAreaBand = band(QStringLiteral("PDMJ"), TSetValue().MatchAreaBand);
}
