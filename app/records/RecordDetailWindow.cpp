/*
 * The detail window of one record family: it builds a toolbar, a title panel and grouped,
 * data-bound editors from the RecordFamily description, then follows the current row of the
 * BatchDataSet handed to setSource. Moves go through the list's BandedGrid, typing goes into the
 * data set, and the database sees it only through applyBatch in save, delete or an action that
 * sends at once. ShowMode derives browse, edit or insert from the data set, sets the editors'
 * read-only state and the buttons, and lets RecordStateMachine enable the deal fields and action
 * buttons. Every button, key and focus handler runs inside ErrorGuard, and most handlers use
 * m_data and m_rules unchecked, so setSource has to come before the window is shown or used.
 */
#include "RecordDetailWindow.h"

#include "UserRights.h"

#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "BillPrinter.h"
#include "CheckListBox.h"
#include "CommissionRule.h"
#include "DbCheckEdit.h"
#include "DbDateEdit.h"
#include "DbEdit.h"
#include "DbPickEdit.h"
#include "DbPopupCheckEdit.h"
#include "DuplicateCheck.h"
#include "EditorLabel.h"
#include "ErrorGuard.h"
#include "FieldValueError.h"
#include "FollowUpPanel.h"
#include "FollowUps.h"
#include "GroupFrame.h"
#include "KeyPreview.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "MultiChoiceText.h"
#include "PhotoStore.h"
#include "PhotoStrip.h"
#include "ProgramEnd.h"
#include "ProgramLook.h"
#include "RecordMatchWindow.h"
#include "RecordStateMachine.h"
#include "ReportRenderer.h"
#include "Session.h"
#include "TSetValue.h"
#include "TUser.h"
#include "ToolBarItems.h"
#include "ToolWindowFrame.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The refusal given by refuseWhenUnsaved whenever a move, a new row, a print or a state action
// would walk away from unsaved edits.
const QString SaveFirst = QStringLiteral("请先保存数据!!!");

// The editors' common operations, whatever their kind.
void setEditorReadOnly(QWidget* w, bool readOnly) {
    // A widget that is no DbFieldBinding is left as it is.
    if (auto* b = dynamic_cast<DbFieldBinding*>(w))
        b->setReadOnly(readOnly);
}

// Only line edits and combo boxes have a text here; any other widget, and a null pointer, reads as
// an empty string, which billText and the reopen question then see as "no value".
QString editorText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* p = qobject_cast<QComboBox*>(w))
        return p->currentText();
    return {};
}

// Called for every editor on each setSource through bindEditors, so a second data set rebinds the
// same widgets.
void bindEditor(QWidget* w, BatchDataSet* data, const QString& column) {
    if (auto* b = dynamic_cast<DbFieldBinding*>(w))
        b->bind(data, column);
}

// Runs a handler when the focus enters a control.
class FocusEnter : public QObject {
public:
    // The filter is a child of the control, so it goes away with it and watches that control only.
    FocusEnter(QWidget* control, std::function<void()> handler)
        : QObject(control), m_handler(std::move(handler)) {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // The window coming back to the front (after a message box or another program) gives the
        // focus back; that is no entering.
        if (event->type() == QEvent::FocusIn) {
            // Only these two reasons are filtered out; tabbing, clicking and setFocus calls all
            // count as entering.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_handler();
        }
        // Returning false lets the focus event still reach the control.
        return false;
    }

private:
    std::function<void()> m_handler;
};
} // namespace

// The object names given to the buttons and separators below are the keys family.detailHidden uses
// to hide them, so they have to stay stable.
RecordDetailWindow::RecordDetailWindow(const RecordFamily& family, QWidget* parent)
    : QDialog(parent), m_family(family) {
    setWindowTitle(family.detailCaption);
    ToolWindowFrame frame(this, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint, 6);
    QVBoxLayout* outer = frame.outer();
    m_toolBar = frame.toolBar();
    QHBoxLayout* tools = frame.tools();

    TbFrist = addToolButton(QStringLiteral("TbFrist"), QStringLiteral("首条"), 24);
    TBPrev = addToolButton(QStringLiteral("TBPrev"), QStringLiteral("向上"), 23);
    Tbnext = addToolButton(QStringLiteral("Tbnext"), QStringLiteral("向下"), 22);
    TbLast = addToolButton(QStringLiteral("TbLast"), QStringLiteral("未条"), 25);
    addToolSeparator(QStringLiteral("ToolSep1"));
    Tbnew = addToolButton(QStringLiteral("Tbnew"), QStringLiteral("新增"), 13);
    TbDelete = addToolButton(QStringLiteral("TbDelete"), QStringLiteral("删除"), 4);
    addToolSeparator(QStringLiteral("ToolSep2"));
    TbSave = addToolButton(QStringLiteral("TbSave"), QStringLiteral("保存"), 6);
    TbModfiy = addToolButton(QStringLiteral("TbModfiy"), QStringLiteral("修改"), 11);
    TbCancel = addToolButton(QStringLiteral("TbCancel"), QStringLiteral("取消"), 21);
    addToolSeparator(QStringLiteral("ToolSep3"));
    // Each state action gets its own button, keyed by its button name for actionButton,
    // ApplyRecordState and the F7 key; the action is captured by copy.
    for (const RecordFamily::StateAction& a : family.actions) {
        QToolButton* b = addToolButton(a.button, a.caption, a.glyph);
        m_actionButtons.insert(a.button, b);
        connect(b, &QToolButton::clicked, this,
                ErrorGuard::wrap(this, [this, a](bool) { StateActionClick(a); }));
    }
    if (!family.actions.isEmpty())
        addToolSeparator(QStringLiteral("ToolSep4"));
    TbPrint = addToolButton(QStringLiteral("TbPrint"), QStringLiteral("打印"), 0);
    if (family.matches) {
        TbMatch = addToolButton(QStringLiteral("TbMatch"), QStringLiteral("配对"), 3);
        TbMatch->setToolTip(QStringLiteral("配对 (F10)"));
    }
    addToolSeparator(QStringLiteral("ToolSep5"));
    Tbclose = addToolButton(QStringLiteral("Tbclose"), QStringLiteral("退出"), 5);
    tools->addStretch(1);
    // findChild searches the whole toolbar; a name in detailHidden that matches nothing is
    // skipped.
    for (const QString& item : family.detailHidden)
        if (QWidget* w = m_toolBar->findChild<QWidget*>(item))
            w->hide();
    // Fixed after the hiding, so the height is that of the buttons left visible.
    m_toolBar->setFixedHeight(m_toolBar->sizeHint().height());

    Panel1 = ToolBarItems::titlePanel(this, family.detailTitle);
    outer->addWidget(Panel1);

    m_body = new QWidget(this);
    outer->addWidget(m_body, 1);
    buildEditors();
    m_followUps = new FollowUpPanel(family, this);
    if (PhotoStore::carriesPhotos(family.table)) {
        // Photos and follow-ups side by side: the window still fits a 1280 x 800 screen.
        m_photos = new PhotoStrip(family.table, this);
        auto* panels = new QHBoxLayout;
        panels->setSpacing(0);
        panels->addWidget(m_photos, 1);
        panels->addWidget(m_followUps, 1);
        outer->addLayout(panels);
        connect(m_photos, &PhotoStrip::printCardRequested, this,
                ErrorGuard::wrap(this, [this] { PrintCard(); }));
    } else {
        outer->addWidget(m_followUps);
    }
    // Keeps the 1040 width buildEditors set and recomputes the height now that the photos and
    // follow-ups are in the layout.
    resize(width(), sizeHint().height());

    const auto wrapClick = [this](QToolButton* b, void (RecordDetailWindow::*f)()) {
        connect(b, &QToolButton::clicked, this, ErrorGuard::wrap(this, [this, f](bool) { (this->*f)(); }));
    };
    wrapClick(TbFrist, &RecordDetailWindow::TbFristClick);
    wrapClick(TBPrev, &RecordDetailWindow::TBPrevClick);
    wrapClick(Tbnext, &RecordDetailWindow::TbnextClick);
    wrapClick(TbLast, &RecordDetailWindow::TbLastClick);
    // Without addsRows the new and delete buttons still exist but have no handler; F2 and F4 check
    // addsRows for the same reason.
    if (family.addsRows) {
        wrapClick(Tbnew, &RecordDetailWindow::TbnewClick);
        wrapClick(TbDelete, &RecordDetailWindow::TbDeleteClick);
    }
    wrapClick(TbSave, &RecordDetailWindow::TbSaveClick);
    wrapClick(TbModfiy, &RecordDetailWindow::TbModfiyClick);
    wrapClick(TbCancel, &RecordDetailWindow::TbCancelClick);
    wrapClick(TbPrint, &RecordDetailWindow::TbPrintClick);
    if (TbMatch)
        wrapClick(TbMatch, &RecordDetailWindow::TbMatchClick);
    wrapClick(Tbclose, &RecordDetailWindow::TbcloseClick);

    // taken starts false, so a key whose handler throws inside ErrorGuard::run is reported as not
    // taken and goes on to the focused widget.
    m_keys = new KeyPreview(this, [this](QKeyEvent* e) {
        bool taken = false;
        ErrorGuard::run(this, [&] { taken = FormKeyDown(e); });
        return taken;
    });
}

// m_rules is the only raw pointer the window owns: setSource replaces it, and the widgets belong
// to their Qt parents.
RecordDetailWindow::~RecordDetailWindow() {
    delete m_rules;
}

QToolButton* RecordDetailWindow::addToolButton(const QString& name, const QString& caption, int glyph) {
    return ToolBarItems::addButton(m_toolBar, name, caption, glyph);
}

// Named so that detailHidden can hide separators too.
QFrame* RecordDetailWindow::addToolSeparator(const QString& name) {
    QFrame* s = ToolBarItems::addSeparator(m_toolBar);
    s->setObjectName(name);
    return s;
}

// Every editor is a child of m_body and carries spec.name, which is the key of m_editors and of
// the popup handlers.
QWidget* RecordDetailWindow::createEditor(const RecordFamily::Editor& spec) {
    QWidget* w = nullptr;
    switch (spec.kind) {
    case RecordFamily::EditorKind::Edit:
        w = new DbEdit(m_body);
        break;
    case RecordFamily::EditorKind::PickEdit:
        w = new DbPickEdit(m_body);
        break;
    case RecordFamily::EditorKind::DateEdit:
        w = new DbDateEdit(m_body);
        break;
    case RecordFamily::EditorKind::CheckEdit: {
        w = new DbCheckEdit(spec.label, m_body);
        break;
    }
    case RecordFamily::EditorKind::PopupCheck: {
        auto* u = new DbPopupCheckEdit(m_body);
        u->setPopupSize(spec.popupSize);
        u->setBuiltInChoice(false);
        CheckListBox* list = u->checkList();
        list->setObjectName(spec.checkList);
        // The check list is registered under spec.checkList, not under the editor's name; the
        // handlers capture the editor's name and find the list through its spec.
        m_checkLists.insert(spec.checkList, list);
        const QString name = spec.name;
        connect(u, &DbPopupCheckEdit::popupOpening, this,
                ErrorGuard::wrap(this, [this, name] { CheckListPopup(name); }));
        connect(u, &DbPopupCheckEdit::itemCheckChanged, this,
                ErrorGuard::wrap(this, [this, name](int) { CheckListClickCheck(name); }));
        w = u;
        break;
    }
    }
    w->setObjectName(spec.name);
    return w;
}

// Each editor takes three grid columns in its group: label, editor, unit. For col 1 with span 1
// and a unit, the label goes to column 3, the editor to 4 and the unit to 5; without a unit the
// editor spans 4 and 5.
void RecordDetailWindow::buildEditors() {
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(10, 8, 10, 4);
    body->setSpacing(8);

    // Accessible names: the label, with the group first where two editors share a label.
    QHash<QString, int> labelUse;
    // A label used by more than one editor gets its group added to the accessible name by
    // EditorLabel::attach below.
    for (const RecordFamily::Editor& e : m_family.editors)
        ++labelUse[e.label];

    // The head line (bill number, state) and the groups; the groups stand in two columns.
    auto* head = new QGridLayout;
    body->addLayout(head);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(10);
    body->addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    // The first group fills the left column and every other group is stacked in the right one.
    for (int i = 0; i < m_family.groups.size(); ++i) {
        auto* g = new GroupFrame(m_family.groups[i], m_body);
        m_groups.insert(m_family.groups[i], g);
        (i == 0 ? left : right)->addWidget(g);
    }
    left->addStretch(1);
    right->addStretch(1);
    // Without a second group the right column gets no stretch, so the left one takes the width.
    if (m_family.groups.size() < 2)
        columns->setStretch(1, 0); // one group takes the whole width

    for (const RecordFamily::Editor& spec : m_family.editors) {
        QWidget* w = createEditor(spec);
        m_editors.insert(spec.name, w);
        m_editorOrder << w;
        if (spec.alwaysDisabled)
            w->setEnabled(false);
        if (spec.kind == RecordFamily::EditorKind::CheckEdit)
            w->setAccessibleName(spec.label);

        // An editor without a group goes into the head grid above the columns.
        QGridLayout* grid = spec.group.isEmpty() ? head : m_groups.value(spec.group)->grid();
        const int base = spec.col * 3;
        if (spec.kind != RecordFamily::EditorKind::CheckEdit) {
            auto* l = new QLabel(spec.label, w->parentWidget());
            l->setObjectName(QStringLiteral("Lb") + spec.name);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            EditorLabel::attach(l, w, labelUse.value(spec.label) > 1 ? spec.group : QString());
            grid->addWidget(l, spec.row, base);
        }
        const bool hasUnit = !spec.unit.isEmpty();
        // An editor without a unit also takes the unit's column, so the pairs line up.
        const int span = spec.span * 3 - 1 - (hasUnit ? 1 : 0);
        w->setMinimumWidth(spec.kind == RecordFamily::EditorKind::CheckEdit ? 0 : hasUnit ? 90 : 140);
        grid->addWidget(w, spec.row, base + 1, 1, span);
        if (hasUnit) {
            auto* u = new QLabel(spec.unit, w->parentWidget());
            grid->addWidget(u, spec.row, base + spec.span * 3 - 1);
        }
        if (!spec.note.isEmpty()) {
            auto* n = new QLabel(spec.note, w->parentWidget());
            n->setObjectName(QStringLiteral("Note") + spec.name);
            n->setStyleSheet(QStringLiteral("color:#555;"));
            // The note takes the three columns of the next cell: for col 1, span 1, that is
            // columns 6 to 8.
            grid->addWidget(n, spec.row, base + spec.span * 3, 1, 3);
        }
        // Only a DbEdit is restyled and taken out of the tab and click focus; other kinds of
        // editor keep their look.
        if (spec.alwaysReadOnly) {
            // The state reads as a blue text on the panel, not as an input field.
            if (auto* e = qobject_cast<DbEdit*>(w)) {
                e->setFrame(false);
                e->setStyleSheet(
                    QStringLiteral("DbEdit{color:#0000ff;background:transparent;font-weight:bold;}"));
                e->setFocusPolicy(Qt::NoFocus);
            }
        }
    }
    for (auto* g : std::as_const(m_groups)) {
        // Label, editor and unit columns: the editors take the room.
        QGridLayout* grid = g->grid();
        // columnCount is read after every editor is placed; columns 1, 4, 7 and so on, the editor
        // columns, get all the extra width.
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setColumnStretch(c, c % 3 == 1 ? 1 : 0);
    }
    // Columns 1 and 4 are the editor columns of the first two head cells.
    head->setColumnStretch(1, 1);
    head->setColumnStretch(4, 1);
    resize(1040, sizeHint().height());

    // Tab order is the order of the editor table.
    for (int i = 1; i < m_editorOrder.size(); ++i)
        setTabOrder(m_editorOrder[i - 1], m_editorOrder[i]);

    // The commission note, with the percent in its gap.
    if (const RecordFamily::Editor* yj = m_family.editor(m_family.commissionEditor)) {
        QGridLayout* grid = m_groups.value(yj->group)->grid();
        auto* note = new QWidget(m_body);
        auto* row = new QHBoxLayout(note);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* before = new QLabel(QStringLiteral("当前佣金比便为"), note);
        LBYj = new QLabel(note);
        LBYj->setObjectName(QStringLiteral("LBYj"));
        LBYj->setAlignment(Qt::AlignCenter);
        // Wide enough for five spaces and a margin, so short percents fit without the row
        // shifting.
        LBYj->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("     ")) + 6);
        LBYj->setStyleSheet(QStringLiteral("color:#c00000;font-weight:bold;"));
        auto* after = new QLabel(QStringLiteral("%"), note);
        row->addWidget(before);
        row->addWidget(LBYj);
        row->addWidget(after);
        row->addStretch(1);
        note->setAccessibleName(QStringLiteral("当前佣金比便为     %"));
        grid->addWidget(note, yj->row + 1, yj->col * 3 + 1, 1, 5);
        // Entering the commission editor proposes a commission from the price; see DbEdtYjEnter.
        new FocusEnter(editor(m_family.commissionEditor), ErrorGuard::wrap(this, [this] { DbEdtYjEnter(); }));
    }
}

// May be called again with another data set: the old state machine is deleted and the editors,
// photos and follow-ups rebound.
void RecordDetailWindow::setSource(BatchDataSet* data, BandedGrid* grid) {
    m_data = data;
    m_grid = grid;
    delete m_rules;
    m_rules = new RecordStateMachine(m_family, *data);
    bindEditors();
    if (m_photos)
        m_photos->setSource(data);
    m_followUps->setSource(data);
    // Whoever moves the data set between browse and edit (the list's grid too), the window follows.
    connect(data, &BatchDataSet::stateChanged, this, [this] {
        // While hidden the window does not follow; showEvent calls ShowMode through FormShow when
        // it is shown again.
        if (isVisible())
            ShowMode();
    });
}

void RecordDetailWindow::bindEditors() {
    for (const RecordFamily::Editor& spec : m_family.editors)
        bindEditor(editor(spec.name), m_data, spec.column);
}

QToolButton* RecordDetailWindow::actionButton(const QString& name) const {
    return m_actionButtons.value(name);
}

// A check list with that name wins over a pick editor of the same name.
void RecordDetailWindow::setItems(const QString& name, const QStringList& items) {
    if (CheckListBox* list = checkList(name)) {
        list->setItems(items);
        return;
    }
    if (auto* pick = qobject_cast<DbPickEdit*>(editor(name)))
        pick->setItems(items);
}

// A row added and posted but not yet sent stays Insert because of its row status, even though the
// data set is back in browse; it turns Browse only after applyBatch or cancelBatch.
RecordDetailWindow::Mode RecordDetailWindow::mode() const {
    if (!m_data || !m_data->isOpen())
        return Mode::Browse;
    const int row = m_data->currentRow();
    if (row < 0)
        return m_family.addsRows ? Mode::Insert : Mode::Browse; // typing begins the first row
    if (m_data->state() == BatchDataSet::State::Insert ||
        m_data->rowStatus(row) == BatchDataSet::RowStatus::Inserted)
        return Mode::Insert;
    return m_data->state() == BatchDataSet::State::Edit ? Mode::Edit : Mode::Browse;
}

// mode() is only non-Browse with an open m_data, so the dereference below is covered.
bool RecordDetailWindow::unsaved() const {
    // Over an empty list nothing has been typed yet: there is nothing to lose.
    return mode() != Mode::Browse && m_data->currentRow() >= 0;
}

// ApplyRecordState runs after the read-only pass so its choices for deal fields and action buttons
// win; the Insert check runs last and overrides both.
void RecordDetailWindow::ShowMode() {
    const Mode now = mode();
    const bool editing = now != Mode::Browse;
    SetEditorsReadOnly(!editing);
    TbSave->setEnabled(editing);
    TbCancel->setEnabled(editing);
    TbModfiy->setEnabled(!editing && m_data && m_data->currentRow() >= 0);
    ApplyRecordState();
    // A record not yet saved has no state to leave.
    if (now == Mode::Insert)
        for (QToolButton* b : std::as_const(m_actionButtons))
            b->setEnabled(false);
}

// True as soon as any editor holds text it refused to write into the row.
bool RecordDetailWindow::hasRefusedText() const {
    for (QWidget* w : m_editorOrder)
        if (auto* b = dynamic_cast<DbFieldBinding*>(w); b && b->hasRefusedText())
            return true;
    return false;
}

// An empty result is read as "no bill number yet" by FormShow and TbSaveClick.
QString RecordDetailWindow::billText() const {
    return editorText(editor(QStringLiteral("DBEdtId")));
}

QGridLayout* RecordDetailWindow::groupGrid(const QString& title) const {
    GroupFrame* g = m_groups.value(title);
    return g ? g->grid() : nullptr;
}

void RecordDetailWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system (e.g. restoring a minimised window); only
    // shows asked for by the program reload the mode and the follow-ups.
    if (!event->spontaneous())
        ErrorGuard::run(this, [this] {
            FormShow();
            m_followUps->refresh();
        });
}

void RecordDetailWindow::FormShow() {
    // A stored row without a bill number opens for editing: its save gives it one.
    if (m_data && m_data->currentRow() >= 0 && billText().isEmpty())
        m_data->edit();
    ShowMode();
}

// Returns true when it has refused and shown the message; callers stop then.
bool RecordDetailWindow::refuseWhenUnsaved() {
    if (!unsaved())
        return false;
    MessageBoxService::refuse(this, SaveFirst);
    return true;
}

// m_grid moves the current row; ShowMode afterwards shows the mode of the row reached.
void RecordDetailWindow::moveGrid(Move move) {
    if (refuseWhenUnsaved())
        return;
    switch (move) {
    case Move::First:
        m_grid->focusFirst();
        break;
    case Move::Prior:
        m_grid->focusPrior();
        break;
    case Move::Next:
        m_grid->focusNext();
        break;
    case Move::Last:
        m_grid->focusLast();
        break;
    }
    ShowMode();
}

void RecordDetailWindow::TbFristClick() {
    moveGrid(Move::First);
}
void RecordDetailWindow::TBPrevClick() {
    moveGrid(Move::Prior);
}
void RecordDetailWindow::TbnextClick() {
    moveGrid(Move::Next);
}
void RecordDetailWindow::TbLastClick() {
    moveGrid(Move::Last);
}

// When the family has a reopen question and no action button is enabled, the record is taken to be
// in a final state: the clerk is asked with the shown state put into the question, and a Yes sets
// reopenState before editing. A No leaves everything unchanged.
void RecordDetailWindow::TbModfiyClick() {
    if (!m_family.reopenQuestion.isEmpty() && !m_actionButtons.isEmpty()) {
        bool anyEnabled = false;
        for (QToolButton* b : std::as_const(m_actionButtons))
            anyEnabled = anyEnabled || b->isEnabled();
        if (!anyEnabled) {
            const QString shown = editorText(editor(QStringLiteral("DBEdtStat")));
            if (!MessageBoxService::ask(this, m_family.reopenQuestion.arg(shown)))
                return;
            m_rules->setState(m_family.reopenState);
        }
    }
    m_data->edit();
    ShowMode();
}

// Refused text is thrown into the catch, so it gets the same failure message and keeps the row in
// edit; a No in ConfirmNewRows returns without any message.
void RecordDetailWindow::TbSaveClick() {
    try {
        // A value an editor refused is not in the row: saving without it would lose it.
        if (hasRefusedText())
            throw std::runtime_error("refused text");
        // The bill number of a new row is drawn inside the batch (see the list's data set).
        if (!ConfirmNewRows())
            return; // 否: back to the editors, everything typed kept
        // A row without a bill number is written with this save, which draws its number.
        if (m_data->currentRow() >= 0 && billText().isEmpty())
            m_data->clearValue(m_family.billColumn);
        m_data->applyBatch();
        ShowMode();
    } catch (const std::exception& e) {
        // Everything typed stays pending; the row stays in edit for another try.
        if (m_data->currentRow() >= 0 && m_data->state() == BatchDataSet::State::Browse)
            m_data->edit();
        ShowMode();
        ErrorGuard::refuse(this, QStringLiteral("保存失败!!!"), e);
    }
}

// Counts pending rows other than the current one. With three pending and the current row modified,
// 3 > 1 is true; with one pending and the current row unchanged, 1 > 0 is true; with one pending
// that is the current row, false.
bool RecordDetailWindow::othersPending() const {
    const int row = m_data->currentRow();
    const bool own = row >= 0 && m_data->rowStatus(row) != BatchDataSet::RowStatus::Unchanged;
    return m_data->pendingCount() > (own ? 1 : 0);
}

void RecordDetailWindow::TbCancelClick() {
    // Edits of other rows kept pending earlier go with the batch: only with the clerk's word.
    if (othersPending() && !MessageBoxService::ask(this, cancelQuestion()))
        return;
    try {
        // Drops every pending change of the batch, not only the current row's.
        m_data->cancelBatch();
        ShowMode();
    } catch (const std::exception& e) {
        ErrorGuard::refuse(this, QStringLiteral("取消失败!!!"), e);
    }
}

void RecordDetailWindow::TbnewClick() {
    if (refuseWhenUnsaved())
        return;
    // After the append the current row is the new, Inserted one, so ShowMode opens the editors.
    m_data->append(); // the list's data set gives it the family's presets
    ShowMode();
    if (QWidget* w = editor(m_family.newRowFocus))
        w->setFocus();
}

void RecordDetailWindow::TbDeleteClick() {
    // The right is checked before any question or database call.
    if (!UserRights::held(UserRights::Right::DeleteRecords)) {
        MessageBoxService::refuse(this, UserRights::refusalText());
        return;
    }
    // A record's follow-ups go with it: the question says how many.
    const int followUps = FollowUps::count(Session::current().ADOConnection1, m_family.table,
                                           m_data->value(m_family.keyField).toLongLong());
    // The question is the family's text, the bill number, the follow-up note for that count and a
    // closing question mark.
    if (!MessageBoxService::ask(this, m_family.deleteQuestion + m_data->text(m_family.billColumn) +
                                          FollowUps::deleteNote(followUps) + QStringLiteral("？")))
        return;
    m_data->deleteCurrent();
    // Sent at once: the deletion does not wait for a save.
    m_data->applyBatch();
    ShowMode();
}

void RecordDetailWindow::TbcloseClick() {
    close();
}

void RecordDetailWindow::TbPrintClick() {
    if (refuseWhenUnsaved() || !m_family.prints())
        return;
    // The percent printed is the one the commission note shows now; a family without the note
    // passes an empty string.
    PrintRecord(LBYj ? LBYj->text() : QString());
}

// Returns false without a template or a data set. The BillPrinter is made once, with the columns
// of the data set at that moment, and reused for every later print.
bool RecordDetailWindow::PrintRecord(const QString& percent) {
    if (m_family.printTemplate.isEmpty() || !m_data)
        return false;
    const QVariantMap record = printedRecord();
    if (!m_bill)
        m_bill = std::make_unique<BillPrinter>(m_data->columnNames());
    // A family without a commission (the demands) prints a sheet without a percent label.
    BillPrinter::Captions captions;
    if (m_family.percent)
        captions.append({BillPrinter::namedLabels().constFirst(), percent});
    captions += BillPrinter::companyCaptions(Session::current().AppGlobals.CompanyName,
                                             Session::current().AppGlobals.CompanyTel);
    return m_bill->print(this, Session::current().AppGlobals.PrintMode,
                         Session::current().AppGlobals.AppPath + m_family.printTemplate, captions, record);
}

// Without a current row the map holds no columns, but the photos are still added.
QVariantMap RecordDetailWindow::printedRecord() const {
    QVariantMap record;
    // A number the clerk sees masked prints masked.
    if (m_data->currentRow() >= 0)
        for (const QString& c : m_data->columnNames())
            record.insert(c, m_data->isMasked(c) ? QVariant(m_data->displayText(c)) : m_data->value(c));
    // Pictures of a template may show the cover and the next photos.
    if (m_photos)
        m_photos->addToRecord(record, 4);
    return record;
}

bool RecordDetailWindow::PrintCard() {
    // The unsaved check comes last, so nothing is asked or refused when there is nothing to print.
    if (!m_photos || !m_data || m_data->currentRow() < 0 || refuseWhenUnsaved())
        return false;
    const QVariantMap record = printedRecord();
    // The card has its own printer, separate from the bill's, because it prints another template.
    if (!m_card)
        m_card = std::make_unique<BillPrinter>(m_data->columnNames());
    // The price with its unit as the detail window says it: rent a month, sale prices in 万元.
    const bool lease = record.contains(QStringLiteral("租金"));
    const QVariant price = record.value(lease ? QStringLiteral("租金") : QStringLiteral("售价"));
    const QString priceText = price.isNull() || price.toString().isEmpty()
                                  ? QString()
                                  : ReportRenderer::formatValue(price, QStringLiteral("money:0")) +
                                        (lease ? QStringLiteral(" 元/月") : QStringLiteral(" 万元"));
    BillPrinter::Captions captions{{QStringLiteral("PLbPrice"), priceText}};
    captions += BillPrinter::companyCaptions(Session::current().AppGlobals.CompanyName,
                                             Session::current().AppGlobals.CompanyTel);
    return m_card->print(this, Session::current().AppGlobals.PrintMode,
                         Session::current().AppGlobals.AppPath + cardTemplate(), captions, record);
}

void RecordDetailWindow::TbMatchClick() {
    if (!m_family.matches || !m_data || m_data->currentRow() < 0)
        return;
    // Unlike printedRecord, the match gets the raw values, masked or not.
    QVariantMap record;
    for (const QString& c : m_data->columnNames())
        record.insert(c, m_data->value(c));
    RecordMatchWindow window(m_family.table, record, this);
    window.setSubject(billText());
    window.runQuery();
    ModalSeam::exec(&window);
}

// Checks every Inserted row of the batch, not only the current one; any No stops the save with
// false. A family without duplicateNoun is never checked.
bool RecordDetailWindow::ConfirmNewRows() {
    if (m_family.duplicateNoun.isEmpty() || !m_data)
        return true;
    DatabaseConnection& connection = Session::current().ADOConnection1;
    for (int row = 0; row < m_data->recordCount(); ++row) {
        if (m_data->rowStatus(row) != BatchDataSet::RowStatus::Inserted)
            continue;
        const auto text = [&](const QString& column) {
            const int c = m_data->columnIndex(column);
            // A column the data set does not have reads as an empty string.
            return c < 0 ? QString() : m_data->valueAt(row, c).toString();
        };
        QStringList phones;
        for (const QString& column : m_family.duplicatePhones)
            phones << text(column);
        const QStringList byPhone = DuplicateCheck::samePhone(connection, m_family, phones);
        if (!byPhone.isEmpty() &&
            !MessageBoxService::ask(this, DuplicateCheck::phoneQuestion(m_family.duplicateNoun, byPhone)))
            return false;
        // Rows named for their telephone are not named again for their address.
        QStringList byAddress;
        for (const QString& bill :
             DuplicateCheck::sameAddress(connection, m_family, text(QStringLiteral("房屋地址"))))
            if (!byPhone.contains(bill))
                byAddress << bill;
        if (!byAddress.isEmpty() &&
            !MessageBoxService::ask(this, DuplicateCheck::addressQuestion(m_family.duplicateNoun, byAddress)))
            return false;
    }
    return true;
}

// Order matters: the unsaved check and the question come first, the Modify click puts the row into
// edit, the rules write the state with the current user and date, and EnableDealFields runs after
// that click because its ShowMode may have disabled the deal fields.
void RecordDetailWindow::StateActionClick(const RecordFamily::StateAction& action) {
    if (refuseWhenUnsaved())
        return;
    if (!action.question.isEmpty() && !MessageBoxService::ask(this, action.question))
        return;
    if (action.viaModify)
        TbModfiy->click();
    m_rules->apply(action, Session::current().CurrentUser.UserFullName, QDate::currentDate(),
                   Session::current().CurrentUser.UserCode);
    if (action.viaModify)
        EnableDealFields(true);
    // Without sendAtOnce the change waits in the row for a save.
    if (action.sendAtOnce) {
        m_data->applyBatch();
        ShowMode();
    }
    if (QWidget* w = editor(action.focusEditor))
        w->setFocus();
}

// percent is an optional callable of the family; without it the percent is 0.
int RecordDetailWindow::percentNow() const {
    return m_family.percent ? m_family.percent() : 0;
}

// Does nothing while the editor is disabled or there is no current row; otherwise CommissionRule
// writes a commission worked out from the editor's text, the price column and the percent.
void RecordDetailWindow::DbEdtYjEnter() {
    QWidget* yj = editor(m_family.commissionEditor);
    if (!yj || !yj->isEnabled() || !m_data || m_data->currentRow() < 0)
        return;
    try {
        CommissionRule::apply(*m_data, editorText(yj), m_family.commissionColumn, m_family.priceColumn,
                              percentNow());
    } catch (const std::exception&) {
        // A proposal that cannot be made (no amount, beyond what the column holds) leaves the
        // commission as it was, silently: a message box here would hand the focus back to the
        // editor and ask again.
    }
}

// Ticks the list from the editor's current text before it opens; also used to undo a tick the
// column refused.
void RecordDetailWindow::CheckListPopup(const QString& popupEditor) {
    const RecordFamily::Editor* spec = m_family.editor(popupEditor);
    CheckListBox* list = spec ? checkList(spec->checkList) : nullptr;
    if (!list)
        return;
    const QList<bool> ticks = MultiChoiceText::ticks(list->items(), editorText(editor(popupEditor)));
    for (int i = 0; i < ticks.size(); ++i)
        list->setChecked(i, ticks[i]);
}

// Every tick change rewrites the whole column from all ticks, putting the data set into edit
// first.
void RecordDetailWindow::CheckListClickCheck(const QString& popupEditor) {
    const RecordFamily::Editor* spec = m_family.editor(popupEditor);
    CheckListBox* list = spec ? checkList(spec->checkList) : nullptr;
    if (!list)
        return;
    QList<bool> ticked;
    for (int i = 0; i < list->items().size(); ++i)
        ticked << list->isChecked(i);
    try {
        m_data->edit();
        m_data->setValue(spec->column, MultiChoiceText::join(list->items(), ticked));
    } catch (const FieldValueError& e) {
        // The column cannot hold that many choices: the tick goes back to what the column holds.
        CheckListPopup(popupEditor);
        MessageBoxService::refuse(this, e.message());
    }
}

// DBEdtStat stays read-only in every mode: the state changes only through the state actions.
void RecordDetailWindow::SetEditorsReadOnly(bool readOnly) {
    for (QWidget* w : std::as_const(m_editorOrder))
        setEditorReadOnly(w, readOnly);
    for (CheckListBox* list : std::as_const(m_checkLists))
        list->setEnabled(!readOnly);
    if (QWidget* stat = editor(QStringLiteral("DBEdtStat")))
        setEditorReadOnly(stat, true);
}

// Deal fields are disabled, not made read-only, so they take no focus either.
void RecordDetailWindow::EnableDealFields(bool enabled) {
    for (const QString& name : m_family.dealEditors())
        if (QWidget* w = editor(name))
            w->setEnabled(enabled);
}

// An unknown state leaves the deal fields and action buttons as they were.
void RecordDetailWindow::ApplyRecordState() {
    if (!m_rules)
        return;
    const RecordStateMachine::Display d = m_rules->display();
    if (!d.known)
        return;
    EnableDealFields(d.dealEnabled);
    for (int i = 0; i < m_family.actions.size(); ++i)
        m_actionButtons.value(m_family.actions[i].button)->setEnabled(d.actionEnabled.value(i));
}

// Returning true swallows the key. The F keys are swallowed even when their button is disabled,
// except F10 without a match button, which goes on to the focused widget.
bool RecordDetailWindow::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a photo opens it in the viewer, on a viewing its outcome.
        if ((m_photos && m_photos->isAncestorOf(focusWidget())) || m_followUps->isAncestorOf(focusWidget()))
            return false;
        focusNextChild();
        return true;
    case Qt::Key_Escape:
    case Qt::Key_F9:
        close();
        return true;
    case Qt::Key_F2:
        return m_family.addsRows && Tbnew->isEnabled() ? (Tbnew->click(), true) : true;
    case Qt::Key_F3:
        return TbModfiy->isEnabled() ? (TbModfiy->click(), true) : true;
    case Qt::Key_F4:
        return m_family.addsRows && TbDelete->isEnabled() ? (TbDelete->click(), true) : true;
    case Qt::Key_F5:
        return TbSave->isEnabled() ? (TbSave->click(), true) : true;
    case Qt::Key_F6:
        return TbCancel->isEnabled() ? (TbCancel->click(), true) : true;
    case Qt::Key_F7:
        if (QToolButton* deal = m_actionButtons.value(m_family.dealAction); deal && deal->isEnabled())
            deal->click();
        return true;
    case Qt::Key_F8:
        return TbPrint->isEnabled() ? (TbPrint->click(), true) : true;
    case Qt::Key_F10:
        return TbMatch && TbMatch->isEnabled() ? (TbMatch->click(), true) : false;
    case Qt::Key_F11:
        if (m_followUps->BtAdd->isEnabled())
            m_followUps->BtAdd->click();
        return true;
    default:
        return false;
    }
}

void RecordDetailWindow::done(int result) {
    // QDialog routes every close through done, so Esc, F9, the close button and Tbclose all ask
    // here. When the program is ending the question is skipped.
    if (isVisible() && unsaved() && !ProgramEnd::requested()) {
        const MsgAnswer answer = MessageBoxService::show(this, QStringLiteral("确认"), closeQuestion(),
                                                         MsgIcon::Question, MsgButtons::YesNoCancel);
        if (answer == MsgAnswer::Cancel)
            return;
        if (answer == MsgAnswer::Yes) {
            TbSaveClick();
            if (unsaved())
                return; // the save failed and said so; the edits wait in the window
        } else if (m_data && m_data->state() != BatchDataSet::State::Browse) {
            // A No keeps the edits: they are posted into the data set and stay pending for a later
            // save or cancel, not thrown away.
            m_data->post(); // kept pending in the list's data set
        }
    }
    QDialog::done(result);
}
