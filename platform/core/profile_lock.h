// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lock every copy of the program takes around a save of the profile: an fcntl lock
// on a file beside it, which holds between machines sharing a network home folder, where
// the single-instance guard does not reach.

#include <string>

namespace kotopen {

class ProfileLock {
public:
    // Another copy's save takes milliseconds; this long is waited at the program's end.
    static constexpr int kLongestWaitMs = 5000;

    // Waits up to `waitMs` (0: one try) for another copy's save to end. Busy() when that
    // copy held it all the while; without any lock to be had (no lock file can be made,
    // locks not supported) the save goes on unguarded, and says so on standard error.
    explicit ProfileLock(const std::string& profilePath, int waitMs = kLongestWaitMs);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    bool Held() const { return m_held; }
    bool Busy() const { return m_busy; }

    // The lock file: the profile's name with ".lock" behind it, in the same folder.
    static std::string LockPathOf(const std::string& profilePath) { return profilePath + ".lock"; }

private:
    int m_fd = -1;
    bool m_held = false;
    bool m_busy = false;
};

}  // namespace kotopen
