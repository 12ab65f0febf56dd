// SPDX-License-Identifier: GPL-3.0-or-later
#include "goals/calendar.h"

#include <cstdio>

namespace kotopen::goals {
namespace {

// Each era from its first day; the newest last.
struct Era {
    const char* name;
    Date first;
};
constexpr Era kEras[] = {
    {"明治", {1868, 10, 23}},
    {"大正", {1912, 7, 30}},
    {"昭和", {1926, 12, 25}},
    {"平成", {1989, 1, 8}},
    {"令和", {2019, 5, 1}},
};
// Meiji's years are counted in the solar calendar from 1873 on.
constexpr Date kSolarCalendar = {1873, 1, 1};

// Strict order: a date is not before itself, so an era's first day already belongs to that era.
bool Before(const Date& a, const Date& b) {
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day < b.day;
}

}  // namespace

// Days from the civil date and back, in the proleptic Gregorian calendar (the algorithms
// of H. Hinnant's "chrono-compatible low-level date algorithms").
std::int64_t DayOf(const Date& date) {
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day comes last, where it shifts no other month.
    const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    // Integer division rounds toward zero; taking 399 off a negative year makes it round down,
    // which keeps `yoe` within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // The months from March have lengths that (153 * m + 2) / 5 adds up: 31 days before April (m =
    // 1), 61 before May (m = 2).
    const std::int64_t doy = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Date DateOfDay(std::int64_t day) {
    const std::int64_t z = day + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The leap days are taken out before dividing by 365, or the last days of a cycle would fall
    // into the year after.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    return {y, m, d};
}

std::optional<Date> ParseDate(std::string_view text) {
    int y = 0, m = 0, d = 0;
    char a = 0, b = 0;
    int used = 0;
    const std::string copy(text);
    // %n is not counted among the five conversions; it gives the length read, so that trailing
    // text is refused below. The copy provides the terminating null that sscanf needs and a
    // string_view may lack.
    if (std::sscanf(copy.c_str(), "%4d%c%2d%c%2d%n", &y, &a, &m, &b, &d, &used) != 5) return std::nullopt;
    if (static_cast<size_t>(used) != copy.size() || a != b || (a != '-' && a != '/')) return std::nullopt;
    if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    const Date date{y, m, d};
    // A day past the month's end runs on into the next month: February 30 comes back as March 2
    // and so differs.
    if (DateOfDay(DayOf(date)) != date) return std::nullopt;  // 2026-02-30
    return date;
}

std::string EraDateText(const Date& date) {
    const Era* era = nullptr;
    if (!Before(date, kSolarCalendar)) {
        // The eras rise, so the last one that has begun wins.
        for (const Era& e : kEras)
            if (!Before(date, e.first)) era = &e;
    }
    if (era == nullptr) return WesternDateText(date);
    // The era's first calendar year is year 1, however short: April 2019 is still 平成31年 and May
    // 2019 is 令和元年.
    const int year = date.year - era->first.year + 1;
    const std::string yearText = year == 1 ? "元" : std::to_string(year);
    return std::string(era->name) + yearText + "年" + std::to_string(date.month) + "月" + std::to_string(date.day) + "日";
}

std::string WesternDateText(const Date& date) {
    return std::to_string(date.year) + "年" + std::to_string(date.month) + "月" + std::to_string(date.day) + "日";
}

}  // namespace kotopen::goals
