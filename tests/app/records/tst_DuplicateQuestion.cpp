/*
 * Drives the real record windows to check that saving a new lease, sale, rent-demand or
 * purchase-demand record whose telephone or address matches a registered one asks a question
 * first. cases_data crosses each engine from SessionTestBed with a table of cases. cases seeds
 * rows through registered, opens the family's list window, clicks new and types address and
 * telephone into the detail window. Answers are queued in MessageBoxService before each save click
 * and used in order, and the texts shown are compared with the expected questions, so the
 * recording started in init must be on.
 */
#include "BatchDataSet.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "RecordDetailWindow.h"
#include "RecordListWindow.h"
#include "SessionTestBed.h"
#include "ShowLeaseForm.h"
#include "ShowPurchaseForm.h"
#include "ShowRentForm.h"
#include "ShowSaleForm.h"
#include "TestSupport.h"
#include "WindowDriver.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

// Saving a new listing or demand that repeats a registered one asks first, through real windows:
// 否 goes back to the editors with everything typed, 是 saves.
class TestDuplicateQuestion : public QObject {
    Q_OBJECT

private:
    // Selecting all before inserting overwrites whatever the new record's editor already holds;
    // the editor is taken to be a QLineEdit.
    static void type(QWidget* editor, const QString& text) {
        auto* e = qobject_cast<QLineEdit*>(editor);
        e->setFocus();
        e->selectAll();
        e->insert(text);
    }

    // Looks the editor up by object name, letting the test confirm that a declined save kept the
    // typed values and left the id empty.
    static QString text(RecordDetailWindow* d, const char* editor) {
        return qobject_cast<QLineEdit*>(d->editor(QString::fromUtf8(editor)))->text();
    }

    // What is registered already: offered listings, a let one, demands.
    static void registered(SessionTestBed& bed) {
        // Every seeded row carries the same edit date, thirty days back.
        const QDate day = QDate::currentDate().addDays(-30);
        // Builds one record map and inserts it into the named table; both telephones are always
        // set, even when empty.
        const auto row = [&](const char* table, const char* bill, const char* state, const char* address,
                             const char* tel1, const char* tel2) {
            QVariantMap m{{QStringLiteral("收件号"), QString::fromUtf8(bill)},
                          {QStringLiteral("房屋地址"), QString::fromUtf8(address)},
                          {QStringLiteral("联系电话一"), QString::fromUtf8(tel1)},
                          {QStringLiteral("联系电话二"), QString::fromUtf8(tel2)},
                          {QStringLiteral("编辑人"), QStringLiteral("李四")},
                          {QStringLiteral("编辑日期"), day}};
            // An empty state leaves the state column out, which the two demand rows use.
            if (*state)
                m.insert(QStringLiteral("状态位"), QString::fromUtf8(state));
            bed.insertRow(QString::fromUtf8(table), m);
        };
        // A0000031 and A0000034 hold one address written with different blanks and brackets,
        // A0000032 is let, and A0000033 has only its second telephone.
        row("H_出租表", "A0000031", "未出租", "文三路 168号 2-301", "0571-8888 1234", "");
        row("H_出租表", "A0000032", "已出租", "学院路77号", "13900002222", "");
        row("H_出租表", "A0000033", "未出租", "教工路 1 号", "", "13700003333");
        row("H_出租表", "A0000034", "未出租", "文三路168号（2-301）", "", "");
        // These sale rows repeat the first two lease rows, yet the expected lease questions name
        // only A numbers, so matches stay within the family's table.
        row("H_出售表", "B0000031", "未出售", "文三路 168号 2-301", "0571-8888 1234", "");
        row("H_出售表", "B0000032", "已出售", "学院路77号", "13900002222", "");
        // The rent case typing 13600005555 expects no question, so a demand is matched only
        // against its own table.
        row("H_求租表", "E0000041", "", "城西", "13600004444", "");
        row("H_求购表", "E0000042", "", "城东", "13600005555", "");
    }

private slots:
    // Runs before every data row, so the texts compared afterwards come only from that row's
    // saves.
    void init() {
        MessageBoxService::startRecording();
        MessageBoxService::clearShown();
    }

    void cases_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QStringList>("questions"); // asked on each save; empty: saved at once
        struct Case {
            const char* name;
            const char* family;
            const char* address;
            const char* tel;
            QStringList questions;
        };
        // In "telephone and address, a listing named once" the telephone matches A0000031 and the
        // address matches A0000031 and A0000034, but the address question names only A0000034,
        // since A0000031 was already named.
        const QList<Case> cases{
            {"lease: same telephone written otherwise",
             "lease",
             "新地址1号",
             "057188881234",
             {"已有相同电话的房源: A0000031, 仍要保存吗？"}},
            {"lease: the other number of a listing",
             "lease",
             "新地址2号",
             "137-0000-3333",
             {"已有相同电话的房源: A0000033, 仍要保存吗？"}},
            {"lease: same address without blanks and punctuation",
             "lease",
             "文三路168号2 - 301",
             "",
             {"已有相同地址的房源: A0000031、A0000034, 仍要保存吗？"}},
            {"lease: telephone and address, a listing named once",
             "lease",
             "文三路168号2-301",
             "0571 88881234",
             {"已有相同电话的房源: A0000031, 仍要保存吗？", "已有相同地址的房源: A0000034, 仍要保存吗？"}},
            {"lease: a let listing does not count", "lease", "学院路 77 号", "13900002222", {}},
            {"lease: nothing alike", "lease", "新地址3号", "13500009999", {}},
            {"sale: same telephone",
             "sale",
             "新地址4号",
             "0571-88881234",
             {"已有相同电话的房源: B0000031, 仍要保存吗？"}},
            {"sale: a sold listing does not count", "sale", "学院路77号", "13900002222", {}},
            {"rent demand: same telephone",
             "rent",
             "城北",
             "136 0000 4444",
             {"已有相同电话的求租信息: E0000041, 仍要保存吗？"}},
            {"rent demand: a purchase demand does not count", "rent", "城北", "13600005555", {}},
            {"purchase demand: same telephone",
             "purchase",
             "城南",
             "13600005555",
             {"已有相同电话的求购信息: E0000042, 仍要保存吗？"}},
        };
        // Each case runs once per engine, in a row named "engine: case".
        for (const QString& engine : SessionTestBed::engines())
            for (const Case& c : cases)
                QTest::addRow("%s: %s", qPrintable(engine), c.name)
                    << engine << QString::fromUtf8(c.family) << QString::fromUtf8(c.address)
                    << QString::fromUtf8(c.tel) << c.questions;
    }

    // Each question is asked and answered 否 first (the window stays in edit mode with everything
    // typed, nothing saved), then the save is repeated answering 是 to every question.
    void cases() {
        QFETCH(QString, engine);
        QFETCH(QString, family);
        QFETCH(QString, address);
        QFETCH(QString, tel);
        QFETCH(QStringList, questions);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        registered(bed);
        // Any family other than lease, sale or rent opens the purchase form.
        void (*show)() = family == u"lease"  ? &ShowLeaseForm
                         : family == u"sale" ? &ShowSaleForm
                         : family == u"rent" ? &ShowRentForm
                                             : &ShowPurchaseForm;
        QString table;
        int before = 0;
        // The table and its row count are taken inside the list window before new is clicked, and
        // the final checks compare against them.
        onModal<RecordListWindow>(show, [&](RecordListWindow* list) {
            table = list->family().table;
            before = bed.rowCount(table);
            onModal<RecordDetailWindow>([&] { list->TbNew->click(); },
                                        [&](RecordDetailWindow* d) {
                                            type(d->editor(QStringLiteral("DBEdtAddress")), address);
                                            type(d->editor(QStringLiteral("DbEdtTel")), tel);
                                            // 否 to each question in turn, 是 to those before it.
                                            for (int no = 0; no < questions.size(); ++no) {
                                                // Cleared on every pass so the comparison sees only
                                                // this save's messages.
                                                MessageBoxService::clearShown();
                                                for (int i = 0; i < no; ++i)
                                                    MessageBoxService::queueAnswer(MsgAnswer::Yes);
                                                MessageBoxService::queueAnswer(MsgAnswer::No);
                                                d->TbSave->click();
                                                QCOMPARE(shownTexts(), questions.mid(0, no + 1));
                                                QCOMPARE(MessageBoxService::last().icon, MsgIcon::Question);
                                                // A declined save leaves the window unsaved and in
                                                // edit mode, with the modify button disabled, the
                                                // typed values kept, no id and no new row.
                                                QVERIFY(d->unsaved());
                                                QVERIFY(!d->TbModfiy->isEnabled());
                                                QCOMPARE(text(d, "DBEdtAddress"), address);
                                                QCOMPARE(text(d, "DbEdtTel"), tel);
                                                QCOMPARE(text(d, "DBEdtId"), QString());
                                                QCOMPARE(bed.rowCount(table), before);
                                            }
                                            // With 是 queued for every question, the same click now
                                            // saves; a case with no questions saves at once.
                                            MessageBoxService::clearShown();
                                            for (int i = 0; i < questions.size(); ++i)
                                                MessageBoxService::queueAnswer(MsgAnswer::Yes);
                                            d->TbSave->click();
                                            QCOMPARE(shownTexts(), questions);
                                            QVERIFY(!d->unsaved());
                                            // A filled id shows that the record was written.
                                            QVERIFY(!text(d, "DBEdtId").isEmpty());
                                        });
        });
        // No queued answer is left over, so no save asked fewer questions than it was given
        // answers for.
        QCOMPARE(MessageBoxService::queuedAnswers(), 0);
        // The declined attempts added nothing; only the final save added a row.
        QCOMPARE(bed.rowCount(table), before + 1);
        // The new row is taken to be the last value of each column.
        const QStringList addresses = bed.columnValues(table, QStringLiteral("房屋地址"));
        const QStringList tels = bed.columnValues(table, QStringLiteral("联系电话一"));
        QCOMPARE(addresses.last(), address);
        QCOMPARE(tels.last(), tel);
    }
};

QTEST_MAIN(TestDuplicateQuestion)
#include "tst_DuplicateQuestion.moc"
