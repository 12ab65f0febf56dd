// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which school folder the teacher's view works on: its settings, class lists,
// deleted.csv and archive/.

#include <optional>
#include <string>
#include <vector>

#include "school/deleted_pupils.h"

namespace kotopen::kiroku {

// The school folder of the history folder read: the folder itself when it holds a
// history/ folder, its parent when it is a school folder's history/; else
// $KOTOPEN_SCHOOL_DIR, else the machine's school-folder; empty when none is known.
std::string SchoolFolderOf(const std::string& folderRead);

// The pupils whose lessons the readers leave out, from the school folder's deleted.csv
// (none without a school folder). nullopt, with the reason, when the file is there but
// cannot be read.
std::optional<std::vector<school::DeletedPupil>> LeftOutPupils(const std::string& schoolFolder, std::string* whyNot);

}  // namespace kotopen::kiroku
