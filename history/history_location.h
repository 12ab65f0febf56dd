// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the lesson history lives. Each file has one writer, a login on a machine:
// - in a school folder, <school folder>/history/<login>@<host>.sqlite3, in a sticky folder
//   where every pupil makes and writes a file of their own;
// - without one, $XDG_DATA_HOME/kotopen/history/<host>.sqlite3 (default ~/.local/share), so
//   that a home shared by several machines holds one file per machine.
// $KOTOPEN_HISTORY_DIR names a folder used as a school folder's history/. Files of the first
// layout ($XDG_DATA_HOME/kotopen/history.sqlite3, $KOTOPEN_HISTORY_DIR/<host>.sqlite3) are
// still read where they are.

#include <string>

#include "platform/core/host_name.h"  // HostName, SafeHostFileName

namespace kotopen {

// The school folder's history folder: $KOTOPEN_HISTORY_DIR when set, else
// <schoolFolder>/history, else empty (no school folder: the own data folder is used).
std::string SchoolHistoryFolder(const std::string& schoolFolder);

// The school folder known from the environment alone (the pupils' program also reads the
// machine's settings, and passes what it found to HistoryPath).
std::string SchoolFolderFromEnvironment();

// SchoolHistoryFolder(SchoolFolderFromEnvironment()).
std::string ClassHistoryFolder();

// The file this login writes on this machine, as above. Empty when no home folder is known.
std::string HistoryPath(const std::string& schoolFolder);
std::string HistoryPath();  // with SchoolFolderFromEnvironment()

// The own data folder's history folder, $XDG_DATA_HOME/kotopen/history; empty without a home.
std::string OwnHistoryFolder();
// This machine's file there, <own history folder>/<host>.sqlite3, whatever the school
// folder: where lessons go when a school folder stops answering. Empty without a home.
std::string LocalHistoryPath();
// The own file of the first layout, $XDG_DATA_HOME/kotopen/history.sqlite3, still read.
std::string FirstLayoutHistoryPath();

// The login (user name) the program runs as, and that account's full name: its GECOS
// field up to the first comma, empty when it has none.
std::string LoginName();
std::string FullNameOf(const std::string& login);

// The time now in UTC as a stamp for a file's name, e.g. 20261211T144000Z: the names of
// files set aside or archived sort by when that was done.
std::string FileNameTimeStamp();

}  // namespace kotopen
