// SPDX-License-Identifier: GPL-3.0-or-later
// A lesson's pupil comes from the class list of the lesson's own school year (from
// April, by the lesson's local date), by its login; a pupil chosen on a shared login is
// that pupil; without a list entry, the account's full name, then the login, then the
// machine. The lists are read from a school folder's roster-<年度>.csv files.

#include <gtest/gtest.h>

#include <fstream>

#include "query/pupil_attribution.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

using query::AttributedPupil;
using From = AttributedPupil::From;

constexpr std::int64_t kApril2026Jst = 1'774'969'200;  // 2026/04/01 00:00 in Japan

school::Pupil P(int grade, const char* classText, int number, const char* name, const char* login) {
    return {grade, classText, number, name, "", login};
}

// Classes were reshuffled in April 2026: taro moved from 3年2組 5番 to 4年1組 7番.
query::Rosters TwoYears() {
    query::Rosters r;
    r.byYear[2025] = {P(3, "2", 5, "山田 太郎", "taro"), P(3, "2", 6, "鈴木 花子", "hanako")};
    r.byYear[2026] = {P(4, "1", 7, "山田 太郎", "taro"), P(4, "さくら", 2, "鈴木 花子", "hanako"),
                      P(4, "1", 1, "青木 一郎", "class41"), P(4, "1", 2, "石井 二郎", "class41")};
    return r;
}

LessonRow Lesson(std::int64_t endedUtc, const char* login, const char* fullName = "", const char* host = "pc-01") {
    LessonRow r;
    r.endedUtc = endedUtc;
    r.utcOffsetMinutes = 540;
    r.login = login;
    r.fullName = fullName;
    r.host = host;
    return r;
}

TEST(PupilAttribution, ALessonIsPlacedByTheClassListOfItsOwnSchoolYear) {
    const query::PupilAttribution who(TwoYears());
    LessonRow chosen = Lesson(kApril2026Jst + 3600, "class41");
    chosen.pupilGrade = 4;
    chosen.pupilClass = "1";
    chosen.pupilNumber = 2;
    chosen.pupilName = "石井 二郎";
    LessonRow utcMarch = Lesson(kApril2026Jst + 60, "taro");  // 2026/03/31 15:01 UTC, April in Japan
    struct Case {
        const char* what;
        LessonRow row;
        From from;
        int grade;
        std::string classText;
        int number;
        std::string name;
    };
    const Case cases[] = {
        {"last minute of the school year", Lesson(kApril2026Jst - 60, "taro"), From::ClassList, 3, "2", 5, "山田 太郎"},
        {"first minute of the next", Lesson(kApril2026Jst, "taro"), From::ClassList, 4, "1", 7, "山田 太郎"},
        {"by local date, not UTC", utcMarch, From::ClassList, 4, "1", 7, "山田 太郎"},
        {"a class named by text", Lesson(kApril2026Jst + 86400, "hanako"), From::ClassList, 4, "さくら", 2, "鈴木 花子"},
        {"no list for that year: full name", Lesson(kApril2026Jst - 400 * 86400, "taro", "Yamada Taro"), From::FullName,
         0, "", 0, "Yamada Taro"},
        {"no list for that year, no full name: login", Lesson(kApril2026Jst - 400 * 86400, "taro"), From::Login, 0, "",
         0, "taro"},
        {"not in the year's list: full name", Lesson(kApril2026Jst, "guest", "見学 さん"), From::FullName, 0, "", 0,
         "見学 さん"},
        {"not in the list, no full name: login", Lesson(kApril2026Jst, "guest"), From::Login, 0, "", 0, "guest"},
        {"no login: the machine", Lesson(kApril2026Jst, "", "", "pc-07"), From::Machine, 0, "", 0, "pc-07"},
        {"a class's shared login", Lesson(kApril2026Jst, "class41", "4年1組"), From::SharedLogin, 4, "1", 0, "4年1組"},
        {"the pupil chosen on it", chosen, From::Chosen, 4, "1", 2, "石井 二郎"},
    };
    for (const Case& c : cases) {
        const AttributedPupil a = who.Of(c.row);
        EXPECT_EQ(a.from, c.from) << c.what;
        EXPECT_EQ(a.grade, c.grade) << c.what;
        EXPECT_EQ(a.classText, c.classText) << c.what;
        EXPECT_EQ(a.number, c.number) << c.what;
        EXPECT_EQ(a.name, c.name) << c.what;
    }
    // One pupil in both years is one pupil; a machine or a chosen pupil is another.
    EXPECT_EQ(who.Of(cases[0].row).identity, who.Of(cases[1].row).identity);
    EXPECT_EQ(who.Of(cases[0].row).identity, who.Of(cases[5].row).identity);
    EXPECT_NE(who.Of(cases[9].row).identity, who.Of(cases[10].row).identity);
}

TEST(PupilAttribution, EachYearsPupilIsToldApartAndNamedWithItsYearWhereSeveralAreShown) {
    // A shared login's 4年1組 2番 chosen in 2025 and in 2026 are two pupils, whatever
    // their names; over several years, the label says which year's list placed them.
    const query::PupilAttribution who(TwoYears());
    auto chosen = [](std::int64_t at, const char* name) {
        LessonRow r = Lesson(at, "class41");
        r.pupilGrade = 4;
        r.pupilClass = "1";
        r.pupilNumber = 2;
        r.pupilName = name;
        return r;
    };
    const AttributedPupil lastYear = who.Of(chosen(kApril2026Jst - 86400, "石井 二郎"));
    const AttributedPupil thisYear = who.Of(chosen(kApril2026Jst + 86400, "石井 二郎"));
    EXPECT_NE(lastYear.identity, thisYear.identity);
    struct Case {
        const char* what;
        AttributedPupil pupil;
        bool withYear;
        std::string label;
    };
    const Case cases[] = {
        {"one year", thisYear, false, "4年 1組 2番 石井 二郎"},
        {"several: chosen", lastYear, true, "2025年度 4年 1組 2番 石井 二郎"},
        {"several: in the list", who.Of(Lesson(kApril2026Jst, "taro")), true, "2026年度 4年 1組 7番 山田 太郎"},
        {"several: no list places them", who.Of(Lesson(kApril2026Jst, "guest", "見学 さん")), true, "見学 さん"},
    };
    for (const Case& c : cases) EXPECT_EQ(query::PupilLabel(c.pupil, c.withYear), c.label) << c.what;
}

TEST(PupilAttribution, TheRostersOfASchoolFolderAreReadByYearAndABadOneIsToldNotFatal) {
    const std::string school = MakeTempFolder("kotopen-school");
    std::ofstream(school + "/roster-2025.csv") << school::ClassListText({P(3, "2", 5, "山田 太郎", "taro")});
    std::ofstream(school + "/roster-2026.csv") << school::ClassListText({P(4, "1", 7, "山田 太郎", "taro")});
    std::ofstream(school + "/roster-2027.csv") << "\x01\x02 not a list\n";
    std::ofstream(school + "/roster-old.csv") << school::ClassListText({P(1, "1", 1, "x", "x")});
    const query::Rosters rosters = query::ReadRosters(school);
    ASSERT_EQ(rosters.byYear.size(), 2u);
    EXPECT_EQ(rosters.byYear.at(2025).at(0).grade, 3);
    EXPECT_EQ(rosters.byYear.at(2026).at(0).number, 7);
    ASSERT_EQ(rosters.problems.size(), 1u);
    EXPECT_NE(rosters.problems[0].find("roster-2027.csv"), std::string::npos) << rosters.problems[0];
    EXPECT_TRUE(query::ReadRosters(school + "/missing").byYear.empty());
}

}  // namespace
}  // namespace kotopen::test
