/*
 * Edits the connection settings kept in MyConnect.ini through a small dialog. ShowSetConfigForm
 * reads the file and puts its values into a TSetConfigFrm. In file mode that is the database file
 * path; otherwise it is the server, database, user and password fields. After an accepted dialog
 * it writes the edited values back with writeLocal or writeServer. setServerMode picks which group
 * box is shown and which fields BtnOKClick checks before accepting. Every key of every control
 * passes the dialog's event filter first, so Escape asks through leaveConfirmed before rejecting,
 * and Enter moves the focus on; the window's close button asks through leaveConfirmed too.
 */
#include "TSetConfigFrm.h"

#include "ErrorGuard.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "MyConnectIni.h"
#include "ProgramEnd.h"
#include "ProgramLook.h"
#include "Session.h"
#include "TSetValue.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Puts the caption in column 0 and the edit in column 1 of the given grid row, makes the caption
// the edit's buddy, and returns the edit so the caller can keep it in a member.
QLineEdit* addRow(QGridLayout* grid, int row, const QString& caption, const QString& objectName,
                  QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    QString accessible = caption;
    // The captions end in a full-width colon; without it the accessible name reads cleanly where
    // BtnOKClick puts it at the start of its error message.
    accessible.remove(QStringLiteral("："));
    edit->setAccessibleName(accessible);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0, Qt::AlignRight);
    grid->addWidget(edit, row, 1);
    return edit;
}
} // namespace

// Both group boxes sit in one vertical layout inside a fixed 310 by 189 window, and only one of
// them is visible at a time; GroupBox2 starts hidden until setServerMode shows it.
TSetConfigFrm::TSetConfigFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SetConfigFrm"));
    setWindowTitle(QStringLiteral("系统参数设置 "));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(ProgramLook::song(14));
    setFixedSize(310, 189);

    GroupBox1 = new QGroupBox(QStringLiteral("数据库路径"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFixedHeight(105);
    auto* g1 = new QGridLayout(GroupBox1);
    g1->setContentsMargins(8, 10, 8, 8);
    g1->setHorizontalSpacing(4);
    Label1 = new QLabel(QStringLiteral("选择要连接的数据库文件:"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QPalette blue = Label1->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label1->setPalette(blue);
    EdtPath = new QLineEdit(GroupBox1);
    EdtPath->setObjectName(QStringLiteral("EdtPath"));
    EdtPath->setAccessibleName(QStringLiteral("选择要连接的数据库文件"));
    EdtPath->setFixedWidth(265);
    Label1->setBuddy(EdtPath);
    TBData = new QToolButton(GroupBox1);
    TBData->setObjectName(QStringLiteral("TBData"));
    TBData->setText(QStringLiteral("..."));
    TBData->setAccessibleName(QStringLiteral("..."));
    TBData->setFixedSize(20, 22);
    QPalette red = TBData->palette();
    red.setColor(QPalette::ButtonText, QColor(255, 0, 0));
    TBData->setPalette(red);
    g1->addWidget(Label1, 0, 0, 1, 2);
    g1->addWidget(EdtPath, 1, 0);
    g1->addWidget(TBData, 1, 1);
    // Column 2 takes all spare width, so the fixed-width path edit and the small button stay
    // together at the left.
    g1->setColumnStretch(2, 1);

    GroupBox2 = new QGroupBox(QStringLiteral("数据库参数设置"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QGridLayout(GroupBox2);
    g2->setContentsMargins(8, 6, 8, 6);
    g2->setVerticalSpacing(3);
    EdtServerName = addRow(g2, 0, QStringLiteral("服务器："), QStringLiteral("EdtServerName"), GroupBox2);
    EdtDataBaseName = addRow(g2, 1, QStringLiteral("数据库："), QStringLiteral("EdtDataBaseName"), GroupBox2);
    EdtUserName = addRow(g2, 2, QStringLiteral("用户："), QStringLiteral("EdtUserName"), GroupBox2);
    EdtPassword = addRow(g2, 3, QStringLiteral("密码："), QStringLiteral("EdtPassword"), GroupBox2);
    GroupBox2->hide();

    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnExit = new QPushButton(QStringLiteral("退出"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    // Enter moves on to the next control; it never presses a button.
    for (QPushButton* b : {BtnOK, BtnExit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setFixedSize(75, 25);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addSpacing(24);
    buttons->addWidget(BtnExit);
    buttons->addStretch(1);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 8);
    main->addWidget(GroupBox1);
    main->addWidget(GroupBox2);
    main->addStretch(1);
    main->addLayout(buttons);

    // The chain runs through the fields of both group boxes; the hidden box's fields are skipped
    // when the focus moves, so one order serves both modes.
    setTabOrder(EdtPath, TBData);
    setTabOrder(TBData, EdtServerName);
    setTabOrder(EdtServerName, EdtDataBaseName);
    setTabOrder(EdtDataBaseName, EdtUserName);
    setTabOrder(EdtUserName, EdtPassword);
    setTabOrder(EdtPassword, BtnOK);
    setTabOrder(BtnOK, BtnExit);

    // Key preview: every control's keys pass the dialog first.
    installEventFilter(this);
    // Only widgets that exist at this point get the filter; a control created later would not pass
    // its keys through FormKeyPress.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    connect(TBData, &QToolButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { TBDataClick(); }));
    connect(BtnOK, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { BtnOKClick(); }));
    connect(BtnExit, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { BtnExitClick(); }));
}

// m_serverMode also decides which fields BtnOKClick checks and which writer ShowSetConfigForm
// calls after the dialog is accepted.
void TSetConfigFrm::setServerMode(bool server) {
    m_serverMode = server;
    GroupBox1->setVisible(!server);
    GroupBox2->setVisible(server);
}

QString TSetConfigFrm::fileFilter() {
    return QStringLiteral("数据库文件 (*.HDB *.hdb)");
}

// A key that FormKeyPress handles is consumed here and never reaches the control it was aimed at.
bool TSetConfigFrm::eventFilter(QObject* watched, QEvent* event) {
    if (FormKeyPress(watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Escape with no modifier is always consumed, so a No answer leaves the dialog open without the
// key reaching the control. Return or Enter, alone or with just the keypad modifier, moves the
// focus forward even from a button. Any other modifier, for example Shift+Return, lets the key
// through.
bool TSetConfigFrm::FormKeyPress(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        if (leaveConfirmed())
            reject();
        return true;
    }
    // The mask clears the keypad flag, so any other modifier that remains makes the expression
    // nonzero and the key is left alone.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        key->modifiers() & ~Qt::KeypadModifier)
        return false;
    focusNextChild();
    return true;
}

// Ignoring the event keeps the dialog open when the user answers No.
void TSetConfigFrm::closeEvent(QCloseEvent* event) {
    if (!leaveConfirmed()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Returns true without a question for Silent, once the program end is requested, or while the
// dialog is not shown. Otherwise the warning depends on the mode: EndsProgram says the program
// will quit, any other value says no login will be possible; the user's answer is the result.
bool TSetConfigFrm::leaveConfirmed() {
    // The end of the program closes the dialog without asking anybody.
    if (m_leaving == SetConfigLeaving::Silent || ProgramEnd::requested() || !isVisible())
        return true;
    const QString consequence = m_leaving == SetConfigLeaving::EndsProgram
                                    ? QStringLiteral("不保存连接设置,程序将退出。")
                                    : QStringLiteral("不保存连接设置,数据库将不能连接,无法登录系统。");
    return MessageBoxService::ask(this, consequence + QStringLiteral("\n确定要关闭吗？"));
}

// The file dialog opens at whatever path is already typed. ExistingFile allows only a file that
// exists to be chosen, and a cancelled dialog leaves EdtPath unchanged.
void TSetConfigFrm::TBDataClick() {
    QFileDialog OpenDialog1(this, QString(), EdtPath->text(), fileFilter());
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    OpenDialog1.setAcceptMode(QFileDialog::AcceptOpen);
    if (ModalSeam::exec(&OpenDialog1) != QDialog::Accepted)
        return;
    const QStringList files = OpenDialog1.selectedFiles();
    if (!files.isEmpty())
        EdtPath->setText(files.first());
}

// File mode needs a non-empty path, while the server fields may be empty. Every field of the
// current mode must pass MyConnectIni::writable. The first one that fails gets the error and the
// focus, and the dialog stays open.
void TSetConfigFrm::BtnOKClick() {
    if (!m_serverMode && EdtPath->text().isEmpty()) {
        MessageBoxService::refuse(this, QStringLiteral("数据库路径不能为空!"));
        return;
    }
    // A pasted value may carry a line break: it would not read back as typed.
    const QList<QLineEdit*> edits =
        m_serverMode ? QList<QLineEdit*>{EdtServerName, EdtDataBaseName, EdtUserName, EdtPassword}
                     : QList<QLineEdit*>{EdtPath};
    for (QLineEdit* edit : edits)
        if (!MyConnectIni::writable(edit->text())) {
            MessageBoxService::refuse(this,
                                      edit->accessibleName() + QStringLiteral("不能含有换行或控制字符!"));
            edit->setFocus(Qt::OtherFocusReason);
            return;
        }
    accept();
}

void TSetConfigFrm::BtnExitClick() {
    reject();
}

// The mode comes from the file, not from the user. ConnectOption is copied into the session even
// when the dialog is then cancelled. Returns true only after an accepted dialog has been written
// back; a cancelled dialog writes nothing and returns false.
bool ShowSetConfigForm(SetConfigLeaving leaving) {
    TSetConfigFrm form;
    form.setLeaving(leaving);
    const QString path = MyConnectIni::pathIn(Session::current().AppGlobals.AppPath);
    MyConnectIni ini = MyConnectIni::read(path);

    Session::current().AppGlobals.ConnectOption = ini.connectOption;
    form.setServerMode(!ini.fileMode());
    if (ini.fileMode()) {
        form.EdtPath->setText(ini.dbNames);
    } else {
        form.EdtServerName->setText(ini.serverName);
        form.EdtDataBaseName->setText(ini.dataBaseName);
        form.EdtUserName->setText(ini.userName);
        form.EdtPassword->setText(ini.password);
    }

    if (ModalSeam::exec(&form) != QDialog::Accepted)
        return false;

    QString keptCopy;
    if (!form.serverMode()) {
        ini.dbNames = form.EdtPath->text();
        keptCopy = ini.writeLocal(path);
    } else {
        ini.serverName = form.EdtServerName->text();
        ini.dataBaseName = form.EdtDataBaseName->text();
        ini.userName = form.EdtUserName->text();
        ini.password = form.EdtPassword->text();
        keptCopy = ini.writeServer(path);
    }
    // A non-empty result names the copy the writer kept of the former file; only its file name is
    // shown to the user.
    if (!keptCopy.isEmpty())
        MessageBoxService::inform(nullptr,
                                  QStringLiteral("原设置文件无法读取,已保留为 %1,并写入新的设置文件。")
                                      .arg(QFileInfo(keptCopy).fileName()));
    MessageBoxService::inform(nullptr, QStringLiteral("配置成功!"));
    return true;
}
