// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/host_name.h"
#include "platform/core/profile_disk.h"

namespace kotopen {

std::string InstanceLock::LockPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/kotopen.lock";
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    return folder + "/kotopen-" + std::to_string(getuid()) + ".lock";
}

std::string InstanceLock::ProfileLockPath() {
    const std::string profile = DefaultProfilePath();
    const size_t slash = profile.rfind('/');
    if (slash == std::string::npos) return {};
    // Per machine: machines sharing one home folder each run their own copy.
    return profile.substr(0, slash) + "/kotopen-" + SafeHostFileName(HostName()) + ".lock";
}

namespace {

// The lock at `path`, or why not. No following of links: in a shared temporary folder
// another user could otherwise point the name at a file of ours.
InstanceLock::Result LockAt(const std::string& path, int& fd, std::string& why) {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) {
        why = path + ": " + std::strerror(errno);
        return InstanceLock::Result::Unavailable;
    }
    // Only a file of our own: a shared temporary folder can hold a file or a FIFO that
    // another user made under this name and keeps locked, to stop every start.
    struct stat st {};
    std::string refused;
    if (fstat(fd, &st) != 0) refused = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) refused = "not a regular file";
    else if (st.st_uid != geteuid()) refused = "a file of another user (uid " + std::to_string(st.st_uid) + ")";
    if (!refused.empty()) {
        close(fd);
        fd = -1;
        why = path + ": " + refused;
        return InstanceLock::Result::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(fd);
        fd = -1;
        if (err == EWOULDBLOCK) return InstanceLock::Result::AlreadyRunning;
        why = path + ": " + std::strerror(err);
        return InstanceLock::Result::Unavailable;
    }
    return InstanceLock::Result::Acquired;
}

// The profile's folder as a place for the lock: made if missing, a folder of our own
// and not a link.
bool IsOwnFolder(const std::string& folder, std::string& why) {
    if (!MakePrivateFolders(folder, &why)) return false;
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
        why = folder + ": not a folder of the user's own";
        return false;
    }
    return true;
}

}  // namespace

InstanceLock::Result InstanceLock::Acquire() {
    Release();
    std::string why;
    Result result = LockAt(LockPath(), m_fd, why);
    if (result != Result::Unavailable) return result;
    std::string whyHere;
    const std::string beside = ProfileLockPath();
    if (beside.empty()) {
        whyHere = "no home folder is known";
    } else if (IsOwnFolder(beside.substr(0, beside.rfind('/')), whyHere)) {
        result = LockAt(beside, m_fd, whyHere);
        if (result == Result::Acquired)
            std::fprintf(stderr, "kotopen: %s; the single-instance lock is %s\n", why.c_str(), beside.c_str());
        if (result != Result::Unavailable) return result;
    }
    std::fprintf(stderr, "kotopen: no single-instance lock (%s; %s); running unguarded\n", why.c_str(), whyHere.c_str());
    return Result::Unavailable;
}

void InstanceLock::Release() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

}  // namespace kotopen
