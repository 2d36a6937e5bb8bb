#pragma once

struct RecordFamily;
class BatchDataSet;

// The one place where a record family's data set gets the watchers that keep other tables in
// step with what its batches write, inside the same transaction (the search index, the deal history,
// the photos and follow-ups of a deleted record).
class FamilyWatchers {
public:
    static void attach(const RecordFamily& family, BatchDataSet& data);
};
