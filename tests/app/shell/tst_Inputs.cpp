/*
 * Tests three input helpers: ClearInputs, TrimEdits and FillItemsFromQuery. Window builds a dialog
 * that holds each kind of editor, with some of them nested in a panel, so the tests can show that
 * the helpers reach grandchildren as well as children. The tests also show which editor kinds each
 * helper skips. The query test fills a dictionary table through ShellTestDb and then feeds the
 * same open query to both FillItemsFromQuery overloads, one after the other.
 */
#include "DbEdit.h"
#include "DbPickEdit.h"
#include "FreeQuery.h"
#include "InputEdits.h"
#include "PickLists.h"
#include "Session.h"
#include "ShellTestDb.h"
#include "TUserDM.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A window with one editor of every kind, some of them inside a panel.
struct Window {
    // Every editor below is parented to the dialog or to the panel, so destroying Window deletes
    // them all. Members are built in declaration order, so panel must stay above inPanel and pick.
    QDialog dialog;
    QLineEdit* plain = new QLineEdit(QStringLiteral(" abc "), &dialog);
    QFrame* panel = new QFrame(&dialog);
    // The leading tab and the two trailing blanks show that trimming strips any whitespace at the
    // ends. The single inner blank stays, so the expected result is "x y".
    QLineEdit* inPanel = new QLineEdit(QStringLiteral("\tx y  "), panel);
    DbEdit* dataAware = new DbEdit(&dialog);
    DbPickEdit* pick = new DbPickEdit(panel);
    QComboBox* combo = new QComboBox(&dialog);
    QSpinBox* spin = new QSpinBox(&dialog);
    QDateEdit* date = new QDateEdit(QDate(2024, 3, 5), &dialog);
    Window() {
        dataAware->setText(QStringLiteral(" abc "));
        // Two items with the second one selected: clearing must reset the index to -1 and the text
        // to empty, while the item list stays.
        pick->setItems({QStringLiteral("西湖区"), QStringLiteral("上城区")});
        pick->setCurrentIndex(1);
        // An editable combo has edit text of its own, yet the tests expect ClearInputs and
        // TrimEdits to leave it alone.
        combo->setEditable(true);
        combo->addItems({QStringLiteral("一"), QStringLiteral("二")});
        combo->setCurrentIndex(1);
        spin->setValue(7);
    }
};
} // namespace

class TestInputs : public QObject {
    Q_OBJECT
private slots:
    void clearInputsEmptiesEveryEditBox() {
        Window w;
        // Checks the selection first, so the empty text after ClearInputs proves that something
        // changed.
        QCOMPARE(w.pick->currentText(), QStringLiteral("上城区"));
        ClearInputs(&w.dialog);
        QCOMPARE(w.plain->text(), QString());
        QCOMPARE(w.inPanel->text(), QString());
        QCOMPARE(w.dataAware->text(), QString());
        QCOMPARE(w.pick->currentText(), QString());
        QCOMPARE(w.pick->currentIndex(), -1);
        QCOMPARE(w.pick->items().size(), 2); // its pick list stays
        // Not edit boxes: a plain drop-down, a spin box, a date box.
        QCOMPARE(w.combo->currentText(), QStringLiteral("二"));
        QCOMPARE(w.spin->value(), 7);
        QCOMPARE(w.date->date(), QDate(2024, 3, 5));
    }

    void trimEditsTouchesPlainEditsOnly() {
        Window w;
        // Blanks are put into the combo's and the pick edit's edit text, so that their survival
        // shows TrimEdits skips them.
        w.combo->setEditText(QStringLiteral(" 三 "));
        w.pick->setEditText(QStringLiteral(" 滨江区 "));
        TrimEdits(&w.dialog);
        QCOMPARE(w.plain->text(), QStringLiteral("abc"));
        QCOMPARE(w.inPanel->text(), QStringLiteral("x y"));
        // The data-aware edit keeps its blanks; only the plain line edits are trimmed.
        QCOMPARE(w.dataAware->text(), QStringLiteral(" abc "));
        QCOMPARE(w.pick->currentText(), QStringLiteral(" 滨江区 "));
        QCOMPARE(w.combo->currentText(), QStringLiteral(" 三 "));
    }

    // The "no rows" case returns an empty list, which proves the old item is replaced and not
    // appended to.
    void fillItemsFromQuery_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("rows in order") << "朝向" << QStringList{"南", "北", "东西"};
        QTest::newRow("no rows") << "无此类" << QStringList();
    }
    void fillItemsFromQuery() {
        QFETCH(QString, type);
        QFETCH(QStringList, expected);
        ShellTestDb db;
        // Old rows of this type are removed first. With that done and with "order by rowid", the
        // expected order is the insert order: 南, 北, 东西.
        db.exec(QStringLiteral("delete from S_字典 where TypeName='朝向'"));
        for (const QString& v : {QStringLiteral("南"), QStringLiteral("北"), QStringLiteral("东西")})
            db.exec(QStringLiteral("insert into S_字典 (TypeName, Value) values ('朝向', '%1')").arg(v));
        FreeQuery q = db.session().query();
        q.setSql(QStringLiteral("Select Value from S_字典 where TypeName=:Typename order by rowid"));
        q.setParam(QStringLiteral("Typename"), type);
        q.open();
        QStringList items{QStringLiteral("旧的")};
        FillItemsFromQuery(items, q, QStringLiteral("Value"));
        QCOMPARE(items, expected);
        // The helper walks the query to its end without closing it.
        QVERIFY(q.isOpen());
        QVERIFY(q.eof());

        DbPickEdit pick;
        pick.setItems({QStringLiteral("旧的")});
        // q is already at eof here, so getting the full list again shows that this overload reads
        // from the first record.
        FillItemsFromQuery(pick, q, QStringLiteral("Value"));
        QCOMPARE(pick.items(), expected);
    }
};

QTEST_MAIN(TestInputs)
#include "tst_Inputs.moc"
