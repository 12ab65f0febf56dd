// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who a lesson's pupil is, as the teacher's view shows it. Classes are reshuffled each
// April and numbers change, so a lesson is placed through the class list of its own
// school year: the pupil chosen on it on a shared login, else its login in that year's
// list, else the account's full name, else the login, else the machine. Plain C++ on
// the stores' plain values: the view's pickers, the filter and the export all use it.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "query/lesson_query.h"
#include "school/class_list.h"

namespace kotopen::query {

// A school folder's class lists, by school year (roster-<年度>.csv), and the reasons a
// list could not be read (Japanese, one per file).
struct Rosters {
    std::map<int, std::vector<school::Pupil>> byYear;
    std::vector<std::string> problems;
};

// Every roster-<年度>.csv of the school folder; none is no error (a school without lists).
Rosters ReadRosters(const std::string& schoolFolder);

struct AttributedPupil {
    enum class From {
        Chosen,       // chosen on a shared login from that year's names
        ClassList,    // the login is this pupil's in the year's class list
        SharedLogin,  // the login is a class's shared one in the list: the class, no pupil
        FullName,     // not in the year's list: the account's full name
        Login,        // nor a full name: the login
        Machine,      // a lesson without a login (written before logins were kept)
    };
    From from = From::Machine;
    int grade = 0;  // 0: no class list places the lesson
    std::string classText;
    int number = 0;  // 0: not known
    std::string name;
    int year = 0;  // the school year whose class list places the pupil (0: none does)
    // The same pupil in every year and on every machine: the login, or the pupil chosen
    // that year, or the machine.
    std::string identity;
};

// The class lists, looked up by school year and login.
class PupilAttribution {
public:
    PupilAttribution() = default;
    explicit PupilAttribution(const Rosters& rosters);

    // The pupil of the lessons of `key`, whose account's full name and chosen pupil's
    // name are given (as GroupTotal has them).
    AttributedPupil Of(const PupilKey& key, const std::string& fullName, const std::string& pupilName) const;
    AttributedPupil Of(const GroupTotal& byPupil) const { return Of(byPupil.pupil, byPupil.fullName, byPupil.pupilName); }
    AttributedPupil Of(const LessonRow& row) const;

private:
    std::map<std::pair<int, std::string>, std::vector<school::Pupil>> m_byLogin;  // (年度, login)
};

// The school year (年度, from April) of a lesson, by its own local date; 0 when unknown.
int SchoolYearOfLesson(const LessonRow& row);
// The school year of a local day.
int SchoolYearOfDay(Day day);

// The school years from `first` to `last` (0: no bound), as the teacher's period spans them.
struct SchoolYears {
    int first = 0;
    int last = 0;
    // A lesson of an unknown year (0) is in every span.
    bool Holds(int year) const { return year == 0 || ((first == 0 || year >= first) && (last == 0 || year <= last)); }
    bool operator==(const SchoolYears&) const = default;
};

// "2組" for a class written as a number, the class's own name otherwise.
std::string ClassLabel(const std::string& classText);
// The pupil as the view names them: "4年 2組 7番 山田 太郎", a class's shared login as
// "4年 2組 " and its name, the name alone outside the lists, a machine as such. With the
// year, a pupil the lists place is named with the school year of that list first
// ("2025年度 4年 2組 7番 山田 太郎"), for pickers over several school years.
std::string PupilLabel(const AttributedPupil& pupil, bool withYear = false);

// The pickers' choice: a grade (0: the lessons no class list places), a class of it, a
// pupil (an AttributedPupil's identity), among the lessons of the school years given
// (the period's, or the one year of the grade chosen). Unset parts choose everyone.
struct PupilChoice {
    std::optional<int> grade;
    std::optional<std::string> classText;
    std::optional<std::string> pupil;
    SchoolYears years = {};
    bool Any() const { return grade || classText || pupil; }
};

// The pupils of a store (its totals by pupil), placed: what the pickers offer and what
// a choice among them hands the store.
class SchoolPupils {
public:
    SchoolPupils() = default;
    SchoolPupils(const std::vector<GroupTotal>& byPupil, const PupilAttribution& attribution);

    struct Entry {
        PupilKey key;
        AttributedPupil pupil;
        std::int64_t lastEnded = 0;
    };
    const std::vector<Entry>& Entries() const { return m_entries; }

    // The school years of the lessons within `in` whose class lists place a pupil, the
    // latest first: the pickers name the year when there are several.
    std::vector<int> YearsPlaced(const SchoolYears& in = {}) const;
    // Whether every lesson is within `in`.
    bool AllWithin(const SchoolYears& in) const;
    // The grades met within the years (0 last, for the lessons no list places), the
    // classes of a grade.
    std::vector<int> Grades(const SchoolYears& in = {}) const;
    std::vector<std::string> ClassesOf(int grade, const SchoolYears& in = {}) const;
    // The pupils a grade and class choose (the pupil part of the choice ignored), each
    // once, as their latest lesson places them, in the order of grade, class and number
    // (the latest school year first).
    std::vector<AttributedPupil> PupilsOf(const PupilChoice& choice) const;

    // The keys of the chosen pupils' lessons, for LessonFilter::pupils; none when the
    // choice chooses everyone.
    std::optional<std::vector<PupilKey>> KeysFor(const PupilChoice& choice) const;

private:
    bool Chooses(const Entry& e, const PupilChoice& choice, bool withPupil) const;
    std::vector<Entry> m_entries;
};

}  // namespace kotopen::query
