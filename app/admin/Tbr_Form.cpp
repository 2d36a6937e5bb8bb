/*
 * Shows the backup and restore dialog, whose three tabs handle backup to a file, restore from a
 * file, and repair with compaction. Each action goes through runWithProgress, which gets the
 * DatabaseMaintenance for the session connection, runs the work under a progress dialog and turns
 * failures into messages. A success is written to the audit trail by logEvent and then announced.
 * Restore and compaction both need the RestoreCompact right and a confirmation, and a restore
 * reloads the system parameters afterwards. Every signal handler is wrapped by ErrorGuard.
 */
#include "Tbr_Form.h"

#include "AuditTrail.h"
#include "UserRights.h"

#include "BackupNames.h"
#include "DatabaseInUseError.h"
#include "DatabaseMaintenance.h"
#include "ErrorGuard.h"
#include "MaintenanceProgressDialog.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "ProgramLook.h"
#include "Session.h"
#include "SystemParams.h"
#include "TSetValue.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown whenever the work throws DatabaseInUseError.
const QString kInUse = QStringLiteral("其他工作站正在使用数据库，请先关闭其他工作站上的程序!!");

// Both roles are set so the colour applies to labels and buttons alike.
void paintText(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    w->setPalette(p);
}

// Auto-default is off, so Enter does not press a button. The accessible name is trimmed because
// the exit captions begin with a blank.
QPushButton* flatButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(caption.trimmed());
    b->setFixedSize(96, 28);
    b->setAutoDefault(false);
    return b;
}

// The label, the file name edit and its "..." button of the backup and restore pages.
struct FileRow {
    QLineEdit* edit;
    QToolButton* browse;
    QGridLayout* grid;
};

// Places label, edit and browse button in grid columns 0 to 2, with column 1 stretching; a caller
// may add to column 3, as the backup page does with LbDefault. The widgets belong to the page, but
// the grid belongs to nobody until layOut adds it.
FileRow fileRow(QWidget* page, const QString& what, const QString& editName, const QString& browseName) {
    auto* label = new QLabel(QStringLiteral("请输入%1的\n文件名及路径：").arg(what), page);
    auto* edit = new QLineEdit(page);
    edit->setObjectName(editName);
    edit->setAccessibleName(QStringLiteral("请输入%1的文件名及路径").arg(what));
    label->setBuddy(edit);
    auto* browse = new QToolButton(page);
    browse->setObjectName(browseName);
    browse->setText(QStringLiteral("..."));
    browse->setAccessibleName(QStringLiteral("..."));
    browse->setFixedSize(26, 24);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->addWidget(label, 0, 0);
    grid->addWidget(edit, 0, 1);
    grid->addWidget(browse, 0, 2);
    grid->setColumnStretch(1, 1);
    return {edit, browse, grid};
}

// Stacks the top content, a stretch, a centred row of buttons each followed by 20 pixels, and the
// optional note. The page owns the new layout through its constructor.
void layOut(QWidget* page, QLayout* top, const QList<QPushButton*>& buttons, QLabel* note) {
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(18, 18, 18, 12);
    v->addLayout(top);
    v->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons) {
        row->addWidget(b);
        row->addSpacing(20);
    }
    row->addStretch(1);
    v->addLayout(row);
    if (note) {
        v->addSpacing(8);
        v->addWidget(note);
    }
}

// Returns the chosen path, or an empty string when cancelled or when nothing is selected. The
// dialog opens in the default backup folder with the .bak filter. A save accepts any name and
// never asks about overwriting, while an open accepts only an existing file.
QString chooseFile(QWidget* parent, const QString& name, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, QString(), BackupNames::defaultFolder(), Tbr_Form::fileFilter());
    dialog.setObjectName(name);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptSave) {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite); // a backup replaces its namesake
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (ModalSeam::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

// The pages are built before the connections are made because the build functions are what assign
// SpeedButton1, FlatButton3 and the other buttons.
Tbr_Form::Tbr_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("br_Form"));
    setWindowTitle(QStringLiteral("系统备份－恢复"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(ProgramLook::song(14));
    resize(520, 330);

    LbTitle = new QLabel(QStringLiteral("系统备份与恢复"), this);
    LbTitle->setObjectName(QStringLiteral("LbTitle"));
    LbTitle->setFont(ProgramLook::kai(24, true));
    LbTitle->setAlignment(Qt::AlignCenter);
    paintText(LbTitle, QColor(0, 0, 128));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = buildBackupPage();
    TabSheet2 = buildRestorePage();
    TabSheet3 = buildTidyPage();
    PageControl1->addTab(TabSheet1, QStringLiteral("备份"));
    PageControl1->addTab(TabSheet2, QStringLiteral("恢复"));
    PageControl1->addTab(TabSheet3, QStringLiteral("数据库整理"));

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);
    main->addWidget(LbTitle);
    main->addWidget(PageControl1, 1);

    // Every switch back to the backup tab resets Edit1 to the default name, replacing anything
    // typed there.
    connect(PageControl1, &QTabWidget::currentChanged, this, ErrorGuard::wrap(this, [this](int index) {
                if (index == 0)
                    TabSheet1Show();
            }));
    connect(SpeedButton1, &QToolButton::clicked, this,
            ErrorGuard::wrap(this, [this](bool) { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this,
            ErrorGuard::wrap(this, [this](bool) { SpeedButton2Click(); }));
    connect(FlatButton3, &QPushButton::clicked, this,
            ErrorGuard::wrap(this, [this](bool) { FlatButton3Click(); }));
    connect(FlatButton1, &QPushButton::clicked, this,
            ErrorGuard::wrap(this, [this](bool) { FlatButton1Click(); }));
    connect(FlatButton4, &QPushButton::clicked, this,
            ErrorGuard::wrap(this, [this](bool) { FlatButton4Click(); }));
    // Each tab has its own exit button, and all three share the same close handler.
    for (QPushButton* close : {FlatButton5, FlatButton2, FlatButton6})
        connect(close, &QPushButton::clicked, this,
                ErrorGuard::wrap(this, [this](bool) { FlatButton5Click(); }));
}

Tbr_Form::~Tbr_Form() = default;

QWidget* Tbr_Form::buildBackupPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    const FileRow row =
        fileRow(page, QStringLiteral("备份"), QStringLiteral("Edit1"), QStringLiteral("SpeedButton1"));
    Edit1 = row.edit;
    SpeedButton1 = row.browse;
    LbDefault = new QLabel(QStringLiteral("默认"), page);
    LbDefault->setObjectName(QStringLiteral("LbDefault"));
    paintText(LbDefault, QColor(255, 0, 0));
    row.grid->addWidget(LbDefault, 0, 3);
    FlatButton3 = flatButton(QStringLiteral("备份"), QStringLiteral("FlatButton3"), page);
    FlatButton5 = flatButton(QStringLiteral(" 退出"), QStringLiteral("FlatButton5"), page);
    layOut(page, row.grid, {FlatButton3, FlatButton5},
           new QLabel(QStringLiteral("说明：备份后的文件名请记住。"), page));
    return page;
}

QWidget* Tbr_Form::buildRestorePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    const FileRow row =
        fileRow(page, QStringLiteral("恢复"), QStringLiteral("Edit2"), QStringLiteral("SpeedButton2"));
    Edit2 = row.edit;
    SpeedButton2 = row.browse;
    FlatButton1 = flatButton(QStringLiteral("恢复"), QStringLiteral("FlatButton1"), page);
    FlatButton2 = flatButton(QStringLiteral(" 退出"), QStringLiteral("FlatButton2"), page);
    layOut(page, row.grid, {FlatButton1, FlatButton2},
           new QLabel(QStringLiteral("说明：恢复操作一般只适应系统重装后用。"), page));
    return page;
}

QWidget* Tbr_Form::buildTidyPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto* text = new QVBoxLayout;
    text->setSpacing(8);
    const QStringList lines{
        QStringLiteral("使用数据库的过程中，我们发现随着时间的推移，由于Access会"),
        QStringLiteral("给数据库自动保留一份副本集，这样造成了数据库占用的空间越来越大。"),
        QStringLiteral("在进行修复及空间压缩前，最后先备份当前数据库。")};
    for (int i = 0; i < lines.size(); ++i) {
        auto* label = new QLabel(lines.at(i), page);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 5));
        label->setWordWrap(true);
        if (i == 2)
            paintText(label, QColor(255, 0, 0));
        text->addWidget(label);
    }
    FlatButton4 = flatButton(QStringLiteral("修复及压缩"), QStringLiteral("FlatButton4"), page);
    FlatButton6 = flatButton(QStringLiteral(" 退出"), QStringLiteral("FlatButton6"), page);
    layOut(page, text, {FlatButton4, FlatButton6}, nullptr);
    return page;
}

QString Tbr_Form::fileFilter() {
    return QStringLiteral("dataname (*.bak)");
}

void Tbr_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show requested by the program counts, not a show the window system delivers after the
    // window is restored. Even then, the name is filled only when the backup tab is current.
    if (!event->spontaneous() && PageControl1->currentIndex() == 0)
        ErrorGuard::run(this, [this] { TabSheet1Show(); });
}

void Tbr_Form::TabSheet1Show() {
    // The folder is created if it is missing, so both the default name and the file dialog point
    // into an existing folder.
    QDir().mkpath(BackupNames::defaultFolder());
    Edit1->setText(BackupNames::defaultName(QDate::currentDate()));
}

// A cancelled dialog leaves the current text in place.
void Tbr_Form::SpeedButton1Click() {
    const QString file = chooseFile(this, QStringLiteral("SaveDialog1"), QFileDialog::AcceptSave);
    if (!file.isEmpty())
        Edit1->setText(file);
}

void Tbr_Form::SpeedButton2Click() {
    const QString file = chooseFile(this, QStringLiteral("OpenDialog1"), QFileDialog::AcceptOpen);
    if (!file.isEmpty())
        Edit2->setText(file);
}

// Any exception from forConnection, the dialog or the work is caught here. DatabaseInUseError is
// handled first, so it gets the in-use message and not failureText. On failure, the progress
// dialog is destroyed as the try block unwinds, and false is returned.
template <class Work>
bool Tbr_Form::runWithProgress(const QString& task, const QString& failureText, Work work) {
    try {
        const auto maintenance = DatabaseMaintenance::forConnection(Session::current().ADOConnection1);
        MaintenanceProgressDialog progress(this, task, maintenance->progressUnit());
        work(*maintenance, progress.progress(), progress.stepReport());
        progress.close();
        return true;
    } catch (const DatabaseInUseError&) {
        MessageBoxService::refuse(this, kInUse);
    } catch (const std::exception& e) {
        ErrorGuard::refuse(this, failureText, e);
    }
    return false;
}

void Tbr_Form::FlatButton3Click() {
    // The typed name is normalised first and written back, so the edit shows the exact file that
    // gets written and logged. Backup, unlike restore and compaction, checks no right.
    const QString target = BackupNames::backupFileName(Edit1->text());
    Edit1->setText(target);
    if (runWithProgress(
            QStringLiteral("正在备份数据库，请稍候..."), QStringLiteral("备份失败!!"),
            [&](DatabaseMaintenance& m, const auto& progress, const auto&) { m.backup(target, progress); })) {
        logEvent(QStringLiteral("备份"), target);
        MessageBoxService::inform(this, QStringLiteral("备份成功!!"));
    }
}

void Tbr_Form::FlatButton1Click() {
    // A restore replaces what colleagues saved since the backup: only for those who reinstall.
    if (!UserRights::held(UserRights::Right::RestoreCompact)) {
        MessageBoxService::refuse(this, UserRights::refusalText());
        return;
    }
    // With the SqlCipher engine, restoring while the database path is a network path is refused.
    if (Session::current().ADOConnection1.engine() == SqlEngine::SqlCipher &&
        BackupNames::isNetworkPath(Session::current().AppGlobals.DBPath)) {
        MessageBoxService::refuse(this, QStringLiteral("不允许网络恢复，请到服务器上去!!"));
        return;
    }
    // The confirmation comes before the source name is read; an empty name after trimming then
    // returns without any message.
    if (!MessageBoxService::ask(this, QStringLiteral("确定要恢复数据吗"), QStringLiteral("询问")))
        return;
    const QString source = Edit2->text().trimmed();
    if (source.isEmpty())
        return;
    // Filled by the work after the restore with where the pre-restore data was kept; it appears in
    // the success message.
    QString kept;
    const bool done =
        runWithProgress(QStringLiteral("正在恢复数据库，请稍候..."), QStringLiteral("恢复失败!!!"),
                        [&](DatabaseMaintenance& m, const auto& progress, const auto& step) {
                            m.restore(source, progress, step);
                            kept = m.keptCopy();
                        });
    // The source name is cleared whether the restore succeeded or failed.
    Edit2->clear();
    if (!done)
        return;
    // The settings and the company profile are those of the restored database from now on.
    ErrorGuard::run(this, [] { LoadSystemParams(); });
    logEvent(QStringLiteral("恢复"), source);
    // The clerk learns where the data as it was before the restore is kept.
    MessageBoxService::inform(this, QStringLiteral("恢复成功!!\n恢复前的数据已备份为：") + kept);
}

// Compaction works on the session database in place and takes no file name.
void Tbr_Form::FlatButton4Click() {
    if (!UserRights::held(UserRights::Right::RestoreCompact)) {
        MessageBoxService::refuse(this, UserRights::refusalText());
        return;
    }
    if (!MessageBoxService::ask(this, QStringLiteral("确定要进行数据库修复及压缩吗？"),
                                QStringLiteral("询问")))
        return;
    if (runWithProgress(
            QStringLiteral("正在修复及压缩数据库，请稍候..."), QStringLiteral("操作失败!!!"),
            [](DatabaseMaintenance& m, const auto& progress, const auto&) { m.compact(progress); })) {
        // An empty file leaves the log detail empty.
        logEvent(QStringLiteral("整理"), QString());
        MessageBoxService::inform(this, QStringLiteral("修复及压缩成功!!"));
    }
}

void Tbr_Form::logEvent(const QString& action, const QString& file) {
    // The work is done: a log row that cannot be written does not undo it.
    ErrorGuard::run(this, [&] {
        // The detail names the file only when one is given.
        AuditTrail::event(Session::current().ADOConnection1, QStringLiteral("数据库备份"), action,
                          file.isEmpty() ? QString() : QStringLiteral("文件「%1」").arg(file));
    });
}

// Closing hides the modal dialog, which ends ModalSeam::exec.
void Tbr_Form::FlatButton5Click() {
    close();
}

void ShowBackupForm() {
    // A stack object that is destroyed when the modal run returns.
    Tbr_Form form;
    ModalSeam::exec(&form);
}
