#pragma once

#include "OpenWindow.h"

#include <QtGlobal>

#include <memory>

// The opening routine of every record family (ShowLeaseForm, ShowSaleForm ...): creates the list
// window, then the detail window; lists the opening range, fills the pick lists and shows the list
// modally. When it closes, or an error leaves the routine, the detail window is freed first, then
// the list. With a record's key (focusId > 0) the list opens on that record instead, its detail
// window over it.
template <class List, class Detail> void ShowRecordForm(qint64 focusId = 0) {
    auto list = std::make_unique<List>();
    auto detail = std::make_unique<Detail>();
    struct DetailFirst {
        std::unique_ptr<Detail>& detail;
        ~DetailFirst() { detail.reset(); }
    } detailFirst{detail};
    if (focusId > 0)
        list->ShowAt(detail.get(), focusId);
    else
        list->ShowWith(detail.get());
}
