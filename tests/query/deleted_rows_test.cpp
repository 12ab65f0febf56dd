// SPDX-License-Identifier: GPL-3.0-or-later
// The lessons of a pupil in deleted.csv are left out of every answer of the folder store
// (counts, pages, totals, key counts, the export's stream and each file's summary), and
// the test of one row, which the upload uses, agrees with the SQL on every case.

#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "history/history_writer.h"
#include "query/deleted_rows.h"
#include "query/folder_store.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

using school::DeletedPupil;

// Writes a table of pupils' lessons, each marked as left out or kept, into two history files and
// checks that a folder store told of the deleted pupils gives the kept ones alone, whichever way
// it is asked here. The same rows go one by one through IsDeletedRow, so a rule changed in one
// place and not in the other fails on the case that shows it. Two further tests take the list of
// pupils by itself: through its text form with bad lines added, and through additions, which need
// the text from the latest read.
const query::Cancel kNever(false);
constexpr int kJapan = 540;

// A local date and time in Japan as UTC seconds.
std::int64_t Japan(int y, unsigned m, unsigned d, int hour, int minute) {
    // timegm takes the fields as UTC whatever zone the test machine is in, so taking off 540
    // minutes gives the true instant: 2026/4/1 00:10 in Japan becomes 2026/3/31 15:10 UTC.
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = static_cast<int>(m) - 1;
    t.tm_mday = static_cast<int>(d);
    t.tm_hour = hour;
    t.tm_min = minute;
    return timegm(&t) - kJapan * 60;
}

// `what` is both the failure message and the lesson's name in the files, and the answers are
// compared as sets of names, so it must differ from case to case.
struct Case {
    const char* what;
    const char* login;
    int grade;
    const char* classText;
    int number;
    std::int64_t ended;
    bool leftOut;
};

// The first number is a school year, which runs from April to March: 2026 covers 2026/4/1 to
// 2027/3/31 by local date. An empty login, as in the second entry, matches lessons under any
// login; a recorded one must be equal.
const std::vector<DeletedPupil> kDeleted = {
    {2026, 5, "2", 14, "山田 花子", "class5-2"},
    {2025, 4, "1", 3, "田中 一郎", ""},
    {2026, 6, "さくら", 1, "O'Brien", "it's"},  // quotes in the file are data, not SQL
};

const Case kCases[] = {
    {"the pupil on the shared login in that year", "class5-2", 5, "2", 14, Japan(2026, 5, 10, 10, 0), true},
    {"the last evening of the school year", "class5-2", 5, "2", 14, Japan(2027, 3, 31, 23, 30), true},
    {"the first morning of the next year is someone else", "class5-2", 5, "2", 14, Japan(2027, 4, 1, 0, 10), false},
    {"the local date decides, not the UTC one", "class5-2", 5, "2", 14, Japan(2026, 4, 1, 0, 10), true},
    {"the year before is someone else", "class5-2", 5, "2", 14, Japan(2026, 3, 31, 12, 0), false},
    {"another number", "class5-2", 5, "2", 13, Japan(2026, 5, 10, 10, 0), false},
    {"another class", "class5-2", 5, "3", 14, Japan(2026, 5, 10, 10, 0), false},
    {"another grade", "class5-2", 4, "2", 14, Japan(2026, 5, 10, 10, 0), false},
    {"another login than the one recorded", "class5-3", 5, "2", 14, Japan(2026, 5, 10, 10, 0), false},
    {"no pupil chosen", "class5-2", 0, "", 0, Japan(2026, 5, 10, 10, 0), false},
    {"a row without a login matches a pupil recorded without one", "", 4, "1", 3, Japan(2025, 9, 1, 9, 0), true},
    {"any login matches a pupil recorded without one", "s2025x", 4, "1", 3, Japan(2026, 2, 1, 9, 0), true},
    {"a class name with a quote", "it's", 6, "さくら", 1, Japan(2026, 7, 1, 9, 0), true},
    {"the quote's login must match too", "its", 6, "さくら", 1, Japan(2026, 7, 1, 9, 0), false},
};

LessonRow RowOf(const Case& c, int i) {
    LessonRow r;
    r.endedUtc = c.ended;
    r.utcOffsetMinutes = kJapan;
    // Even cases get pc0 and odd ones pc1, the same split as between the two files in the test
    // below, which lets it work out the answer for one host by stepping over every second case.
    r.host = "pc" + std::to_string(i % 2);
    r.mode = 1;
    r.lesson = 4;
    r.result = 10 + i;
    r.unit = "点";
    r.answered = 10;
    r.right = 9;
    r.login = c.login;
    r.pupilGrade = c.grade;
    r.pupilClass = c.classText;
    r.pupilNumber = c.number;
    r.name = c.what;
    return r;
}

TEST(DeletedPupils, RowsOfAPupilWhoLeftAreLeftOutOfEveryAnswer) {
    const std::string folder = MakeTempFolder("kotopen-deleted");
    std::vector<std::string> files = {folder + "/class5-2@pc0.sqlite3", folder + "/class5-2@pc1.sqlite3"};
    std::set<std::string> kept;
    {
        // Both writers go out of scope before the store opens the files. Taking turns between them
        // spreads left-out and kept lessons over both, so the list has to be applied to each file.
        HistoryWriter first(files[0]), second(files[1]);
        for (size_t i = 0; i < std::size(kCases); ++i) {
            const Case& c = kCases[i];
            LessonTally tally;
            // One right 'A' in each lesson makes the key counts below equal to the number of
            // lessons kept.
            tally.KeyChecked('A', 'A', true);
            ASSERT_NE((i % 2 == 0 ? first : second).Write(RowOf(c, static_cast<int>(i)), tally), 0) << c.what;
            if (!c.leftOut) kept.insert(c.what);
            EXPECT_EQ(query::IsDeletedRow(kDeleted, RowOf(c, 0)), c.leftOut) << c.what;
        }
    }
    query::FolderStore store(files);
    // Given before Open, since the lesson counts that Open reports must already be without the
    // deleted pupils.
    store.LeaveOut(kDeleted);
    const auto states = store.Open({}, kNever);
    std::int64_t summed = 0;
    for (const auto& s : states) summed += s.lessons;
    const auto size = static_cast<std::int64_t>(kept.size());
    EXPECT_EQ(summed, size);
    EXPECT_EQ(store.Count({}, kNever), size);
    query::LessonFilter byHost;
    byHost.host = "pc0";
    std::int64_t onPc0 = 0;
    for (size_t i = 0; i < std::size(kCases); i += 2) onPc0 += kCases[i].leftOut ? 0 : 1;
    EXPECT_EQ(store.Count(byHost, kNever), onPc0);

    std::set<std::string> paged;
    for (const LessonRow& r : store.Page({}, {}, 0, 100, kNever)) paged.insert(r.name);
    EXPECT_EQ(paged, kept);

    std::int64_t totalled = 0;
    for (const auto& t : store.Totals({}, query::kByHost, kNever)) totalled += t.lessons;
    EXPECT_EQ(totalled, size);
    const query::KeyTotals keys = store.Keys({}, kNever);
    EXPECT_EQ(keys.lessons, size);
    ASSERT_EQ(keys.keys.size(), 1u);
    EXPECT_EQ(keys.keys[0].expected, size);

    std::int64_t streamed = 0;
    std::string why;
    const query::LessonStore::RowText text = [](const LessonRow& r, std::string& out) { out += r.name + "\n"; };
    std::string all;
    ASSERT_TRUE(store.Stream({}, {}, text, [&](std::string_view batch) { return all.append(batch), true; }, {}, kNever,
                             &streamed, &why))
        << why;
    EXPECT_EQ(streamed, size);
    // The newline ends the name, so a case whose text merely begins a longer one is not taken as
    // found.
    for (const Case& c : kCases) EXPECT_EQ(all.find(std::string(c.what) + "\n") != std::string::npos, !c.leftOut) << c.what;
}

TEST(DeletedPupils, FileReadsBackAndBadLinesAreNamed) {
    const std::string text = school::DeletedPupilsText(kDeleted) +
                             "2026,,2,5,no grade,x\r\n"
                             "20x6,5,2,5,no year,x\r\n"
                             "2026,5,,5,no class,x\r\n"
                             "2026,5,2,a,no number,x\r\n";
    std::string why;
    const auto read = school::ParseDeletedPupils(text, &why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(read->pupils, kDeleted);
    ASSERT_EQ(read->problems.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(read->problems[i].line, static_cast<int>(kDeleted.size() + 2 + i));
    EXPECT_FALSE(school::ParseDeletedPupils("name,number\r\nx,1\r\n", &why));
}

TEST(DeletedPupils, AddingRefusesAFileChangedSinceItWasRead) {
    const std::string folder = MakeTempFolder("kotopen-deleted-add");
    std::string why, read;
    // A folder with no list yet is read without failing, and `read` then holds what an addition
    // must hand back to show that it knows the present content.
    ASSERT_TRUE(school::ReadDeletedPupils(folder, &why, &read));
    ASSERT_TRUE(school::AddDeletedPupil(folder, kDeleted[0], read, &why)) << why;
    // Read before the add above: stale now.
    EXPECT_FALSE(school::AddDeletedPupil(folder, kDeleted[1], read, &why));
    EXPECT_NE(why.find("変わりました"), std::string::npos) << why;
    ASSERT_TRUE(school::ReadDeletedPupils(folder, &why, &read));
    ASSERT_TRUE(school::AddDeletedPupil(folder, kDeleted[1], read, &why)) << why;
    ASSERT_TRUE(school::ReadDeletedPupils(folder, &why, &read));
    ASSERT_TRUE(school::AddDeletedPupil(folder, kDeleted[1], read, &why)) << why;  // not twice
    const auto now = school::ReadDeletedPupils(folder, &why);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->pupils, (std::vector<DeletedPupil>{kDeleted[0], kDeleted[1]}));
}

}  // namespace
}  // namespace kotopen::test
