#pragma once

#include <QtGlobal>

// Opens the lease listings: the list of the last ten days' unlet listings, with its detail window.
void ShowLeaseForm();
// The same opened on one record (its key): the list of its day in every state, its detail open.
void ShowLeaseRecord(qint64 id);
