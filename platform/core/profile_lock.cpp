// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/profile_lock.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/profile_disk.h"

namespace kotopen {
namespace {

// Takes the lock by trying without blocking and sleeping between tries, so that the wait has a
// limit. The constructor leaves the object held, busy or neither, and the destructor closes the
// descriptor.
constexpr int kStepMs = 20;

}  // namespace

ProfileLock::ProfileLock(const std::string& profilePath, int waitMs) {
    if (profilePath.empty() || profilePath.back() == '/') return;  // no file to save: the save says so
    const std::string path = LockPathOf(profilePath);
    const size_t slash = path.rfind('/');
    std::string why;
    if (slash != std::string::npos && slash > 0 && !MakePrivateFolders(path.substr(0, slash), &why)) {
        std::fprintf(stderr, "kotopen: %s; saving without the lock\n", why.c_str());
        return;
    }
    // F_WRLCK needs a descriptor open for writing; O_NOFOLLOW refuses a symbolic link as the last
    // part of the path.
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (m_fd < 0) {
        std::fprintf(stderr, "kotopen: cannot open the lock file %s: %s; saving without the lock\n", path.c_str(),
                     std::strerror(errno));
        return;
    }
    // Start and length stay zero, which covers the whole file.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    for (int waited = 0;; waited += kStepMs) {
        if (fcntl(m_fd, F_SETLK, &lock) == 0) {
            m_held = true;
            return;
        }
        if (errno != EACCES && errno != EAGAIN && errno != EINTR) break;
        // With waitMs 50 the tries come at 0, 20 and 40 ms, then 40 + 20 > 50 gives up; with 0
        // there is one try.
        if (waited + kStepMs > waitMs) {
            m_busy = true;
            return;
        }
        const timespec pause{0, kStepMs * 1'000'000L};
        nanosleep(&pause, nullptr);
    }
    std::fprintf(stderr, "kotopen: cannot lock %s: %s; saving without the lock\n", path.c_str(), std::strerror(errno));
}

ProfileLock::~ProfileLock() {
    // Closing drops the lock.
    if (m_fd >= 0) close(m_fd);
}

}  // namespace kotopen
