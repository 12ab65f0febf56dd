// SPDX-License-Identifier: GPL-3.0-or-later
// The grade, class and pupil filters go to the store as plain keys (school year, login,
// machine without a login, the pupil chosen on a shared login), worked out from its
// totals by pupil and the class lists; every question then answers for those pupils'
// lessons only, as if one table held them all. A file of a school's history counts for
// the login of its name, whatever its rows say.

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include <map>

#include "history/history_writer.h"
#include "query/folder_store.h"
#include "query/pupil_attribution.h"
#include "tests/support/first_version_history.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

using query::LessonFilter;
using query::PupilChoice;

constexpr std::int64_t kApril2026Jst = 1'774'969'200;  // 2026/04/01 00:00 in Japan
const query::Cancel kNever(false);

// The empty string fills the member between name and login, which these tests leave unset.
school::Pupil P(int grade, const char* classText, int number, const char* name, const char* login) {
    return {grade, classText, number, name, "", login};
}

// class41 stands twice in the 2026 list, which makes it a shared login there, and not at all in
// 2025. Its March lessons with no pupil chosen therefore have no list entry and fall under grade
// 0, while the April ones count for 4年1組.
query::Rosters Lists() {
    query::Rosters r;
    r.byYear[2025] = {P(3, "2", 5, "山田 太郎", "taro"), P(3, "2", 6, "鈴木 花子", "hanako")};
    r.byYear[2026] = {P(4, "1", 7, "山田 太郎", "taro"), P(4, "2", 2, "鈴木 花子", "hanako"),
                      P(4, "1", 1, "青木 一郎", "class41"), P(4, "1", 2, "石井 二郎", "class41")};
    return r;
}

// The `source` of a row is the index of its file in `files`, so the two vectors must be filled in
// step.
struct School {
    std::vector<std::string> files;
    std::vector<LessonRow> rows;  // as the store hands them back: the file's login
};

// Lessons a few days either side of April 2026 in a school's history, and the own
// history of a machine with a lesson of no login.
const School& MadeSchool() {
    // Built once, on the first call, and shared by both tests, so neither may change the files.
    // The checks inside are EXPECT, since ASSERT needs a function returning void and this lambda
    // returns the school.
    static const School made = [] {
        School s;
        const std::string history = MakeTempFolder("kotopen-school") + "/history";
        mkdir(history.c_str(), 0755);
        struct File {
            std::string name, host, login, fullName;
        };
        const File files[] = {{"taro@pc-01.sqlite3", "pc-01", "taro", ""},
                              {"taro@pc-02.sqlite3", "pc-02", "taro", ""},
                              {"hanako@pc-02.sqlite3", "pc-02", "hanako", "Suzuki Hanako"},
                              // Rows that claim another login count for the file's.
                              {"guest@pc-03.sqlite3", "pc-03", "taro", "見学"},
                              {"class41@pc-04.sqlite3", "pc-04", "class41", "4年1組"},
                              {"pc-05.sqlite3", "pc-05", "", ""}};
        int n = 0;
        for (const File& f : files) {
            const std::string path = history + "/" + f.name;
            s.files.push_back(path);
            HistoryWriter writer(path);
            // Days -3 to -1 fall in school year 2025 and days 0 to 2 in 2026, so each login has
            // lessons on both sides of the change of lists.
            for (int day = -3; day < 3; ++day) {
                // Pass 0 leaves the shared login without a chosen pupil; passes 1 and 2 choose
                // number 1 and number 2. The other files get one lesson a day.
                for (int chosen = 0; chosen < (f.login == "class41" ? 3 : 1); ++chosen) {
                    LessonRow r;
                    // Adding n gives each lesson its own end time, so sorting by it leaves no ties
                    // and the page can be compared row by row.
                    r.endedUtc = kApril2026Jst + day * 86'400 + 3'600 + n;
                    r.utcOffsetMinutes = 540;
                    r.host = f.host;
                    r.difficulty = 0;
                    r.mode = 2;
                    r.problemSet = n % 3;
                    r.lesson = 8 + r.problemSet;
                    r.result = 10 + n % 40;
                    r.unit = "点";
                    r.login = f.login;
                    r.fullName = f.fullName;
                    if (chosen > 0) {
                        r.pupilGrade = 4;
                        r.pupilClass = "1";
                        r.pupilNumber = chosen;
                        r.pupilName = chosen == 1 ? "青木 一郎" : "石井 二郎";
                    }
                    r.id = writer.Write(r, {});
                    EXPECT_NE(r.id, 0);
                    r.source = static_cast<int>(s.files.size() - 1);
                    // Changed only after the write: the file keeps the row saying taro, while the
                    // expected row says guest, as the file's name does.
                    if (f.name == "guest@pc-03.sqlite3") r.login = "guest";
                    s.rows.push_back(r);
                    ++n;
                }
            }
        }
        // A file of the first schema version: no login column at all.
        const std::string first = history + "/pc-06.sqlite3";
        EXPECT_TRUE(WriteFirstVersionFile(
            first,
            "INSERT INTO lessons VALUES(1, 1774972800, 540, 'pc-06', 0, 1, 0, 4, 42, '秒', 10, 10, 0, NULL, NULL);"));
        LessonRow old;
        old.id = 1;
        // This is the 1774972800 of the INSERT above, 1774969200 + 3600. No other lesson ends
        // then, as those of day 0 add an n of at least 3.
        old.endedUtc = kApril2026Jst + 3600;
        old.utcOffsetMinutes = 540;
        old.host = "pc-06";
        old.lesson = 4;
        old.mode = 1;
        old.result = 42;
        old.unit = "秒";
        // Read before the push below, so the size is the index this file is about to get.
        old.source = static_cast<int>(s.files.size());
        s.files.push_back(first);
        s.rows.push_back(old);
        return s;
    }();
    return made;
}

// The expected rows are picked one by one with the attribution itself, then the same choice,
// turned into keys, is put to Count, Page, Totals and Stream. All four must agree with the
// hand-picked rows.
TEST(PupilFilter, GradeClassAndPupilChooseTheirLessonsInEveryQuestion) {
    query::FolderStore store(MadeSchool().files);
    for (const auto& s : store.Open({}, kNever)) ASSERT_TRUE(s.read) << s.path << ": " << s.note;
    const query::PupilAttribution who(Lists());
    const query::SchoolPupils pupils(store.Totals({}, query::kByPupil, kNever), who);
    const std::string taro = who.Of(MadeSchool().rows.front()).identity;
    struct Case {
        const char* what;
        PupilChoice choice;
    };
    // Each choice is grade, class, pupil, and an empty part asks for nothing. Grade 3 gives 9
    // lessons: three March days of taro on two machines, and of hanako on one. Grade 0 gives 16: 6
    // of guest, 3 of class41 in March, 6 of pc-05 and 1 of pc-06.
    const Case cases[] = {
        {"grade 4", {4, {}, {}}},
        {"grade 3 (the year before)", {3, {}, {}}},
        {"4年1組, with its shared login and chosen pupils", {4, "1", {}}},
        {"4年2組", {4, "2", {}}},
        {"no class list places them", {0, {}, {}}},
        {"a machine's lessons without a login", {0, {}, who.Of(MadeSchool().rows.back()).identity}},
        {"one pupil in both years", {{}, {}, taro}},
        {"one pupil in one grade", {3, {}, taro}},
        {"a class nobody is in", {5, "9", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LessonRow> expected;
        for (const LessonRow& r : MadeSchool().rows) {
            const query::AttributedPupil a = who.Of(r);
            if ((!c.choice.grade || a.grade == *c.choice.grade) && (!c.choice.classText || a.classText == *c.choice.classText) &&
                (!c.choice.pupil || a.identity == *c.choice.pupil))
                expected.push_back(r);
        }
        std::sort(expected.begin(), expected.end(),
                  [](const LessonRow& a, const LessonRow& b) { return a.endedUtc < b.endedUtc; });
        LessonFilter f;
        f.pupils = pupils.KeysFor(c.choice);
        // Must hold even for the class nobody is in: a filter with no keys matches no lesson,
        // whereas an absent filter would match them all.
        ASSERT_TRUE(f.pupils);
        EXPECT_EQ(store.Count(f, kNever), static_cast<std::int64_t>(expected.size()));
        // A limit of 1000 is far above the 49 lessons made, so one page holds the whole answer.
        const auto page = store.Page(f, {query::SortColumn::Ended, false}, 0, 1000, kNever);
        ASSERT_EQ(page.size(), expected.size());
        for (size_t i = 0; i < page.size(); ++i) {
            EXPECT_EQ(page[i].endedUtc, expected[i].endedUtc);
            EXPECT_EQ(page[i].login, expected[i].login);
            EXPECT_EQ(who.Of(page[i]).identity, who.Of(expected[i]).identity);
        }
        std::int64_t totalled = 0;
        // A lesson belongs to one group only, so the groups' counts must add up to the lessons
        // chosen.
        for (const query::GroupTotal& t : store.Totals(f, query::kByLesson, kNever)) totalled += t.lessons;
        EXPECT_EQ(totalled, static_cast<std::int64_t>(expected.size()));
        std::int64_t streamed = 0;
        std::string why;
        std::string text;
        EXPECT_TRUE(store.Stream(
            f, {query::SortColumn::Ended, false}, [](const LessonRow& r, std::string& out) { out += r.login + "\n"; },
            [&](std::string_view t) { return text.append(t), true; }, {}, kNever, &streamed, &why));
        EXPECT_EQ(streamed, static_cast<std::int64_t>(expected.size()));
    }
    // Everyone is no filter at all.
    EXPECT_FALSE(pupils.KeysFor({}));
}

// Rebuilds the keys by hand from the rows. class41 alone gives six, two years by no pupil, number
// 1 and number 2, with three lessons each.
TEST(PupilFilter, TotalsByPupilHaveOneGroupForEachYearLoginAndChosenPupil) {
    query::FolderStore store(MadeSchool().files);
    store.Open({}, kNever);
    std::map<query::PupilKey, std::int64_t> expected;
    for (const LessonRow& r : MadeSchool().rows) {
        query::PupilKey k;
        k.year = query::SchoolYearOfLesson(r);
        k.login = r.login;
        // The machine counts only without a login, so taro's lessons on pc-01 and pc-02 share one
        // key per year, with 6 lessons each.
        if (r.login.empty()) k.host = r.host;
        if (r.pupilGrade > 0) k.grade = r.pupilGrade, k.classText = r.pupilClass, k.number = r.pupilNumber;
        ++expected[k];
    }
    std::map<query::PupilKey, std::int64_t> got;
    // Adding rather than assigning keeps the sum right if a key comes in more than one group.
    // Comparing whole maps then catches missing and extra keys alike.
    for (const query::GroupTotal& t : store.Totals({}, query::kByPupil, kNever)) got[t.pupil] += t.lessons;
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace kotopen::test
