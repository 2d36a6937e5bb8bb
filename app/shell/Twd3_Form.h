#pragma once

#include "FunctionPage.h"
#include "PageActions.h"

// The report page: deals with their commission, the listings on offer, commission per agent, and
// the deal history with its commission shares (administrators).
class Twd3_Form : public FunctionPage {
    Q_OBJECT
public:
    Twd3_Form(TmainForm* main, const PageActions& actions);

    QLabel* Label1 = nullptr;
    PictureButton* fcImageBtn1 = nullptr;
    QLabel* Label2 = nullptr;
    PictureButton* fcImageBtn2 = nullptr;
    QLabel* Label3 = nullptr;
    PictureButton* fcImageBtn3 = nullptr;
    QLabel* Label4 = nullptr;
    PictureButton* fcImageBtn4 = nullptr;

    void Label1Click();
    void Label2Click();
    void Label3Click();
    void Label4Click();
    void fcImageBtn1MouseMove(QObject* control);

private:
    PageActions m_actions;
};
