/*
 * Drives the updater window as a two-page wizard over an UpdatePass it owns. Page 0 picks a server
 * and URL from vexa.ini in the program folder. Page 1 lists the pass's files, each row with a
 * state icon, date, path and status, under a byte gauge. The next button starts the pass, and its
 * signals, connected in observePass, fill the table, the log and the gauge. passFinished offers
 * "完成升级" only when the pass completed and readyToInstall holds, and btn_nextClick and
 * FormCloseQuery test that caption. Back and closing abort a running pass and set m_passAborted,
 * so passFinished leaves the buttons alone.
 */
#include "TForm_Update.h"

#include "ErrorGuard.h"
#include "MessageBoxService.h"
#include "ProfileFile.h"
#include "ProgramEnd.h"
#include "ProgramLauncher.h"
#include "ProgramLook.h"
#include "ResumableDownload.h"
#include "UpdatePass.h"
#include "UpdateSettings.h"
#include "UpdaterPictures.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>

#include <climits>

namespace {
const int ClientWidth = 572;
// Window height with the log hidden; at LogHeight the Memo1 pane under the buttons, placed from y
// = 282, comes into view.
const int CompactHeight = 280;
const int LogHeight = 438;
// Item data role on a row's first cell that records the row's last state image, written by
// setRowImage.
const int StateRole = Qt::UserRole + 1;
// State value meaning no icon; passListAccepted gives it to every fresh row.
const int NoImage = -1;

// The next button's caption doubles as a state flag: btn_nextClick installs, and FormCloseQuery
// warns, only while the button reads this.
const QString FinishCaption = QStringLiteral("完成升级");

QFont songTi() {
    return ProgramLook::song(12);
}

} // namespace

TForm_Update::TForm_Update(const QString& appDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    // An empty appDir falls back to the running program's folder, and a trailing '/' is ensured so
    // names like vexa.ini can be appended directly.
    AppDir = appDir.isEmpty() ? QCoreApplication::applicationDirPath() : appDir;
    if (!AppDir.endsWith(QLatin1Char('/')))
        AppDir += QLatin1Char('/');
    // The pass must exist before observePass connects to its signals.
    m_pass = std::make_unique<UpdatePass>(AppDir);
    buildComponents();
    observePass();
    // FormCreate reads vexa.ini last, once the list and URL widgets it fills exist.
    FormCreate();
}

TForm_Update::~TForm_Update() {
    // The pass ends before the widgets it reports to go.
    m_pass.reset();
}

void TForm_Update::buildComponents() {
    setObjectName(QStringLiteral("Form_Update"));
    setWindowTitle(QStringLiteral("软件在线升级 程序版本：1.01"));
    setFont(songTi());
    // The size is fixed, so the user cannot resize; only Button1Click and FormActivate change the
    // height.
    setFixedSize(ClientWidth, CompactHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centred by the tall height, so the window is centred with the log open; e.g. on a
        // 1920x1040 area the top-left is (960-286, 520-219) = (674, 301).
        move(area.center() - QPoint(ClientWidth / 2, LogHeight / 2));
    }

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 150, 236);
    Image1->setPixmap(UpdaterPictures::sidePicture(Image1->size()));

    Notebook_step = new QStackedWidget(this);
    Notebook_step->setObjectName(QStringLiteral("Notebook_step"));
    Notebook_step->setGeometry(162, 8, 398, 224);

    auto* page0 = new QWidget;
    page0->setObjectName(QStringLiteral("Default"));
    auto* serversLabel = new QLabel(QStringLiteral("选择升级服务器："), page0);
    serversLabel->setGeometry(0, 2, 398, 18);
    ListBox_servers = new QListWidget(page0);
    ListBox_servers->setObjectName(QStringLiteral("ListBox_servers"));
    ListBox_servers->setAccessibleName(QStringLiteral("选择升级服务器"));
    ListBox_servers->setGeometry(0, 22, 398, 132);
    ListBox_servers->setSpacing(2);
    serversLabel->setBuddy(ListBox_servers);
    auto* urlLabel = new QLabel(QStringLiteral("服务器地址："), page0);
    urlLabel->setGeometry(0, 166, 398, 18);
    Edt_url = new QLineEdit(page0);
    Edt_url->setObjectName(QStringLiteral("Edt_url"));
    Edt_url->setAccessibleName(QStringLiteral("服务器地址"));
    Edt_url->setGeometry(0, 186, 398, 24);
    urlLabel->setBuddy(Edt_url);
    // Page index 0; the order of the addWidget calls sets the indices that
    // Notebook_stepPageChanged and btn_nextClick rely on.
    Notebook_step->addWidget(page0);

    auto* page1 = new QWidget;
    page1->setObjectName(QStringLiteral("nextpage"));
    auto* progressLabel = new QLabel(QStringLiteral("升级进度："), page1);
    progressLabel->setGeometry(0, 2, 398, 18);
    // Four columns: name, modified date, path and local status; rowStarted fills columns 1 and 2,
    // and rowStatus fills column 3.
    ListView_files = new QTableWidget(0, 4, page1);
    ListView_files->setObjectName(QStringLiteral("ListView_files"));
    ListView_files->setAccessibleName(QStringLiteral("升级进度"));
    ListView_files->setGeometry(0, 22, 398, 148);
    ListView_files->setHorizontalHeaderLabels({QStringLiteral("文件名"), QStringLiteral("修改日期"),
                                               QStringLiteral("路径"), QStringLiteral("本地状态")});
    ListView_files->verticalHeader()->hide();
    ListView_files->verticalHeader()->setDefaultSectionSize(20);
    ListView_files->horizontalHeader()->setHighlightSections(false);
    ListView_files->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView_files->horizontalHeader()->setFixedHeight(22);
    ListView_files->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListView_files->horizontalHeader()->setMinimumSectionSize(40);
    ListView_files->setColumnWidth(0, 120);
    ListView_files->setColumnWidth(1, 128);
    ListView_files->setColumnWidth(2, 64);
    ListView_files->horizontalHeader()->setStretchLastSection(true);
    ListView_files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView_files->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView_files->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView_files->setShowGrid(true);
    ListView_files->setWordWrap(false);
    ListView_files->setIconSize(QSize(16, 16));
    progressLabel->setBuddy(ListView_files);
    Label4 = new QLabel(QStringLiteral("下载数据量："), page1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(0, 176, 398, 18);
    Gauge_process = new QProgressBar(page1);
    Gauge_process->setObjectName(QStringLiteral("Gauge_process"));
    Gauge_process->setAccessibleName(QStringLiteral("下载数据量"));
    Gauge_process->setGeometry(0, 196, 398, 18);
    Gauge_process->setAlignment(Qt::AlignCenter);
    // Page index 1, the last page; passFinished offers 完成升级 only while it is current.
    Notebook_step->addWidget(page1);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(0, 236, ClientWidth, 2);

    auto makeButton = [this](const char* name, const QString& text, int x) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, 246, 82, 26);
        return b;
    };
    btn_pre = makeButton("btn_pre", QStringLiteral("上一步"), 200);
    btn_next = makeButton("btn_next", QStringLiteral("下一步"), 290);
    Button1 = makeButton("Button1", QStringLiteral("升级日志"), 380);
    Button2 = makeButton("Button2", QStringLiteral("中断下载"), 470);
    // There is nothing to go back to and no download to interrupt on the first page.
    btn_pre->setEnabled(false);
    Button2->setEnabled(false);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("升级日志"));
    // Placed below the compact height, so it is clipped until the window grows to LogHeight; its
    // height is 438 - 280 - 8 = 150.
    Memo1->setGeometry(6, CompactHeight + 2, ClientWidth - 12, LogHeight - CompactHeight - 8);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    // Page changes keep the back and next buttons in step with the visible page.
    connect(Notebook_step, &QStackedWidget::currentChanged, this,
            ErrorGuard::wrap(this, [this](int page) { Notebook_stepPageChanged(page); }));
    connect(btn_pre, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { btn_preClick(); }));
    connect(btn_next, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { btn_nextClick(); }));
    connect(Button1, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { Button2Click(); }));
    // A row change, by click or keyboard, refills the URL box from the settings.
    connect(ListBox_servers, &QListWidget::currentRowChanged, this,
            ErrorGuard::wrap(this, [this](int) { ListBox_serversClick(); }));
}

void TForm_Update::FormCreate() {
    CanFinish = true;
    Notebook_step->setCurrentIndex(0);
    ListBox_servers->clear();
    const UpdateSettings settings(AppDir + QStringLiteral("vexa.ini"));
    SubSysName = settings.subSys();
    // Adding items would otherwise fire currentRowChanged and ListBox_serversClick, which clears
    // the URL box; the blocker lasts to the end of the method, so it also covers
    // setCurrentRow(-1).
    const QSignalBlocker quiet(ListBox_servers);
    for (int i = 0; i < settings.servers().size(); ++i) {
        ListBox_servers->addItem(settings.servers()[i].first);
        // Only the first server's URL is prefilled, while no row is selected.
        if (i == 0)
            Edt_url->setText(settings.servers()[i].second);
    }
    // With no row selected, picking even the first server later emits currentRowChanged.
    ListBox_servers->setCurrentRow(-1);
}

bool TForm_Update::event(QEvent* e) {
    // Each activation collapses the window to the compact height through FormActivate, which hides
    // the log.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}

void TForm_Update::FormActivate() {
    setFixedSize(ClientWidth, CompactHeight);
}

void TForm_Update::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    btn_next->setFocus();
}

void TForm_Update::closeEvent(QCloseEvent* e) {
    // Starts false, so if the lambda never assigns it, the close is refused.
    bool allowed = false;
    ErrorGuard::run(this, [&] { allowed = FormCloseQuery(); });
    if (!allowed) {
        e->ignore();
        return;
    }
    // Runs only once the close is allowed, to stop a running pass.
    ErrorGuard::run(this, [&] { FormClose(); });
    e->accept();
}

bool TForm_Update::FormCloseQuery() {
    bool allowed = true;
    const auto ask = [this](const QString& text) {
        // Any answer other than No counts as yes.
        return MessageBoxService::show(this, QStringLiteral("信息提示"), text, MsgIcon::Question,
                                       MsgButtons::YesNo) != MsgAnswer::No;
    };
    if (m_pass->running())
        allowed = ask(QStringLiteral("正在下载文件，要退出吗？"));
    // Checked after the running question, and its answer overrides that one when both apply.
    if (btn_next->text() == FinishCaption)
        allowed = ask(QStringLiteral("文件下载已经完成，但并没有更新文件，要退出吗？"));
    return allowed;
}

void TForm_Update::FormClose() {
    // Closed in the middle of a pass: stop the download in hand and the rest of the list, so
    // the program ends instead of downloading on without its window.
    if (m_pass->running()) {
        // Marks the end as deliberate before abort, so passFinished leaves the buttons untouched.
        m_passAborted = true;
        m_pass->abort();
    }
}

void TForm_Update::Notebook_stepPageChanged(int page) {
    // Back is disabled on the first page, and the next button is reset whatever caption a pass
    // left on it.
    if (page == 0) {
        btn_pre->setEnabled(false);
        btn_next->setText(QStringLiteral("下一步"));
        btn_next->setEnabled(true);
    } else {
        btn_pre->setEnabled(true);
    }
}

void TForm_Update::ListBox_serversClick() {
    Edt_url->clear();
    const QListWidgetItem* item = ListBox_servers->currentItem();
    // With no current item (row -1), the URL box stays empty.
    if (!item)
        return;
    // vexa.ini is read anew on every selection, and the URL is looked up by the server's displayed
    // name.
    Edt_url->setText(UpdateSettings(AppDir + QStringLiteral("vexa.ini")).serverUrl(item->text()));
}

void TForm_Update::FetchUpdateList() {
    // Files of a previous pass are dropped; passListAccepted sets the new list.
    FileList.clear();
    // The URL handed to the pass always ends in '/'; e.g. a text ending in "upd" becomes "upd/".
    if (!Edt_url->text().endsWith(QLatin1Char('/')))
        Edt_url->setText(Edt_url->text() + QLatin1Char('/'));
    // The fetch runs on the pass's own thread: meanwhile only the interrupt and back buttons act.
    btn_next->setEnabled(false);
    Button2->setEnabled(true);
    // Cleared for the new pass so that its finished signal is handled normally.
    m_passAborted = false;
    m_pass->start(Edt_url->text());
}

void TForm_Update::observePass() {
    UpdatePass* pass = m_pass.get();
    connect(pass, &UpdatePass::logLine, this, [this](const QString& t) { log(t); });
    connect(pass, &UpdatePass::progress, this,
            [this](qint64 announced, qint64 received) { showProgress(announced, received); });
    // A list that could not be fetched is logged and reported, and the placeholder row keeps its
    // Working icon.
    connect(pass, &UpdatePass::listFailed, this, ErrorGuard::wrap(this, [this](const QString& reason) {
                log(QStringLiteral("取得升级信息出错：") + reason);
                MessageBoxService::show(this, QStringLiteral("错误提示"),
                                        QStringLiteral("取得升级信息出错！"), MsgIcon::Critical,
                                        MsgButtons::Ok);
            }));
    // A refused list marks placeholder row 0 as failed, then shows the reason under the table and
    // in a message box.
    connect(pass, &UpdatePass::listRefused, this, ErrorGuard::wrap(this, [this](const QString& text) {
                setRowImage(0, UpdaterPictures::Failed);
                tellFailure(text, QStringLiteral("错误提示"));
            }));
    connect(pass, &UpdatePass::listAccepted, this,
            ErrorGuard::wrap(this, [this](const QStringList& names, bool isSigned) {
                passListAccepted(names, isSigned);
            }));
    // Row indices follow the order of the names in listAccepted, whose rows passListAccepted
    // created.
    connect(pass, &UpdatePass::rowStarted, this,
            [this](int row, const QString& datetime, const QString& paths) {
                setRowImage(row, UpdaterPictures::Working);
                setRowText(row, 1, datetime);
                setRowText(row, 2, paths);
            });
    connect(pass, &UpdatePass::rowStatus, this,
            [this](int row, const QString& status) { setRowText(row, 3, status); });
    connect(pass, &UpdatePass::rowFinished, this, [this](int row, int state) { setRowImage(row, state); });
    connect(pass, &UpdatePass::finished, this, ErrorGuard::wrap(this, [this] { passFinished(); }));
}

void TForm_Update::passListAccepted(const QStringList& names, bool isSigned) {
    FileList = names;
    // A row count of 0 first drops the placeholder row and its items before the new rows are made.
    ListView_files->setRowCount(0);
    Gauge_process->setValue(0);
    ListView_files->setRowCount(int(FileList.size()));
    for (int i = 0; i < FileList.size(); ++i) {
        ListView_files->setItem(i, 0, new QTableWidgetItem(FileList[i]));
        // Columns 1 to 3 get empty items so that setRowText, which ignores missing cells, has
        // something to write to.
        for (int c = 1; c < 4; ++c)
            ListView_files->setItem(i, c, new QTableWidgetItem);
        setRowImage(i, NoImage);
    }
    if (!isSigned) {
        // The settings allow it, but the user should know nobody vouches for these files.
        const QString unsigned_ = QStringLiteral("注意：升级信息没有发布者签名，文件来源未经确认");
        log(unsigned_);
        Label4->setText(unsigned_);
    }
    // Next stays off during downloads; only interrupt and back act.
    btn_next->setEnabled(false);
    btn_next->setText(QStringLiteral("正下载文件.."));
    Button2->setEnabled(true);
}

void TForm_Update::passFinished() {
    Button2->setEnabled(false);
    // "上一步" or closing ended the pass and already set the buttons.
    if (m_passAborted)
        return;
    // Any end that was not an abort re-enables next, as 下一步 after a failed list and otherwise with
    // the caption set below.
    btn_next->setEnabled(true);
    // A failed or refused list leaves the placeholder row and "下一步" to fetch again.
    if (m_pass->end() != UpdatePass::End::Completed)
        return;
    // A release goes in whole or not at all: "完成升级" only when every file is here and checked.
    CanFinish = m_pass->readyToInstall();
    // Finishing is offered only on the last page; e.g. page 1 with readyToInstall true gives 完成升级,
    // and false gives 继续下载, which runs the pass again.
    const bool lastPage = Notebook_step->currentIndex() == Notebook_step->count() - 1;
    btn_next->setText(lastPage && CanFinish ? FinishCaption : QStringLiteral("继续下载"));
    if (!CanFinish) {
        const QString text = QStringLiteral("有文件未能下载或校验，程序文件未作任何改动；可按“继续下载”再试");
        log(text);
        Label4->setText(text);
    }
}

void TForm_Update::showRecovery(const QString& text) {
    // Empty text means nothing to report, so nothing is logged.
    if (!text.isEmpty())
        log(text);
}

void TForm_Update::tellFailure(const QString& text, const QString& caption) {
    log(text);
    // One line under the list: the reason follows the message.
    Label4->setText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    MessageBoxService::show(this, caption, text, MsgIcon::Critical, MsgButtons::Ok);
}

void TForm_Update::btn_nextClick() {
    // The interrupt and back buttons work during a pass; a second pass must not start inside it.
    if (m_pass->running())
        return;
    // This caption means the pass completed and is ready to install.
    if (btn_next->text() == FinishCaption) {
        finishUpdate();
        return;
    }
    // Moves from page 0 to page 1; a click on the last page stays there and restarts the pass.
    if (Notebook_step->currentIndex() < Notebook_step->count() - 1)
        Notebook_step->setCurrentIndex(Notebook_step->currentIndex() + 1);
    Gauge_process->setMaximum(100);
    Gauge_process->setValue(0);
    ListView_files->setRowCount(0);
    // One placeholder row with a Working icon stands for the list fetch until listAccepted
    // replaces it or a refusal marks it.
    ListView_files->setRowCount(1);
    ListView_files->setItem(0, 0, new QTableWidgetItem(QStringLiteral("分析文件升级信息...")));
    setRowImage(0, UpdaterPictures::Working);
    FetchUpdateList();
}

void TForm_Update::finishUpdate() {
    btn_next->setEnabled(false);
    btn_next->setText(QStringLiteral("复制新文件.."));
    Button2->setEnabled(false);
    // A failed install is reported, and the configured program is still launched and the updater
    // still ends.
    const UpdatePass::InstallResult result = m_pass->install();
    if (!result.installed)
        tellFailure(result.message, QStringLiteral("提示"));
    const QString exe = UpdateSettings(AppDir + QStringLiteral("vexa.ini")).exe();
    // A relative exe name is taken under the program folder; an empty one launches nothing.
    if (!exe.isEmpty())
        ProgramLauncher::open(QDir::isAbsolutePath(exe) ? exe : AppDir + exe);
    ProgramEnd::request();
    close();
}

void TForm_Update::Button2Click() {
    // Interrupting rules out finishing until a later pass sets CanFinish from readyToInstall.
    CanFinish = false;
    // m_passAborted is left false here, so the pass's finished signal still gets passFinished's
    // normal button handling.
    m_pass->interrupt();
    log(QStringLiteral("已中断下载;"));
}

void TForm_Update::btn_preClick() {
    // Interrupts first, then aborts a pass that is still running, marking it aborted because this
    // method sets the buttons itself.
    Button2Click();
    if (m_pass->running()) {
        m_passAborted = true;
        m_pass->abort();
    }
    Button2->setEnabled(false);
    if (Notebook_step->currentIndex() > 0)
        Notebook_step->setCurrentIndex(Notebook_step->currentIndex() - 1);
    btn_next->setText(QStringLiteral("下一步"));
    btn_next->setEnabled(true);
}

void TForm_Update::Button1Click() {
    // Toggles between 280 and 438 pixels high, which hides or shows the log pane.
    setFixedSize(ClientWidth, height() == CompactHeight ? LogHeight : CompactHeight);
}

void TForm_Update::setRowImage(int row, int image) {
    QTableWidgetItem* item = ListView_files->item(row, 0);
    // Rows not yet created, e.g. right after the table is reset, are ignored.
    if (!item)
        return;
    item->setData(StateRole, image);
    // NoImage clears the icon; other values are UpdaterPictures states.
    item->setIcon(image == NoImage ? QIcon() : UpdaterPictures::rowStateIcon(image));
}

void TForm_Update::setRowText(int row, int column, const QString& text) {
    if (QTableWidgetItem* item = ListView_files->item(row, column))
        item->setText(text);
}

void TForm_Update::log(const QString& text) {
    Memo1->appendPlainText(text);
}

void TForm_Update::showProgress(qint64 announced, qint64 received) {
    // Every block counts, but painting each 4 KB would hold a fast line back to the speed of the
    // screen: the figures are refreshed some thirty times a second and at the end of the file.
    if (m_progressShown.isValid() && m_progressShown.elapsed() < 33 && received < announced)
        return;
    // Restarts the 33 ms window at each shown update; the first call is always shown because the
    // timer is not yet valid.
    m_progressShown.start();
    Label4->setText(ResumableDownload::progressText(announced, received));
    // The gauge takes int, so both figures are shifted right until the total fits; e.g.
    // 5,000,000,000 bytes needs a shift of 2, which gives a maximum of 1,250,000,000.
    int shift = 0;
    while ((announced >> shift) > INT_MAX)
        ++shift;
    Gauge_process->setMaximum(int(announced >> shift));
    // received is capped at announced so the bar never passes its maximum.
    Gauge_process->setValue(int(qMin(received, announced) >> shift));
}
