// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The login the program runs under.

#include <string>

namespace kotopen::school {

// The user name of the real user id (from the password file), else $USER, else empty.
std::string CurrentLogin();

}  // namespace kotopen::school
