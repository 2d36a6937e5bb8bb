#pragma once

#include <QtGlobal>

// Opens the purchase demands: the list of the last ten days' demands, with its detail window.
void ShowPurchaseForm();
// The same opened on one record (its key): the list of its day in every state, its detail open.
void ShowPurchaseRecord(qint64 id);
