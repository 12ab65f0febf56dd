// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace kotopen::kiroku {

// Gives the process a private runtime folder while one object lives: the constructor keeps a
// folder that passes the check here or makes one and points the variable at it, and the destructor
// undoes that, so the object must exist before anything reads the variable.
bool IsUsableRuntimeFolder(const char* path) {
    if (path == nullptr || *path != '/') return false;
    struct stat st {};
    return lstat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 07777) == 0700;
}

PrivateRuntimeFolder::PrivateRuntimeFolder() {
    const char* now = std::getenv("XDG_RUNTIME_DIR");
    if (IsUsableRuntimeFolder(now)) return;
    // Unset and set-but-empty are kept apart, so the destructor can restore either.
    m_wasSet = now != nullptr;
    if (now != nullptr) m_was = now;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/kotopen-kiroku-run-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;  // Qt then says what it says
    m_made = pattern;
    setenv("XDG_RUNTIME_DIR", m_made.c_str(), 1);
}

PrivateRuntimeFolder::~PrivateRuntimeFolder() {
    // Also empty when mkdtemp failed; the variable was not touched then.
    if (m_made.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_made, ignored);
    if (m_wasSet)
        setenv("XDG_RUNTIME_DIR", m_was.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace kotopen::kiroku
