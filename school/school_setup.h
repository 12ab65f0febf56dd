// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the pupils' program takes from the machine's settings and the school folder at
// its start: the settings files and the class list names.csv. Read off the window's
// thread with a time limit; whatever cannot be read in time, or at all, leaves the
// built-in defaults, with one line on standard error.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "school/class_list.h"
#include "school/settings.h"
#include "school/settings_file.h"
#include "school/time_limit.h"

namespace kotopen::school {

struct SchoolSetup {
    std::optional<SettingsFile> machine;  // the machine's kotopen.conf, when read
    std::string schoolFolder;             // the school folder named, reachable or not
    bool schoolReachable = false;         // it is there, a folder
    std::optional<SettingsFile> school;   // its kotopen.conf, when read
    std::optional<ClassList> names;       // its names.csv, when read
    std::vector<std::string> complaints;  // for standard error, one line each

    // The settings in effect for a pupil of that class (grade 0: not known).
    Settings SettingsFor(const PupilClass& pupil = {}) const;
    // The pupil of that login in names.csv: the one line that has it, if any.
    const Pupil* PupilOfLogin(const std::string& login) const;
    // The class of a login that names.csv gives to several pupils of one class (a class's
    // shared login), or to one pupil.
    std::optional<PupilClass> ClassOfLogin(const std::string& login) const;
};

// The grade and class of a pupil of the class list, for the settings.
PupilClass ClassOf(const Pupil& pupil);

// Reads everything, waiting as long as the files take.
SchoolSetup ReadSchoolSetup();

// The school folder the machine's settings (or KOTOPEN_SCHOOL_DIR) name, empty for none,
// reading nothing of the folder itself.
std::string NamedSchoolFolder();

// The start of the program: the reading runs on a thread from Start() on; Take() waits
// for it at most until `limit` after Start().
class SchoolSetupLoad {
public:
    void Start(std::chrono::milliseconds limit = std::chrono::seconds(2));
    SchoolSetup Take();

private:
    BackgroundWork<SchoolSetup> m_work;
    BackgroundWork<SchoolSetup>::Clock::time_point m_deadline{};
    std::chrono::milliseconds m_limit{0};
};

}  // namespace kotopen::school
