#pragma once
// The single-instance guard: an exclusive lock on a file in the user's runtime folder.
// The kernel drops the lock when the process ends, however it ends.

#include <string>

namespace kotopen {

class InstanceLock {
public:
    enum class Result { Acquired, AlreadyRunning, Unavailable };

    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Unavailable: the lock file could not be made; the program then runs unguarded.
    Result Acquire();
    void Release();

    // $XDG_RUNTIME_DIR/kotopen.lock, or the temporary folder with the user id in the name.
    static std::string LockPath();

private:
    int m_fd = -1;
};

}  // namespace kotopen
