#include "FamilyWatchers.h"

#include "BatchDataSet.h"
#include "DealLedger.h"
#include "RecordFamily.h"
#include "SearchIndex.h"

void FamilyWatchers::attach(const RecordFamily& family, BatchDataSet& data) {
    if (SearchIndex::family(family.table))
        data.addChangeWatcher(&SearchIndex::watch);
    if (DealLedger::family(family.table))
        data.addChangeWatcher(&DealLedger::watch);
}
