/*
 * Keeps one static list of the four families in a fixed order. byTable and bySearchCode scan it
 * and return the first family that fits, or null.
 */
#include "FamilyRegistry.h"

#include "LeaseFamily.h"
#include "PurchaseFamily.h"
#include "RecordFamily.h"
#include "RentFamily.h"
#include "SaleFamily.h"

const QList<const RecordFamily*>& FamilyRegistry::all() {
    static const QList<const RecordFamily*> families{&LeaseFamily::get(), &SaleFamily::get(),
                                                     &RentFamily::get(), &PurchaseFamily::get()};
    return families;
}

const RecordFamily* FamilyRegistry::byTable(const QString& table) {
    for (const RecordFamily* f : all())
        if (f->table.compare(table, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

const RecordFamily* FamilyRegistry::bySearchCode(int code) {
    // Code 0 finds no family, even one whose searchCode is 0.
    for (const RecordFamily* f : all())
        if (code != 0 && f->searchCode == code)
            return f;
    return nullptr;
}
