// SPDX-License-Identifier: GPL-3.0-or-later
#include "query/pupil_attribution.h"

#include <dirent.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <set>
#include <string_view>
#include <tuple>

#include "school/file_io.h"

namespace kotopen::query {
namespace {

constexpr std::string_view kRosterStart = "roster-";
constexpr std::string_view kRosterEnd = ".csv";
constexpr size_t kMostRosterBytes = 8 << 20;

// The year of a file named roster-<年度>.csv, else 0.
int RosterYear(const std::string& name) {
    // The length is tested first: it leaves exactly four characters for the year and keeps the
    // subtraction below from wrapping on a short name.
    if (name.size() != kRosterStart.size() + 4 + kRosterEnd.size() || name.rfind(kRosterStart, 0) != 0 ||
        name.compare(name.size() - kRosterEnd.size(), kRosterEnd.size(), kRosterEnd) != 0)
        return 0;
    const std::string digits = name.substr(kRosterStart.size(), 4);
    // With four digits and nothing else, stoi can neither throw nor overflow.
    if (digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(digits);
}

// The parts of an identity, kept apart by a character no name holds.
std::string Identity(std::initializer_list<std::string_view> parts) {
    std::string id;
    for (const std::string_view part : parts) {
        // Callers pass a one-letter tag first, so id is never empty when a later part comes, and
        // even an empty part gets its separator and keeps its place.
        if (!id.empty()) id += '\x1f';
        id.append(part);
    }
    return id;
}

}  // namespace

// A folder that cannot be opened gives empty lists and no problem. A list that fails is reported
// and skipped, and the other years are still read.
Rosters ReadRosters(const std::string& schoolFolder) {
    Rosters rosters;
    DIR* dir = opendir(schoolFolder.c_str());
    if (dir == nullptr) return rosters;
    std::vector<std::pair<int, std::string>> files;
    while (const dirent* entry = readdir(dir))
        if (const int year = RosterYear(entry->d_name); year > 0) files.push_back({year, entry->d_name});
    closedir(dir);
    // readdir promises no order; sorting makes the problems come out by year.
    std::sort(files.begin(), files.end());
    for (const auto& [year, name] : files) {
        const school::FileRead read = school::ReadSmallFile(schoolFolder + "/" + name, kMostRosterBytes);
        if (read.status != school::FileRead::Status::Read) {
            rosters.problems.push_back(name + ": 読めません" + (read.why.empty() ? "" : " (" + read.why + ")"));
            continue;
        }
        std::string why;
        auto list = school::ReadClassListFile(read.bytes, &why);
        if (!list) {
            rosters.problems.push_back(name + ": 名簿として読めません (" + why + ")");
            continue;
        }
        // Skipped lines do not reject the list: its other pupils are still used, and the message
        // gives the count and only the first line's reason.
        if (!list->problems.empty())
            rosters.problems.push_back(name + ": " + std::to_string(list->problems.size()) + " 行を読みとばしました (" +
                                       std::to_string(list->problems.front().line) + " 行目: " +
                                       list->problems.front().reason + " など)");
        rosters.byYear[year] = std::move(list->pupils);
    }
    return rosters;
}

// Copies the pupils, so the rosters need not outlive this object. One login may gather several
// pupils of a year, which is how Of recognises a shared login.
PupilAttribution::PupilAttribution(const Rosters& rosters) {
    for (const auto& [year, pupils] : rosters.byYear)
        for (const school::Pupil& p : pupils)
            if (!p.login.empty()) m_byLogin[{year, p.login}].push_back(p);
}

// Tries the sources from the most certain down: the pupil chosen on the lesson, the machine when
// there is no login, the class list of the key's year, then the full name or the login itself.
AttributedPupil PupilAttribution::Of(const PupilKey& key, const std::string& fullName,
                                     const std::string& pupilName) const {
    using From = AttributedPupil::From;
    AttributedPupil a;
    if (key.grade > 0) {
        a.from = From::Chosen;
        a.grade = key.grade;
        a.classText = key.classText;
        a.number = key.number;
        a.name = pupilName;
        a.year = key.year;
        // Chosen from that year's names: the next year's 5年2組 1番 is another pupil.
        const std::string year = std::to_string(key.year), grade = std::to_string(key.grade),
                          number = std::to_string(key.number);
        // The leading tag keeps the kinds apart, so a login and a machine both called "pc1" stay
        // two identities.
        a.identity = Identity({"c", year, grade, key.classText, number, pupilName});
        return a;
    }
    if (key.login.empty()) {
        a.from = From::Machine;
        a.name = key.host;
        a.identity = Identity({"h", key.host});
        return a;
    }
    // Set before the lookup and without the year, so a login keeps one identity whether or not a
    // year's list has it.
    a.identity = Identity({"l", key.login});
    const auto found = m_byLogin.find({key.year, key.login});
    if (found != m_byLogin.end()) {
        const std::vector<school::Pupil>& listed = found->second;
        const school::Pupil& first = listed.front();
        if (listed.size() == 1) {
            a.from = From::ClassList;
            a.year = key.year;
            a.grade = first.grade;
            a.classText = first.classText;
            a.number = first.number;
            a.name = first.name;
            return a;
        }
        // A login several pupils of one class share: the class is known, not the pupil.
        const bool oneClass = std::all_of(listed.begin(), listed.end(), [&](const school::Pupil& p) {
            return p.grade == first.grade && p.classText == first.classText;
        });
        // The number stays 0, as the list cannot tell which of them typed. A login listed in
        // different classes falls through and is left without a grade.
        if (oneClass) {
            a.from = From::SharedLogin;
            a.year = key.year;
            a.grade = first.grade;
            a.classText = first.classText;
            a.name = fullName.empty() ? key.login : fullName;
            return a;
        }
    }
    // Grade and year stay 0 here, which is how the pickers know that no class list places the
    // lesson.
    a.from = fullName.empty() ? From::Login : From::FullName;
    a.name = fullName.empty() ? key.login : fullName;
    return a;
}

int SchoolYearOfLesson(const LessonRow& row) {
    // A negative time or an offset out of range makes the year unknown (0), and SchoolYears::Holds
    // then counts the lesson in every span.
    if (row.endedUtc < 0 || row.utcOffsetMinutes > LessonRowLimits::kMostOffsetMinutes ||
        row.utcOffsetMinutes < -LessonRowLimits::kMostOffsetMinutes)
        return 0;
    // Adds the lesson's own offset and reads the sum as UTC, so this computer's time zone plays no
    // part: 2025-03-31 15:30 UTC at +540 minutes is April 1, 00:30, and so school year 2025, not
    // 2024.
    const std::time_t local = static_cast<std::time_t>(row.endedUtc + 60 * std::int64_t{row.utcOffsetMinutes});
    std::tm tm{};
    if (gmtime_r(&local, &tm) == nullptr) return 0;
    // tm_mon counts from 0, so below 3 means January to March: February 2026 belongs to school
    // year 2025.
    return tm.tm_year + 1900 - (tm.tm_mon < 3 ? 1 : 0);
}

int SchoolYearOfDay(Day day) {
    // A Day is already a local date, so no offset is added.
    const std::time_t at = static_cast<std::time_t>(day * 86400);
    std::tm tm{};
    if (gmtime_r(&at, &tm) == nullptr) return 0;
    return tm.tm_year + 1900 - (tm.tm_mon < 3 ? 1 : 0);
}

AttributedPupil PupilAttribution::Of(const LessonRow& row) const {
    PupilKey key;
    key.year = SchoolYearOfLesson(row);
    key.login = row.login;
    // The machine goes into the key only without a login, as PupilKey demands; otherwise one pupil
    // on two machines would have two keys.
    if (row.login.empty()) key.host = row.host;
    if (row.pupilGrade > 0) {
        key.grade = row.pupilGrade;
        key.classText = row.pupilClass;
        key.number = row.pupilNumber;
    }
    return Of(key, row.fullName, row.pupilName);
}

// "2" becomes "2組"; a class with any other character, or an empty one, is returned unchanged.
std::string ClassLabel(const std::string& classText) {
    const bool number = !classText.empty() && classText.find_first_not_of("0123456789") == std::string::npos;
    return number ? classText + "組" : classText;
}

std::string PupilLabel(const AttributedPupil& p, bool withYear) {
    using From = AttributedPupil::From;
    switch (p.from) {
        case From::Chosen:
        case From::ClassList:
        case From::SharedLogin: {
            std::string label = withYear && p.year > 0 ? std::to_string(p.year) + "年度 " : std::string();
            label += std::to_string(p.grade) + "年 " + ClassLabel(p.classText) + " ";
            // A shared login has no number, so the label goes straight from the class to the name.
            if (p.number > 0) label += std::to_string(p.number) + "番 ";
            return label + p.name;
        }
        case From::Machine: return "コンピューター " + p.name;
        case From::FullName:
        case From::Login: break;
    }
    return p.name;
}

// Places each total once, here; the methods below only filter and sort these entries, so changed
// class lists need a new object.
SchoolPupils::SchoolPupils(const std::vector<GroupTotal>& byPupil, const PupilAttribution& attribution) {
    m_entries.reserve(byPupil.size());
    for (const GroupTotal& t : byPupil) m_entries.push_back({t.pupil, attribution.Of(t), t.lastEnded});
}

std::vector<int> SchoolPupils::YearsPlaced(const SchoolYears& in) const {
    std::set<int, std::greater<>> years;
    for (const Entry& e : m_entries)
        if (e.pupil.grade > 0 && e.pupil.year > 0 && in.Holds(e.key.year)) years.insert(e.pupil.year);
    return {years.begin(), years.end()};
}

// True when there are no entries at all; lessons of an unknown year do not make it false.
bool SchoolPupils::AllWithin(const SchoolYears& in) const {
    return std::all_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return in.Holds(e.key.year); });
}

std::vector<int> SchoolPupils::Grades(const SchoolYears& in) const {
    std::set<int> grades;
    for (const Entry& e : m_entries)
        if (in.Holds(e.key.year)) grades.insert(e.pupil.grade);
    std::vector<int> out;
    // The set puts 0 first, so it is left out here and appended after the real grades.
    for (const int g : grades)
        if (g > 0) out.push_back(g);
    if (grades.count(0) != 0) out.push_back(0);
    return out;
}

std::vector<std::string> SchoolPupils::ClassesOf(int grade, const SchoolYears& in) const {
    std::set<std::string> classes;
    // Grade 0 gathers lessons without a class, so asking for its classes gives an empty list.
    for (const Entry& e : m_entries)
        if (e.pupil.grade == grade && grade > 0 && in.Holds(e.key.year)) classes.insert(e.pupil.classText);
    // Classes written as numbers in their order ("2" before "10"), then the named ones.
    std::vector<std::string> out(classes.begin(), classes.end());
    // At most five digits reach stoi, so a number is 99999 at most and stays below the 1,000,000
    // given to the rest. Those tie, and the stable sort keeps them in the set's text order.
    auto number = [](const std::string& c) {
        return !c.empty() && c.size() < 6 && c.find_first_not_of("0123456789") == std::string::npos ? std::stoi(c)
                                                                                                      : 1'000'000;
    };
    std::stable_sort(out.begin(), out.end(),
                     [&](const std::string& a, const std::string& b) { return number(a) < number(b); });
    return out;
}

// An unset part of the choice lets everything pass. PupilsOf turns the pupil test off, so that the
// picker still offers the others of the class once one is chosen.
bool SchoolPupils::Chooses(const Entry& e, const PupilChoice& choice, bool withPupil) const {
    if (!choice.years.Holds(e.key.year)) return false;
    if (choice.grade && e.pupil.grade != *choice.grade) return false;
    if (choice.classText && e.pupil.classText != *choice.classText) return false;
    if (withPupil && choice.pupil && e.pupil.identity != *choice.pupil) return false;
    return true;
}

std::vector<AttributedPupil> SchoolPupils::PupilsOf(const PupilChoice& choice) const {
    std::map<std::string, const Entry*> latest;  // by identity
    for (const Entry& e : m_entries) {
        if (!Chooses(e, choice, false)) continue;
        auto [it, added] = latest.try_emplace(e.pupil.identity, &e);
        // One pupil can have several keys, such as one per school year; the entry with the latest
        // lesson wins, and on a tie the earlier entry stays. The pointers lead into m_entries,
        // which must not change meanwhile.
        if (!added && e.lastEnded > it->second->lastEnded) it->second = &e;
    }
    std::vector<AttributedPupil> out;
    for (const auto& [identity, e] : latest) out.push_back(e->pupil);
    auto order = [](const AttributedPupil& p) {
        // false sorts before true, so unplaced pupils come last, and the negated year puts the
        // latest first. Comparing label lengths before the text puts class "2" ahead of "10".
        return std::tuple(p.grade == 0, -p.year, p.grade, ClassLabel(p.classText).size(), p.classText, p.number,
                          p.name);
    };
    std::sort(out.begin(), out.end(), [&](const AttributedPupil& a, const AttributedPupil& b) { return order(a) < order(b); });
    return out;
}

std::optional<std::vector<PupilKey>> SchoolPupils::KeysFor(const PupilChoice& choice) const {
    // The years alone choose no one: the period's dates already choose its lessons.
    if (!choice.Any()) return std::nullopt;
    std::vector<PupilKey> keys;
    for (const Entry& e : m_entries)
        if (Chooses(e, choice, true)) keys.push_back(e.key);
    // LessonFilter::pupils must be sorted. If nothing matches, the result is an empty list, which
    // is distinct from the nullopt that stands for everyone.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

}  // namespace kotopen::query
