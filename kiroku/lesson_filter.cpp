/*
 * Scans the rows once; the result holds ascending positions in that vector, which go stale once it
 * is reordered or shortened.
 */
#include "kiroku/lesson_filter.h"

namespace kotopen::kiroku {

std::vector<std::uint32_t> Choose(const std::vector<LessonRow>& rows, const LessonFilter& filter) {
    std::vector<std::uint32_t> chosen;
    chosen.reserve(rows.size());
    for (std::uint32_t i = 0; i < rows.size(); ++i)
        if (filter.Matches(rows[i])) chosen.push_back(i);
    return chosen;
}

}  // namespace kotopen::kiroku
