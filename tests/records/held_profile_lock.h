// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Another copy of the program in the middle of a save, as the tests need it: a child
// process holding the profile lock until it is told to let go.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/core/profile_lock.h"

namespace kotopen::test {

class HeldProfileLock {
public:
    // Holds the lock of the profile at `profilePath` once the constructor returns.
    explicit HeldProfileLock(const std::string& profilePath) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) std::abort();
        m_pid = fork();
        if (m_pid == 0) {
            close(release[1]);
            const ProfileLock lock(profilePath, 0);
            (void)!write(ready[1], lock.Held() ? "y" : "n", 1);
            char c = 0;
            (void)!read(release[0], &c, 1);  // a byte, or the parent's end of the pipe closed
            if (c == 'l') usleep(300'000);   // lets go a moment later
            _exit(0);
        }
        close(release[0]);
        m_release = release[1];
        char c = 0;
        if (read(ready[0], &c, 1) != 1 || c != 'y') std::abort();
        close(ready[0]);
        close(ready[1]);
    }
    ~HeldProfileLock() { Release(); }
    HeldProfileLock(const HeldProfileLock&) = delete;
    HeldProfileLock& operator=(const HeldProfileLock&) = delete;

    // Lets go now, and returns once it has.
    void Release() {
        if (m_pid <= 0) return;
        if (!m_told) (void)!write(m_release, "r", 1);
        Reap();
    }
    // Lets go a moment (0.3 s) from now, and returns at once.
    void ReleaseSoon() {
        if (m_pid <= 0 || m_told) return;
        (void)!write(m_release, "l", 1);
        m_told = true;
    }
    // Ends the holding copy however far it is.
    void Reap() {
        if (m_pid <= 0) return;
        close(m_release);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
    int m_release = -1;
    bool m_told = false;
};

}  // namespace kotopen::test
