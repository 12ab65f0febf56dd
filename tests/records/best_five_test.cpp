// SPDX-License-Identifier: GPL-3.0-or-later
// The insertion rule of the best five, and the table of profile sections.

#include <set>

#include "catalogue/lesson_catalogue.h"
#include "platform/core/encoding.h"
#include "records/tables/profile_sections.h"
#include "tests/support/headless_program.h"

namespace kotopen::test {
namespace {

// Checks where a new value lands among a lesson's five best, and the table that says which lessons
// have a profile section. The first test copies a Table straight into a lesson window's arrays,
// calls InsertRecord, and compares the returned place and both arrays with a second Table. The
// other two walk RecordSections() and look up the lesson behind a section in the catalogue, to
// check order, count and the value of an empty place.
struct Table {
    int values[5];
    const char* names[5];
};

TEST(BestFive, InsertRecordTakesTheFirstPlaceItStrictlyBeats) {
    const Table fullPoints{{50, 40, 30, 20, 10}, {"a", "b", "c", "d", "e"}};
    const Table fullSeconds{{100, 200, 300, 400, 500}, {"a", "b", "c", "d", "e"}};
    const Table emptyPoints{{0, 0, 0, 0, 0}, {"", "", "", "", ""}};
    // The value of an empty place is the worst of its kind: 0 for points, 999 for seconds. A
    // result equal to it does not strictly beat it, so it takes no place.
    const Table emptySeconds{{999, 999, 999, 999, 999}, {"", "", "", "", ""}};
    struct Case {
        const char* what;
        LessonKind kind;
        Table before;
        int value;
        int place;
        Table after;
    };
    // With 30 against 50, 40, 30, 20, 10 the first value beaten is the 20, so the place is 3: 20
    // moves to the fifth place and 10 drops out. The new place gets an empty name for the caller
    // to fill in, and -1 means that nothing moved.
    const Case cases[] = {
        {"first place in a full table drops the old fifth", LessonKind::Points, fullPoints, 60, 0,
         {{60, 50, 40, 30, 20}, {"", "a", "b", "c", "d"}}},
        {"an equal value goes below", LessonKind::Points, fullPoints, 30, 3,
         {{50, 40, 30, 30, 20}, {"a", "b", "c", "", "d"}}},
        {"equal to the last place takes none", LessonKind::Points, fullPoints, 10, -1, fullPoints},
        {"worse than all takes none", LessonKind::Points, fullPoints, 5, -1, fullPoints},
        {"0 points do not beat an empty place", LessonKind::Points, emptyPoints, 0, -1, emptyPoints},
        {"1 point beats an empty place", LessonKind::Points, emptyPoints, 1, 0,
         {{1, 0, 0, 0, 0}, {"", "", "", "", ""}}},
        {"fewer seconds are better", LessonKind::Timed, fullSeconds, 50, 0,
         {{50, 100, 200, 300, 400}, {"", "a", "b", "c", "d"}}},
        {"equal seconds go below", LessonKind::Timed, fullSeconds, 300, 3,
         {{100, 200, 300, 300, 400}, {"a", "b", "c", "", "d"}}},
        {"more seconds than the fifth take none", LessonKind::Timed, fullSeconds, 501, -1, fullSeconds},
        {"999 seconds do not beat an empty place", LessonKind::Timed, emptySeconds, 999, -1, emptySeconds},
        {"998 seconds beat an empty place", LessonKind::Timed, emptySeconds, 998, 0,
         {{998, 999, 999, 999, 999}, {"", "", "", "", ""}}},
    };
    HeadlessProgram program;  // backend and resources for a lesson window that is never shown
    for (const Case& c : cases) {
        // Made anew inside the loop, so no case starts from what an earlier insertion left. The
        // kind passed to InsertRecord decides whether more or less is better; lesson 7 serves for
        // both.
        CLessonDlg d;
        constexpr int kLesson = 7;
        for (int i = 0; i < 5; ++i) {
            d.m_nBestValue[kLesson][i] = c.before.values[i];
            d.m_strBestName[kLesson][i] = c.before.names[i];
        }
        EXPECT_EQ(d.InsertRecord(kLesson, c.kind, c.value), c.place) << c.what;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(d.m_nBestValue[kLesson][i], c.after.values[i]) << c.what << ", place " << i;
            EXPECT_EQ(d.m_strBestName[kLesson][i], CString(c.after.names[i])) << c.what << ", place " << i;
        }
        for (int i = 0; i < 5; ++i) EXPECT_EQ(d.m_nBestValue[kLesson - 1][i], 0) << c.what << ": another lesson changed";
    }
}

TEST(BestFive, SectionsHoldEveryLessonButTheRealTestWithSetOneOnceInOrder) {
    const auto& sections = RecordSections();
    // The bank's 22, then the weak-key lesson's own.
    ASSERT_EQ(sections.size(), 23u);
    std::set<int> lessons;
    // Below any lesson number, so the first section passes. The strict comparison also rules out a
    // lesson listed twice.
    int previous = -1;
    for (const RecordSection& s : sections) {
        EXPECT_GT(s.lesson, previous) << ToUtf8(s.name) << ": read and written in lesson order";
        previous = s.lesson;
        if (LessonNumbered(s.lesson)->source == LessonSource::Bank) lessons.insert(s.lesson);
    }
    // 22 of the 23 sections belong to bank lessons; the one left over is the weak-key lesson's,
    // which has to come last.
    EXPECT_EQ(lessons.size(), 22u);
    EXPECT_EQ(sections.back().lesson, WeakKeyLesson().number);
    EXPECT_EQ(ToUtf8(sections.back().name), "れ1,にがて");
    EXPECT_EQ(lessons.count(1), 0u);
    EXPECT_EQ(lessons.count(13), 0u);
}

TEST(BestFive, EmptyPlacesFollowTheLessonKind) {
    // 999 seconds exactly where the lesson is timed, by the block rule of the question cycle.
    for (const RecordSection& s : RecordSections()) {
        const Lesson& lesson = *LessonNumbered(s.lesson);
        const bool timed = KindOf(lesson.mode, lesson.block) == LessonKind::Timed;
        EXPECT_EQ(s.emptyValue, timed ? 999 : 0) << ToUtf8(s.name);
    }
}

}  // namespace
}  // namespace kotopen::test
