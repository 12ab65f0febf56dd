/*
 * Derives a group's standard deviation from its stored sums, clamping a variance rounded below
 * zero.
 */
#include <algorithm>
#include <cmath>

#include "query/lesson_query.h"

namespace kotopen::query {

double GroupTotal::Spread() const {
    if (lessons < 2) return 0.0;
    const double mean = Mean();
    return std::sqrt(std::max(0.0, resultSquares / double(lessons) - mean * mean));
}

}  // namespace kotopen::query
