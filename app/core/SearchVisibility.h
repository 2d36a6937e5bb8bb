#pragma once

#include <QList>
#include <QString>

#include <functional>

struct SearchHit;

// What the search may match in a private number: a number the viewer sees whole matches on any
// part; a number shown masked matches only within the digits it shows, so hidden digits cannot be
// guessed one search at a time. Applied to the hits after the index found them.
class SearchVisibility {
public:
    using SeesWhole = std::function<bool(const QString& ownerCode)>;

    // Whether hit holds key (normalised as the index normalises) in what the viewer sees.
    static bool matches(const SearchHit& hit, const QString& key, const SeesWhole& seesWhole);
    // Drops the hits that hold key only in digits the logged-in user does not see.
    static void filter(QList<SearchHit>& hits, const QString& key);
    // Whether a number holds key in the part a viewer sees (whole: the number is seen whole).
    static bool numberMatches(const QString& number, const QString& key, bool whole);
};
