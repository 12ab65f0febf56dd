// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "goals/grade_goal.h"
#include "goals/terms.h"
#include "school/settings.h"
#include "school/settings_file.h"

namespace kotopen::goals {
namespace {

// Checks how a school's settings text turns into a typing goal and into the terms of the year.
// Each case parses its text as a settings file, wraps it in Settings and asks GoalFor or TermsOf.
// Both have built-in answers for an empty file, so the tables cover those as well as what a file
// overrides.
struct GoalCase {
    const char* what;
    const char* file;
    school::PupilClass pupil;
    int goal;  // 0: none
};

// The narrowest section wins: with 35 for grade 5 and 38 for class 5 2組, a pupil of that class
// gets 38. A 0 also wins, so a grade's 0 hides the school's 30 and leaves no goal.
const GoalCase kGoals[] = {
    {"primary grade 1 has none", "", {1, "1"}, 0},
    {"primary grade 2 has none", "", {2, "1"}, 0},
    {"primary grade 3", "", {3, "1"}, 10},
    {"primary grade 6", "", {6, "1"}, 40},
    {"primary has no grade 7", "", {7, "1"}, 0},
    {"junior grade 1", "school-type = junior\n", {1, "1"}, 45},
    {"junior grade 3", "school-type = junior\n", {3, "1"}, 60},
    {"compulsory grade 4", "school-type = compulsory\n", {4, "1"}, 20},
    {"compulsory grade 7 is junior 1", "school-type = compulsory\n", {7, "1"}, 45},
    {"compulsory grade 9", "school-type = compulsory\n", {9, "1"}, 60},
    {"grade not known", "", {0, ""}, 0},
    {"a grade's section", "[grade 5]\ngoal = 35\n", {5, "2"}, 35},
    {"a class's section over its grade", "[grade 5]\ngoal = 35\n[class 5 2組]\ngoal = 38\n", {5, "2"}, 38},
    {"grade 2 given a goal", "[grade 2]\ngoal = 5\n", {2, "1"}, 5},
    {"goal 0 is no goal", "goal = 0\n", {5, "2"}, 0},
    {"a grade's 0 turns off the school's goal", "goal = 30\n[grade 4]\ngoal = 0\n", {4, "1"}, 0},
};

TEST(GoalTest, GoalComesFromSectionsElseSchoolTypeAndGrade) {
    for (const GoalCase& c : kGoals) {
        std::string why;
        const std::optional<school::SettingsFile> file = school::SettingsFile::Parse(c.file, &why);
        // Must stop the test on failure, since the file is dereferenced in the next step.
        ASSERT_TRUE(file.has_value()) << c.what << why;
        const std::optional<int> goal = GoalFor(school::Settings(nullptr, &*file, c.pupil), c.pupil.grade);
        EXPECT_EQ(goal.value_or(0), c.goal) << c.what;
        // The line above cannot tell an empty result from a goal of 0; this one insists that no
        // goal is an empty optional.
        EXPECT_EQ(goal.has_value(), c.goal != 0) << c.what;
    }
}

struct TermCase {
    const char* what;
    const char* file;
    bool fallsBack;
    // The term of each month, January to December.
    int termOf[12];
};

// Terms count from 0 in the order of the text. Rows that fall back expect the same months as the
// first row, the built-in three terms: 4-9 with 9-3 is refused because both claim September.
const TermCase kTerms[] = {
    {"three terms; August is the first's, March the third's", "", false, {2, 2, 2, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
    {"two terms over the new year", "terms = 4-9, 10-3\n", false, {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
    {"holidays between terms belong to the term before", "terms = 4-7, 9-12, 1-2\n", false,
     {2, 2, 2, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
    {"full-width digits and dash", "terms = ４－９、１０－３\n", false, {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
    {"overlapping terms", "terms = 4-9, 9-3\n", true, {2, 2, 2, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
    {"one term", "terms = 4-3\n", true, {2, 2, 2, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
    {"a month 13", "terms = 4-13, 1-3\n", true, {2, 2, 2, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
    {"not a range", "terms = 4, 9\n", true, {2, 2, 2, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
};

TEST(TermsTest, MonthBelongsToItsTermOrTheOneBefore) {
    for (const TermCase& c : kTerms) {
        std::string why;
        const std::optional<school::SettingsFile> file = school::SettingsFile::Parse(c.file, &why);
        ASSERT_TRUE(file.has_value()) << c.what << why;
        std::string reason;
        const Terms terms = TermsOf(school::Settings(nullptr, &*file), &reason);
        // Usable terms come back either way, so the reason is the one sign that the setting was
        // refused.
        EXPECT_EQ(!reason.empty(), c.fallsBack) << c.what << ": " << reason;
        for (int month = 1; month <= 12; ++month) {
            EXPECT_EQ(terms.TermOfMonth(month), c.termOf[month - 1]) << c.what << ", month " << month;
        }
    }
}

}  // namespace
}  // namespace kotopen::goals
