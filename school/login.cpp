// SPDX-License-Identifier: GPL-3.0-or-later
#include "school/login.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kotopen::school {

std::string CurrentLogin() {
    // An id without an entry gives null. The record is static storage, so the name is copied into
    // the returned string.
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
    const char* user = std::getenv("USER");
    return user != nullptr ? user : "";
}

}  // namespace kotopen::school
