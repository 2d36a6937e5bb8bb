/*
 * Builds the frame shared by the results windows: a tool bar with 查询, 打印, 导出 and 退出, a title
 * panel, a period bar with two date fields, and an empty body that subclasses fill. 查询 checks the
 * period and then calls the subclass's query(). 打印 and 导出 act on m_active, which addTable sets to
 * the first table and the event filter moves to whichever table last takes focus. Exceptions from
 * the three button handlers are passed to ErrorGuard.
 */
#include "ResultsWindow.h"

#include "ExportLog.h"
#include "MessageBoxService.h"
#include "UserRights.h"

#include "DateText.h"
#include "ErrorGuard.h"
#include "ExportCommand.h"
#include "ExportTable.h"
#include "KeyPreview.h"
#include "MessageBoxService.h"
#include "ProgramLook.h"
#include "RangeDateEdit.h"
#include "ResultTable.h"
#include "TablePreviewDialog.h"
#include "TableReport.h"
#include "ToolBarItems.h"
#include "ToolWindowFrame.h"
#include "WindowPanels.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

ResultsWindow::ResultsWindow(const QString& objectName, const QString& title, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    ToolWindowFrame frame(this, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                                    Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);
    setSizeGripEnabled(true);
    resize(1280, 800);
    QVBoxLayout* outer = frame.outer();
    ToolBar1 = frame.toolBar();
    ToolBar1->setMinimumHeight(40);
    TbQuery = frame.addButton(QStringLiteral("TbQuery"), QStringLiteral("查询"), 3);
    frame.addSeparator();
    TbPrint = frame.addButton(QStringLiteral("TbPrint"), QStringLiteral("打印"), 0);
    TbExport = frame.addButton(QStringLiteral("TbExport"), QStringLiteral("导出"), 6);
    frame.addSeparator();
    TbClose = frame.addButton(QStringLiteral("TbClose"), QStringLiteral("退出"), 5);
    frame.endTools();

    Panel1 = WindowPanels::title(this, title);
    outer->addWidget(Panel1);
    // queryBar hands back the bar's layout through Panel2Layout, and dateRange needs that layout.
    Panel2 = WindowPanels::queryBar(this, &Panel2Layout);
    const WindowPanels::DateRange range =
        WindowPanels::dateRange(Panel2, Panel2Layout, QStringLiteral("统计期间："));
    Label1 = range.label;
    Dtp1 = range.from;
    Label2 = range.dash;
    Dtp2 = range.to;
    // The stretch is added last so later controls can be inserted at count() - 1, just before it,
    // and stay on the left.
    Panel2Layout->addSpacing(12);
    Panel2Layout->addStretch(1);
    outer->addWidget(Panel2);

    auto* bodyWidget = new QWidget(this);
    m_body = new QVBoxLayout(bodyWidget);
    m_body->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(bodyWidget, 1);

    // The year so far, the way an owner asks first.
    const QDate today = QDate::currentDate();
    // Whatever today is, the opening period runs from 1 January of this year to today.
    setPeriod(QDate(today.year(), 1, 1), today);

    connect(TbQuery, &QToolButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { TbQueryClick(); }));
    connect(TbPrint, &QToolButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { TbPrintClick(); }));
    connect(TbExport, &QToolButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { TbExportClick(); }));
    connect(TbClose, &QToolButton::clicked, this, &QDialog::close);
    // Esc and F9 close the window. The callback answers false for every other key.
    m_keys = new KeyPreview(this, [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_F9) {
            close();
            return true;
        }
        return false;
    });
}

QDate ResultsWindow::from() const {
    // The date is parsed from the field's text on each call. TbQueryClick refuses the period when
    // either date is not valid.
    return DateText::parse(Dtp1->text());
}

QDate ResultsWindow::to() const {
    return DateText::parse(Dtp2->text());
}

void ResultsWindow::setPeriod(const QDate& from, const QDate& to) {
    Dtp1->setText(DateText::format(from));
    Dtp2->setText(DateText::format(to));
}

QString ResultsWindow::subtitle() const {
    // The subtitle takes the texts as they stand in the fields, not the parsed dates.
    return QStringLiteral("统计期间：%1 至 %2").arg(Dtp1->text(), Dtp2->text());
}

void ResultsWindow::TbQueryClick() {
    // A single-day period passes, since only an end before the start is refused. Focus goes to the
    // end date to correct it.
    if (!from().isValid() || !to().isValid() || to() < from()) {
        MessageBoxService::refuse(this, QStringLiteral("结束日期不能早于开始日期!"));
        Dtp2->setFocus();
        return;
    }
    query();
}

void ResultsWindow::TbPrintClick() {
    if (!m_active)
        return;
    // The report is built from the active table's contents at the moment of the click. The preview
    // is owned by this window and opens without blocking it.
    auto* preview = new TablePreviewDialog(
        TableReport(ExportTable::fromView(m_active), Panel1->text(), subtitle()), this);
    preview->setObjectName(QStringLiteral("TablePreview"));
    preview->show();
}

void ResultsWindow::TbExportClick() {
    if (!m_active)
        return;
    // The export right is checked before anything is built.
    if (!UserRights::held(UserRights::Right::Export)) {
        MessageBoxService::refuse(this, UserRights::refusalText());
        return;
    }
    const ExportTable table = ExportTable::fromView(m_active, Panel1->text());
    // The log is written only when ExportCommand::run answers true.
    if (ExportCommand::run(this, table, Panel1->text()))
        ExportLog::write(Panel1->text(), table.rowCount());
}

ResultTable* ResultsWindow::addTable(QWidget* parent) {
    auto* table = new ResultTable(parent);
    if (!m_active)
        m_active = table;
    // The filter lets focus-in events on each table reach eventFilter.
    table->installEventFilter(this);
    return table;
}

bool ResultsWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only a focus-in on a ResultTable changes the active table; other watched objects are
    // ignored.
    if (event->type() == QEvent::FocusIn)
        if (auto* table = qobject_cast<ResultTable*>(watched))
            m_active = table;
    // The event is always passed on, never swallowed.
    return QDialog::eventFilter(watched, event);
}
