// SPDX-License-Identifier: GPL-3.0-or-later
// One pupil's weak keys over time, asked of the SQLite files of a folder: the keys missed
// most over the chosen lessons, a point a day per key, and the days of weak-key lessons.

#include <gtest/gtest.h>

#include "catalogue/lesson_catalogue.h"
#include "history/history_writer.h"
#include "query/folder_store.h"
#include "query/key_series.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

constexpr std::int64_t kDay = 86'400;
constexpr query::Day kBaseDay = 20'800;
const query::Cancel kNever(false);

// A practice-1 lesson of `name` on day `day` (noon UTC), R missed `r` of 20 and T `t` of 20.
void Lesson(HistoryWriter& w, const std::string& name, int day, int r, int t, bool weakKeyLesson = false) {
    LessonRow row;
    row.endedUtc = (kBaseDay + day) * kDay + 12 * 3600;
    row.host = "seat";
    row.mode = kPractice1;
    row.problemSet = weakKeyLesson ? WeakKeyLesson().problemSet : 2;
    row.lesson = weakKeyLesson ? WeakKeyLesson().number : 6;
    row.unit = "点";
    row.name = name;
    LessonTally tally;
    for (int i = 0; i < 20; ++i) {
        tally.KeyChecked('R', i < r ? 'E' : 'R', i >= r);
        tally.KeyChecked('T', i < t ? 'Y' : 'T', i >= t);
        tally.KeyChecked('A', 'A', true);
    }
    ASSERT_NE(w.Write(row, tally), 0) << w.LastError();
}

TEST(KeysOverTime, DrawsThePupilsWeakestKeysDayByDayAndMarksTheWeakKeyLessons) {
    const std::string folder = MakeTempFolder("kotopen-series");
    {
        HistoryWriter w(folder + "/seat.sqlite3");
        Lesson(w, "たろう", 0, 10, 4);
        Lesson(w, "たろう", 0, 8, 4);
        Lesson(w, "たろう", 2, 6, 2, true);
        Lesson(w, "たろう", 5, 2, 0, true);
        Lesson(w, "はなこ", 1, 0, 20);  // another pupil's keys stay hers
        ASSERT_TRUE(w.Flush(5000));
    }
    query::FolderStore store({folder + "/seat.sqlite3"});
    store.Open({}, kNever);
    query::LessonFilter taro;
    taro.name = "たろう";
    const query::PupilKeys keys = query::KeysOverTime(store, taro, kNever);
    ASSERT_EQ(keys.keys.size(), 2u);  // A was never missed
    EXPECT_EQ(keys.keys[0].key, 'R');
    EXPECT_EQ(keys.keys[1].key, 'T');
    struct Point {
        query::Day day;
        std::int64_t expected, missed;
    };
    const std::vector<Point> r = {{kBaseDay, 40, 18}, {kBaseDay + 2, 20, 6}, {kBaseDay + 5, 20, 2}};
    ASSERT_EQ(keys.keys[0].days.size(), r.size());
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(keys.keys[0].days[i].day, r[i].day) << i;
        EXPECT_EQ(keys.keys[0].days[i].expected, r[i].expected) << i;
        EXPECT_EQ(keys.keys[0].days[i].missed, r[i].missed) << i;
    }
    EXPECT_EQ(keys.weakKeyDays, (std::vector<query::Day>{kBaseDay + 2, kBaseDay + 5}));
    EXPECT_FALSE(keys.cut);

    query::LessonFilter hanako;
    hanako.name = "はなこ";
    const query::PupilKeys hers = query::KeysOverTime(store, hanako, kNever);
    ASSERT_EQ(hers.keys.size(), 1u);
    EXPECT_EQ(hers.keys[0].key, 'T');
    EXPECT_TRUE(hers.weakKeyDays.empty());
}

}  // namespace
}  // namespace kotopen::test
