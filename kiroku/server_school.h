// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 目標 tab's school on a district's server: the class lists the school sent, for the
// school chosen in the 学校 picker (a school's teacher sees only their own).

#include <cstdint>

#include "district/server_store.h"
#include "kiroku/goal_data.h"

namespace kotopen::kiroku {

// The school's class lists as a SchoolContext, with a note when there is none to show:
// no school chosen among several, a server that keeps no lists, or one not answering.
// The school's kotopen.conf is not on the server: the goals are the defaults, and a note
// says so.
SchoolContext ServerSchoolContext(district::ServerStore& store, std::int64_t nowUtc, const query::Cancel& cancel);

}  // namespace kotopen::kiroku
