/*
 * Builds the other business page from two entries, per-agent statistics and statistics for all
 * business. Each entry's click runs a PageActions callback, and the hover of both entries goes
 * through fcImageBtn10MouseMove. The first entry is highlighted before FormCreate(main) runs.
 */
#include "Twd2_Form.h"

#include "PageHighlight.h"

Twd2_Form::Twd2_Form(TmainForm* main, const PageActions& actions)
    : FunctionPage(QStringLiteral("其它业务")), m_actions(actions) {
    setObjectName(QStringLiteral("wd2_Form"));
    setEntryMouseMove([this](QObject* c) { fcImageBtn10MouseMove(c); });
    Entry e = addEntry("Label10", "fcImageBtn10", QStringLiteral("个人中介统计"), "personalstat", 0, 0,
                       [this] { Label10Click(); });
    Label10 = e.label;
    fcImageBtn10 = e.button;
    e = addEntry("Label11", "fcImageBtn11", QStringLiteral("全部业务统计"), "allstat", 0, 1,
                 [this] { Label11Click(); });
    Label11 = e.label;
    fcImageBtn11 = e.button;
    HighlightPageEntry(this, Label10, fcImageBtn10);
    FormCreate(main);
}

void Twd2_Form::fcImageBtn10MouseMove(QObject* control) {
    PageEntryMouseMove(this, control);
}

void Twd2_Form::Label10Click() {
    PageActions::run(m_actions.showPersonStatForm);
}

void Twd2_Form::Label11Click() {
    PageActions::run(m_actions.showAllStatForm);
}
