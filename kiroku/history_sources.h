// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which history files the teacher's view reads: a folder of several machines' files, a
// single file, or by default this machine's own history (the class folder when
// KOTOPEN_HISTORY_DIR names one).

#include <string>
#include <vector>

namespace kotopen::kiroku {

// The files of a folder or the one file named; false with a reason when it cannot be
// read or holds no history file.
bool FilesFrom(const std::string& folderOrFile, std::vector<std::string>* files, std::string* whyNot);

// The default: the school's history folder's files, or the own history folder's and the
// own file of the first layout, those that exist (none yet is no error).
std::vector<std::string> DefaultFiles();

// What one run reads: the files, the folder they were found in (empty for a file named by
// itself or this user's own file), and the school folder whose class lists place their
// lessons (empty: none).
struct HistorySources {
    std::string folder;
    std::vector<std::string> files;
    std::string school = {};
};

// Whether a folder is a school folder: it holds history/ or kotopen.conf.
bool IsSchoolFolder(const std::string& folder);

// `from` as FilesFrom reads it (a school folder: the files of its history/), or the
// default when it is empty. False with a reason when the folder named (by `from` or
// KOTOPEN_HISTORY_DIR) cannot be read.
bool FindSources(const std::string& from, HistorySources* sources, std::string* whyNot);

}  // namespace kotopen::kiroku
