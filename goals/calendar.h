// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dates as the goals count them: days since 1970-01-01 (the history's local dates), the
// civil date of a day, and a date as a Japanese certificate writes it, in the era's year
// (和暦) and in the Western year.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kotopen::goals {

struct Date {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    bool operator==(const Date&) const = default;
};

std::int64_t DayOf(const Date& date);
Date DateOfDay(std::int64_t day);

// "2026-12-20" (also 2026/12/20) as a date; nothing for anything else or a date that does
// not exist.
std::optional<Date> ParseDate(std::string_view text);

// "令和8年12月20日"; the first year of an era is 元年 ("令和元年5月1日"). Before Meiji's
// solar calendar (1873) there is no era year: the Western year is given.
std::string EraDateText(const Date& date);

// "2026年12月20日".
std::string WesternDateText(const Date& date);

}  // namespace kotopen::goals
