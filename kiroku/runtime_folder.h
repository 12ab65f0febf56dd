// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt looks into the runtime folder ($XDG_RUNTIME_DIR) as it starts, before any window,
// and says so in English on standard error when the variable is unset or the folder is
// not the user's own, as under cron or ssh. The commands that paint pages without a
// window give Qt a private folder then, made closed to others and removed again after.

#include <string>

namespace kotopen::kiroku {

class PrivateRuntimeFolder {
public:
    // Leaves a usable $XDG_RUNTIME_DIR as it is; else points it at a new folder.
    PrivateRuntimeFolder();
    // The folder made, and the variable as it was.
    ~PrivateRuntimeFolder();
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

private:
    std::string m_made;  // empty: the user's own was kept
    bool m_wasSet = false;
    std::string m_was;
};

// A folder as the runtime folder must be: a folder (not a link) of this user's, which
// only they may enter (0700).
bool IsUsableRuntimeFolder(const char* path);

}  // namespace kotopen::kiroku
