#pragma once

#include "AgencyStatistics.h"

class SessionTestBed;

// A small agency of two agents over the first quarter of 2024, with deals on the period's edges,
// a deal reopened by 修改, cancelled deals, a deal after the period and listings without a district.
// The figures expected of it are counted by hand in the comments of ResultsFixture.cpp. The agents
// are the users 张三 (zs, logged in) and 李四 (ls); the deal history is made from the rows as an
// upgrade makes it.
namespace ResultsFixture {

void fill(SessionTestBed& bed);

using Month = AgencyStatistics::Month;
// 2024-01..2024-03 for the whole agency, for 张三 and for 李四.
QList<Month> agencyMonths();
QList<Month> monthsOf(const QString& agent);

} // namespace ResultsFixture
