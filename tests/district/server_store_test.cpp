// SPDX-License-Identifier: GPL-3.0-or-later
// The server's store answers the teacher's view's questions as the folder's files do, for
// the role that asks: a school's teacher sees its lessons with names, the board every
// school with pupils as numbers.

#include "district/server_store.h"
#include "query/folder_store.h"
#include "tests/district/district_server.h"

namespace kotopen::test {
namespace {

// Checks the server's store against the folder's store over the same lessons, then against itself,
// and last through the program's own CSV export. Each test makes its school folders, uploads them
// as the schools' upload roles and opens a store as the role under test before asking it anything.
// The folder's files are the reference for counts, totals, keys and pages. The later tests look at
// paging by position, at what the board may see, and at the rows that reach an exported file.
std::vector<std::string> HistoryFiles(const std::string& folder) {
    std::string why;
    return HistoryFilesIn(folder + "/history", &why);
}

TEST_F(DistrictServer, ServerStoreAnswersAsTheSchoolsFilesDo) {
    const std::string folder = MakeSchoolFolder(3, 4000, 21);
    // Pupils with logins of their own, and some chosen from the class list on a shared one.
    for (const std::string& file : HistoryFiles(folder))
        InFile(file, "UPDATE lessons SET login = CASE WHEN id % 7 = 0 THEN 'class5-2' ELSE 'p' || (id % 4) END,"
                     " pupil_grade = CASE WHEN id % 7 = 0 THEN 5 END, pupil_class = CASE WHEN id % 7 = 0 THEN '2' END,"
                     " pupil_number = CASE WHEN id % 7 = 0 THEN id % 30 + 1 END,"
                     " pupil_name = CASE WHEN id % 7 = 0 THEN '児童' END");
    // The files were changed before this upload, so both stores hold the same rows. Lesson 14 has
    // the shared login class5-2 and number 14 % 30 + 1 = 15; lesson 15 has login p3 and no pupil
    // columns, as a CASE without ELSE gives NULL.
    ASSERT_EQ(Upload("a_upload", folder).status, 0);
    const query::Cancel never(false);
    query::FolderStore files(HistoryFiles(folder));
    files.Open({}, never);
    district::ServerStore server(Service("a_teacher"));
    const auto states = server.Open({}, never);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_TRUE(states[0].read) << states[0].note;
    EXPECT_EQ(states[0].path, "第一小学校");
    EXPECT_EQ(states[0].lessons, 4000);
    EXPECT_FALSE(server.Pseudonymous());

    // The filters take their values from a lesson that exists, so they match at least that one and
    // do not compare empty answers.
    const LessonRow any = server.Page({}, {}, 0, 1, never).at(0);
    // The first filter stays empty and stands for every lesson.
    std::vector<query::LessonFilter> filters(6);
    // Whole days since 1970: an end of 1797000000 is day 20798, so the filter runs from day 20768.
    filters[1].from = any.endedUtc / 86400 - 30;
    filters[1].to = any.endedUtc / 86400;
    filters[2].lesson = any.lesson;
    filters[3].name = any.name;
    filters[4].host = any.host;
    // A few pupils, as the view's pickers hand them over: of both kinds.
    std::vector<query::PupilKey> some;
    // The first three groups are taken whatever their kind, and then only pupils with a grade,
    // those chosen from the class list, until there are five.
    for (const query::GroupTotal& t : files.Totals({}, query::kByPupil, never))
        if (some.size() < 3 || (t.pupil.grade > 0 && some.size() < 5)) some.push_back(t.pupil);
    ASSERT_EQ(some.size(), 5u);
    std::sort(some.begin(), some.end());
    filters[5].pupils = some;
    for (const query::LessonFilter& f : filters) {
        EXPECT_EQ(server.Count(f, never), files.Count(f, never));
        // Grouping by 0 gives one total over all lessons of the filter; the other values join the
        // bits of the columns to group by.
        for (const unsigned by : {0u, unsigned(query::kByDay | query::kByLesson), unsigned(query::kByName),
                                  unsigned(query::kByHost | query::kByLesson), unsigned(query::kByPupil),
                                  unsigned(query::kByPupil | query::kByLesson)}) {
            const auto a = server.Totals(f, by, never), b = files.Totals(f, by, never);
            // An assertion and not an expectation, because the loop below indexes both answers by
            // the same position.
            ASSERT_EQ(a.size(), b.size()) << by;
            for (size_t i = 0; i < a.size(); ++i) {
                // Groups are compared by position, so the two stores must also return them in the
                // same order.
                EXPECT_EQ(std::tie(a[i].day, a[i].host, a[i].name, a[i].lesson, a[i].lessons, a[i].resultSum,
                                   a[i].resultMin, a[i].resultMax, a[i].firstEnded, a[i].lastEnded),
                          std::tie(b[i].day, b[i].host, b[i].name, b[i].lesson, b[i].lessons, b[i].resultSum,
                                   b[i].resultMin, b[i].resultMax, b[i].firstEnded, b[i].lastEnded));
                // A group of points and seconds together has no one unit.
                if (by & query::kByLesson) {
                    EXPECT_EQ(a[i].unit, b[i].unit);
                }
                // The squares are summed in floating point, where the order of adding can change
                // the last bits, so the comparison allows a few units in the last place.
                EXPECT_DOUBLE_EQ(a[i].resultSquares, b[i].resultSquares);
                EXPECT_EQ(a[i].pupil, b[i].pupil);
            }
        }
        const query::KeyTotals ka = server.Keys(f, never), kb = files.Keys(f, never);
        EXPECT_EQ(ka.lessons, kb.lessons);
        ASSERT_EQ(ka.keys.size(), kb.keys.size());
        for (size_t i = 0; i < ka.keys.size(); ++i)
            EXPECT_EQ(std::tie(ka.keys[i].key, ka.keys[i].expected, ka.keys[i].missed),
                      std::tie(kb.keys[i].key, kb.keys[i].expected, kb.keys[i].missed));
        ASSERT_EQ(ka.misses.size(), kb.misses.size());
        // Only the counts are compared, so misses with the same count may stand in either order.
        for (size_t i = 0; i < ka.misses.size(); ++i) EXPECT_EQ(ka.misses[i].count, kb.misses[i].count);
        // Pages in every order: the same sort keys, row by row.
        for (const query::SortColumn column : {query::SortColumn::Ended, query::SortColumn::Result,
                                               query::SortColumn::Name, query::SortColumn::Place,
                                               query::SortColumn::Login}) {
            for (const bool down : {true, false}) {
                const query::LessonOrder order{column, down};
                // Rows 100 to 149 of the order. A filter that matches fewer lessons gives a short
                // or empty page, and both stores must agree on that too.
                const auto pa = server.Page(f, order, 100, 50, never), pb = files.Page(f, order, 100, 50, never);
                ASSERT_EQ(pa.size(), pb.size());
                for (size_t i = 0; i < pa.size(); ++i) {
                    // The end is compared whichever column sorts, so lessons that tie on the
                    // column must be put in the same order of time by both stores.
                    EXPECT_EQ(pa[i].endedUtc, pb[i].endedUtc);
                    if (column == query::SortColumn::Result) {
                        EXPECT_EQ(pa[i].result, pb[i].result);
                    }
                    if (column == query::SortColumn::Name) {
                        EXPECT_EQ(pa[i].name, pb[i].name);
                    }
                    if (column == query::SortColumn::Login) {
                        EXPECT_EQ(pa[i].login, pb[i].login);
                    }
                }
            }
        }
    }
    // Every row for an export, in order, through the cursor.
    std::int64_t rows = 0, ends = 0;
    std::string why, text;
    // One callback turns a lesson into a line and the other receives the lines in batches, so the
    // batches are joined before they are parsed.
    EXPECT_TRUE(server.Stream(
        {}, {query::SortColumn::Ended, false},
        [](const LessonRow& r, std::string& out) { out += std::to_string(r.endedUtc) + "\n"; },
        [&](std::string_view batch) {
            text += batch;
            return true;
        },
        {}, never, &rows, &why))
        << why;
    EXPECT_EQ(rows, 4000);
    std::istringstream lines(text);
    // Lessons may end in the same second, so the ends must not go down but may repeat.
    std::int64_t previous = 0;
    for (std::int64_t end; lines >> end; ++ends) {
        EXPECT_LE(previous, end);
        previous = end;
    }
    // Counted from the lines that arrived, apart from the number of rows the store itself reports
    // above.
    EXPECT_EQ(ends, 4000);
}

TEST_F(DistrictServer, PagesReadInTurnAreTheRowsOfPagesAskedAlone) {
    const std::string folder = MakeSchoolFolder(2, 3000, 59);
    // Five logins over 3000 lessons leave some 600 lessons to each, so a page by login begins and
    // ends among equal keys, where a row could be skipped or given twice.
    for (const std::string& file : HistoryFiles(folder)) InFile(file, "UPDATE lessons SET login = 'p' || (id % 5)");
    ASSERT_EQ(Upload("a_upload", folder).status, 0);
    const query::Cancel never(false);
    using query::SortColumn;
    const query::LessonOrder orders[] = {{SortColumn::Ended, true}, {SortColumn::Ended, false}, {SortColumn::Result, true},
                                         {SortColumn::Name, false}, {SortColumn::Place, true}, {SortColumn::Login, false},
                                         {SortColumn::Host, true}, {SortColumn::Lesson, false}};
    std::vector<query::LessonFilter> filters(2);
    {
        district::ServerStore store(Service("a_teacher"));
        store.Open({}, never);
        const auto byLesson = store.Totals({}, query::kByLesson, never);
        // The lesson with the most rows, so that the filtered set is also longer than the three
        // pages asserted below.
        filters[1].lesson = std::max_element(byLesson.begin(), byLesson.end(), [](const auto& x, const auto& y) {
                                return x.lessons < y.lessons;
                            })->lesson;
    }
    // 3000 rows make 30 full pages of 97 and a last one of 90, so the short page is read as well.
    constexpr int kPage = 97;
    // Host, id and end together identify a lesson here, so two lists of these keys show the same
    // rows in the same order.
    auto key = [](const LessonRow& r) { return std::tuple(r.host, r.id, r.endedUtc); };
    for (const query::LessonFilter& f : filters) {
        for (const query::LessonOrder& order : orders) {
            // One store reads the pages in turn (each after the last one's keys), the other
            // from the end backwards, where no page read is before the one asked.
            district::ServerStore inTurn(Service("a_teacher")), alone(Service("a_teacher"));
            inTurn.Open({}, never);
            alone.Open({}, never);
            const std::int64_t total = inTurn.Count(f, never);
            ASSERT_GT(total, 3 * kPage);
            std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> a, b;
            for (std::int64_t first = 0; first < total; first += kPage)
                for (const LessonRow& r : inTurn.Page(f, order, first, kPage, never)) a.push_back(key(r));
            // Starts at the last page's first row: for 3000 rows, 2999 / 97 * 97 = 2910.
            for (std::int64_t first = (total - 1) / kPage * kPage; first >= 0; first -= kPage) {
                const auto page = alone.Page(f, order, first, kPage, never);
                std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> keys;
                for (const LessonRow& r : page) keys.push_back(key(r));
                // Pages come from the end, so each goes in front of those before it and b ends up
                // in forward order.
                b.insert(b.begin(), keys.begin(), keys.end());
            }
            // Both stores could lose or repeat the same rows, so the length is checked against the
            // count as well.
            EXPECT_EQ(a.size(), static_cast<size_t>(total));
            EXPECT_TRUE(a == b) << static_cast<int>(order.column) << " " << order.descending;
            // A jump back into the middle, and on from there.
            for (const std::int64_t first : {total / 2, total / 2 + 10, total / 3}) {
                // For 3000 rows the pages begin at 1500, 1510 and 1000: back from the end, then
                // overlapping the page just read, then back again. None begins where the one
                // before it stopped.
                std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> jumped;
                for (const LessonRow& r : inTurn.Page(f, order, first, 50, never)) jumped.push_back(key(r));
                // Since the total is over 291, 50 rows from any of these places stay within the
                // full list.
                EXPECT_TRUE(std::equal(jumped.begin(), jumped.end(), a.begin() + first)) << first;
            }
        }
    }
}

// Two schools of 1500 and 1000 lessons, so a sum of 2500 shows that both are seen and none is
// counted twice.
TEST_F(DistrictServer, BoardSeesEverySchoolWithPupilsAsNumbersOnly) {
    const std::string schoolA = MakeSchoolFolder(2, 1500, 3), schoolB = MakeSchoolFolder(2, 1000, 5);
    ASSERT_EQ(Upload("a_upload", schoolA).status, 0);
    ASSERT_EQ(Upload("b_upload", schoolB).status, 0);
    const query::Cancel never(false);
    district::ServerStore board(Service("board"));
    const auto states = board.Open({}, never);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].lessons + states[1].lessons, 2500);
    EXPECT_TRUE(board.Pseudonymous());
    EXPECT_EQ(board.Count({}, never), 2500);
    for (const LessonRow& r : board.Page({}, {query::SortColumn::Name, false}, 0, 500, never)) {
        EXPECT_EQ(r.name.rfind("児童 ", 0), 0u) << r.name;
        EXPECT_EQ(r.login, r.name);  // the number again, never the account
        EXPECT_EQ(r.fullName, "");
        EXPECT_EQ(r.host, "");
        EXPECT_EQ(r.pupilName, "");
    }
    // Groups carry names of their own, so they are checked apart from the rows of a page.
    for (const query::GroupTotal& t : board.Totals({}, query::kByName, never)) EXPECT_EQ(t.name.rfind("児童 ", 0), 0u);
    // A school chosen: that school's lessons only.
    board.SetSchool("b");
    // The choice takes effect on the open store; it is not opened again.
    EXPECT_EQ(board.Count({}, never), 1000);
    EXPECT_EQ(board.Totals({}, 0, never).at(0).lessons, 1000);
    // The teacher of a school that asks the same sees none of b's.
    district::ServerStore teacher(Service("a_teacher"));
    teacher.Open({}, never);
    teacher.SetSchool("b");
    // Choosing a school narrows what the role may see and never widens it, so the result is no
    // lessons.
    EXPECT_EQ(teacher.Count({}, never), 0);
}

}  // namespace
}  // namespace kotopen::test

namespace kotopen::test {
namespace {

// Counts lines, so it fits only exports whose fields hold no line breaks. A file that cannot be
// opened gives -1, which no expected count here equals.
long long CsvRows(const std::string& path) {
    std::ifstream in(path);
    long long lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines - 1;  // the column titles
}

TEST_F(DistrictServer, ExportFromTheServerWritesWhatTheRoleSees) {
    ASSERT_EQ(Upload("a_upload", MakeSchoolFolder(1, 700, 3)).status, 0);
    ASSERT_EQ(Upload("b_upload", MakeSchoolFolder(1, 400, 5)).status, 0);
    const std::string out = MakeTempFolder("kotopen-export");
    struct Case {
        const char* role;
        const char* school;
        int status;
        long long rows;
    };
    // A row count of -1 means that no file may be written. The board without a school gets both,
    // 700 + 400 = 1100.
    const Case cases[] = {
        {"a_teacher", "", 0, 700},
        {"a_teacher", "b", 2, -1},  // not a school it may see
        {"board", "", 0, 1100},
        {"board", "b", 0, 400},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has a file of its own, so one left by an earlier case cannot be taken for the
        // output of a refused one.
        const std::string csv = out + "/" + std::to_string(n++) + ".csv";
        std::vector<std::string> args = {"--export-csv", csv, "--server", Service(c.role)};
        // An empty school leaves the option out altogether, which asks for everything the role may
        // see.
        if (*c.school != '\0') args.insert(args.end(), {"--school", c.school});
        const Ran ran = RunKiroku(args);
        EXPECT_EQ(ran.status, c.status) << c.role << " " << c.school << ": " << ran.errors;
        if (c.rows >= 0) {
            EXPECT_EQ(CsvRows(csv), c.rows) << c.role << " " << c.school;
        } else {
            EXPECT_NE(access(csv.c_str(), F_OK), 0) << "written anyway";
        }
    }
}

}  // namespace
}  // namespace kotopen::test
