#pragma once

#include <QtGlobal>

// Opens the rent demands: the list of the last ten days' demands, with its detail window.
void ShowRentForm();
// The same opened on one record (its key): the list of its day in every state, its detail open.
void ShowRentRecord(qint64 id);
