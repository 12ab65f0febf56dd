#pragma once
// The teacher's choice of lessons: a date range, a machine, a name, a lesson. Empty or
// negative parts choose everything.

#include <cstdint>
#include <string>
#include <vector>

#include "history/lesson_row.h"

namespace kotopen::kiroku {

struct LessonFilter {
    std::int64_t fromUtc = INT64_MIN;  // ended at or after
    std::int64_t toUtc = INT64_MAX;    // ended before
    std::string host;
    std::string name;
    int lesson = -1;

    bool Matches(const LessonRow& r) const {
        return r.endedUtc >= fromUtc && r.endedUtc < toUtc && (host.empty() || r.host == host) &&
               (name.empty() || r.name == name) && (lesson < 0 || r.lesson == lesson);
    }
};

// Indexes of the rows the filter chooses, in their order.
std::vector<std::uint32_t> Choose(const std::vector<LessonRow>& rows, const LessonFilter& filter);

}  // namespace kotopen::kiroku
