/*
 * The company-profile dialog: five line edits built from kFields, read-only until an administrator
 * clicks 修改. FillFromProfile takes the company name from the session globals and the other fields
 * from the first S_企业信息 row by 编码, remembering that code. BtnSaveClick checks lengths, then
 * updates that row, or inserts one with code "01" when none was found, and copies the name and
 * phone into the session globals. Other users see only 关闭. Return and Enter move focus to the next
 * field.
 */
#include "TFrm_ComPany.h"

#include "DbError.h"
#include "EditorLabel.h"
#include "ErrorGuard.h"
#include "HeadingPanel.h"
#include "KeyPreview.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "ProgramLook.h"
#include "Session.h"
#include "TSetValue.h"
#include "TUser.h"
#include "UserAccounts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace {
// One field's label text, its column name and the most characters it may hold.
struct Field {
    const char* label;
    const char* column;
    int size;
};
// In tab order; the sizes are those of the columns of S_企业信息.
const std::array<Field, 5> kFields{{
    {"企业名称:", "企业名称", 100},
    {"企业地址:", "企业地址", 100},
    {"联系电话:", "联系电话", 40},
    {"网址:", "网址", 100},
    {"电子邮箱:", "电子邮件", 100},
}};

} // namespace

TFrm_ComPany::TFrm_ComPany(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_ComPany"));
    setWindowTitle(QStringLiteral("公司基本信息"));
    setFont(ProgramLook::song(14));
    setFixedSize(365, 406);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 14);
    Panel1 = new HeadingPanel(QStringLiteral("公司基本信息"), 21, this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    outer->addWidget(Panel1);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(22, 18, 22, 8);
    grid->setVerticalSpacing(16);
    // Pointers to the member fields let the loop assign them. Index i matches kFields[i] and
    // names[i], and the same order is kept in BtnSaveClick.
    std::array<QLineEdit**, 5> edits{&EdtComPany, &EdtAddress, &EdtTel, &EdtWeb, &EdtEmail};
    const std::array<const char*, 5> names{"EdtComPany", "EdtAddress", "EdtTel", "EdtWeb", "EdtEmail"};
    for (size_t i = 0; i < edits.size(); ++i) {
        auto* label = new QLabel(QString::fromUtf8(kFields[i].label), this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(names[i]));
        edit->setReadOnly(true);
        EditorLabel::attach(label, edit);
        grid->addWidget(label, int(i), 0, Qt::AlignRight);
        grid->addWidget(edit, int(i), 1);
        *edits[i] = edit;
    }
    outer->addLayout(grid);
    outer->addStretch(1);

    auto* buttons = new QHBoxLayout;
    BtnEdit = new QPushButton(QStringLiteral("修改"), this);
    BtnEdit->setObjectName(QStringLiteral("BtnEdit"));
    BtnSave = new QPushButton(QStringLiteral("保存"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    Btnclose = new QPushButton(QStringLiteral("关闭"), this);
    Btnclose->setObjectName(QStringLiteral("Btnclose"));
    buttons->addStretch(1);
    for (QPushButton* b : {BtnEdit, BtnSave, Btnclose}) {
        // With autoDefault off, Enter in a field presses no button and is left to FormKeyDown.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    outer->addLayout(buttons);

    // Without the edit and save buttons, a non-administrator can never leave read-only mode.
    const bool admin = UserAccounts::isAdministrator(Session::current().CurrentUser.UserType);
    BtnEdit->setVisible(admin);
    BtnSave->setVisible(admin);
    // The dialog opens in read mode: fields locked, 修改 enabled, 保存 disabled.
    setEditing(false);

    connect(BtnEdit, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { BtnEditClick(); }));
    connect(BtnSave, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { BtnSaveClick(); }));
    connect(Btnclose, &QPushButton::clicked, this, &QDialog::close);
    m_keys = new KeyPreview(this, [this](QKeyEvent* e) { return FormKeyDown(e); });
}

void TFrm_ComPany::setEditing(bool editing) {
    for (QLineEdit* e : {EdtComPany, EdtAddress, EdtTel, EdtWeb, EdtEmail})
        e->setReadOnly(!editing);
    // Edit and save are always enabled opposite each other.
    BtnEdit->setEnabled(!editing);
    BtnSave->setEnabled(editing);
}

void TFrm_ComPany::FillFromProfile() {
    FreeQuery q = Session::current().query();
    q.close();
    // The row LoadSystemParams reads: the first by key.
    q.setSql(QStringLiteral("Select 编码,企业地址,联系电话,网址,电子邮件 from S_企业信息 order by 编码"));
    q.open();
    // The name comes from session memory, not from the row; the select does not read 企业名称.
    EdtComPany->setText(Session::current().AppGlobals.CompanyName);
    if (q.isEmpty()) {
        // With no row the code is cleared, so the next save inserts.
        m_code.clear();
    } else {
        m_code = q.text(QStringLiteral("编码"));
        EdtAddress->setText(q.text(QStringLiteral("企业地址")));
        EdtTel->setText(q.text(QStringLiteral("联系电话")));
        EdtWeb->setText(q.text(QStringLiteral("网址")));
        EdtEmail->setText(q.text(QStringLiteral("电子邮件")));
    }
    q.close();
}

void TFrm_ComPany::BtnEditClick() {
    setEditing(true);
    EdtComPany->setFocus(Qt::OtherFocusReason);
}

void TFrm_ComPany::BtnSaveClick() {
    const std::array<QLineEdit*, 5> edits{EdtComPany, EdtAddress, EdtTel, EdtWeb, EdtEmail};
    for (size_t i = 0; i < edits.size(); ++i) {
        // The limit counts UTF-16 characters. With 联系电话 limited to 40, a 41-character entry is
        // refused.
        if (edits[i]->text().size() > kFields[i].size) {
            QString name = QString::fromUtf8(kFields[i].label);
            // Drops the trailing colon: "联系电话:" becomes "联系电话".
            name.chop(1);
            MessageBoxService::refuse(this,
                                      QStringLiteral("%1不能超过%2个字符!!!").arg(name).arg(kFields[i].size));
            // Focus goes to the first field that is too long, and nothing is written.
            edits[i]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    FreeQuery q = Session::current().query();
    q.close();
    const QString code = m_code.isEmpty() ? QStringLiteral("01") : m_code;
    if (m_code.isEmpty()) {
        q.setSql(QStringLiteral("Insert into S_企业信息 (编码,企业名称,企业地址,联系电话,网址,电子邮件) "
                                "values (:Code,:Name,:Address,:Tel,:Web,:Email)"));
    } else {
        q.setSql(QStringLiteral("Update S_企业信息 Set 企业名称=:Name,企业地址=:Address,联系电话=:Tel,"
                                "网址=:Web,电子邮件=:Email where 编码=:Code"));
    }
    // Both statements use the same parameter names, so one set of setParam calls serves either.
    q.setParam(QStringLiteral("Code"), code);
    q.setParam(QStringLiteral("Name"), EdtComPany->text());
    q.setParam(QStringLiteral("Address"), EdtAddress->text());
    q.setParam(QStringLiteral("Tel"), EdtTel->text());
    q.setParam(QStringLiteral("Web"), EdtWeb->text());
    q.setParam(QStringLiteral("Email"), EdtEmail->text());
    try {
        q.execute();
    } catch (const std::exception& e) {
        // On failure the dialog stays in editing mode and m_code is unchanged, so the next save
        // tries the same statement.
        ErrorGuard::refuse(this, QStringLiteral("保存失败!!!"), e);
        return;
    }
    // After an insert the code is remembered, so a second save updates that row instead of
    // inserting again.
    m_code = code;
    // The bills and the status bar read these from memory.
    Session::current().AppGlobals.CompanyName = EdtComPany->text().trimmed();
    Session::current().AppGlobals.CompanyTel = EdtTel->text();
    setEditing(false);
    MessageBoxService::inform(this, QStringLiteral("保存成功！"));
}

bool TFrm_ComPany::FormKeyDown(QKeyEvent* event) {
    // Returning false leaves every other key to normal handling.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    focusNextChild();
    return true;
}

void ShowCompanyForm() {
    auto window = std::make_unique<TFrm_ComPany>();
    // Filled before the modal run, so the dialog opens showing the stored values.
    window->FillFromProfile();
    ModalSeam::exec(window.get());
}
