/*
 * Exercises the lease family's state actions, new-row presets, bill numbering and commission rules
 * on a BatchDataSet over a SessionTestBed, and checks what reaches the database. The database
 * tests insert a row, often a full deal made by dealRow, and open the whole table with openAll.
 * Most then build a RecordStateMachine over the family and the data set, act, apply the batch, and
 * read columns back from the database with check. Data functions make one row per engine for tests
 * that write. stateDisplay uses only sqlcipher, and commissionArithmetic uses no database at all.
 */
#include "BatchDataSet.h"
#include "BillNumbers.h"
#include "CommissionRule.h"
#include "DbError.h"
#include "FieldValueError.h"
#include "LeaseFamily.h"
#include "RecordFamily.h"
#include "RecordStateMachine.h"
#include "SessionTestBed.h"

#include <QTest>

#include <climits>

// The lease family's business rules on the batch data set, without windows, on every engine.
class TestLeaseRules : public QObject {
    Q_OBJECT

private:
    static const RecordFamily& family() { return LeaseFamily::get(); }

    // A lease row with every deal column filled, so each action's effect on each column is
    // visible. Only the state varies between tests.
    static QVariantMap dealRow(const QString& state) {
        return {
            {QStringLiteral("收件号"), QStringLiteral("00000042")},
            {QStringLiteral("房屋地址"), QStringLiteral("文三路 12 号 3 单元")},
            {QStringLiteral("租金"), 1800},
            {QStringLiteral("编辑人"), QStringLiteral("李四")},
            {QStringLiteral("编辑日期"), QDate(2024, 3, 1)},
            {QStringLiteral("状态位"), state},
            {QStringLiteral("承租人姓名"), QStringLiteral("王五")},
            {QStringLiteral("承租人联系电话"), QStringLiteral("13900001111")},
            {QStringLiteral("承租人身份证号码"), QStringLiteral("330102199001011234")},
            {QStringLiteral("承租价格"), 1750},
            {QStringLiteral("承租日期"), QDate(2024, 3, 5)},
            {QStringLiteral("承租截止日期"), QDate(2025, 3, 4)},
            {QStringLiteral("承租方备注"), QStringLiteral("押一付三")},
            {QStringLiteral("受理人"), QStringLiteral("李四")},
            {QStringLiteral("受理日期"), QDate(2024, 3, 5)},
            {QStringLiteral("合同号"), QStringLiteral("HT-0042")},
            {QStringLiteral("佣金金额"), 525},
            {QStringLiteral("跟踪报警标志"), true},
            {QStringLiteral("跟踪报警日期"), QDate(2025, 2, 20)},
        };
    }

    // The family's base SQL with its table name set, so applyBatch knows which table to write.
    static void openAll(BatchDataSet& data) {
        data.setSql(family().baseSql);
        data.setTableName(family().table);
        data.open();
    }

    // What a column holds afterwards: "keep" (as before), "empty" (empty text), "none" (no date),
    // "zero", "false", "today", "user", or a literal text.
    static void check(SessionTestBed& bed, int id, const QVariantMap& before, const QString& column,
                      const QString& expect) {
        // Read from the database rather than the data set, so only what the batch actually wrote
        // counts.
        const QVariant v = bed.leaseValue(id, column);
        // The failure message shows the column and the value read, e.g. "承租价格 = 0".
        const QByteArray where = (column + QStringLiteral(" = ") + v.toString()).toUtf8();
        if (expect == QLatin1String("keep")) {
            const QVariant old = before.value(column);
            // "keep" compares by the type dealRow gave. Ints compare as doubles, so 1800 matches
            // whether the engine returns it as an integer or a decimal.
            if (old.typeId() == QMetaType::QDate)
                QVERIFY2(v.toDate() == old.toDate(), where);
            else if (old.typeId() == QMetaType::Bool)
                QVERIFY2(v.toBool() == old.toBool(), where);
            else if (old.typeId() == QMetaType::Int)
                QVERIFY2(v.toDouble() == old.toDouble(), where);
            else
                QVERIFY2(v.toString() == old.toString(), where);
        } else if (expect == QLatin1String("empty")) {
            // "empty" needs a non-null empty text, while "none" needs a null, so a cleared text
            // column and a cleared date column are told apart.
            QVERIFY2(!v.isNull() && v.toString().isEmpty(), where);
        } else if (expect == QLatin1String("none")) {
            QVERIFY2(v.isNull(), where);
        } else if (expect == QLatin1String("zero")) {
            // "zero" must be a stored 0, not a missing value.
            QVERIFY2(!v.isNull() && v.toDouble() == 0, where);
        } else if (expect == QLatin1String("false")) {
            QVERIFY2(!v.isNull() && !v.toBool(), where);
        } else if (expect == QLatin1String("today")) {
            QVERIFY2(v.toDate() == QDate::currentDate(), where);
        } else if (expect == QLatin1String("user")) {
            // "user" is the name passed to apply in stateActions.
            QVERIFY2(v.toString() == QStringLiteral("张三"), where);
        } else {
            QVERIFY2(v.toString() == expect, where);
        }
    }

private slots:
    void stateActions_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("expect"); // column=expectation

        // The deal columns, in table order, and what each action leaves in them.
        const QStringList let = {
            "状态位=已出租",       "受理人=user",           "受理日期=today", "承租人姓名=keep",
            "承租人联系电话=keep", "承租人身份证号码=keep", "承租价格=keep",  "承租日期=keep",
            "承租截止日期=keep",   "承租方备注=keep",       "合同号=keep",    "佣金金额=keep",
            "跟踪报警标志=keep",   "跟踪报警日期=keep",     "编辑日期=keep",  "收件号=keep",
        };
        // Cancelling clears the deal but keeps 受理人, 受理日期 and the tenant's phone; 编辑日期 and 收件号 stay
        // as they were.
        const QStringList vacate = {
            "状态位=已作废",      "承租人姓名=empty",  "承租人联系电话=keep", "承租人身份证号码=empty",
            "承租价格=zero",      "承租日期=none",     "承租截止日期=none",   "承租方备注=empty",
            "受理人=keep",        "受理日期=keep",     "合同号=empty",        "佣金金额=zero",
            "跟踪报警标志=false", "跟踪报警日期=none", "编辑日期=keep",       "收件号=keep",
        };
        // Offering again clears the acceptance fields too and stamps 编辑日期 with today. The same
        // list serves rows that were let and rows that were cancelled.
        const QStringList again = {
            "状态位=未出租",      "承租人姓名=empty",  "承租人联系电话=keep", "承租人身份证号码=empty",
            "承租价格=zero",      "承租日期=none",     "承租截止日期=none",   "承租方备注=empty",
            "受理人=empty",       "受理日期=none",     "合同号=empty",        "佣金金额=zero",
            "跟踪报警标志=false", "跟踪报警日期=none", "编辑日期=today",      "收件号=keep",
        };
        for (const QString& engine : SessionTestBed::engines()) {
            const QByteArray e = engine.toUtf8();
            // Letting is tried only from 未出租, which stateDisplay shows as the only state with 出租
            // enabled.
            QTest::newRow(e + " let") << engine << "TbLease"
                                      << "未出租" << let;
            QTest::newRow(e + " cancel") << engine << "TBVacate"
                                         << "未出租" << vacate;
            QTest::newRow(e + " offer again let") << engine << "TBReturn"
                                                  << "已出租" << again;
            QTest::newRow(e + " offer again cancelled") << engine << "TBReturn"
                                                        << "已作废" << again;
        }
    }

    void stateActions() {
        QFETCH(QString, engine);
        QFETCH(QString, button);
        QFETCH(QString, from);
        QFETCH(QStringList, expect);

        SessionTestBed bed(engine);
        // The inserted values are kept so that "keep" can compare against them afterwards.
        const QVariantMap before = dealRow(from);
        const int id = bed.insertLease(before);
        BatchDataSet data(bed.connection());
        // The table holds only this row, so the data set's current row is the deal.
        openAll(data);
        RecordStateMachine rules(family(), data);
        const RecordFamily::StateAction* action = family().action(button);
        QVERIFY(action);
        // The action must be allowed in the starting state before it is applied.
        QVERIFY(rules.allows(*action));
        // 张三 and today are the values the "user" and "today" expectations look for.
        rules.apply(*action, QStringLiteral("张三"), QDate::currentDate());
        data.applyBatch();
        // A successful applyBatch leaves nothing pending.
        QVERIFY(!data.hasPendingChanges());
        for (const QString& e : expect) {
            // "承租价格=zero" splits into the column 承租价格 and the expectation zero. section(u'=', 1)
            // takes everything after the first '=', so a literal containing '=' stays whole.
            const QString column = e.section(u'=', 0, 0);
            check(bed, id, before, column, e.section(u'=', 1));
            // QVERIFY2 inside check returns only from check, so the loop stops here at the first
            // failing column.
            if (QTest::currentTestFailed())
                return;
        }
    }

    void stateDisplay_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("deal");
        // Expected enabled states of the three buttons in that order; an unknown state enables
        // none and gives an empty list.
        QTest::addColumn<QList<bool>>("buttons"); // 出租, 作废, 再租
        QTest::newRow("let") << "已出租" << true << true << QList<bool>{false, false, true};
        QTest::newRow("unlet") << "未出租" << true << false << QList<bool>{true, true, false};
        QTest::newRow("cancelled") << "已作废" << true << false << QList<bool>{false, false, true};
        // Blanks around the state are trimmed before it is matched, so " 已出租 " behaves as 已出租.
        QTest::newRow("blanks trimmed") << " 已出租 " << true << true << QList<bool>{false, false, true};
        QTest::newRow("unknown") << "出租中" << false << false << QList<bool>{};
        QTest::newRow("empty") << "" << false << false << QList<bool>{};
    }

    void stateDisplay() {
        QFETCH(QString, state);
        QFETCH(bool, known);
        QFETCH(bool, deal);
        QFETCH(QList<bool>, buttons);
        SessionTestBed bed(QStringLiteral("sqlcipher"));
        // The only row in the table, so display() reads this state.
        bed.insertLease(
            {{QStringLiteral("状态位"), state}, {QStringLiteral("编辑日期"), QDate::currentDate()}});
        BatchDataSet data(bed.connection());
        openAll(data);
        const RecordStateMachine::Display d = RecordStateMachine(family(), data).display();
        QCOMPARE(d.known, known);
        QCOMPARE(d.dealEnabled, deal);
        QCOMPARE(d.actionEnabled, buttons);
    }

    void newRowPresetsAndBillNumbers_data() {
        QTest::addColumn<QString>("engine");
        for (const QString& engine : SessionTestBed::engines())
            QTest::newRow(engine.toUtf8()) << engine;
    }

    // A new row starts unlet, today, by the current user, without follow-up. Every new row a batch
    // writes draws its number of type "A" inside that batch: a failing batch gives the numbers back
    // with the counter, a second batch draws them again, and a numbered row keeps its number.
    void newRowPresetsAndBillNumbers() {
        QFETCH(QString, engine);
        SessionTestBed bed(engine);
        // Read before any draw, so later checks can tell whether numbers were taken or given back.
        const qint64 counter = bed.billCounter(QStringLiteral("A"));
        BatchDataSet data(bed.connection());
        openAll(data);
        // Only this first new row gets the presets; the second row appended below has just an
        // address.
        data.append();
        RecordStateMachine rules(family(), data);
        rules.presetNewRow(QStringLiteral("张三"), QDate::currentDate());
        QCOMPARE(data.text(QStringLiteral("状态位")), QStringLiteral("未出租"));
        QCOMPARE(data.text(QStringLiteral("编辑人")), QStringLiteral("张三"));
        QCOMPARE(data.value(QStringLiteral("编辑日期")).toDate(), QDate::currentDate());
        QCOMPARE(data.value(QStringLiteral("跟踪报警标志")).toBool(), false);
        // The follow-up flag must be stored as false, not left null, which toBool() alone would
        // not show.
        QVERIFY(!data.isNull(QStringLiteral("跟踪报警标志")));
        data.append();
        data.setValue(QStringLiteral("房屋地址"), QStringLiteral("第二套"));

        int draws = 0;
        bool failSecond = true;
        // applyBatch calls this once for each new row it writes. draws counts the calls, and the
        // second call throws while failSecond is set, so the first row has already drawn a number
        // when the batch fails.
        data.setNumbering(QStringLiteral("收件号"), [&] {
            if (++draws == 2 && failSecond)
                throw DbError(QStringLiteral("counter busy"));
            return QVariant(NextBillNo(QStringLiteral("A")));
        });
        QVERIFY_THROWS_EXCEPTION(DbError, data.applyBatch());
        // After the failure both rows are still pending, neither keeps the number drawn for it,
        // and the counter is back where it started: the first draw went back with the batch.
        QCOMPARE(data.pendingCount(), 2);
        for (int r = 0; r < 2; ++r)
            QCOMPARE(data.valueAt(r, data.columnIndex(QStringLiteral("收件号"))).toString(), QString());
        QCOMPARE(bed.billCounter(QStringLiteral("A")), counter);

        // draws keeps counting, but with failSecond cleared no call throws.
        failSecond = false;
        data.applyBatch();
        QCOMPARE(bed.leaseCount(), 2);
        const int bill = data.columnIndex(QStringLiteral("收件号"));
        // The stored counter is the next number handed out: stored 7 gives the rows 7 and 8 and
        // leaves 9, which the last check expects as counter + 2.
        QCOMPARE(data.valueAt(0, bill).toString(), BillNoText(counter));
        QCOMPARE(data.valueAt(1, bill).toString(), BillNoText(counter + 1));
        data.first();
        data.setValue(QStringLiteral("房屋地址"), QStringLiteral("改过"));
        // Writing a changed row that already has a number draws nothing, so it keeps counter and
        // the counter stays at counter + 2.
        data.applyBatch();
        QCOMPARE(data.text(QStringLiteral("收件号")), BillNoText(counter));
        QCOMPARE(bed.billCounter(QStringLiteral("A")), counter + 2);
    }

    void commissionArithmetic_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("percent");
        QTest::addColumn<qint64>("commission");
        QTest::newRow("1500 at 30") << "1500" << 30 << qint64(450);
        // 999 × 25 / 100 = 249.75, cut to 249; the negative case cuts toward zero, giving -249.
        QTest::newRow("999 at 25, truncated") << "999" << 25 << qint64(249);
        QTest::newRow("2000 at 50") << "2000" << 50 << qint64(1000);
        // At 100 percent the commission is the whole price, so these rows show the price's
        // rounding: half to even makes 1500.5 → 1500 and 1501.5 → 1502.
        QTest::newRow("half to even, down") << "1500.5" << 100 << qint64(1500);
        QTest::newRow("half to even, up") << "1501.5" << 100 << qint64(1502);
        QTest::newRow("2.5 to 2") << "2.5" << 100 << qint64(2);
        QTest::newRow("3.5 to 4") << "3.5" << 100 << qint64(4);
        QTest::newRow("above half") << "1500.5001" << 100 << qint64(1501);
        QTest::newRow("below half") << "1500.4999" << 100 << qint64(1500);
        QTest::newRow("empty price") << "" << 30 << qint64(0);
        QTest::newRow("negative toward zero") << "-999" << 25 << qint64(-249);
        // 100000000 × 3000 / 100 = 3000000000, past the 32-bit range, so the result type is
        // qint64.
        QTest::newRow("beyond 32 bits") << "100000000" << 3000 << qint64(3000000000);
    }

    void commissionArithmetic() {
        QFETCH(QString, price);
        QFETCH(int, percent);
        QFETCH(qint64, commission);
        const QString c = QStringLiteral("佣金金额");
        // wholeAmount turns the text price into a whole amount, and propose applies the percent to
        // it.
        QCOMPARE(CommissionRule::propose(CommissionRule::wholeAmount(price, c), percent, c), commission);
    }

    void commissionOnTheRow_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QVariant>("present");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("expect"); // the commission text afterwards; "refused" keeps it
        for (const QString& engine : SessionTestBed::engines()) {
            const QByteArray e = engine.toUtf8();
            // An empty commission is filled: 1500 × 30 / 100 = 450. A zero counts as empty, giving
            // 2000 × 50 / 100 = 1000, while 800 is left as it is.
            QTest::newRow(e + " empty commission") << engine << QVariant(1500) << QVariant() << 30 << "450";
            QTest::newRow(e + " zero commission") << engine << QVariant(2000) << QVariant(0) << 50 << "1000";
            QTest::newRow(e + " present value left alone")
                << engine << QVariant(2000) << QVariant(800) << 50 << "800";
            QTest::newRow(e + " empty price") << engine << QVariant() << QVariant() << 30 << "0";
            // 900000000000 × 200 / 100 = 1800000000000, too large for the column. Times INT_MAX
            // the product passes the qint64 range; both are refused.
            QTest::newRow(e + " too large for the column")
                << engine << QVariant(qlonglong(900000000000)) << QVariant() << 200 << "refused";
            QTest::newRow(e + " beyond 64 bits")
                << engine << QVariant(qlonglong(900000000000)) << QVariant() << INT_MAX << "refused";
        }
    }

    void commissionOnTheRow() {
        QFETCH(QString, engine);
        QFETCH(QVariant, price);
        QFETCH(QVariant, present);
        QFETCH(int, percent);
        QFETCH(QString, expect);
        SessionTestBed bed(engine);
        QVariantMap row = dealRow(QStringLiteral("已出租"));
        // Both columns are removed and put back only when given, so a null case means the column
        // was never written.
        row.remove(QStringLiteral("承租价格"));
        row.remove(QStringLiteral("佣金金额"));
        if (!price.isNull())
            row.insert(QStringLiteral("承租价格"), price);
        if (!present.isNull())
            row.insert(QStringLiteral("佣金金额"), present);
        bed.insertLease(row);
        BatchDataSet data(bed.connection());
        openAll(data);
        const QString c = QStringLiteral("佣金金额");
        // The commission text shown before the rule runs, passed to apply as the field's current
        // text.
        const QString before = data.text(c);
        if (expect == QLatin1String("refused")) {
            QVERIFY_THROWS_EXCEPTION(
                FieldValueError, CommissionRule::apply(data, before, c, QStringLiteral("承租价格"), percent));
            // A refusal leaves the field as it was and the data set with nothing pending.
            QCOMPARE(data.text(c), before);
            QVERIFY(!data.hasPendingChanges());
            return;
        }
        CommissionRule::apply(data, before, c, QStringLiteral("承租价格"), percent);
        QCOMPARE(data.text(c), expect);
    }
};

QTEST_GUILESS_MAIN(TestLeaseRules)
#include "tst_LeaseRules.moc"
