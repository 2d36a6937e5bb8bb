/*
 * Builds the report page from four entries. Their icon names, sale, lease, personalstat and
 * allstat, are the same names the daily business and other business pages pass. Each click runs
 * one report callback from the copied PageActions. Hovering over any entry goes through
 * fcImageBtn1MouseMove, and the first entry is highlighted before FormCreate(main) runs.
 */
#include "Twd3_Form.h"

#include "PageHighlight.h"

Twd3_Form::Twd3_Form(TmainForm* main, const PageActions& actions)
    : FunctionPage(QStringLiteral("报表查询")), m_actions(actions) {
    setObjectName(QStringLiteral("wd3_Form"));
    setEntryMouseMove([this](QObject* c) { fcImageBtn1MouseMove(c); });
    Entry e = addEntry("Label1", "fcImageBtn1", QStringLiteral("成交明细"), "sale", 0, 0,
                       [this] { Label1Click(); });
    Label1 = e.label;
    fcImageBtn1 = e.button;
    e = addEntry("Label2", "fcImageBtn2", QStringLiteral("房源库存"), "lease", 0, 1,
                 [this] { Label2Click(); });
    Label2 = e.label;
    fcImageBtn2 = e.button;
    e = addEntry("Label3", "fcImageBtn3", QStringLiteral("佣金汇总"), "personalstat", 0, 2,
                 [this] { Label3Click(); });
    Label3 = e.label;
    fcImageBtn3 = e.button;
    // The fourth entry is passed with the numbers 1, 0, unlike the 0, 0 to 0, 2 of the three
    // before it.
    e = addEntry("Label4", "fcImageBtn4", QStringLiteral("成交记录"), "allstat", 1, 0,
                 [this] { Label4Click(); });
    Label4 = e.label;
    fcImageBtn4 = e.button;
    HighlightPageEntry(this, Label1, fcImageBtn1);
    FormCreate(main);
}

void Twd3_Form::Label1Click() {
    PageActions::run(m_actions.showDealReport);
}

void Twd3_Form::Label2Click() {
    PageActions::run(m_actions.showStockReport);
}

void Twd3_Form::Label3Click() {
    PageActions::run(m_actions.showCommissionReport);
}

void Twd3_Form::Label4Click() {
    PageActions::run(m_actions.showDealLedger);
}

void Twd3_Form::fcImageBtn1MouseMove(QObject* control) {
    PageEntryMouseMove(this, control);
}
