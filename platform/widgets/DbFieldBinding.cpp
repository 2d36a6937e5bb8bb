/*
 * Keeps one editor and one column of a batch data set in step. bind connects the data set's row,
 * reset, state and value signals, and each of them leads to refresh, which calls the editor's
 * showValue with m_showing set so the editor can tell its own text change from the clerk's. The
 * editor hands typed text to storeText, which checks numbers and dates and passes values to
 * storeValue with m_storing set, so the signals that store raises do not redisplay the field under
 * the clerk. The first store of an edit records the column's prior value so revert can restore it.
 */
#include "DbFieldBinding.h"

#include "BatchDataSet.h"
#include "DateText.h"
#include "DbError.h"
#include "FieldErrorTip.h"

#include <QBrush>
#include <QDate>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QWidget>

DbFieldBinding::DbFieldBinding(QWidget* editor) : m_editor(editor) {}

DbFieldBinding::~DbFieldBinding() {
    disconnectDataSet();
    delete m_tip;
}

// Detaches from any previous data set first so its signals stop reaching this editor;
// columnChanged runs before refresh so the new column's limits apply before its value is shown.
void DbFieldBinding::bind(BatchDataSet* dataSet, const QString& column) {
    disconnectDataSet();
    m_dataSet = dataSet;
    m_column = column;
    clearError();
    connectDataSet();
    columnChanged();
    refresh();
}

BatchDataSet* DbFieldBinding::dataSet() const {
    return m_dataSet.data();
}

void DbFieldBinding::connectDataSet() {
    BatchDataSet* ds = m_dataSet.data();
    if (!ds)
        return;
    auto moved = [this] { onRowMoved(); };
    auto reopened = [this] {
        columnChanged();
        onRowMoved();
    };
    // Each connection is kept so disconnectDataSet cuts exactly these and none of the editor's
    // other connections; the editor is the context object, so they also end with it. A reset or
    // reopen reloads the column's kind and size as well as the value.
    m_connections << QObject::connect(ds, &BatchDataSet::currentRowChanged, m_editor, moved)
                  << QObject::connect(ds, &QAbstractItemModel::rowsInserted, m_editor, moved)
                  << QObject::connect(ds, &QAbstractItemModel::rowsRemoved, m_editor, moved)
                  << QObject::connect(ds, &QAbstractItemModel::layoutChanged, m_editor, moved)
                  << QObject::connect(ds, &QAbstractItemModel::modelReset, m_editor, reopened)
                  << QObject::connect(ds, &BatchDataSet::opened, m_editor, reopened)
                  << QObject::connect(ds, &BatchDataSet::stateChanged, m_editor, [this] { onStateChanged(); })
                  << QObject::connect(ds, &QAbstractItemModel::dataChanged, m_editor,
                                      [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                                          onValueChanged(topLeft.row(), bottomRight.row(), topLeft.column(),
                                                         bottomRight.column());
                                      });
}

void DbFieldBinding::disconnectDataSet() {
    for (const auto& connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
}

void DbFieldBinding::onRowMoved() {
    // Another row (or a re-read one): a refused text belonged to the row that was.
    m_sessionActive = false;
    clearError();
    refresh();
}

void DbFieldBinding::onStateChanged() {
    // The row's edit ended (cancelled, posted or sent): a refused text has nothing left to
    // belong to, and the editor shows what the row now holds.
    const auto state = m_dataSet ? m_dataSet->state() : BatchDataSet::State::Inactive;
    // A state change raised by this binding's own store is not an ended edit, so the clerk's text
    // and session stay. Any other state passes the whole range, so the value is shown again unless
    // a refused or held text is in the editor.
    if (state == BatchDataSet::State::Browse || state == BatchDataSet::State::Inactive) {
        if (!m_storing)
            onRowMoved();
        return;
    }
    onValueChanged(0, INT_MAX, 0, INT_MAX);
}

// Only the first store of an edit records the value, so Esc after several accepted steps still
// goes back to where the edit began.
void DbFieldBinding::beginSession() {
    if (m_sessionActive)
        return;
    m_sessionValue = fieldValue();
    m_sessionActive = true;
}

void DbFieldBinding::onValueChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    // A held or refused text wins over the stored value until the clerk settles it; only a change
    // covering the current row's cell of this column is redisplayed.
    if (m_storing || hasRefusedText() || !m_dataSet)
        return;
    const int row = m_dataSet->currentRow();
    const int column = m_dataSet->columnIndex(m_column);
    if (row < firstRow || row > lastRow || column < firstColumn || column > lastColumn)
        return;
    refresh();
}

void DbFieldBinding::refresh() {
    // Skipped while a store is under way, so the data set's echo of it does not rewrite the text
    // the clerk is typing.
    if (m_storing)
        return;
    // While set, the editor's text-change handler knows the change came from here and stores
    // nothing; the guard restores the flag even if showValue throws.
    const QScopedValueRollback guard(m_showing, true);
    showValue();
}

void DbFieldBinding::revert() {
    // Back to the value the column held before this editing began, not merely the last text
    // accepted on the way to the refused one.
    if (m_sessionActive && m_dataSet && hasCurrentRow() && fieldValue() != m_sessionValue) {
        // m_storing keeps the restore's own change signals from redisplaying halfway; the refresh
        // below shows the outcome once.
        try {
            const QScopedValueRollback guard(m_storing, true);
            if (m_sessionValue.isNull())
                m_dataSet->clearValue(m_column);
            else
                m_dataSet->setValue(m_column, m_sessionValue);
        } catch (const DbError&) {
            // The value came from the column itself; should it be refused now, the last one stays.
        }
    }
    m_sessionActive = false;
    clearError();
    refresh();
}

bool DbFieldBinding::hasCurrentRow() const {
    // An open data set, a current row and a column the data set knows must all hold; otherwise
    // text and value read as empty.
    return m_dataSet && m_dataSet->isOpen() && m_dataSet->currentRow() >= 0 &&
           m_dataSet->columnIndex(m_column) >= 0;
}

QString DbFieldBinding::fieldText() const {
    return hasCurrentRow() ? m_dataSet->displayText(m_column) : QString();
}

bool DbFieldBinding::isMasked() const {
    return hasCurrentRow() && m_dataSet->isMasked(m_column);
}

QVariant DbFieldBinding::fieldValue() const {
    return hasCurrentRow() ? m_dataSet->value(m_column) : QVariant();
}

namespace {
BatchDataSet::ColumnKind kindOf(const BatchDataSet* ds, const QString& column) {
    const int index = ds ? ds->columnIndex(column) : -1;
    // An unknown column or a missing data set counts as text, so its value is stored unchecked.
    return index >= 0 ? ds->columnKind(index) : BatchDataSet::ColumnKind::Text;
}
} // namespace

bool DbFieldBinding::isNumberColumn() const {
    const auto kind = kindOf(m_dataSet.data(), m_column);
    return kind == BatchDataSet::ColumnKind::Integer || kind == BatchDataSet::ColumnKind::Money;
}

bool DbFieldBinding::isDateColumn() const {
    return kindOf(m_dataSet.data(), m_column) == BatchDataSet::ColumnKind::Date;
}

bool DbFieldBinding::isTextColumn() const {
    const auto kind = kindOf(m_dataSet.data(), m_column);
    return kind == BatchDataSet::ColumnKind::Text || kind == BatchDataSet::ColumnKind::Other;
}

int DbFieldBinding::textLimit() const {
    const int index = m_dataSet ? m_dataSet->columnIndex(m_column) : -1;
    // Only text columns report a size; 0 means no limit.
    return index >= 0 && isTextColumn() ? m_dataSet->maxLength(index) : 0;
}

bool DbFieldBinding::storeValue(const QVariant& value) {
    if (!m_dataSet) {
        showError(QStringLiteral("没有可编辑的记录"));
        return false;
    }
    // A masked text is what the clerk may see, never what the row holds.
    if (isMasked())
        return false;
    beginSession();
    try {
        // A refusal arrives as DbError and is shown at the editor; a success clears any earlier
        // refusal.
        const QScopedValueRollback guard(m_storing, true);
        if (value.isNull())
            m_dataSet->clearValue(m_column);
        else
            m_dataSet->setValue(m_column, value);
    } catch (const DbError& error) {
        showError(error.message());
        return false;
    }
    clearError();
    return true;
}

namespace {

// Texts on the way to a number or a date, refused only if the clerk leaves them like this.
bool isIncompleteNumber(const QString& text) {
    static const QStringList starts = {QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("."),
                                       QStringLiteral("-."), QStringLiteral("+.")};
    return starts.contains(text);
}

bool isIncompleteDate(const QString& text) {
    static const QRegularExpression partial(QStringLiteral("^[0-9]{1,4}(-[0-9]{0,2}(-[0-9]{0,2})?)?$"));
    return partial.match(text).hasMatch();
}

QString dateRefusal(const QString& column, const QString& text) {
    return QStringLiteral("%1：“%2”不是有效的日期，请按 年-月-日 输入，例如 %3")
        .arg(column, text, DateText::format(QDate::currentDate()));
}

} // namespace

bool DbFieldBinding::storeText(const QString& text) {
    m_held = false;
    // Numbers are trimmed and left to the data set to convert, so its own message words a refusal.
    // An emptied field stores null, emptying the column.
    if (isNumberColumn()) {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return storeValue(QVariant());
        // A sign or point alone is held: the session starts so Esc can still revert, but nothing
        // is stored and no error shows yet.
        if (isIncompleteNumber(t)) {
            beginSession();
            clearError();
            m_held = true;
            return false;
        }
        return storeValue(t);
    }
    if (isDateColumn()) {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return storeValue(QVariant());
        // A complete date is stored as a QDate; a partial one (digits, then up to two
        // dash-separated groups of at most two digits) is held like a lone sign; anything else is
        // refused at once, with the session started so Esc can revert.
        const QDate date = DateText::parse(t);
        if (date.isValid())
            return storeValue(date);
        if (isIncompleteDate(t)) {
            beginSession();
            clearError();
            m_held = true;
            return false;
        }
        beginSession();
        showError(dateRefusal(m_column, t));
        return false;
    }
    // Other columns take the text as typed, untrimmed.
    return storeValue(text);
}

void DbFieldBinding::finishEditing(const QString& text) {
    // A held text at the end of editing: a partial date is always refused now; a partial number is
    // offered to the data set, which refuses it with its own message or accepts it.
    if (m_held) {
        const QString t = text.trimmed();
        m_held = false;
        if (isDateColumn()) {
            showError(dateRefusal(m_column, t));
            return;
        }
        // The data set words the refusal of a number; should it take the text after all, fine.
        if (storeValue(t)) {
            m_sessionActive = false;
            refresh();
        }
        return;
    }
    // With nothing refused the edit is over: the session ends and the editor shows the value as
    // the data set formats it.
    if (m_error.isEmpty()) {
        m_sessionActive = false;
        refresh();
    }
}

bool DbFieldBinding::handleRevertKey(QEvent* event) {
    // ShortcutOverride is accepted too, so a window shortcut on Esc does not fire; only the
    // KeyPress reverts, so one Esc reverts once.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !hasRefusedText())
        return false;
    // The window's own Esc (close) waits until the refused text is gone.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        revert();
    return true;
}

void DbFieldBinding::showError(const QString& text) {
    m_held = false;
    // The editor's own tooltip is saved only at the first refusal, so a second refusal does not
    // save the first one's text as the normal tooltip.
    if (m_error.isEmpty())
        m_normalToolTip = m_editor->toolTip();
    m_error = text;
    if (!m_tip)
        m_tip = new FieldErrorTip(m_editor);
    m_tip->showMessage(text);
    m_editor->setToolTip(text);
    m_editor->setAccessibleDescription(text);
    updateLook();
}

void DbFieldBinding::clearError() {
    // m_held is cleared even when no message shows, since a held text has none.
    m_held = false;
    if (m_error.isEmpty())
        return;
    m_error.clear();
    if (m_tip)
        m_tip->hide();
    m_editor->setToolTip(m_normalToolTip);
    m_editor->setAccessibleDescription(QString());
    updateLook();
}

void DbFieldBinding::updateLook() {
    QPalette palette = m_editor->palette();
    // The normal background is read once, before any tint, so later calls can always return to it.
    if (!m_lookSaved) {
        m_normalBase = QVariant::fromValue(palette.brush(QPalette::Active, QPalette::Base));
        m_lookSaved = true;
    }
    QBrush base = m_normalBase.value<QBrush>();
    if (!m_error.isEmpty())
        base = QColor(0xFF, 0xE6, 0xE6);
    else if (isReadOnly())
        base = palette.brush(QPalette::Active, QPalette::Window);
    // setPalette is skipped when nothing changes; Active and Inactive are both set so the look
    // stays when the window loses focus.
    if (palette.brush(QPalette::Active, QPalette::Base) == base)
        return;
    palette.setBrush(QPalette::Active, QPalette::Base, base);
    palette.setBrush(QPalette::Inactive, QPalette::Base, base);
    m_editor->setPalette(palette);
}
