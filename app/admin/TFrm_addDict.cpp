/*
 * Small modal editor for one dictionary row, with a type picker and a value field bound to the
 * TypeName and Value fields of the batch data set passed in. The caller has already appended a row
 * or put one into edit before opening it. 保存 checks both fields and applies the pending batch,
 * closing only when that succeeds. 取消, Escape and the close box all cancel the batch before
 * closing.
 */
#include "TFrm_addDict.h"

#include "BatchDataSet.h"
#include "DbEdit.h"
#include "DbPickEdit.h"
#include "DictionaryEntries.h"
#include "EditorLabel.h"
#include "ErrorGuard.h"
#include "MessageBoxService.h"
#include "ProgramLook.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

TFrm_addDict::TFrm_addDict(BatchDataSet* dsData, QWidget* parent) : QDialog(parent), m_ds(dsData) {
    setObjectName(QStringLiteral("Frm_addDict"));
    setWindowTitle(QStringLiteral("字典操作"));
    setFont(ProgramLook::song(14));
    setFixedSize(431, 183);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(40, 26, 40, 22);
    grid->setVerticalSpacing(14);
    auto* typeLabel = new QLabel(QStringLiteral("类型："), this);
    CbType = new DbPickEdit(this);
    CbType->setObjectName(QStringLiteral("CbType"));
    CbType->bind(m_ds, QStringLiteral("TypeName"));
    EditorLabel::attach(typeLabel, CbType);
    auto* valueLabel = new QLabel(QStringLiteral("值："), this);
    EdtValue = new DbEdit(this);
    EdtValue->setObjectName(QStringLiteral("EdtValue"));
    EdtValue->bind(m_ds, QStringLiteral("Value"));
    EditorLabel::attach(valueLabel, EdtValue);
    grid->addWidget(typeLabel, 0, 0, Qt::AlignRight);
    grid->addWidget(CbType, 0, 1, 1, 3);
    grid->addWidget(valueLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(EdtValue, 1, 1, 1, 3);
    grid->setRowStretch(2, 1);

    Btnadd = new QPushButton(QStringLiteral("保存"), this);
    Btnadd->setObjectName(QStringLiteral("Btnadd"));
    Btncancel = new QPushButton(QStringLiteral("取消"), this);
    Btncancel->setObjectName(QStringLiteral("Btncancel"));
    // With auto-default off, pressing Enter in an editor does not press 保存 or 取消 through Qt's
    // default-button handling.
    for (QPushButton* b : {Btnadd, Btncancel})
        b->setAutoDefault(false);
    grid->addWidget(Btnadd, 3, 1);
    grid->addWidget(Btncancel, 3, 3);
    grid->setColumnStretch(2, 1);
    setTabOrder(CbType, EdtValue);
    setTabOrder(EdtValue, Btnadd);
    setTabOrder(Btnadd, Btncancel);

    connect(Btnadd, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { BtnaddClick(); }));
    connect(Btncancel, &QPushButton::clicked, this,
            ErrorGuard::wrap(this, [this](bool) { BtncancelClick(); }));
}

void TFrm_addDict::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show made by the program, such as exec, moves focus to the type. A spontaneous one
    // from the window system, such as restoring the window, leaves focus where it was.
    if (!event->spontaneous())
        FormShow();
}

void TFrm_addDict::FormShow() {
    CbType->setFocus(Qt::OtherFocusReason);
}

void TFrm_addDict::BtnaddClick() {
    // Not trimmed: a single blank counts as filled.
    if (CbType->currentText().isEmpty() || EdtValue->text().isEmpty()) {
        MessageBoxService::refuse(this, QStringLiteral("请输入信息!!!"));
        return;
    }
    try {
        // On any failure the batch stays pending and the dialog stays open, so the user can
        // correct the entry and save again or cancel.
        m_ds->applyBatch();
    } catch (const DictionaryEntries::Duplicate&) {
        MessageBoxService::refuse(this, DictionaryEntries::duplicateMessage());
        return;
    } catch (const std::exception& e) {
        ErrorGuard::refuse(this, QStringLiteral("保存失败!!!"), e);
        return;
    }
    accept();
}

void TFrm_addDict::BtncancelClick() {
    // This calls QDialog::reject directly, not the override below, which would call this method
    // again.
    m_ds->cancelBatch();
    QDialog::reject();
}

void TFrm_addDict::reject() {
    // Escape and the close box arrive here, so they drop the pending row just like 取消, with the
    // call run under ErrorGuard.
    ErrorGuard::run(this, [this] { BtncancelClick(); });
}
