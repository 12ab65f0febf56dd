#pragma once
// The lock every copy of the program takes around a save of the profile: an fcntl lock
// on a file beside it, which holds between machines sharing a network home folder, where
// the single-instance guard does not reach.

#include <string>

namespace kotopen {

class ProfileLock {
public:
    // Waits a few seconds at most for another copy's save to end; without the lock
    // (no lock file can be made, locks not supported, the wait over) the save goes on
    // unguarded, and says so on standard error.
    explicit ProfileLock(const std::string& profilePath);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    bool Held() const { return m_held; }

    // The lock file: the profile's name with ".lock" behind it, in the same folder.
    static std::string LockPathOf(const std::string& profilePath) { return profilePath + ".lock"; }

private:
    int m_fd = -1;
    bool m_held = false;
};

}  // namespace kotopen
