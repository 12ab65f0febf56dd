// SPDX-License-Identifier: GPL-3.0-or-later
// The goals' questions of a folder's files: the store's own SQL answers as the default
// made of pages and counts does (a store of a district answers through either), and
// pupils of a shared login are told apart by the pupil chosen.

#include <gtest/gtest.h>

#include "history/history_reader.h"
#include "history/history_writer.h"
#include "query/folder_store.h"
#include "school/class_list.h"
#include "school/deleted_pupils.h"
#include "tests/support/generated_school_folder.h"
#include "tests/support/temp_home.h"

namespace kotopen::query {
namespace {

// Answers only what every store must; the goals' questions by LessonStore's defaults.
class PagesOnly : public LessonStore {
public:
    // The inner store is held by reference and not owned, so it has to outlive this object.
    // PupilLessons and Activity are not overridden; asked here, they run the base class's code,
    // whose calls come back through these forwards to the same opened store. A difference between
    // the two answers therefore comes from how they are made, not from the data.
    explicit PagesOnly(LessonStore& inner) : m_inner(inner) {}
    std::vector<SourceState> Open(const Progress& p, const Cancel& c) override { return m_inner.Open(p, c); }
    std::int64_t Count(const LessonFilter& f, const Cancel& c) override { return m_inner.Count(f, c); }
    std::vector<LessonRow> Page(const LessonFilter& f, const LessonOrder& o, std::int64_t first, int count,
                                const Cancel& c) override {
        return m_inner.Page(f, o, first, count, c);
    }
    std::vector<GroupTotal> Totals(const LessonFilter& f, unsigned by, const Cancel& c) override {
        return m_inner.Totals(f, by, c);
    }
    KeyTotals Keys(const LessonFilter& f, const Cancel& c) override { return m_inner.Keys(f, c); }
    bool Stream(const LessonFilter& f, const LessonOrder& o, const RowText& t, const std::function<bool(std::string_view)>& take,
                const Progress& p, const Cancel& c, std::int64_t* rows, std::string* why) override {
        return m_inner.Stream(f, o, t, take, p, c, rows, why);
    }

private:
    LessonStore& m_inner;
};

TEST(PupilLessonsTest, FolderStoreAnswersAsThePagesDo) {
    const std::string folder = test::MakeTempFolder("kotopen-pupil-lessons");
    test::SchoolFolderPlan plan;
    plan.grades = {5};
    plan.pupilsPerClass = 6;
    plan.lessons = 1500;
    // Without the folder nothing below means anything, so the test ends here if it can't be made.
    ASSERT_TRUE(test::GenerateSchoolFolder(folder, plan));
    std::string why;
    FolderStore store(HistoryFilesIn(folder + "/history", &why));
    const Cancel never(false);
    store.Open({}, never);
    PagesOnly pages(store);
    // A local day number: seconds since the epoch, moved on nine hours and divided by the seconds
    // of a day. The day filters below count back from the last lesson generated.
    const std::int64_t lastDay = (plan.lastEndUtc + 9 * 3600) / 86400;
    // The first filter stays empty and takes every lesson; the others narrow by lesson, by a first
    // day alone, and by a first and a last day.
    std::vector<LessonFilter> filters(4);
    filters[1].lesson = 2;
    filters[2].from = lastDay - 30;
    filters[3].from = lastDay - 60;
    filters[3].to = lastDay - 7;
    for (const LessonFilter& f : filters) {
        const auto mine = store.PupilLessons(f, never);
        // Two empty answers would be equal and prove nothing, so each filter has to find
        // something.
        EXPECT_FALSE(mine.empty());
        EXPECT_EQ(mine, pages.PupilLessons(f, never));
        // Compared as vectors, so the pupils' order has to agree as well as their figures.
        std::vector<PupilActivity> a = store.Activity(f, never), b = pages.Activity(f, never);
        EXPECT_EQ(a, b);
    }
}

TEST(PupilLessonsTest, PupilsOfASharedLoginAreToldApartByThePupilChosen) {
    const std::string folder = test::MakeTempFolder("kotopen-pupil-shared");
    // The rows differ in the pupil's number and the time alone. Login, grade, class and name are
    // the same, so nothing but the number can tell the two pupils apart.
    auto row = [](int number, std::int64_t ended) {
        LessonRow r;
        r.endedUtc = ended;
        r.utcOffsetMinutes = 540;
        r.host = "pc-01";
        r.lesson = 2;
        r.problemSet = 2;
        r.result = 20;
        r.unit = "点";
        r.login = "class52";
        r.rightChars = 20;
        r.pupilGrade = 5;
        r.pupilClass = "2組";
        r.pupilNumber = number;
        r.pupilName = "児童";
        return r;
    };
    {
        // The writer lives in this block so that it is flushed and gone before a store opens the
        // file.
        HistoryWriter writer(folder + "/class52@pc-01.sqlite3");
        writer.Write(row(1, 1'797'000'000), {});
        writer.Write(row(2, 1'797'000'100), {});
        writer.Write(row(1, 1'797'086'400), {});
        ASSERT_TRUE(writer.Flush(5000));
    }
    const Cancel never(false);
    {
        // A pupil of the shared login who left (deleted.csv) is in no answer.
        FolderStore store({folder + "/class52@pc-01.sqlite3"});
        school::DeletedPupil left;
        // The school year is taken from the first lesson's own time, so that the entry falls in
        // the year of the lessons it is to match.
        left.year = school::SchoolYearOf(1'797'000'000);
        left.grade = 5;
        left.classText = "2組";
        left.number = 2;
        left.name = "児童";
        left.login = "class52";
        // Given before Open, so that the files are read with this pupil already left out.
        store.LeaveOut({left});
        store.Open({}, never);
        const std::vector<PupilActivity> a = store.Activity({}, never);
        // Checked with ASSERT because a[0] is read next.
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0].who.number, 1);
        PagesOnly pages(store);
        // Three lessons were written and one was pupil 2's, which leaves two.
        EXPECT_EQ(store.Count({}, never), 2);
        // The page has room for ten rows, so its size is the number of lessons left, not the
        // page's limit.
        EXPECT_EQ(store.Page({}, {SortColumn::Ended, false}, 0, 10, never).size(), 2u);
        EXPECT_EQ(store.PupilLessons({}, never).size(), pages.PupilLessons({}, never).size());
        EXPECT_EQ(store.PupilLessons({}, never), pages.PupilLessons({}, never));
        // The comparisons above would also hold if both ways were wrong alike; this fixes the
        // number itself.
        EXPECT_EQ(store.PupilLessons({}, never).size(), 2u);
    }
    // A new store on the same file with no one left out: pupil 2 is back, as leaving out happens
    // in the answers and not in the file.
    FolderStore store({folder + "/class52@pc-01.sqlite3"});
    store.Open({}, never);
    const std::vector<PupilActivity> a = store.Activity({}, never);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].who, (LessonPupil{"class52", 5, "2組", 1}));
    EXPECT_EQ(a[0].lessons, 2);
    // 1'797'086'400 is 14:40 UTC of day 20799 and 23:40 with the nine hours added, so the last day
    // is 20799; pupil 1's first lesson was on day 20798.
    EXPECT_EQ(a[0].lastDay, (1'797'086'400 + 9 * 3600) / 86400);
    EXPECT_EQ(a[1].who, (LessonPupil{"class52", 5, "2組", 2}));
    EXPECT_EQ(a[1].lessons, 1);
}

}  // namespace
}  // namespace kotopen::query
