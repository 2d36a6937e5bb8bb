/*
 * Rechecks each hit the index found against what the viewer actually sees, with key already folded
 * as SearchIndex::normalize folds it. The bill number is matched only from its start, while
 * address, person and party match anywhere. Phone numbers match anywhere when seen whole,
 * otherwise only inside the runs the mask leaves visible. filter binds the logged-in user's view
 * through PhoneMask::seesWhole and drops every hit matches rejects.
 */
#include "SearchVisibility.h"

#include "PhoneMask.h"
#include "RecordSearch.h"
#include "SearchIndex.h"

#include <QRegularExpression>

bool SearchVisibility::numberMatches(const QString& number, const QString& key, bool whole) {
    if (whole)
        return SearchIndex::normalize(number).contains(key);
    // The runs between hidden digits are matched each on its own: "138****5678" never gives "1385".
    static const QRegularExpression hidden(QStringLiteral("\\*+"));
    // Each run is folded and searched on its own, so visible digits on both sides of the stars are
    // never joined. SkipEmptyParts drops the empty pieces where a mask begins or ends with stars.
    for (const QString& run : PhoneMask::mask(number).split(hidden, Qt::SkipEmptyParts))
        if (SearchIndex::normalize(run).contains(key))
            return true;
    return false;
}

bool SearchVisibility::matches(const SearchHit& h, const QString& key, const SeesWhole& seesWhole) {
    if (SearchIndex::normalize(h.bill).startsWith(key))
        return true;
    for (const QString* t : {&h.address, &h.person, &h.party})
        if (SearchIndex::normalize(*t).contains(key))
            return true;
    // Both of the record's own numbers are judged by one owner; the party's number is judged by
    // its own owner.
    const bool ownerSees = seesWhole(h.phoneOwner);
    return numberMatches(h.phone, key, ownerSees) || numberMatches(h.phone2, key, ownerSees) ||
           numberMatches(h.partyPhone, key, seesWhole(h.partyPhoneOwner));
}

void SearchVisibility::filter(QList<SearchHit>& hits, const QString& key) {
    const SeesWhole sees = [](const QString& owner) { return PhoneMask::seesWhole(owner); };
    hits.removeIf([&](const SearchHit& h) { return !matches(h, key, sees); });
}
