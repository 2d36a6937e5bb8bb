/*
 * The administrators' change-log window. The constructor hides the template's editing and print
 * buttons, adds user, business and bill-number choices to the query bar, and binds the grid to
 * S_操作日志 keyed by 编号. OpenLog sets the period, fills the choice boxes from distinct log values,
 * then runs BtQueryClick. BtQueryClick builds the filtered SQL with named parameters and reopens
 * QryData. Double-click shows the current row's full change text, F5 re-runs the query, and
 * ShowAuditLogForm checks the right before any window is built.
 */
#include "TFrm_AuditLog.h"

#include "UserRights.h"

#include "AuditTrail.h"
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "DateText.h"
#include "ErrorGuard.h"
#include "ExportTable.h"
#include "FreeQuery.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "RangeDateEdit.h"
#include "RightfulExport.h"
#include "Session.h"
#include "ShellRoutines.h"
#include "SystemParams.h"
#include "TUser.h"
#include "UserAccounts.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <memory>

namespace {
// The period is half-open: the begin is included and the end excluded. BtQueryClick passes the day
// after Dtp2 as the end, so the whole last day counts.
const QString kBase =
    QStringLiteral("Select * from S_操作日志 where 操作时间>=:BeginTime and 操作时间<:EndTime");

// A label and its editor on the query bar, the label naming the editor.
template <class Editor>
Editor* addChoice(QHBoxLayout* bar, QWidget* parent, const char* name, const QString& caption,
                  QLabel*& label) {
    // The colon is the full-width one, as on the template's other labels.
    label = new QLabel(caption + QStringLiteral("："), parent);
    auto* editor = new Editor(parent);
    editor->setObjectName(QLatin1String(name));
    editor->setAccessibleName(caption);
    label->setBuddy(editor);
    bar->addSpacing(10);
    bar->addWidget(label);
    bar->addWidget(editor);
    // The widgets belong to parent; the caller places the layout itself.
    return editor;
}

void fillFrom(QComboBox* box, const QString& column) {
    // The choice survives a refill if its text is still present; otherwise the box falls back to
    // index 0.
    const QString kept = box->currentText();
    box->clear();
    // Index 0 is always the all choice, which BtQueryClick treats as no filter.
    box->addItem(TFrm_AuditLog::allChoice());
    FreeQuery q = Session::current().query();
    q.close();
    // The column is spliced into the SQL text; the only calls in this file pass the fixed names
    // 操作人 and 业务.
    q.setSql(QStringLiteral("Select distinct %1 as v from S_操作日志 order by %1").arg(column));
    q.open();
    // Empty values are skipped, so no blank choice appears besides the all choice.
    for (q.first(); !q.eof(); q.next())
        if (!q.text(QStringLiteral("v")).isEmpty())
            box->addItem(q.text(QStringLiteral("v")));
    q.close();
    const int at = box->findText(kept);
    box->setCurrentIndex(at < 0 ? 0 : at);
}
} // namespace

TFrm_AuditLog::TFrm_AuditLog(QWidget* parent) : Ttemplet(SessionFrame(), parent) {
    setObjectName(QStringLiteral("Frm_AuditLog"));
    setWindowTitle(QStringLiteral("操作日志"));
    Panel1->setText(QStringLiteral("操作日志"));
    Label1->setText(QStringLiteral("操作日期："));
    for (QWidget* w :
         {static_cast<QWidget*>(TbNew), static_cast<QWidget*>(TbDelete), static_cast<QWidget*>(TbModfiy),
          static_cast<QWidget*>(ToolSep1), static_cast<QWidget*>(TbPrint), static_cast<QWidget*>(ToolSep3)})
        w->hide();

    // The choices go between the period and 查询.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(6);
    // The order of these calls sets the left-to-right order on the bar.
    CbUser = addChoice<QComboBox>(bar, Panel2, "CbUser", QStringLiteral("操作人"), LbUser);
    CbUser->setMinimumWidth(110);
    CbBusiness = addChoice<QComboBox>(bar, Panel2, "CbBusiness", QStringLiteral("业务"), LbBusiness);
    CbBusiness->setMinimumWidth(150);
    EdtBill = addChoice<QLineEdit>(bar, Panel2, "EdtBill", QStringLiteral("收件号"), LbBill);
    EdtBill->setMaxLength(10);
    EdtBill->setFixedWidth(110);
    bar->addSpacing(6);
    Panel2Layout->insertLayout(Panel2Layout->indexOf(BtQuery), bar);

    // The table name and key field let QryData identify each row by 编号.
    QryData->setTableName(AuditTrail::table());
    QryData->setKeyField(QStringLiteral("编号"));
    dxDBGrid1->clearLayout();
    dxDBGrid1->addBand(QStringLiteral("操作日志一览表"));
    dxDBGrid1->addColumn(QStringLiteral("操作时间"), QStringLiteral("操作时间"), 160);
    dxDBGrid1->addColumn(QStringLiteral("操作人"), QStringLiteral("操作人"), 80);
    dxDBGrid1->addColumn(QStringLiteral("工作站"), QStringLiteral("工作站"), 110);
    dxDBGrid1->addColumn(QStringLiteral("业务"), QStringLiteral("业务"), 120);
    dxDBGrid1->addColumn(QStringLiteral("收件号"), QStringLiteral("收件号"), 90);
    dxDBGrid1->addColumn(QStringLiteral("记录号"), QStringLiteral("记录号"), 70);
    dxDBGrid1->addColumn(QStringLiteral("操作"), QStringLiteral("操作"), 80);
    dxDBGrid1->addColumn(QStringLiteral("变更内容"), QStringLiteral("变更内容"), 620);
    dxDBGrid1->setFilterColumns(
        {QStringLiteral("操作人"), QStringLiteral("工作站"), QStringLiteral("业务"), QStringLiteral("操作")});
    dxDBGrid1->setKeyField(QStringLiteral("编号"));
    dxDBGrid1->setCellsCentred(false); // long change texts read from their start
    dxDBGrid1->setHint(QStringLiteral("双击显示全部变更内容"));
    QFont f = font();
    f.setPixelSize(13);
    dxDBGrid1->setFont(f);

    connect(BtQuery, &QToolButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { BtQueryClick(); }));
    // Return in the bill box runs the same query as the button.
    connect(EdtBill, &QLineEdit::returnPressed, this, ErrorGuard::wrap(this, [this] { BtQueryClick(); }));
    connect(dxDBGrid1, &BandedGrid::gridDoubleClicked, this,
            ErrorGuard::wrap(this, [this] { dxDBGrid1DblClick(); }));
}

void TFrm_AuditLog::OpenLog() {
    // If today is day D, the period runs from D−7 through D, which is eight calendar days, because
    // the end bound is D+1 at midnight.
    Dtp1->setText(DateText::format(QDate::currentDate().addDays(-OpeningDays)));
    Dtp2->setText(DateText::today());
    // The boxes start empty, so after filling, both stand at index 0 and the first list is
    // unfiltered.
    FillChoices();
    BtQueryClick();
}

void TFrm_AuditLog::FillChoices() {
    fillFrom(CbUser, QStringLiteral("操作人"));
    fillFrom(CbBusiness, QStringLiteral("业务"));
}

void TFrm_AuditLog::BtQueryClick() {
    const QString stamp = QStringLiteral(" 00:00:00");
    QString sql = kBase;
    // Both bounds are ISO dates at midnight. Choosing the same day twice gives that day's midnight
    // to the next day's midnight.
    QVariantMap params{{QStringLiteral("BeginTime"), Dtp1->date().toString(Qt::ISODate) + stamp},
                       {QStringLiteral("EndTime"), Dtp2->date().addDays(1).toString(Qt::ISODate) + stamp}};
    if (CbUser->currentIndex() > 0) {
        sql += QStringLiteral(" and 操作人=:UserName");
        params.insert(QStringLiteral("UserName"), CbUser->currentText());
    }
    if (CbBusiness->currentIndex() > 0) {
        sql += QStringLiteral(" and 业务=:Business");
        params.insert(QStringLiteral("Business"), CbBusiness->currentText());
    }
    const QString bill = EdtBill->text().trimmed();
    if (!bill.isEmpty()) {
        sql += QStringLiteral(" and 收件号 like :Bill");
        // Percent signs on both sides match the entry anywhere in the number; "123" matches
        // "A1234".
        params.insert(QStringLiteral("Bill"), QStringLiteral("%") + bill + QStringLiteral("%"));
    }
    // Closed before the SQL and parameters change.
    QryData->close();
    // Newest first; 编号 orders rows that share a timestamp.
    QryData->setSql(sql + QStringLiteral(" Order by 操作时间 DESC, 编号 DESC"));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        QryData->setParam(it.key(), it.value());
    QryData->open();
}

void TFrm_AuditLog::TbExportClick() {
    RightfulExport::run(this, ExportTable::fromView(dxDBGrid1, windowTitle()), windowTitle());
}

void TFrm_AuditLog::dxDBGrid1DblClick() {
    // An empty result has no current row to show.
    if (QryData->isEmpty())
        return;
    // The current row's fields; each full-width semicolon in the change text becomes a line break,
    // so each change gets a line of its own.
    MessageBoxService::inform(
        this, QStringLiteral("%1 %2 %3 %4\n\n%5")
                  .arg(QryData->text(QStringLiteral("操作时间")), QryData->text(QStringLiteral("操作人")),
                       QryData->text(QStringLiteral("业务")), QryData->text(QStringLiteral("操作")),
                       QryData->text(QStringLiteral("变更内容"))
                           .replace(QStringLiteral("；"), QStringLiteral("\n"))));
}

bool TFrm_AuditLog::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F5:
        // Clicking the button runs the same wrapped handler as a mouse click.
        BtQuery->click();
        return true;
    default:
        return Ttemplet::FormKeyDown(event);
    }
}

void ShowAuditLogForm() {
    // Checked before the window exists, so a refused user triggers no query.
    if (!UserRights::held(UserRights::Right::AuditLog)) {
        MessageBoxService::refuse(nullptr, UserRights::refusalText());
        return;
    }
    auto window = std::make_unique<TFrm_AuditLog>();
    FillStatusBar(window.get(), window->StatusBar1);
    window->OpenLog();
    // The unique_ptr destroys the window once the modal run returns.
    ModalSeam::exec(window.get());
}
