/*
 * Builds the list-window template from top to bottom in its constructor, wires the template's
 * buttons through ErrorGuard, and installs a key preview. FormShow runs when the program shows the
 * window. 刷新 resets the dates and presses 查询. A re-query and a close both go through a
 * pending-change check on the shared data set before edits are dropped.
 */
#include "Ttemplet.h"

#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "DateText.h"
#include "ErrorGuard.h"
#include "ExportCommand.h"
#include "KeyPreview.h"
#include "MessageBoxService.h"
#include "PanelStatusBar.h"
#include "ProgramEnd.h"
#include "ProgramLook.h"
#include "RangeDateEdit.h"
#include "ToolBarItems.h"
#include "ToolbarGlyphs.h"
#include "WindowPanels.h"

#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor PanelColour(217, 232, 240); // 15788249 as $BBGGRR
} // namespace

Ttemplet::Ttemplet(const FrameContext& context, QWidget* parent) : QDialog(parent), m_context(context) {
    setObjectName(QStringLiteral("Ttemplet"));
    setWindowTitle(QStringLiteral("主数据模板"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);
    setSizeGripEnabled(true);
    setFont(ProgramLook::song(14));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // CoolBar1 holds the tool bar on its left and a stretch, and FormShow sets its background to
    // the picture it loads.
    CoolBar1 = new QFrame(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setMinimumHeight(40);
    CoolBar1->setAutoFillBackground(true);
    auto* coolLayout = new QHBoxLayout(CoolBar1);
    coolLayout->setContentsMargins(4, 1, 4, 1);
    ToolBar1 = new QFrame(CoolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto* tools = new QHBoxLayout(ToolBar1);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(1);
    coolLayout->addWidget(ToolBar1);
    coolLayout->addStretch(1);
    outer->addWidget(CoolBar1);

    // Buttons appear in the order they are added, so addToolButton in a derived window appends
    // after 退出.
    TbNew = addToolButton(QStringLiteral("TbNew"), QStringLiteral("新增"), 13);
    TbDelete = addToolButton(QStringLiteral("TbDelete"), QStringLiteral("删除"), 10);
    TbModfiy = addToolButton(QStringLiteral("TbModfiy"), QStringLiteral("修改"), 14);
    ToolSep1 = addSeparator();
    ToolSep1->setObjectName(QStringLiteral("ToolSep1"));
    TbRefresh = addToolButton(QStringLiteral("TbRefresh"), QStringLiteral("刷新"), 11);
    ToolSep2 = addSeparator();
    ToolSep2->setObjectName(QStringLiteral("ToolSep2"));
    TbPrint = addToolButton(QStringLiteral("TbPrint"), QStringLiteral("打印"), 0);
    TbExport = addToolButton(QStringLiteral("TbExport"), QStringLiteral("导出"), 6);
    // The tool buttons take no focus, so 导出 has a key of its own, as 导入 has.
    TbExport->setToolTip(QStringLiteral("导出 (Ctrl+E)"));
    TbImport = addToolButton(QStringLiteral("TbImport"), QStringLiteral("导入"), ToolbarGlyphs::Open);
    TbImport->setToolTip(QStringLiteral("导入 (Ctrl+I)"));
    TbImport->hide();
    ToolSep3 = addSeparator();
    ToolSep3->setObjectName(QStringLiteral("ToolSep3"));
    TbClose = addToolButton(QStringLiteral("TbClose"), QStringLiteral("退出"), 5);

    Panel1 = WindowPanels::title(this, QStringLiteral("模板名称"));
    outer->addWidget(Panel1);
    Panel2 = WindowPanels::queryBar(this, &Panel2Layout);
    const WindowPanels::DateRange range =
        WindowPanels::dateRange(Panel2, Panel2Layout, QStringLiteral("日期："));
    Label1 = range.label;
    Dtp1 = range.from;
    Label2 = range.dash;
    Dtp2 = range.to;
    BtQuery = new QToolButton(Panel2);
    BtQuery->setObjectName(QStringLiteral("BtQuery"));
    BtQuery->setText(QStringLiteral("查询"));
    BtQuery->setAccessibleName(QStringLiteral("查询"));
    BtQuery->setAutoRaise(true);
    BtQuery->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BtQuery->setIcon(ToolbarGlyphs::glyph(ToolbarGlyphs::Find));
    BtQuery->setMinimumWidth(70);
    Panel2Layout->addSpacing(6);
    Panel2Layout->addWidget(BtQuery);
    Panel2Layout->addStretch(1);
    outer->addWidget(Panel2);

    // DsData is only another name for QryData, and the grid reads through it.
    QryData = new BatchDataSet(*m_context.connection, this);
    QryData->setObjectName(QStringLiteral("QryData"));
    DsData = QryData;

    dxDBGrid1 = new BandedGrid(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setDataSet(DsData);
    dxDBGrid1->addBand(QStringLiteral("信息一览表"));
    dxDBGrid1->setBandFont(ProgramLook::kai(19, true));
    dxDBGrid1->setBandColor(PanelColour);
    dxDBGrid1->setHint(QStringLiteral("双击显示详细信息"));
    // Stretch 1 gives the grid all the height that the bars and the status bar leave.
    outer->addWidget(dxDBGrid1, 1);

    StatusBar1 = new PanelStatusBar(this, 4);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    outer->addWidget(StatusBar1);

    // The bool from clicked is dropped, and each handler runs wrapped by ErrorGuard with this
    // window.
    connect(TbRefresh, &QToolButton::clicked, this,
            ErrorGuard::wrap(this, [this](bool) { TbRefreshClick(); }));
    connect(TbClose, &QToolButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { TbCloseClick(); }));
    connect(TbExport, &QToolButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { TbExportClick(); }));
    connect(TbImport, &QToolButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { TbImportClick(); }));

    m_keys = new KeyPreview(this, [this](QKeyEvent* e) {
        // taken starts false, so when FormKeyDown does not finish, the key passes on to the
        // focused control.
        bool taken = false;
        ErrorGuard::run(this, [&] { taken = FormKeyDown(e); });
        return taken;
    });
}

Ttemplet::~Ttemplet() = default;

QToolButton* Ttemplet::addToolButton(const QString& name, const QString& caption, int glyph) {
    return ToolBarItems::addButton(ToolBar1, name, caption, glyph);
}

QFrame* Ttemplet::addSeparator() {
    return ToolBarItems::addSeparator(ToolBar1);
}

void Ttemplet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored, so FormShow runs only when the program itself shows the window.
    if (!event->spontaneous())
        ErrorGuard::run(this, [this] { FormShow(); });
}

void Ttemplet::FormShow() {
    const QString path = m_context.programFolder + QStringLiteral("/image/背景.bmp");
    QPixmap picture;
    // Throwing here ends FormShow before the buttons are enabled and the status bar is filled; the
    // error goes to the ErrorGuard::run in showEvent.
    if (!QFile::exists(path) || !picture.load(path))
        throw std::runtime_error(QStringLiteral("无法读取图片文件 %1").arg(path).toStdString());
    QPalette pal = CoolBar1->palette();
    pal.setBrush(QPalette::Window, QBrush(picture));
    CoolBar1->setPalette(pal);
    TbNew->setEnabled(true);
    TbDelete->setEnabled(true);
    TbModfiy->setEnabled(true);
    m_context.fillStatusBar(StatusBar1);
}

void Ttemplet::TbRefreshClick() {
    // The dates move only when the query really runs.
    if (!ConfirmDiscardPending())
        return;
    Dtp2->setText(DateText::today());
    // Dtp1 goes two days back, so the range covers three days ending today.
    Dtp1->setText(DateText::format(QDate::currentDate().addDays(-2)));
    // click() runs the query handler before it returns, so the flag holds only for that run. A
    // handler that calls ConfirmDiscardPending gets true without a second question, and later
    // queries ask again.
    m_discardAgreed = true;
    BtQuery->click();
    m_discardAgreed = false;
}

void Ttemplet::TbCloseClick() {
    close();
}

void Ttemplet::TbExportClick() {
    ExportCommand::run(this, dxDBGrid1, Panel1->text());
}

bool Ttemplet::ConfirmDiscardPending() {
    // There is nothing to lose when the data set is closed or has no pending changes, and nothing
    // to ask once 刷新 has already asked.
    if (m_discardAgreed || !QryData->isOpen() || !QryData->hasPendingChanges())
        return true;
    return MessageBoxService::ask(this, requeryQuestion());
}

void Ttemplet::done(int result) {
    // No question is asked for a hidden window or while the program is ending. If the clerk
    // declines, the method returns without QDialog::done and the window stays open; if the clerk
    // agrees, the batch is cancelled so the edits are dropped before closing.
    if (isVisible() && QryData->isOpen() && QryData->hasPendingChanges() && !ProgramEnd::requested()) {
        if (!MessageBoxService::ask(this, closeQuestion()))
            return;
        QryData->cancelBatch();
    }
    QDialog::done(result);
}

bool Ttemplet::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F9:
        // close() on a visible dialog goes through done, so pending changes still ask first.
        close();
        return true;
    case Qt::Key_E:
        // Only plain Ctrl+E counts; Ctrl+Shift+E and other combinations fall through as not taken.
        if (event->modifiers() == Qt::ControlModifier && !TbExport->isHidden())
            return clickIfEnabled(TbExport);
        return false;
    default:
        return false;
    }
}

bool Ttemplet::clickIfEnabled(QToolButton* button) {
    if (button->isEnabled())
        button->click();
    // Returns true even for a disabled button, so its key is still taken and reaches no control.
    return true;
}
