#pragma once

#include "FunctionPage.h"
#include "PageActions.h"

// The other business page: the results of one agent and of the whole agency.
class Twd2_Form : public FunctionPage {
    Q_OBJECT
public:
    explicit Twd2_Form(TmainForm* main, const PageActions& actions = {});

    QLabel* Label10 = nullptr;
    PictureButton* fcImageBtn10 = nullptr;
    QLabel* Label11 = nullptr;
    PictureButton* fcImageBtn11 = nullptr;

    void fcImageBtn10MouseMove(QObject* control);
    void Label10Click();
    void Label11Click();

private:
    PageActions m_actions;
};
