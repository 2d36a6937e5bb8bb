#pragma once

#include <QtGlobal>

#include <memory>

// The opening routine of every record family (ShowLeaseForm, ShowSaleForm ...): creates the list
// window, then the detail window, and points the family's window instances at them; lists the
// opening range, fills the pick lists and shows the list modally. When it closes, or an error
// leaves the routine, the detail window is freed first, then the list, and the instances are
// forgotten. With a record's key (focusId > 0) the list opens on that record instead, its detail
// window over it.
template <class List, class Detail>
void ShowRecordForm(List*& listInstance, Detail*& detailInstance, qint64 focusId = 0) {
    auto list = std::make_unique<List>();
    auto detail = std::make_unique<Detail>();
    listInstance = list.get();
    detailInstance = detail.get();
    struct Forget {
        List*& list;
        Detail*& detail;
        ~Forget() {
            detail = nullptr;
            list = nullptr;
        }
    } forget{listInstance, detailInstance};
    struct DetailFirst {
        std::unique_ptr<Detail>& detail;
        ~DetailFirst() { detail.reset(); }
    } detailFirst{detail};
    if (focusId > 0)
        list->ShowAt(detail.get(), focusId);
    else
        list->ShowWith(detail.get());
}
