// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The school year (年度, from April) of a lesson's local date, as the server keeps a
// pupil chosen on a shared login apart from the same entry of another year.

#include <cstdint>

namespace kotopen::district {

int LocalSchoolYear(std::int64_t endedUtc, int utcOffsetMinutes);

}  // namespace kotopen::district
