// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pupil's practice-1 lessons read from the history files: the files of the login in
// the school's history folder (each machine's), else this machine's own history. Every
// file is read as hostile input through the history's reader; a file that cannot be
// read is left out.

#include <optional>
#include <string>
#include <vector>

#include "school/class_list.h"
#include "weak/weak_keys.h"

namespace kotopen::weak {

// The files that hold `login`'s lessons: in the school's history folder those named
// "<login>@<host>.sqlite3" that the login owns (a file someone else made under that name
// says nothing of this pupil); without a school folder, this machine's own history
// folder and the first layout's file.
std::vector<std::string> PracticeFiles(const std::string& schoolFolder, const std::string& login);

// Whose lessons count: the login's, and of them, on a shared login, the pupil chosen
// (none chosen: the rows without a pupil).
struct Typist {
    std::string login;
    std::optional<school::Pupil> pupil;
};

// Practice 1's lessons of the typist in these files, summarised for the choice.
PracticeHistory ReadPracticeHistory(const std::vector<std::string>& files, const Typist& typist);

}  // namespace kotopen::weak
