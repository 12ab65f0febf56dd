// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the profile lives on disk, and the folders and links on the way to it. Reading
// and saving the file itself: ProfileFile::Load and Save.

#include <string>

namespace kotopen {

// $XDG_CONFIG_HOME/kotopen/Kotopen.INI, or ~/.config/kotopen/Kotopen.INI when that is
// unset or not absolute; the home folder is $HOME, else the password file's. Empty if
// no home folder is known.
std::string DefaultProfilePath();

// Creates the folder and any missing folder above it, each 0700. False with a reason
// when it is not there afterwards.
bool MakePrivateFolders(const std::string& folder, std::string* whyNot);

// Where a save of the profile at `path` writes: the path itself, or, when it is a link,
// the file it leads to, if that (or, not there yet, its folder) is the user's own. A link
// that leads elsewhere is replaced by the file, and `why` says why.
std::string SaveTargetOf(const std::string& path, std::string* why);

}  // namespace kotopen
