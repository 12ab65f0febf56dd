// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goals/calendar.h"
#include "goals/terms.h"

namespace kotopen::goals {
namespace {

// Holds calendar dates, their era and Western texts, and school terms to tables of worked cases.
// Dates pass through a day number, which the term code also takes and returns, so an error there
// would show in both halves. Labels and Western dates are printed on failure to tell which row
// broke.
struct EraCase {
    Date date;
    const char* era;
    const char* western;
};

// Eras change in mid-year, so neighbours on both sides of a change are listed: 30 April 2019 is
// 平成31年 and the next day 令和元年. An era's first year is written 元 and ends on 31 December, so 1
// January 2020 is already 令和2年.
const EraCase kEraDates[] = {
    {{2019, 4, 30}, "平成31年4月30日", "2019年4月30日"},
    {{2019, 5, 1}, "令和元年5月1日", "2019年5月1日"},
    {{2019, 12, 31}, "令和元年12月31日", "2019年12月31日"},
    {{2020, 1, 1}, "令和2年1月1日", "2020年1月1日"},
    {{2026, 12, 20}, "令和8年12月20日", "2026年12月20日"},
    {{1989, 1, 7}, "昭和64年1月7日", "1989年1月7日"},
    {{1989, 1, 8}, "平成元年1月8日", "1989年1月8日"},
    {{1926, 12, 24}, "大正15年12月24日", "1926年12月24日"},
    {{1926, 12, 25}, "昭和元年12月25日", "1926年12月25日"},
    {{1912, 7, 29}, "明治45年7月29日", "1912年7月29日"},
    {{1912, 7, 30}, "大正元年7月30日", "1912年7月30日"},
    {{2024, 2, 29}, "令和6年2月29日", "2024年2月29日"},
};

TEST(EraDateTest, DateIsWrittenInItsErasYearAndTheWesternYear) {
    for (const EraCase& c : kEraDates) {
        EXPECT_EQ(EraDateText(c.date), c.era) << c.western;
        EXPECT_EQ(WesternDateText(c.date), c.western);
        EXPECT_EQ(DateOfDay(DayOf(c.date)), c.date) << c.western;
    }
    // A round trip would still hold if both directions were shifted alike, so two fixed days pin
    // the origin: 56 years of 365 days, 14 leap days and 353 days give 20807.
    EXPECT_EQ(DayOf({1970, 1, 1}), 0);
    EXPECT_EQ(DayOf({2026, 12, 20}), 20807);
}

struct ParseCase {
    const char* text;
    std::optional<Date> date;
};

// Either separator will do, but not both in one date, and nothing may follow the day.
const ParseCase kParsed[] = {
    {"2026-12-20", Date{2026, 12, 20}}, {"2026/4/1", Date{2026, 4, 1}}, {"2026-02-30", std::nullopt},
    {"2026-13-01", std::nullopt},       {"2026-12", std::nullopt},      {"2026-12-20x", std::nullopt},
    {"2026/12-20", std::nullopt},       {"", std::nullopt},             {"令和8年", std::nullopt},
};

TEST(EraDateTest, DateOnTheCommandLineIsAWholeDateThatExists) {
    for (const ParseCase& c : kParsed) EXPECT_EQ(ParseDate(c.text), c.date) << c.text;
}

struct SpanCase {
    const char* what;
    std::vector<std::string> terms;
    Date day;
    Date first, last;          // its term
    Date beforeFirst, beforeLast;  // the term before
};

// A holiday counts with the term before it: with 4-7 and 9-12, 10 August falls in a term running
// from 1 April to 31 August.
const SpanCase kSpans[] = {
    {"second term", {"4-7", "9-12", "1-3"}, {2026, 12, 20}, {2026, 9, 1}, {2026, 12, 31}, {2026, 4, 1}, {2026, 8, 31}},
    {"summer holiday is the first term's", {"4-7", "9-12", "1-3"}, {2026, 8, 10}, {2026, 4, 1}, {2026, 8, 31},
     {2026, 1, 1}, {2026, 3, 31}},
    {"third term, the one before over the new year", {"4-7", "9-12", "1-3"}, {2027, 2, 1}, {2027, 1, 1},
     {2027, 3, 31}, {2026, 9, 1}, {2026, 12, 31}},
    {"後期 runs over the new year", {"4-9", "10-3"}, {2027, 1, 15}, {2026, 10, 1}, {2027, 3, 31}, {2026, 4, 1},
     {2026, 9, 30}},
    {"前期, the one before in the last school year", {"4-9", "10-3"}, {2026, 4, 1}, {2026, 4, 1}, {2026, 9, 30},
     {2025, 10, 1}, {2026, 3, 31}},
    {"terms listed out of order", {"1-3", "9-12", "4-7"}, {2026, 10, 5}, {2026, 9, 1}, {2026, 12, 31},
     {2026, 4, 1}, {2026, 8, 31}},
};

TEST(TermsTest, TermOfADayRunsToTheNextTermAndTheOneBeforeIsJustBefore) {
    for (const SpanCase& c : kSpans) {
        std::string why;
        const std::optional<Terms> terms = Terms::Parse(c.terms, &why);
        ASSERT_TRUE(terms) << c.what << why;
        const DaySpan span = terms->SpanOf(DayOf(c.day));
        EXPECT_EQ(DateOfDay(span.first), c.first) << c.what;
        EXPECT_EQ(DateOfDay(span.last), c.last) << c.what;
        // Takes any day of the current term, not its first: 1 February 2027 gives 1 September to
        // 31 December 2026.
        const DaySpan before = terms->SpanBefore(DayOf(c.day));
        EXPECT_EQ(DateOfDay(before.first), c.beforeFirst) << c.what;
        EXPECT_EQ(DateOfDay(before.last), c.beforeLast) << c.what;
    }
}

}  // namespace
}  // namespace kotopen::goals
