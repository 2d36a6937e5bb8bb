#include "ResultsFixture.h"

#include "DealLedger.h"
#include "ScratchDatabase.h"
#include "SessionTestBed.h"

#include <QDate>

namespace ResultsFixture {

namespace {
// The agents' user codes: the records are owned by code, the figures show names.
QString codeOf(const char* agent) {
    const QString name = QString::fromUtf8(agent);
    return name == QStringLiteral("张三") ? QStringLiteral("zs") : QStringLiteral("ls");
}

QVariantMap row(const char* bill, const char* editor, QDate edited, const char* state) {
    return {{QStringLiteral("收件号"), QString::fromUtf8(bill)},
            {QStringLiteral("房屋地址"), QStringLiteral("望江路%1号").arg(QString::fromUtf8(bill).right(2))},
            {QStringLiteral("编辑人"), QString::fromUtf8(editor)},
            {QStringLiteral("编辑人代码"), codeOf(editor)},
            {QStringLiteral("编辑日期"), edited},
            {QStringLiteral("状态位"), QString::fromUtf8(state)}};
}

QVariantMap deal(QVariantMap r, const char* agent, QDate handled, double commission) {
    r.insert(QStringLiteral("受理人"), QString::fromUtf8(agent));
    r.insert(QStringLiteral("受理人代码"), codeOf(agent));
    r.insert(QStringLiteral("受理日期"), handled);
    r.insert(QStringLiteral("佣金金额"), commission);
    return r;
}

QVariantMap place(QVariantMap r, const char* district, const char* layout) {
    r.insert(QStringLiteral("区域"), QString::fromUtf8(district));
    r.insert(QStringLiteral("房型"), QString::fromUtf8(layout));
    return r;
}

QDate d(int m, int day, int y = 2024) {
    return QDate(y, m, day);
}
} // namespace

void fill(SessionTestBed& bed) {
    // The two agents are users: 张三 (zs) is the one logged in.
    ScratchDatabase::insertRow(bed.connection(), QStringLiteral("S_用户表"),
                               {{QStringLiteral("用户代码"), QStringLiteral("zs")},
                                {QStringLiteral("用户姓名"), QStringLiteral("张三")},
                                {QStringLiteral("类型"), QStringLiteral("操作员")}});
    ScratchDatabase::insertRow(bed.connection(), QStringLiteral("S_用户表"),
                               {{QStringLiteral("用户代码"), QStringLiteral("ls")},
                                {QStringLiteral("用户姓名"), QStringLiteral("李四")},
                                {QStringLiteral("类型"), QStringLiteral("操作员")}});
    const QString lease = QStringLiteral("H_出租表");
    const QString sale = QStringLiteral("H_出售表");
    // L1: registered on the first day, let in January.
    bed.insertRow(lease, place(deal(row("A0000001", "张三", d(1, 1), "已出租"), "张三", d(1, 15), 300),
                               "西湖区", "两室一厅"));
    // L2: registered the day before the period, let on its last day.
    bed.insertRow(lease, deal(row("A0000002", "李四", d(12, 31, 2023), "已出租"), "张三", d(3, 31), 450.5));
    // L3: offered.
    bed.insertRow(lease, place(row("A0000003", "张三", d(2, 10), "未出租"), "西湖区", "两室一厅"));
    // L4: cancelled on the last day.
    bed.insertRow(lease, row("A0000004", "李四", d(3, 31), "已作废"));
    // L5: let the day after the period.
    bed.insertRow(lease, deal(row("A0000005", "张三", d(2, 1), "已出租"), "李四", d(4, 1), 999));
    // L6: offered, no district.
    bed.insertRow(lease, place(row("A0000006", "李四", d(2, 20), "未出租"), "", "一室一厅"));
    // S1: sold by 李四 on the leap day.
    bed.insertRow(sale, place(deal(row("B0000001", "李四", d(1, 20), "已出售"), "李四", d(2, 29), 17000),
                              "上城区", "三室两厅"));
    // S2: offered.
    bed.insertRow(sale, place(row("B0000002", "张三", d(3, 5), "未出售"), "上城区", "三室两厅"));
    // S3: sold, then reopened by 修改 (back to 未出售, the deal's columns still filled): offered again.
    bed.insertRow(sale, place(deal(row("B0000003", "张三", d(1, 5), "未出售"), "张三", d(1, 25), 5000),
                              "上城区", "两室一厅"));
    // S4: cancelled (作废 keeps 受理人 and 受理日期).
    bed.insertRow(sale, deal(row("B0000004", "李四", d(2, 2), "已作废"), "李四", d(2, 3), 0));
    // S5: sold by 张三.
    bed.insertRow(sale, place(deal(row("B0000005", "张三", d(3, 15), "已出售"), "张三", d(3, 16), 8000.25),
                              "西湖区", "两室一厅"));
    const QString rent = QStringLiteral("H_求租表");
    const QString purchase = QStringLiteral("H_求购表");
    auto demand = [](const char* bill, const char* editor, QDate edited) {
        return QVariantMap{{QStringLiteral("收件号"), QString::fromUtf8(bill)},
                           {QStringLiteral("编辑人"), QString::fromUtf8(editor)},
                           {QStringLiteral("编辑日期"), edited}};
    };
    bed.insertRow(rent, demand("E0000001", "张三", d(1, 10)));
    bed.insertRow(rent, demand("E0000002", "李四", d(3, 31)));
    bed.insertRow(rent, demand("E0000003", "张三", d(4, 1)));
    bed.insertRow(purchase, demand("E0000004", "张三", d(2, 29)));
    // The rows were written as an older program left them: their deals are the history the
    // upgrade makes of them.
    DealLedger::fill(bed.connection());
}

namespace {
Month m(const char* month, int ll, int sl, int rd, int pd, int lc, int sc, double commission) {
    return {QString::fromLatin1(month), ll, sl, rd, pd, lc, sc, commission};
}
} // namespace

// Registrations by 编辑日期 in the period: leases L1(01) L3 L5 L6(02) L4(03); sales S1 S3(01) S4(02)
// S2 S5(03); rent E1(01) E2(03); purchase E4(02). Deals standing by 受理日期: L1(01, 300),
// L2(03, 450.5), S1(02, 17000), S5(03, 8000.25); L5 after the period, S3 reopened, S4 cancelled.
QList<Month> agencyMonths() {
    return {m("2024-01", 1, 2, 1, 0, 1, 0, 300), m("2024-02", 3, 1, 0, 1, 0, 1, 17000),
            m("2024-03", 1, 2, 1, 0, 1, 1, 8450.75)};
}

QList<Month> monthsOf(const QString& agent) {
    if (agent == QStringLiteral("张三")) // L1 S3 E1 | L3 L5 E4 | S2 S5; deals L1, L2 + S5
        return {m("2024-01", 1, 1, 1, 0, 1, 0, 300), m("2024-02", 2, 0, 0, 1, 0, 0, 0),
                m("2024-03", 0, 2, 0, 0, 1, 1, 8450.75)};
    // 李四: S1 | L6 S4 | L4 E2; deal S1.
    return {m("2024-01", 0, 1, 0, 0, 0, 0, 0), m("2024-02", 1, 1, 0, 0, 0, 1, 17000),
            m("2024-03", 1, 0, 1, 0, 0, 0, 0)};
}

} // namespace ResultsFixture
