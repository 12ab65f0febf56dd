// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pupil who leaves the school. A pupil with a login of their own has their own history
// files, which are deleted whole (never edited: the pupil wrote them); a pupil of a shared
// login (or of none) typed into the class's files, so they are recorded in deleted.csv,
// whose rows every reader leaves out.

#include <string>
#include <utility>
#include <vector>

#include "school/class_list.h"
#include "school/deleted_pupils.h"

namespace kotopen::kiroku {

// A history file named for a login: "<login>@<host>.sqlite3", also with a "+N" suffix.
struct PupilFile {
    std::string path;
    bool theirs = false;  // a regular file that the login owns
    std::string why;      // when not: why it is left alone
};

// The files of `historyFolder` named for `login`, sorted.
std::vector<PupilFile> PupilHistoryFiles(const std::string& historyFolder, const std::string& login);

// Whether the pupil's lessons are in files of their own: a login that no other pupil of
// the class list has.
bool HasOwnLogin(const std::vector<school::Pupil>& roster, const school::Pupil& pupil);

struct LeavingResult {
    bool ok = false;                // everything that was to be done was done
    bool recorded = false;          // written into deleted.csv
    std::vector<std::string> deleted;                           // files deleted
    std::vector<std::pair<std::string, std::string>> refused;  // file, why it was not
    std::string why;                // when not ok
};

// What PupilLeaves would do, for the confirmation: the files it would delete (for a pupil
// with an own login), or none for one who is recorded instead.
std::vector<PupilFile> FilesToDelete(const std::string& schoolFolder, const std::vector<school::Pupil>& roster,
                                     const school::Pupil& pupil);

// Deletes the pupil's own files (with their journals), or records the pupil of the school
// year `year` in deleted.csv. Only with the rights: a file that cannot be deleted is
// named in `refused` and the result is not ok.
LeavingResult PupilLeaves(const std::string& schoolFolder, int year, const std::vector<school::Pupil>& roster,
                          const school::Pupil& pupil);

// kotopen-kiroku --pupil-left 学年,組,番号 --school DIR [--year 年度]: the pupil as the
// year's class list has them. Prints what it did; 0 done, 2 nothing done or not all.
int RunPupilLeft(const std::string& which, const std::string& schoolFolder, int year);

}  // namespace kotopen::kiroku
