#pragma once

#include "TFrm_Report.h"

class QWidget;

// The opening routines of the results pages and reports: the window over parent (the main
// window), modal, its figures for the year so far at once.
void ShowPersonStatForm(QWidget* parent);
void ShowAllStatForm(QWidget* parent);
void ShowReportForm(TFrm_Report::Kind kind, QWidget* parent);
// 成交记录: administrators only; anyone else is refused.
void ShowDealLedgerForm(QWidget* parent);
