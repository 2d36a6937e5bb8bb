// Pictures of the grid and the editors for a look by eye: writes grid.png, form.png,
// checklist.png and calendar.png (1280x800 windows) into the folder given (default: current).
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "CheckListBox.h"
#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "DateText.h"
#include "DbCheckEdit.h"
#include "DbDateEdit.h"
#include "DbEdit.h"
#include "DbPickEdit.h"
#include "DbPopupCheckEdit.h"
#include "EditorLabel.h"
#include "FreeQuery.h"
#include "ScratchDatabase.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Inserts forty rows into H_出租表, one parameterized insert per row, with every value derived from
// the loop number so each run produces the same data. The lists are indexed with i modulo their
// length: i = 4 gives states[1], types[0], regions[0] and streets[4].
void fill(DatabaseConnection& connection) {
    const QStringList states{"未出租", "已出租", "已作废"};
    const QStringList types{"两室一厅", "一室一厅", "三室两厅", "两室两厅"};
    const QStringList regions{"城东", "城西", "城南", "开发区"};
    const QStringList streets{"幸福路", "人民路", "和平街", "解放大道", "新华路"};
    for (int i = 1; i <= 40; ++i) {
        // Each row builds its own query, with the SQL and all nineteen parameters bound afresh.
        FreeQuery q(connection);
        q.setSql(QStringLiteral(
            "insert into H_出租表 (收件号, 状态位, 房屋地址, 建筑面积, 房型, 朝向, 楼层, 租金, 区域, "
            "装修情况, "
            "联系人, 联系电话一, 竣工日期, 编辑人, 编辑日期, 受理人, 佣金金额, 承租人姓名, 承租价格) values "
            "(:b, :s, :a, :m, :t, :o, :f, :r, :q, :z, :l, :p, :j, :e, :d, :h, :y, :c, :k)"));
        const QString state = states[i % 3];
        // The receipt number is i padded with zeros to eight digits, so i = 7 gives "00000007" and
        // text order matches number order.
        q.setParam(QStringLiteral("b"), QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')));
        q.setParam(QStringLiteral("s"), state);
        // Street, house number and room all come from i: i = 3 gives streets[3], house number 21
        // and room 103.
        q.setParam(QStringLiteral("a"),
                   QStringLiteral("%1%2号%3室").arg(streets[i % 5]).arg(i * 7).arg(100 + i));
        q.setParam(QStringLiteral("m"), 50 + i * 3);
        q.setParam(QStringLiteral("t"), types[i % 4]);
        q.setParam(QStringLiteral("o"), i % 2 ? QStringLiteral("南") : QStringLiteral("东南"));
        q.setParam(QStringLiteral("f"), 1 + i % 18);
        // Rent stays between 800 and 3199; i = 20 gives 2740 % 2400 = 340, so 1140.
        q.setParam(QStringLiteral("r"), 800 + (i * 137) % 2400);
        q.setParam(QStringLiteral("q"), regions[i % 4]);
        q.setParam(QStringLiteral("z"), i % 3 ? QStringLiteral("精装修") : QStringLiteral("简装修"));
        q.setParam(QStringLiteral("l"), QStringLiteral("王先生"));
        q.setParam(QStringLiteral("p"), QStringLiteral("1390571%1").arg(i, 4, 10, QLatin1Char('0')));
        // The digits come from i % 10 and 1 + i % 9, so the month after the fixed zero is always a
        // single digit from 1 to 9.
        q.setParam(QStringLiteral("j"), QStringLiteral("199%1-0%2-15").arg(i % 10).arg(1 + i % 9));
        q.setParam(QStringLiteral("e"), QStringLiteral("李丽"));
        // The day is 1 + i % 28 padded to two digits, so it never leaves 01 to 28; the data set
        // later sorts on this column.
        q.setParam(QStringLiteral("d"),
                   QStringLiteral("2024-05-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        // Only rows with the second state, where i % 3 == 1 (14 of the 40), get the four tenant
        // and agent values; the rest bind a null QVariant.
        const bool let = state == QStringLiteral("已出租");
        q.setParam(QStringLiteral("h"), let ? QStringLiteral("张强") : QVariant());
        q.setParam(QStringLiteral("y"), let ? QVariant(450) : QVariant());
        q.setParam(QStringLiteral("c"), let ? QStringLiteral("赵敏") : QVariant());
        q.setParam(QStringLiteral("k"), let ? QVariant(1500) : QVariant());
        q.execute();
    }
}

// Builds a font from a list of families, the later ones as fallbacks, sized in pixels so the
// pictures do not follow the screen's point-to-pixel scale.
QFont songti(int px) {
    QFont font;
    font.setFamilies({QStringLiteral("AR PL UMing CN"), QStringLiteral("宋体")});
    font.setPixelSize(px);
    return font;
}

// Sets the grid's fonts, band colour and hint, then adds three bands, each followed by the columns
// under it, given by field name, an optional second text and a width. Filtering is then offered on
// eleven of the fields.
void layOut(BandedGrid& grid) {
    grid.setFont(songti(13));
    QFont band;
    band.setFamilies(
        {QStringLiteral("AR PL UKai CN"), QStringLiteral("楷体_GB2312"), QStringLiteral("楷体")});
    band.setPixelSize(19);
    band.setBold(true);
    grid.setBandFont(band);
    grid.setBandColor(QColor(217, 232, 240));
    grid.setHint(QStringLiteral("双击显示详细信息"));
    const QList<QPair<const char*, int>> lease{
        {"收件号", 80}, {"状态位", 64},      {"房屋地址", 200}, {"建筑面积", 72},   {"房型", 80},
        {"朝向", 56},   {"楼层", 50},        {"租金", 64},      {"区域", 64},       {"装修情况", 80},
        {"联系人", 64}, {"联系电话一", 100}, {"竣工日期", 86},  {"出租方备注", 120}};
    grid.addBand(QStringLiteral("出租信息"));
    // Only 状态位 gets a second text; every other column of the first band passes an empty QString.
    for (const auto& [field, width] : lease)
        grid.addColumn(
            QString::fromUtf8(field),
            QString::fromUtf8(field) == QStringLiteral("状态位") ? QStringLiteral("状态") : QString(), width);
    grid.addBand(QStringLiteral("中介信息"));
    grid.addColumn(QStringLiteral("编辑人"), QStringLiteral("录入人"), 64);
    grid.addColumn(QStringLiteral("编辑日期"), QStringLiteral("录入日期"), 86);
    grid.addColumn(QStringLiteral("受理人"), QString(), 64);
    grid.addColumn(QStringLiteral("佣金金额"), QString(), 72);
    grid.addColumn(QStringLiteral("受理日期"), QString(), 86);
    grid.addBand(QStringLiteral("承租信息"));
    grid.addColumn(QStringLiteral("承租人姓名"), QString(), 80);
    grid.addColumn(QStringLiteral("承租日期"), QString(), 86);
    grid.addColumn(QStringLiteral("承租人联系电话"), QString(), 110);
    grid.addColumn(QStringLiteral("承租价格"), QString(), 72);
    grid.addColumn(QStringLiteral("承租人身份证号码"), QStringLiteral("身份证号码"), 150);
    grid.setFilterColumns({QStringLiteral("收件号"), QStringLiteral("状态位"), QStringLiteral("房型"),
                           QStringLiteral("朝向"), QStringLiteral("楼层"), QStringLiteral("租金"),
                           QStringLiteral("区域"), QStringLiteral("装修情况"), QStringLiteral("承租日期"),
                           QStringLiteral("编辑人"), QStringLiteral("受理人")});
}

// Makes a label and an editor of type E under parent, puts the label in column col and the editor
// in col + 1 of the same row, and binds the editor to field of ds. Each call fills two grid
// columns, which is why the form uses columns 0 and 2. The editor is returned so the caller can
// adjust it further.
template <class E>
E* editor(QGridLayout* layout, int row, int col, const QString& label, BatchDataSet& ds, const QString& field,
          QWidget* parent) {
    auto* l = new QLabel(label, parent);
    auto* e = new E(parent);
    EditorLabel::attach(l, e);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(l, row, col);
    layout->addWidget(e, row, col + 1);
    e->bind(&ds, field);
    return e;
}

} // namespace

int main(int argc, char** argv) {
    // Offscreen rendering is chosen only when the environment names no platform, and it has to be
    // set before QApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setFont(songti(14));
    // Sets DateText's short date format to its ISO form before any widget is built.
    DateText::setShortFormat(QString::fromLatin1(DateText::Iso));
    // The first argument, read in the local 8-bit encoding, names the output folder; without it
    // the current folder is used.
    const QDir outDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());

    // The scratch database lives until main returns, the connection opens on its settings, and
    // fill runs before the data set reads.
    const ScratchDatabase db(QStringLiteral("sqlcipher"));
    DatabaseConnection connection;
    connection.open(db.settings());
    fill(connection);
    BatchDataSet ds(connection);
    // Newest edit date first; setTableName names the table that applyBatch would write to.
    ds.setSql(QStringLiteral("Select * from H_出租表 order by 编辑日期 DESC"));
    ds.setTableName(QStringLiteral("H_出租表"));

    BandedGrid grid;
    layOut(grid);
    // The data set is attached before open, so the grid sees open's model reset and the first row
    // becoming current.
    grid.setDataSet(&ds);
    ds.open();
    grid.resize(1280, 800);
    grid.show();
    grid.sortOn(QStringLiteral("状态位"));
    grid.sortOn(QStringLiteral("租金"), Qt::DescendingOrder, true);
    // Each filter is set and then cleared, so the picture is taken with no filter left set.
    grid.setFilter(QStringLiteral("房型"), QStringLiteral("两室一厅"));
    grid.clearFilters();
    grid.setFilter(QStringLiteral("区域"), QStringLiteral("城东"));
    grid.clearFilters();
    grid.focusViewRow(3);
    // setValue puts the text into the edit buffer of the data set's current row and switches it to
    // Edit, so the grid shows an unposted change; nothing reaches the database.
    ds.setValue(QStringLiteral("房屋地址"), QStringLiteral("幸福路21号(修改中)"));
    // Waiting lets queued events and repaints run before the window is grabbed.
    QTest::qWait(50);
    grid.grab().save(outDir.filePath(QStringLiteral("grid.png")));
    // A second picture is taken with the horizontal scroll bar at its far end.
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    QTest::qWait(50);
    grid.grab().save(outDir.filePath(QStringLiteral("grid-right.png")));
    grid.horizontalScrollBar()->setValue(0);
    // cancel drops the unposted address, repaints its cell and returns the data set to Browse
    // before the form binds to it.
    ds.cancel();

    // A form of editors as a detail window lays them out.
    QWidget form;
    form.setWindowTitle(QStringLiteral("房屋出租信息"));
    auto* outer = new QVBoxLayout(&form);
    auto* landlord = new QGroupBox(QStringLiteral("出租方信息"), &form);
    auto* g1 = new QGridLayout(landlord);
    // This editor is disabled and the first three tenant editors are read-only, so the form shows
    // both looks next to normal editors.
    editor<DbEdit>(g1, 0, 0, QStringLiteral("收件号："), ds, QStringLiteral("收件号"), landlord)
        ->setEnabled(false);
    editor<DbEdit>(g1, 0, 2, QStringLiteral("房屋地址"), ds, QStringLiteral("房屋地址"), landlord);
    // The area editor is kept so text can be typed into it later.
    auto* area =
        editor<DbEdit>(g1, 1, 0, QStringLiteral("房屋面积"), ds, QStringLiteral("建筑面积"), landlord);
    editor<DbEdit>(g1, 1, 2, QStringLiteral("楼层"), ds, QStringLiteral("楼层"), landlord);
    editor<DbEdit>(g1, 2, 0, QStringLiteral("租金"), ds, QStringLiteral("租金"), landlord);
    editor<DbDateEdit>(g1, 2, 2, QStringLiteral("竣工日期"), ds, QStringLiteral("竣工日期"), landlord);
    auto* region = editor<DbPickEdit>(g1, 3, 0, QStringLiteral("区域"), ds, QStringLiteral("区域"), landlord);
    region->setItems(
        {QStringLiteral("城东"), QStringLiteral("城西"), QStringLiteral("城南"), QStringLiteral("开发区")});
    auto* type = editor<DbPickEdit>(g1, 3, 2, QStringLiteral("房型"), ds, QStringLiteral("房型"), landlord);
    type->setItems({QStringLiteral("一室一厅"), QStringLiteral("两室一厅"), QStringLiteral("三室两厅")});
    auto* env = editor<DbPopupCheckEdit>(g1, 4, 0, QStringLiteral("周围环境"), ds, QStringLiteral("周围环境"),
                                         landlord);
    env->checkList()->setItems({QStringLiteral("近学校"), QStringLiteral("公园"), QStringLiteral("近医院"),
                                QStringLiteral("近超市"), QStringLiteral("近地铁"), QStringLiteral("菜市场"),
                                QStringLiteral("银行"), QStringLiteral("近车站")});
    env->setPopupSize(QSize(377, 100));
    editor<DbEdit>(g1, 4, 2, QStringLiteral("联系人"), ds, QStringLiteral("联系人"), landlord);
    outer->addWidget(landlord);
    auto* tenant = new QGroupBox(QStringLiteral("承租方信息"), &form);
    auto* g2 = new QGridLayout(tenant);
    editor<DbEdit>(g2, 0, 0, QStringLiteral("承租人姓名"), ds, QStringLiteral("承租人姓名"), tenant)
        ->setReadOnly(true);
    editor<DbEdit>(g2, 0, 2, QStringLiteral("承租价格"), ds, QStringLiteral("承租价格"), tenant)
        ->setReadOnly(true);
    editor<DbDateEdit>(g2, 1, 0, QStringLiteral("承租日期"), ds, QStringLiteral("承租日期"), tenant)
        ->setReadOnly(true);
    editor<DbDateEdit>(g2, 1, 2, QStringLiteral("承租截止日期"), ds, QStringLiteral("承租截止日期"), tenant);
    // The check editor carries its own text, so it is built and bound by hand and set in column 1,
    // where the other editors stand.
    auto* alarm = new DbCheckEdit(QStringLiteral("跟踪报警标志"), tenant);
    alarm->bind(&ds, QStringLiteral("跟踪报警标志"));
    g2->addWidget(alarm, 2, 1);
    outer->addWidget(tenant);
    // The stretch keeps the two group boxes at the top of the tall window.
    outer->addStretch();
    form.resize(1280, 800);
    form.show();
    // The window is activated so the area editor can take the focus below.
    form.activateWindow();
    QTest::qWait(50);
    area->setFocus();
    area->selectAll();
    // The whole text of the area editor is replaced with "12a", which is not a plain number, so
    // the picture shows how the editor holds such input.
    area->insert(QStringLiteral("12a"));
    QTest::qWait(50);
    form.grab().save(outDir.filePath(QStringLiteral("form.png")));
    // Escape goes to the area editor once its picture is saved.
    QTest::keyClick(area, Qt::Key_Escape);

    // The value names three of the popup's items, comma separated, and goes to the current row
    // before the popup opens.
    ds.setValue(QStringLiteral("周围环境"), QStringLiteral("近学校,近超市,公园"));
    env->showPopup();
    QTest::qWait(50);
    env->popup()->grab().save(outDir.filePath(QStringLiteral("checklist.png")));
    env->hidePopup();
    // Takes the first date editor that findChildren returns for the form.
    auto* built = form.findChildren<DbDateEdit*>().value(0);
    built->showCalendar();
    QTest::qWait(50);
    built->calendarPopup()->grab().save(outDir.filePath(QStringLiteral("calendar.png")));
    built->calendarPopup()->hide();
    // main returns without app.exec(): every picture is taken during the short waits, which run
    // the events it needs.
    return 0;
}
