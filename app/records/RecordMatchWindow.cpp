/*
 * Lists the records of the partner table that match one record, given as a field map, in a grid
 * backed by this window's own data set. A criteria line above the grid and a count line below it
 * explain the result. setSubject names the record by its bill, and runQuery runs RecordMatcher's
 * query and refreshes both lines. Opening a result goes through OpenRecord; the query then runs
 * again and the grid returns to the same key. The 带看 button exists only when the subject table has
 * a listing table.
 */
#include "RecordMatchWindow.h"

#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "ErrorGuard.h"
#include "FamilyRegistry.h"
#include "FollowUpPanel.h"
#include "FollowUps.h"
#include "KeyPreview.h"
#include "OpenRecord.h"
#include "PhoneMask.h"
#include "ProgramLook.h"
#include "RecordFamily.h"
#include "RecordMatcher.h"
#include "Session.h"
#include "SqlDialect.h"
#include "ToolBarItems.h"
#include "ToolWindowFrame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

RecordMatchWindow::RecordMatchWindow(const QString& table, const QVariantMap& record, QWidget* parent)
    : QDialog(parent), m_table(table), m_resultTable(RecordMatcher::partnerTable(table)), m_record(record) {
    setObjectName(QStringLiteral("RecordMatchWindow"));
    setWindowTitle(QStringLiteral("配对"));
    ToolWindowFrame frame(this, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                    Qt::WindowMaximizeButtonHint);
    QVBoxLayout* outer = frame.outer();
    TbOpen = frame.addOpenButton();
    TbOpen->setToolTip(QStringLiteral("查看 (Enter)"));
    // A demand's client is taken to see a listing found for it.
    if (!FollowUps::listingTableOf(m_table).isEmpty()) {
        TbViewing = frame.addButton(QStringLiteral("TbViewing"), QStringLiteral("带看"), 3);
        TbViewing->setToolTip(QStringLiteral("带看 (F11)"));
    }
    frame.addSeparator();
    Tbclose = frame.addButton(QStringLiteral("Tbclose"), QStringLiteral("退出"), 5);
    Tbclose->setToolTip(QStringLiteral("退出 (Esc)"));
    frame.endTools();

    Panel1 = ToolBarItems::titlePanel(this, QStringLiteral("配对结果"));
    outer->addWidget(Panel1);

    LbCriteria = new QLabel(this);
    LbCriteria->setObjectName(QStringLiteral("LbCriteria"));
    LbCriteria->setContentsMargins(10, 6, 10, 6);
    LbCriteria->setWordWrap(true);
    outer->addWidget(LbCriteria);

    m_data = new BatchDataSet(Session::current().ADOConnection1, this);
    // Both phone columns of this window's own data set are masked, with no owner list passed.
    PhoneMask::install(*m_data, {QStringLiteral("联系电话一"), QStringLiteral("联系电话二")});
    dxDBGrid1 = new BandedGrid(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setAccessibleName(QStringLiteral("配对结果"));
    dxDBGrid1->setDataSet(m_data);
    const QString price = RecordMatcher::priceColumn(m_resultTable);
    const RecordFamily* found = FamilyRegistry::byTable(m_resultTable);
    // The band reads 房源 only when the result family is registered and is not a demand. In every
    // other case, an unregistered table included, it reads 客户需求.
    dxDBGrid1->addBand(found && !found->demand ? QStringLiteral("房源") : QStringLiteral("客户需求"));
    // The score column comes first, with no caption and a width of 60.
    dxDBGrid1->addColumn(RecordMatcher::scoreColumn(), QString(), 60);
    dxDBGrid1->addColumn(QStringLiteral("收件号"));
    dxDBGrid1->addColumn(QStringLiteral("房屋地址"), QString(), 200);
    for (const char16_t* c : {u"区域", u"房型", u"建筑面积", u"楼层", u"朝向", u"装修情况"})
        dxDBGrid1->addColumn(QString::fromUtf16(c));
    // The price column is the one RecordMatcher names for the result table.
    dxDBGrid1->addColumn(price);
    dxDBGrid1->addColumn(QStringLiteral("联系人"));
    dxDBGrid1->addColumn(QStringLiteral("联系电话一"), QStringLiteral("联系电话"), 120);
    dxDBGrid1->addColumn(QStringLiteral("联系电话二"), QString(), 120);
    dxDBGrid1->addColumn(QStringLiteral("编辑人"), QStringLiteral("录入人"));
    dxDBGrid1->addColumn(QStringLiteral("编辑日期"), QStringLiteral("录入日期"));
    dxDBGrid1->setKeyField(QStringLiteral("ID"));
    dxDBGrid1->setRowSelect(true);
    dxDBGrid1->setCellsCentred(true);
    dxDBGrid1->setHint(QStringLiteral("双击或按回车键查看该记录"));
    QFont f = font();
    f.setPixelSize(13);
    dxDBGrid1->setFont(f);
    outer->addWidget(dxDBGrid1, 1);

    LbCount = new QLabel(this);
    LbCount->setObjectName(QStringLiteral("LbCount"));
    LbCount->setContentsMargins(10, 4, 10, 6);
    outer->addWidget(LbCount);

    connect(TbOpen, &QToolButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { TbOpenClick(); }));
    if (TbViewing)
        connect(TbViewing, &QToolButton::clicked, this,
                ErrorGuard::wrap(this, [this](bool) { TbViewingClick(); }));
    connect(Tbclose, &QToolButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { close(); }));
    connect(dxDBGrid1, &BandedGrid::gridDoubleClicked, this,
            ErrorGuard::wrap(this, [this] { TbOpenClick(); }));
    // Every key goes to FormKeyDown inside ErrorGuard::run. If that fails, taken stays false and
    // the key passes on.
    m_keys = new KeyPreview(this, [this](QKeyEvent* e) {
        bool taken = false;
        ErrorGuard::run(this, [&] { taken = FormKeyDown(e); });
        return taken;
    });
    resize(1260, 600);
    // No query runs here, so the grid stays empty until a caller calls runQuery.
    updateCriteria();
}

RecordMatchWindow::~RecordMatchWindow() = default;

void RecordMatchWindow::setSubject(const QString& bill) {
    m_subject = bill;
    updateCriteria();
}

// Region and room type are listed when not blank. Price and area are listed only when they are
// positive numbers, each with its band. For example, area "90" with areaPercent 10 reads 面积 90 平方米
// (±10%).
void RecordMatchWindow::updateCriteria() {
    const RecordMatcher::Bands bands = RecordMatcher::currentBands();
    QStringList given;
    for (const char16_t* c : {u"区域", u"房型"})
        if (const QString v = m_record.value(QString::fromUtf16(c)).toString().trimmed(); !v.isEmpty())
            given << v;
    const QString price = RecordMatcher::priceColumn(m_table);
    if (const QString v = m_record.value(price).toString(); !v.isEmpty() && v.toDouble() > 0)
        given << QStringLiteral("%1 %2 (±%3%)").arg(price, v).arg(bands.pricePercent);
    if (const QString v = m_record.value(QStringLiteral("建筑面积")).toString();
        !v.isEmpty() && v.toDouble() > 0)
        given << QStringLiteral("面积 %1 平方米 (±%2%)").arg(v).arg(bands.areaPercent);
    const QString who =
        m_subject.isEmpty() ? QStringLiteral("本记录") : QStringLiteral("收件号 %1").arg(m_subject);
    // A record that is no longer offered gets a line naming the offered state, and the criteria
    // are not shown.
    if (!RecordMatcher::offered(m_table, m_record)) {
        LbCriteria->setText(QStringLiteral("%1已不在%2状态，不再与客户需求配对。")
                                .arg(who, FamilyRegistry::byTable(m_table)->offeredState));
        return;
    }
    LbCriteria->setText(
        QStringLiteral("与%1相配的%2：%3。楼层、朝向、装修情况相同的排在前面。")
            .arg(who, FamilyRegistry::byTable(m_resultTable)->matchNoun,
                 given.isEmpty() ? QStringLiteral("不限条件") : given.join(QStringLiteral("，"))));
}

void RecordMatchWindow::runQuery() {
    // The bands are read anew here and again in updateCriteria, so the criteria line shows the
    // bands this query used.
    const RecordMatcher::Query q = RecordMatcher::query(m_table, m_record, RecordMatcher::currentBands(),
                                                        Session::current().ADOConnection1.engine());
    m_data->close();
    m_data->setSql(q.sql);
    // Every parameter RecordMatcher built is copied onto the data set.
    for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
        m_data->setParam(it.key(), it.value());
    m_data->open();
    const int n = m_data->recordCount();
    // The grid's footer counts the rows; this line says what the count means.
    LbCount->setText(n == 0 ? QStringLiteral("没有找到相配的记录。")
                     : n >= RecordMatcher::Limit
                         ? QStringLiteral("只列出最相配的 %1 条记录。双击或按回车键查看该记录。").arg(n)
                         : QStringLiteral("双击或按回车键查看该记录。"));
    updateCriteria();
}

void RecordMatchWindow::TbOpenClick() {
    if (m_data->currentRow() < 0)
        return;
    const QVariant key = m_data->value(QStringLiteral("ID"));
    // The record may change while it is open, so the query runs again and the grid moves back to
    // the same key.
    OpenRecord(m_resultTable, key, this);
    runQuery();
    dxDBGrid1->locate(key);
}

void RecordMatchWindow::TbViewingClick() {
    if (!TbViewing || m_data->currentRow() < 0)
        return;
    // PostgreSQL names the key column in lower case.
    qint64 demandId = 0;
    // If no key matches ID, demandId stays 0.
    for (auto it = m_record.cbegin(); it != m_record.cend(); ++it)
        if (it.key().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            demandId = it.value().toLongLong();
    const QString subject = QStringLiteral("收件号：%1").arg(m_subject);
    // The subject's bill and the current row's 收件号 describe the planned viewing.
    FollowUpPanel::planViewing(this, m_table, demandId, subject, m_data->text(QStringLiteral("收件号")));
}

bool RecordMatchWindow::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    // F11 is always taken, even with no 带看 button, in which case TbViewingClick simply returns.
    case Qt::Key_F11:
        TbViewingClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        TbOpenClick();
        return true;
    case Qt::Key_Escape:
    case Qt::Key_F9:
        close();
        return true;
    default:
        return false;
    }
}
