// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the machine's settings and the school folder are.

#include <string>

namespace kotopen::school {

// kotopen/kotopen.conf in the first folder of $XDG_CONFIG_DIRS (default /etc/xdg) that
// holds one; else the place it would have in the first folder. Never the user's own
// configuration: a pupil must not be able to change the school's settings.
std::string MachineSettingsPath();

// $KOTOPEN_SCHOOL_DIR when set, else the machine's school-folder (given here), else empty.
// Never created: a missing share stays missing.
std::string SchoolFolder(const std::string& machineSchoolFolder);

inline constexpr const char* kSettingsFileName = "kotopen.conf";

}  // namespace kotopen::school
