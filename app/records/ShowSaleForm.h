#pragma once

#include <QtGlobal>

// Opens the sale listings: the list of the last ten days' unsold listings, with its detail window.
void ShowSaleForm();
// The same opened on one record (its key): the list of its day in every state, its detail open.
void ShowSaleRecord(qint64 id);
