#pragma once
// Where this machine's lesson history lives.

#include <string>

#include "platform/core/host_name.h"

namespace kotopen {

// $KOTOPEN_HISTORY_DIR/<host>.sqlite3 when that folder is named (a class folder with one
// file per machine), else $XDG_DATA_HOME/kotopen/history.sqlite3 (default
// ~/.local/share/kotopen/). Empty when no home folder is known.
std::string HistoryPath();

// The folder the history is written in when KOTOPEN_HISTORY_DIR is set, else empty.
std::string ClassHistoryFolder();

}  // namespace kotopen
