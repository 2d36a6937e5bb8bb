/*
 * Applies a record family's state rules to the current row of a shared BatchDataSet. state() reads
 * the family's state column and trims it; display() and allows() turn that state into which
 * buttons are enabled. presetNewRow() and apply() write the family's presets and an action's
 * columns. apply() and setState() call edit() before writing, and none of these methods sends the
 * batch. Wherever a user's name is written, the user's code is written beside it, but only when
 * the family names a code column that the data set has.
 */
#include "RecordStateMachine.h"

#include "BatchDataSet.h"

RecordStateMachine::RecordStateMachine(const RecordFamily& family, BatchDataSet& data)
    : m_family(family), m_data(data) {}

QString RecordStateMachine::state() const {
    // A family without states, or a data set with no current row, yields an empty string. allows()
    // then holds only for an action whose from list contains the empty string.
    if (!m_family.hasStates() || m_data.currentRow() < 0)
        return {};
    return m_data.text(m_family.stateColumn).trimmed();
}

RecordStateMachine::Display RecordStateMachine::display() const {
    Display d;
    const QString s = state();
    // A state outside the family's states returns the default Display: known is false, nothing is
    // enabled, and actionEnabled is empty rather than holding one false per action.
    if (!m_family.states.contains(s))
        return d;
    d.known = true;
    d.dealEnabled = m_family.dealStates.contains(s);
    // actionEnabled gets exactly one entry per family action, in order, so entry i answers for
    // m_family.actions[i].
    for (const RecordFamily::StateAction& a : m_family.actions)
        d.actionEnabled << a.from.contains(s);
    return d;
}

bool RecordStateMachine::allows(const RecordFamily::StateAction& action) const {
    return action.from.contains(state());
}

namespace {
// The user's name goes into 编辑人 or 受理人, the user's code beside it: ownership follows the code.
void setUser(BatchDataSet& data, const QString& column, const QString& userName, const QString& userCode) {
    data.setValue(column, userName);
    const QString code = RecordFamily::userCodeColumn(column);
    // When userCodeColumn gives nothing, or the data set lacks that column, only the name is
    // written.
    if (!code.isEmpty() && data.columnIndex(code) >= 0)
        data.setValue(code, userCode);
}
} // namespace

void RecordStateMachine::presetNewRow(const QString& userName, const QDate& today, const QString& userCode) {
    // Presets are written in list order, so a later preset on the same column wins. A UserName
    // preset also fills the matching code column through setUser.
    for (const RecordFamily::Preset& p : m_family.presets) {
        switch (p.source) {
        case RecordFamily::Preset::Source::Today:
            m_data.setValue(p.column, today);
            break;
        case RecordFamily::Preset::Source::UserName:
            setUser(m_data, p.column, userName, userCode);
            break;
        case RecordFamily::Preset::Source::Text:
            m_data.setValue(p.column, p.text);
            break;
        case RecordFamily::Preset::Source::False:
            m_data.setValue(p.column, false);
            break;
        }
    }
}

void RecordStateMachine::apply(const RecordFamily::StateAction& action, const QString& userName,
                               const QDate& today, const QString& userCode) {
    // The steps run in a fixed order: dates, then state, then users, then resets. A column named
    // both in setToday or setUser and in resets therefore ends up emptied.
    m_data.edit();
    for (const QString& c : action.setToday)
        m_data.setValue(c, today);
    if (!action.to.isEmpty())
        setState(action.to);
    for (const QString& c : action.setUser)
        setUser(m_data, c, userName, userCode);
    for (const QString& c : action.resets)
        reset(c);
}

void RecordStateMachine::reset(const QString& column) {
    const int index = m_data.columnIndex(column);
    // A column missing from the data set counts as Other and goes to clearValue. Integer and Money
    // columns become 0 rather than null, and Boolean columns become false.
    switch (index < 0 ? BatchDataSet::ColumnKind::Other : m_data.columnKind(index)) {
    case BatchDataSet::ColumnKind::Integer:
    case BatchDataSet::ColumnKind::Money:
        m_data.setValue(column, 0);
        break;
    case BatchDataSet::ColumnKind::Boolean:
        m_data.setValue(column, false);
        break;
    default:
        m_data.clearValue(column);
        break;
    }
}

void RecordStateMachine::setState(const QString& state) {
    // Calls edit() itself, so this can be used on its own without apply().
    m_data.edit();
    m_data.setValue(m_family.stateColumn, state);
}
