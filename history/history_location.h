#pragma once
// Where this machine's lesson history lives.

#include <string>
#include <string_view>

namespace kotopen {

// $KOTOPEN_HISTORY_DIR/<host>.sqlite3 when that folder is named (a class folder with one
// file per machine), else $XDG_DATA_HOME/kotopen/history.sqlite3 (default
// ~/.local/share/kotopen/). Empty when no home folder is known.
std::string HistoryPath();

// The folder the history is written in when KOTOPEN_HISTORY_DIR is set, else empty.
std::string ClassHistoryFolder();

// This machine's host name, or "localhost" when it has none.
std::string HostName();

// A host name made safe as a file name: only ASCII letters, digits, '-', '_' and '.'
// are kept (others become '_'), it never begins with '.', is never empty and at most
// 64 bytes long.
std::string SafeHostFileName(std::string_view host);

}  // namespace kotopen
