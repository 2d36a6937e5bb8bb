#pragma once

#include <QtGlobal>

// Opens the lease listings: the list of the last ten days' unlet listings, with its detail window.
// With a record's key: the list of that record's day in every state, on the record, its detail open.
void ShowLeaseForm(qint64 focusId = 0);
