#pragma once

#include <QtGlobal>

// Opens the sale listings: the list of the last ten days' unsold listings, with its detail window.
// With a record's key: the list of that record's day in every state, on the record, its detail open.
void ShowSaleForm(qint64 focusId = 0);
