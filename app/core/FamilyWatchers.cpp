/*
 * Attaches each watcher whose owner claims the family's table. The search index gets the whole
 * batch at once, and the other three get each change.
 */
#include "FamilyWatchers.h"

#include "BatchChange.h"
#include "BatchDataSet.h"
#include "DealLedger.h"
#include "FollowUps.h"
#include "PhotoStore.h"
#include "RecordFamily.h"
#include "SearchIndex.h"

void FamilyWatchers::attach(const RecordFamily& family, BatchDataSet& data) {
    if (SearchIndex::family(family.table))
        data.addBatchWatcher(
            [](DatabaseConnection& c, const QList<BatchChange>& changes) { SearchIndex::watch(c, changes); });
    if (DealLedger::family(family.table))
        data.addChangeWatcher(&DealLedger::watch);
    if (PhotoStore::carriesPhotos(family.table))
        data.addChangeWatcher(&PhotoStore::watch);
    if (FollowUps::family(family.table))
        data.addChangeWatcher(&FollowUps::watch);
}
