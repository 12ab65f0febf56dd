// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The single-instance guard: an exclusive lock on a file in the user's runtime folder,
// or, where that cannot be made, beside the profile, so that the guard holds wherever
// the records can be saved. The kernel drops the lock when the process ends, however
// it ends.

#include <string>

namespace kotopen {

class InstanceLock {
public:
    enum class Result { Acquired, AlreadyRunning, Unavailable };

    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Unavailable: no lock file could be made in either place; the program then runs
    // unguarded, which is said on standard error.
    Result Acquire();
    void Release();

    // $XDG_RUNTIME_DIR/kotopen.lock, or the temporary folder with the user id in the name.
    // Taken only when it is a regular file of the user's own; else the fallback is used,
    // and standard error says why.
    static std::string LockPath();
    // kotopen-<host>.lock in the profile's folder (made 0700 if missing), one per machine
    // for homes that several machines share; empty without a home.
    static std::string ProfileLockPath();

private:
    int m_fd = -1;
};

}  // namespace kotopen
