#include "FamilyWatchers.h"

#include "BatchDataSet.h"
#include "DealLedger.h"
#include "FollowUps.h"
#include "PhotoStore.h"
#include "RecordFamily.h"
#include "SearchIndex.h"

void FamilyWatchers::attach(const RecordFamily& family, BatchDataSet& data) {
    if (SearchIndex::family(family.table))
        data.addChangeWatcher(&SearchIndex::watch);
    if (DealLedger::family(family.table))
        data.addChangeWatcher(&DealLedger::watch);
    if (PhotoStore::carriesPhotos(family.table))
        data.addChangeWatcher(&PhotoStore::watch);
    if (FollowUps::family(family.table))
        data.addChangeWatcher(&FollowUps::watch);
}
