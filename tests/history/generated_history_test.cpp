// SPDX-License-Identifier: GPL-3.0-or-later
// The made-up history that benchmarks and README's pictures use looks like a school's:
// only lessons the dialogs offer, on school days in school hours, counts that agree, and
// pupils who get faster.

#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "history/history_reader.h"
#include "tests/support/generated_history.h"

namespace kotopen::test {
namespace {

TEST(GeneratedHistory, SchoolYearKeepsToSchoolHoursOfferedLessonsAndAgreeingCounts) {
    const std::string folder = MakeTempFolder("kotopen-generated");
    SchoolPlan plan;
    plan.files = 4;
    plan.lessons = 3000;
    plan.pupils = 40;
    ASSERT_TRUE(GenerateSchoolHistory(folder, plan));
    std::string why;
    HistoryReader reader;
    ASSERT_TRUE(reader.Load(HistoryFilesIn(folder, &why), &why)) << why;
    ASSERT_EQ(reader.Lessons().size(), 3000u);
    std::set<int> offered;
    for (const Lesson* l : generated::OfferedLessons()) offered.insert(l->number);
    std::int64_t firstMonth = 0, lastMonth = 0;
    int firstCount = 0, lastCount = 0;
    const std::int64_t start = reader.Lessons().front().endedUtc;
    for (const LessonRow& r : reader.Lessons()) {
        const std::time_t local = static_cast<std::time_t>(r.endedUtc + r.utcOffsetMinutes * 60);
        std::tm tm{};
        gmtime_r(&local, &tm);
        const int minute = tm.tm_hour * 60 + tm.tm_min;
        EXPECT_TRUE(offered.count(r.lesson)) << r.lesson;
        EXPECT_FALSE(r.damaged);
        EXPECT_TRUE(tm.tm_wday >= 1 && tm.tm_wday <= 5) << tm.tm_wday;
        EXPECT_TRUE(minute >= kPeriodStart[0] && minute <= kPeriodStart[kPeriodsPerDay - 1] + kPeriodMinutes) << minute;
        EXPECT_FALSE(tm.tm_mon == 7) << "a lesson in the summer holiday";
        EXPECT_EQ(r.answered, r.mode == 0 || r.unit == "点" ? r.right + r.refused : r.right) << r.lesson;
        EXPECT_LE(r.right, r.answered);
        if (r.place > 0) EXPECT_FALSE(r.name.empty());
        else EXPECT_TRUE(r.name.empty());
        // The first timed practice 1 of the year against the last ones: pupils get faster.
        if (r.lesson != 4) continue;
        if (r.endedUtc < start + 30 * 86400) {
            firstMonth += r.result;
            ++firstCount;
        } else if (r.endedUtc > reader.Lessons().back().endedUtc - 60 * 86400) {
            lastMonth += r.result;
            ++lastCount;
        }
    }
    ASSERT_GT(firstCount, 0);
    ASSERT_GT(lastCount, 0);
    EXPECT_LT(lastMonth / lastCount, firstMonth / firstCount);
    // Practice 1 keeps its keys, and the weak keys stand out.
    const auto keys = reader.KeyTotals({});
    ASSERT_FALSE(keys.empty());
    double least = 1, most = 0;
    for (const KeyTotal& k : keys) {
        if (k.expected < 200) continue;
        const double rate = static_cast<double>(k.missed) / static_cast<double>(k.expected);
        least = std::min(least, rate);
        most = std::max(most, rate);
    }
    EXPECT_GT(most, least * 1.5);
}

}  // namespace
}  // namespace kotopen::test
