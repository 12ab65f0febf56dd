// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calendar of a Japanese school as the made-up histories follow it: the school year
// begins in April, three terms with the summer, winter and spring holidays between them,
// lessons Monday to Friday except public holidays, six periods a day, in Japan's time.

#include <cstdint>
#include <ctime>
#include <vector>

namespace kotopen::test {

struct SchoolDay {
    std::int64_t midnightUtc = 0;  // 00:00 in Japan, as seconds since 1970 UTC
    int weekday = 0;               // 1 Monday to 5 Friday
    int term = 0;                  // 1, 2 or 3
};

constexpr int kJapanOffsetMinutes = 540;
constexpr int kPeriodsPerDay = 6;
constexpr int kPeriodMinutes = 45;

// The start of each period, in minutes after midnight.
constexpr int kPeriodStart[kPeriodsPerDay] = {8 * 60 + 45, 9 * 60 + 40, 10 * 60 + 45, 11 * 60 + 40, 13 * 60 + 45,
                                              14 * 60 + 40};

struct MonthDay {
    int month, day;
};

// The terms of a school year that begins in April of year Y: first and last day of each
// (months 1 to 3 are those of year Y + 1).
constexpr MonthDay kTerms[3][2] = {{{4, 7}, {7, 19}}, {{9, 1}, {12, 24}}, {{1, 9}, {3, 24}}};

// Public holidays on a school day, by their usual dates.
constexpr MonthDay kHolidays[] = {{4, 29}, {5, 3},   {5, 4},   {5, 5},  {5, 6},  {7, 15}, {9, 16}, {9, 23},
                                  {10, 14}, {11, 3}, {11, 23}, {1, 13}, {2, 11}, {2, 23}, {3, 20}};

inline std::int64_t JapanMidnight(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    return static_cast<std::int64_t>(timegm(&tm)) - kJapanOffsetMinutes * 60;
}

// The school days of the school year that begins in April of `year`, in order.
inline std::vector<SchoolDay> SchoolDaysOf(int year) {
    std::vector<SchoolDay> days;
    for (int term = 0; term < 3; ++term) {
        const int y = term == 2 ? year + 1 : year;
        const std::int64_t first = JapanMidnight(y, kTerms[term][0].month, kTerms[term][0].day);
        const std::int64_t last = JapanMidnight(y, kTerms[term][1].month, kTerms[term][1].day);
        for (std::int64_t day = first; day <= last; day += 86400) {
            const std::time_t local = static_cast<std::time_t>(day + kJapanOffsetMinutes * 60);
            std::tm tm{};
            gmtime_r(&local, &tm);
            if (tm.tm_wday == 0 || tm.tm_wday == 6) continue;
            bool holiday = false;
            for (const MonthDay& h : kHolidays) holiday = holiday || (h.month == tm.tm_mon + 1 && h.day == tm.tm_mday);
            if (!holiday) days.push_back({day, tm.tm_wday, term + 1});
        }
    }
    return days;
}

// The school year (its April's year) of a moment.
inline int SchoolYearOf(std::int64_t utc) {
    const std::time_t local = static_cast<std::time_t>(utc + kJapanOffsetMinutes * 60);
    std::tm tm{};
    gmtime_r(&local, &tm);
    return tm.tm_year + 1900 - (tm.tm_mon < 3 ? 1 : 0);
}

}  // namespace kotopen::test
