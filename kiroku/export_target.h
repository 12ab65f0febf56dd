// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where an export may go: never over a history file it reads (or the journal or log
// beside one), never into the folder it reads or a folder of a file it reads (a share the
// pupils' machines write to), never over an SQLite file, whichever name leads there (a
// link, "..", a second name).

#include <string>

#include "kiroku/history_sources.h"

namespace kotopen::kiroku {

// True when `target` may be written; false with a Japanese reason for the teacher.
bool CheckExportTarget(const std::string& target, const HistorySources& sources, std::string* whyNot);

}  // namespace kotopen::kiroku
