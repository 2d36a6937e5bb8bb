#pragma once

#include "TFrm_Report.h"

// The opening routines of the results pages and reports: the window over the main window,
// modal, its figures for the year so far at once.
void ShowPersonStatForm();
void ShowAllStatForm();
void ShowReportForm(TFrm_Report::Kind kind);
