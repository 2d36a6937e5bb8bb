/*
 * List window for the S_字典 table, built on the Ttemplet frame with its date range and query bar
 * hidden. It shows every TypeName and Value, sorted so that each value sits under its type. Adding
 * and changing both put the data set's current row into append or edit mode and open the shared
 * TFrm_addDict, which saves or cancels that row itself. Deleting asks for confirmation, then
 * applies the deletion at once. ShowDictForm must set the edit dialog before any add or change,
 * and it fills the dialog's type picker when the window opens.
 */
#include "TFrm_dict.h"
#include "Session.h"
#include "ShellRoutines.h"

#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "DbPickEdit.h"
#include "DictionaryEntries.h"
#include "ErrorGuard.h"
#include "ExportTable.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "PickLists.h"
#include "ProgramLook.h"
#include "RangeDateEdit.h"
#include "RightfulExport.h"
#include "TFrm_addDict.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include <memory>

TFrm_dict::TFrm_dict(QWidget* parent) : Ttemplet(SessionFrame(), parent) {
    setObjectName(QStringLiteral("Frm_dict"));
    setWindowTitle(QStringLiteral("字典维护"));
    Panel1->hide();
    for (QWidget* w :
         {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Dtp1), static_cast<QWidget*>(Label2),
          static_cast<QWidget*>(Dtp2), static_cast<QWidget*>(BtQuery)})
        w->hide();
    LbTitle = new QLabel(QStringLiteral("基 础 信 息 维 护"), Panel2);
    LbTitle->setObjectName(QStringLiteral("LbTitle"));
    LbTitle->setFont(ProgramLook::song(25));
    LbTitle->setAlignment(Qt::AlignCenter);
    Panel2Layout->insertWidget(0, LbTitle, 1);
    Panel2Layout->setStretch(Panel2Layout->count() - 1, 0); // the heading takes the whole width
    TbPrint->hide();
    ToolSep2->hide();
    ToolSep3->hide();

    QryData->setSql(QStringLiteral("Select TypeName,Value from S_字典"));
    QryData->setTableName(QStringLiteral("S_字典"));
    QryData->setKeyField(QStringLiteral("Value"));
    DictionaryEntries::watch(*QryData, QStringLiteral("字典维护"));
    dxDBGrid1->clearLayout();
    dxDBGrid1->addBand(QStringLiteral("字典信息一览表"));
    // Each value under its type: the rows are ordered by type and the type leads every row.
    dxDBGrid1->addColumn(QStringLiteral("TypeName"), QStringLiteral("类别"), 200);
    dxDBGrid1->addColumn(QStringLiteral("Value"), QStringLiteral("值"), 360);
    dxDBGrid1->setKeyField(QStringLiteral("Value"));
    dxDBGrid1->setCellsCentred(true);
    dxDBGrid1->setHint(QString());

    connect(TbNew, &QToolButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { ToolButton4Click(); }));
    connect(TbDelete, &QToolButton::clicked, this,
            ErrorGuard::wrap(this, [this](bool) { ToolButton5Click(); }));
    connect(TbModfiy, &QToolButton::clicked, this,
            ErrorGuard::wrap(this, [this](bool) { ToolButton6Click(); }));
    // 刷新 reads the list again (nothing is pending outside the dialog).
    connect(BtQuery, &QToolButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { OpenDict(); }));
}

void TFrm_dict::OpenDict() {
    QryData->close();
    QryData->open();
    // Reopening returns rows in the query's own order, so the type grouping has to be applied
    // again each time.
    GroupByType();
    dxDBGrid1->focusFirst();
}

void TFrm_dict::GroupByType() {
    dxDBGrid1->sortOn(QStringLiteral("TypeName"));
    // The true adds Value as a second sort key after TypeName instead of replacing it. For
    // example, rows (B,x), (A,z), (A,y) are shown as (A,y), (A,z), (B,x).
    dxDBGrid1->sortOn(QStringLiteral("Value"), Qt::AscendingOrder, true);
}

void TFrm_dict::TbExportClick() {
    RightfulExport::run(this, ExportTable::fromView(dxDBGrid1, windowTitle()), windowTitle());
}

void TFrm_dict::ToolButton4Click() {
    // The dialog is bound to this same data set, so the appended row is the one it edits. If the
    // dialog is cancelled, it cancels the batch and the blank row disappears. m_dialog must
    // already be set through setEditDialog.
    QryData->append();
    if (ModalSeam::exec(m_dialog) == QDialog::Accepted)
        GroupByType(); // the saved row joins its type
}

void TFrm_dict::ToolButton5Click() {
    if (QryData->isEmpty())
        return;
    if (MessageBoxService::show(this, QStringLiteral("确认"),
                                QStringLiteral("你确定要从数据库中删除") +
                                    QryData->text(QStringLiteral("Value")) + QStringLiteral("？"),
                                MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::No)
        return;
    // The deletion is sent at once rather than waiting for a later save. On failure, cancelling
    // the batch brings the row back, and the rethrow lets the ErrorGuard wrapper around the button
    // report the error.
    QryData->deleteCurrent();
    try {
        QryData->applyBatch();
    } catch (...) {
        QryData->cancelBatch(); // still in the database: it stays in the list
        throw;
    }
}

void TFrm_dict::ToolButton6Click() {
    if (QryData->isEmpty())
        return;
    // This uses the same dialog as adding; it sees the row in edit mode, and its 保存 applies the
    // change.
    QryData->edit();
    if (ModalSeam::exec(m_dialog) == QDialog::Accepted)
        GroupByType();
}

bool TFrm_dict::FormKeyDown(QKeyEvent* event) {
    // F2 is 新增, F3 is 修改 and F4 is 删除, each only while its button is enabled. Any other key goes
    // to the template.
    switch (event->key()) {
    case Qt::Key_F2:
        return clickIfEnabled(TbNew);
    case Qt::Key_F3:
        return clickIfEnabled(TbModfiy);
    case Qt::Key_F4:
        return clickIfEnabled(TbDelete);
    default:
        return Ttemplet::FormKeyDown(event);
    }
}

void ShowDictForm() {
    auto window = std::make_unique<TFrm_dict>();
    auto dialog = std::make_unique<TFrm_addDict>(window->DsData);
    window->setEditDialog(dialog.get());
    window->OpenDict();
    // The type picker is filled once, here. A type first saved while the window is open is not
    // offered until the window is opened again.
    FreeQuery q = Session::current().query();
    q.close();
    q.setSql(QStringLiteral("Select distinct TypeName   from S_字典 "));
    q.open();
    FillItemsFromQuery(*dialog->CbType, q, QStringLiteral("TypeName"));
    q.close();
    ModalSeam::exec(window.get());
    dialog.reset();
}
