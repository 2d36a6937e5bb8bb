/*
 * Drives the dictionary maintenance window and its add/change dialog through real mouse clicks and
 * keystrokes, once for each database engine row supplied by SessionTestBed. Each test seeds the
 * S_字典 table through the test bed, opens the window modally and checks three things: the grid's
 * shown rows, the messages the user saw and the rows left in the database. Every dialog
 * interaction is set up with ModalSeam::drive before the click or key that opens the dialog. The
 * handler is therefore registered by the time the modal dialog appears, and it runs against that
 * dialog.
 */
#include "AdminTestBed.h"
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "DbEdit.h"
#include "DbPickEdit.h"
#include "GuiTestScope.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "TFrm_addDict.h"
#include "TFrm_dict.h"
#include "TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {
// Opens the dictionary window the way the application does, through ShowDictForm, and runs body
// against it while it is modal; the window is gone again when this returns.
void withDictWindow(const std::function<void(TFrm_dict*)>& body) {
    AdminTestBed::withModal<TFrm_dict>(body, [] { ShowDictForm(); });
}

// Null for any widget that is not the add/change dialog, so a handler meeting another modal would
// dereference null.
TFrm_addDict* dialogOf(QWidget* w) {
    return qobject_cast<TFrm_addDict*>(w);
}

// The grid's rows in the order shown, "type/value".
QStringList shownRows(TFrm_dict* form) {
    // Walks the grid's view rows and maps each one back to its dataset row through sourceRow. The
    // list therefore follows the grid's grouping and sorting, not the order rows were read from
    // the database.
    QStringList rows;
    const BatchDataSet* ds = form->QryData;
    const int type = ds->columnIndex(QStringLiteral("TypeName"));
    const int value = ds->columnIndex(QStringLiteral("Value"));
    for (int r = 0; r < form->dxDBGrid1->viewRowCount(); ++r) {
        const int source = form->dxDBGrid1->sourceRow(r);
        rows << ds->valueAt(source, type).toString() + u'/' + ds->valueAt(source, value).toString();
    }
    return rows;
}

// Clears the combo's editor by select-all and Delete, then types the text key by key, so the field
// ends with exactly text, entered as a user would.
void setText(QComboBox* box, const QString& text) {
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    ShellTestDb::typeText(box->lineEdit(), text);
}

// Same clearing and typing as the combo overload, for plain line edits such as the value field.
void setText(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    ShellTestDb::typeText(edit, text);
}
} // namespace

class TestDictionary : public QObject {
    Q_OBJECT
private slots:
    // Every test here runs once per engine row and reads it with QFETCH_GLOBAL(engine).
    void initTestCase_data() { SessionTestBed::addEngineRows(); }

    void emptyDictionary() {
        QFETCH_GLOBAL(QString, engine);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        bed.exec(QStringLiteral("delete from S_字典"));
        withDictWindow([&](TFrm_dict* form) {
            QCOMPARE(form->windowTitle(), QStringLiteral("字典维护"));
            QCOMPARE(form->LbTitle->text(), QStringLiteral("基 础 信 息 维 护"));
            QVERIFY(!form->TbPrint->isVisible());
            QCOMPARE(form->dxDBGrid1->viewRowCount(), 0);
            // Delete with no row at all shows no message; the check below confirms nothing was
            // shown.
            QTest::mouseClick(form->TbDelete, Qt::LeftButton);
            QVERIFY(AdminTestBed::shownTexts().isEmpty());
            // The handler is armed here and consumed by the 新增 click below; with an empty table
            // the type list offers nothing.
            ModalSeam::drive([&](QWidget* w) { QCOMPARE(dialogOf(w)->CbType->items(), QStringList()); });
            QTest::mouseClick(form->TbNew, Qt::LeftButton);
        });
    }

    // Values grouped under their type; a new type is stored and shown at once, offered in the type
    // list only when the window is opened again.
    void addUnderANewType() {
        QFETCH_GLOBAL(QString, engine);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        bed.exec(QStringLiteral("delete from S_字典"));
        bed.exec(QStringLiteral("insert into S_字典 (TypeName,Value) values ('朝向','朝南')"));
        bed.exec(QStringLiteral("insert into S_字典 (TypeName,Value) values ('区域','西湖区')"));
        bed.exec(QStringLiteral("insert into S_字典 (TypeName,Value) values ('朝向','朝北')"));
        withDictWindow([&](TFrm_dict* form) {
            // Grouped by type in the Chinese order of the type names (朝 chao before 区 qu).
            QCOMPARE(shownRows(form), (QStringList{"朝向/朝北", "朝向/朝南", "区域/西湖区"}));
            ModalSeam::drive([&](QWidget* w) {
                TFrm_addDict* d = dialogOf(w);
                QCOMPARE(d->windowTitle(), QStringLiteral("字典操作"));
                QStringList types = d->CbType->items();
                // Sorted here because only the set of offered types matters, not the order the
                // combo lists them in.
                types.sort();
                QCOMPARE(types, (QStringList{"区域", "朝向"}));
                setText(d->CbType, QStringLiteral("车位"));
                // Quotes and a double dash in the value must be stored verbatim; the database
                // check after the window closes reads it back unchanged.
                setText(d->EdtValue, QStringLiteral("地下车位 'A' -- 1"));
                QTest::mouseClick(d->Btnadd, Qt::LeftButton);
                QVERIFY(!d->isVisible());
            });
            // F2 on the grid opens the same add dialog as 新增 and consumes the handler above; the
            // new 车位 row then shows between the 朝向 and 区域 groups.
            QTest::keyClick(form->dxDBGrid1, Qt::Key_F2);
            QCOMPARE(shownRows(form),
                     (QStringList{"朝向/朝北", "朝向/朝南", "车位/地下车位 'A' -- 1", "区域/西湖区"}));
            ModalSeam::drive([&](QWidget* w) {
                // The type list was filled when the window opened, so the just-stored 车位 is not
                // yet offered.
                QVERIFY(!dialogOf(w)->CbType->items().contains(QStringLiteral("车位")));
                QTest::mouseClick(dialogOf(w)->Btncancel, Qt::LeftButton);
            });
            QTest::mouseClick(form->TbNew, Qt::LeftButton);
            // Cancelling the second dialog added nothing: still the three seeded rows plus 车位.
            QCOMPARE(form->dxDBGrid1->viewRowCount(), 4);
        });
        QVERIFY(AdminTestBed::shownTexts().isEmpty());
        QCOMPARE(bed.column(QStringLiteral("select Value from S_字典 where TypeName='车位'")),
                 QStringLiteral("地下车位 'A' -- 1"));
        withDictWindow([&](TFrm_dict* form) {
            ModalSeam::drive(
                [&](QWidget* w) { QVERIFY(dialogOf(w)->CbType->items().contains(QStringLiteral("车位"))); });
            QTest::mouseClick(form->TbNew, Qt::LeftButton);
        });
    }

    void saveRefusals_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty type") << ""
                                    << "x"
                                    << "请输入信息!!!";
        QTest::newRow("empty value") << "区域"
                                     << ""
                                     << "请输入信息!!!";
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "请输入信息!!!";
        // Only fully empty fields are refused; a single space in each field saves a row and shows
        // no message.
        QTest::newRow("a blank counts as filled") << " "
                                                  << " "
                                                  << "";
    }
    void saveRefusals() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, message);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        // Counted rather than cleared, so each row checks only the difference its own save makes.
        const int before = bed.count(QStringLiteral("select count(*) from S_字典"));
        withDictWindow([&](TFrm_dict* form) {
            ModalSeam::drive([&](QWidget* w) {
                TFrm_addDict* d = dialogOf(w);
                setText(d->CbType, type);
                setText(d->EdtValue, value);
                QTest::mouseClick(d->Btnadd, Qt::LeftButton);
                // A refused save leaves the dialog open with the message, and it is cancelled here
                // so the window can close; an accepted save closes the dialog itself.
                QCOMPARE(d->isVisible(), !message.isEmpty());
                if (!message.isEmpty())
                    QTest::mouseClick(d->Btncancel, Qt::LeftButton);
            });
            QTest::mouseClick(form->TbNew, Qt::LeftButton);
        });
        QCOMPARE(AdminTestBed::shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Exactly one row more when nothing was shown; none for each refused case.
        QCOMPARE(bed.count(QStringLiteral("select count(*) from S_字典")),
                 before + (message.isEmpty() ? 1 : 0));
    }

    // 修改 then 取消 gives the row back; 修改 then 保存 writes it; a failing save keeps the dialog.
    void changing() {
        QFETCH_GLOBAL(QString, engine);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        bed.exec(QStringLiteral("delete from S_字典"));
        bed.exec(QStringLiteral("insert into S_字典 (TypeName,Value) values ('区域','西湖区')"));
        withDictWindow([&](TFrm_dict* form) {
            ModalSeam::drive([&](QWidget* w) {
                // Edits the value and then cancels, so the check below shows that an abandoned
                // change leaves neither the grid nor the dataset altered.
                setText(dialogOf(w)->EdtValue, QStringLiteral("上城区"));
                QTest::mouseClick(dialogOf(w)->Btncancel, Qt::LeftButton);
            });
            // F3 opens the dialog for the focused row, as 修改 does.
            QTest::keyClick(form->dxDBGrid1, Qt::Key_F3);
            QCOMPARE(shownRows(form), QStringList{"区域/西湖区"});
            QVERIFY(!form->QryData->hasPendingChanges());

            // Another workstation drops the table for a moment: the save fails and the dialog stays.
            ModalSeam::drive([&](QWidget* w) {
                TFrm_addDict* d = dialogOf(w);
                setText(d->EdtValue, QStringLiteral("滨江区"));
                // Renaming the table makes the next save fail; the dialog then stays open and
                // keeps the typed value so the user can retry.
                bed.exec(QStringLiteral("alter table S_字典 rename to S_字典_x"));
                QTest::mouseClick(d->Btnadd, Qt::LeftButton);
                QCOMPARE(AdminTestBed::shownTexts(), QStringList{"保存失败!!!"});
                QVERIFY(d->isVisible());
                QCOMPARE(d->EdtValue->text(), QStringLiteral("滨江区"));
                // With the table back under its name the same dialog saves and closes, without
                // being reopened.
                bed.exec(QStringLiteral("alter table S_字典_x rename to S_字典"));
                QTest::mouseClick(d->Btnadd, Qt::LeftButton);
                QVERIFY(!d->isVisible());
            });
            QTest::mouseClick(form->TbModfiy, Qt::LeftButton);
            QCOMPARE(shownRows(form), QStringList{"区域/滨江区"});
        });
        QCOMPARE(bed.column(QStringLiteral("select Value from S_字典")), QStringLiteral("滨江区"));
    }

    void deleting_data() {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("No keeps the row") << MsgAnswer::No << false;
        QTest::newRow("Yes deletes it") << MsgAnswer::Yes << true;
    }
    void deleting() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, deleted);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        bed.exec(QStringLiteral("delete from S_字典"));
        bed.exec(QStringLiteral("insert into S_字典 (TypeName,Value) values ('区域','西湖区')"));
        bed.exec(QStringLiteral("insert into S_字典 (TypeName,Value) values ('朝向','西湖区')"));
        withDictWindow([&](TFrm_dict* form) {
            // The grid groups 朝向 before 区域, so the last row is 区域/西湖区, and the question names only
            // the value, 西湖区.
            form->dxDBGrid1->focusLast(); // 区域/西湖区
            // Queued before F4 so the confirmation box is answered by the table's answer instead
            // of waiting for a user.
            MessageBoxService::queueAnswer(answer);
            QTest::keyClick(form->dxDBGrid1, Qt::Key_F4);
            QCOMPARE(MessageBoxService::last().text, QStringLiteral("你确定要从数据库中删除西湖区？"));
            QCOMPARE(MessageBoxService::last().caption, QStringLiteral("确认"));
            QCOMPARE(MessageBoxService::last().icon, MsgIcon::Question);
            QCOMPARE(shownRows(form).size(), deleted ? 1 : 2);
        });
        // The test bed's column joins several rows with '|' in the query's own order, which here
        // puts 区域 first, unlike the grid.
        QCOMPARE(bed.column(QStringLiteral("select TypeName from S_字典 order by TypeName")),
                 deleted ? QStringLiteral("朝向") : QStringLiteral("区域|朝向"));
    }

    // A type and value that are already in the dictionary are refused, as new row and as change
    // alike; the same value under another type, and a row saved unchanged, are not duplicates.
    void duplicatesRefused_data() {
        QTest::addColumn<bool>("change"); // 修改 the second row, else 新增
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("new duplicate") << false << "区域"
                                       << "西湖区" << true;
        QTest::newRow("changed into a duplicate") << true << "区域"
                                                  << "西湖区" << true;
        QTest::newRow("same value, other type") << false << "产别"
                                                << "西湖区" << false;
        QTest::newRow("saved unchanged") << true << "区域"
                                         << "上城区" << false;
    }
    void duplicatesRefused() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(bool, change);
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(bool, refused);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        bed.exec(QStringLiteral("delete from S_字典"));
        bed.exec(QStringLiteral("insert into S_字典 (TypeName,Value) values ('区域','西湖区')"));
        bed.exec(QStringLiteral("insert into S_字典 (TypeName,Value) values ('区域','上城区')"));
        withDictWindow([&](TFrm_dict* form) {
            // Within 区域 the grid shows 上城区 before 西湖区, so the first row is 区域/上城区. That row is the
            // one 修改 edits in the change cases.
            form->dxDBGrid1->focusFirst(); // 区域/上城区
            ModalSeam::drive([&](QWidget* w) {
                TFrm_addDict* d = dialogOf(w);
                setText(d->CbType, type);
                setText(d->EdtValue, value);
                QTest::mouseClick(d->Btnadd, Qt::LeftButton);
                QCOMPARE(d->isVisible(), refused);
                if (refused)
                    QTest::mouseClick(d->Btncancel, Qt::LeftButton);
            });
            // 修改 edits the focused first row; 新增 adds a row. Either way the handler above runs on
            // the dialog this click opens.
            QTest::mouseClick(change ? form->TbModfiy : form->TbNew, Qt::LeftButton);
            // Both rows can still be changed and deleted.
            ModalSeam::drive([&](QWidget* w) {
                // Consumed by the 修改 click below on the first row; a save that goes through shows
                // that the earlier outcome left the rows editable.
                setText(dialogOf(w)->EdtValue, QStringLiteral("拱墅区"));
                QTest::mouseClick(dialogOf(w)->Btnadd, Qt::LeftButton);
                QVERIFY(!dialogOf(w)->isVisible());
            });
            form->dxDBGrid1->focusFirst();
            QTest::mouseClick(form->TbModfiy, Qt::LeftButton);
            // Answers the delete confirmation that the 删除 click below asks for the last row.
            MessageBoxService::queueAnswer(MsgAnswer::Yes);
            form->dxDBGrid1->focusLast();
            QTest::mouseClick(form->TbDelete, Qt::LeftButton);
        });
        const QStringList shown = AdminTestBed::shownTexts();
        // The delete question is itself among the shown texts, so a refused case shows two texts
        // (the refusal first) and every other case shows one.
        QCOMPARE(shown.size(), refused ? 2 : 1);
        if (refused)
            QCOMPARE(shown.first(), QStringLiteral("该类型中已有此值!!!"));
        QVERIFY(shown.last().startsWith(QStringLiteral("你确定要从数据库中删除")));
        // Two rows seeded. A new row that is not a duplicate makes three, and one delete leaves
        // two. Saved unchanged or refused adds none, so the delete leaves one.
        QCOMPARE(bed.count(QStringLiteral("select count(*) from S_字典")), change || refused ? 1 : 2);
    }

    // Changing a value keeps the old one in the change log.
    void renameKeepsTheOldValueInTheLog() {
        QFETCH_GLOBAL(QString, engine);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        bed.exec(QStringLiteral("delete from S_字典"));
        bed.exec(QStringLiteral("delete from S_操作日志"));
        bed.exec(QStringLiteral("insert into S_字典 (TypeName,Value) values ('区域','西湖区')"));
        withDictWindow([&](TFrm_dict* form) {
            ModalSeam::drive([&](QWidget* w) {
                setText(dialogOf(w)->EdtValue, QStringLiteral("滨江区"));
                QTest::mouseClick(dialogOf(w)->Btnadd, Qt::LeftButton);
            });
            QTest::mouseClick(form->TbModfiy, Qt::LeftButton);
        });
        // Both log columns are searched together because the test only requires the old and new
        // values to appear somewhere in the one logged row.
        const QString logged = bed.column(QStringLiteral("select 记录号 from S_操作日志")) + u'|' +
                               bed.column(QStringLiteral("select 变更内容 from S_操作日志"));
        QVERIFY2(logged.contains(QStringLiteral("西湖区")), qPrintable(logged));
        QVERIFY2(logged.contains(QStringLiteral("滨江区")), qPrintable(logged));
        QCOMPARE(bed.column(QStringLiteral("select 操作 from S_操作日志")), QStringLiteral("修改"));
    }

    // 刷新 reads what other workstations saved meanwhile.
    void refreshRereads() {
        QFETCH_GLOBAL(QString, engine);
        AdminTestBed bed(engine);
        GuiTestScope scope;
        // Taken from the database rather than cleared, so the grid must show exactly what the
        // table holds when the window opens.
        const int before = bed.count(QStringLiteral("select count(*) from S_字典"));
        withDictWindow([&](TFrm_dict* form) {
            QCOMPARE(form->dxDBGrid1->viewRowCount(), before);
            // Written straight to the database while the window is open, as another workstation
            // would; the grid only sees it after 刷新.
            bed.exec(QStringLiteral("insert into S_字典 (TypeName,Value) values ('区域','新区')"));
            QTest::mouseClick(form->TbRefresh, Qt::LeftButton);
            QCOMPARE(form->dxDBGrid1->viewRowCount(), before + 1);
            QVERIFY(shownRows(form).contains(QStringLiteral("区域/新区")));
        });
        QVERIFY(AdminTestBed::shownTexts().isEmpty());
    }
};

QTEST_MAIN(TestDictionary)
#include "tst_Dictionary.moc"
