// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 目標 tab's, the class report's and the certificates' data: the school folder's
// settings and class lists, the store's level tests and last lessons matched to the
// pupils of each class, and each class's board. A lesson is placed by the class list of
// its own school year, as the rest of the teacher's view places it: the board of a class
// counts only the tests typed in that class, while a pupil's own chart, certificates and
// last lesson follow them (by login) from class to class. No Qt: the command line and
// the benchmark use it as the window does.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "goals/class_board.h"
#include "goals/ladder.h"
#include "kiroku/school_folder_of.h"
#include "query/lesson_store.h"
#include "query/pupil_attribution.h"
#include "school/class_list.h"
#include "school/settings.h"
#include "school/settings_file.h"

namespace kotopen::kiroku {

// What the school folder says about its pupils.
struct SchoolContext {
    std::string folder;                            // empty: no school folder found
    std::optional<school::SettingsFile> settings;  // its kotopen.conf, when read
    int year = 0;                                  // the school year (年度) of `pupils`
    std::vector<school::Pupil> pupils;             // this year's class list
    std::string listName;                          // the file it was read from
    query::Rosters rosters;                        // every year's list, this year's as `pupils`
    std::vector<std::string> notes;                // Japanese: what could not be read

    school::Settings SettingsFor(const school::PupilClass& pupil = {}) const;
};

// Its kotopen.conf and the class list of the school year of `now` (roster-<年度>.csv,
// else names.csv).
SchoolContext ReadSchoolContext(const std::string& schoolFolder, std::int64_t nowUtc);

// A class as the teacher chooses it.
struct ClassChoice {
    int grade = 0;
    std::string classKey;  // school::ClassKey of the class's text
    std::string classText; // as the list writes it
    bool operator==(const ClassChoice& o) const { return grade == o.grade && classKey == o.classKey; }
};

// "5年2組" (a class named by a word: "5年さくら").
std::string ClassLabel(const ClassChoice& c);
// The classes of the list, by grade and class.
std::vector<ClassChoice> ClassesOf(const std::vector<school::Pupil>& pupils);
// "5 2", "5 2組", "５年２組" as a class; nothing otherwise.
std::optional<ClassChoice> ParseClassChoice(const std::string& text);

struct GoalQuestion {
    std::int64_t today = 0;  // local date (goals/calendar.h)
    int idleDays = 7;        // no lesson in these last days: not practised
};

// One class, with everything the tab, the report and the certificates show of it.
struct ClassGoals {
    ClassChoice klass;
    std::vector<school::Pupil> pupils;     // by number
    // Every level test of theirs, oldest first, also those typed in another class of an
    // earlier year: a pupil's chart and whether a level is new for a certificate. The
    // board counts only those typed in this class.
    std::vector<goals::PupilTest> tests;
    goals::Ladder ladder = goals::Ladder::Default();
    std::string levelTest;                 // the catalogue's name of the level test
    goals::DaySpan thisTerm, lastTerm, idleSpan;
    goals::ClassBoard board;
};

struct GoalAnswer {
    std::vector<ClassGoals> classes;
    std::vector<std::string> notes;  // Japanese: settings that fell back, lessons nobody's
};

// Asks the store for the level tests and the lessons of the idle span, and makes the
// board of each class of the list (or only `only`).
GoalAnswer AskGoals(query::LessonStore& store, const SchoolContext& school, const GoalQuestion& question,
                    const query::Cancel& cancel, const std::optional<ClassChoice>& only = std::nullopt);

// The local date of a moment in Japan's time, as the lessons' dates are counted.
std::int64_t JapanDayOf(std::int64_t utc);

}  // namespace kotopen::kiroku
