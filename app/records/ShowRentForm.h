#pragma once

#include <QtGlobal>

// Opens the rent demands: the list of the last ten days' demands, with its detail window.
// With a record's key: the list of that record's day in every state, on the record, its detail open.
void ShowRentForm(qint64 focusId = 0);
