// SPDX-License-Identifier: GPL-3.0-or-later
#include "district/lesson_year.h"

#include <ctime>

namespace kotopen::district {

// Shifts the UTC seconds by the lesson's own offset, then counts January to March to the year
// before.
int LocalSchoolYear(std::int64_t endedUtc, int utcOffsetMinutes) {
    const std::time_t local = static_cast<std::time_t>(endedUtc + 60LL * utcOffsetMinutes);
    std::tm tm{};
    gmtime_r(&local, &tm);
    return tm.tm_year + 1900 - (tm.tm_mon < 3 ? 1 : 0);
}

}  // namespace kotopen::district
