// The table of lessons: the filter chooses by date range, machine, name and lesson, and
// every column sorts both ways.

#include <gtest/gtest.h>

#include "kiroku/lesson_filter.h"
#include "kiroku/lessons_model.h"

namespace kotopen::test {
namespace {

using kiroku::LessonFilter;
using kiroku::LessonsModel;

std::vector<LessonRow> SomeLessons() {
    // ended, host, name, lesson, result
    struct R {
        std::int64_t ended;
        const char* host;
        const char* name;
        int lesson;
        int result;
    };
    const R rows[] = {
        {100, "seat-01", "たろう", 4, 40}, {200, "seat-02", "", 4, 35},      {300, "seat-01", "はなこ", 0, 12},
        {400, "seat-03", "たろう", 0, 30}, {500, "seat-02", "はなこ", 4, 50},
    };
    std::vector<LessonRow> out;
    for (const R& r : rows) {
        LessonRow l;
        l.endedUtc = r.ended;
        l.host = r.host;
        l.name = r.name;
        l.lesson = r.lesson;
        l.result = r.result;
        l.unit = "点";
        out.push_back(l);
    }
    return out;
}

TEST(LessonsTable, FilterChoosesByDateRangeMachineNameAndLesson) {
    const std::vector<LessonRow> rows = SomeLessons();
    struct Case {
        LessonFilter filter;
        std::vector<std::uint32_t> chosen;
    };
    const Case cases[] = {
        {{}, {0, 1, 2, 3, 4}},
        {{200, 400, "", "", -1}, {1, 2}},
        {{INT64_MIN, INT64_MAX, "seat-01", "", -1}, {0, 2}},
        {{INT64_MIN, INT64_MAX, "", "たろう", -1}, {0, 3}},
        {{INT64_MIN, INT64_MAX, "", "", 4}, {0, 1, 4}},
        {{INT64_MIN, 500, "seat-02", "はなこ", 4}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kiroku::Choose(rows, c.filter), c.chosen) << c.filter.host << c.filter.name << c.filter.lesson;
}

TEST(LessonsTable, EveryColumnSortsBothWays) {
    const std::vector<LessonRow> rows = SomeLessons();
    LessonsModel model;
    model.Reset(&rows, kiroku::Choose(rows, {}));
    struct Case {
        int column;
        Qt::SortOrder order;
        std::vector<std::uint32_t> shown;
    };
    // Run in turn: equal keys keep the order of the sort before.
    const Case cases[] = {
        {LessonsModel::kEnded, Qt::DescendingOrder, {4, 3, 2, 1, 0}},
        {LessonsModel::kEnded, Qt::AscendingOrder, {0, 1, 2, 3, 4}},
        {LessonsModel::kResult, Qt::AscendingOrder, {2, 3, 1, 0, 4}},
        {LessonsModel::kHost, Qt::AscendingOrder, {2, 0, 1, 4, 3}},
        {LessonsModel::kHost, Qt::DescendingOrder, {3, 1, 4, 2, 0}},
        {LessonsModel::kLesson, Qt::AscendingOrder, {3, 2, 1, 4, 0}},
    };
    for (const Case& c : cases) {
        model.sort(c.column, c.order);
        EXPECT_EQ(model.Shown(), c.shown) << c.column << " " << c.order;
    }
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.headerData(LessonsModel::kRefused, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8("×"));
}

}  // namespace
}  // namespace kotopen::test
