// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tests never touch the files of the person running them.

#include <cstdlib>
#include <string>

namespace kotopen::test {

// A new empty folder under the temporary folder; left for the system to clean.
inline std::string MakeTempFolder(const char* stem) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + stem + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

// Points HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and XDG_DATA_HOME (the lesson history)
// at a fresh temporary folder, and XDG_CONFIG_DIRS (the machine's settings) at an empty
// one; no school folder.
inline void UsePrivateFolders() {
    const std::string home = MakeTempFolder("kotopen-test");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    const std::string runtime = MakeTempFolder("kotopen-run");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    unsetenv("KOTOPEN_HISTORY_DIR");
    setenv("XDG_CONFIG_DIRS", MakeTempFolder("kotopen-machine").c_str(), 1);
    unsetenv("KOTOPEN_SCHOOL_DIR");
}

}  // namespace kotopen::test
