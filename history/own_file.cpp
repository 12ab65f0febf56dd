// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/own_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kotopen {
namespace {

// Finds a file that this process's user may write, and holds it open with its identity. Take tries
// the plain name and then the suffixed ones, and TakeName settles each: taken, someone else's, or
// failed. The descriptor, path, device and inode are recorded together, and StillOwn later
// compares them with what the name leads to. Release ends the hold, and Take begins with it, so
// one object holds at most one file.
constexpr int kLastSuffix = 9;
constexpr std::string_view kExtension = ".sqlite3";

// For n = 2, "a.sqlite3" becomes "a+2.sqlite3" and "a" becomes "a+2"; n = 1 leaves the path as it
// is.
std::string Suffixed(const std::string& path, int n) {
    if (n == 1) return path;
    const bool hasExtension =
        path.size() > kExtension.size() && path.compare(path.size() - kExtension.size(), kExtension.size(), kExtension) == 0;
    const std::string stem = hasExtension ? path.substr(0, path.size() - kExtension.size()) : path;
    return stem + "+" + std::to_string(n) + (hasExtension ? std::string(kExtension) : "");
}

}  // namespace

int OwnFile::TakeName(const std::string& name, std::string* whyNot) {
    // Another round comes only when a name that was free is created by someone else before the
    // open.
    for (int race = 0; race < 3; ++race) {
        struct stat st {};
        int fd = -1;
        // lstat looks at a link itself; stat would report the file behind it.
        if (lstat(name.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                *whyNot = name + ": " + std::strerror(errno);
                return -1;
            }
            fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640);
            if (fd < 0 && errno == EEXIST) continue;  // made meanwhile: looked at again
        } else {
            // A link or another user's file sends Take on to the next suffix, while this user's
            // own directory or pipe ends the search with an error.
            if (S_ISLNK(st.st_mode) || st.st_uid != geteuid()) return 0;
            if (!S_ISREG(st.st_mode)) {
                *whyNot = name + ": not a regular file";
                return -1;
            }
            fd = open(name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0) {
            // O_NOFOLLOW gives ELOOP when a link took the name after lstat.
            if (errno == ELOOP) return 0;
            *whyNot = name + ": " + std::strerror(errno);
            return -1;
        }
        struct stat own {};
        // Checked again on the descriptor, because the name may have come to mean another file
        // between lstat and open.
        if (fstat(fd, &own) != 0 || !S_ISREG(own.st_mode) || own.st_uid != geteuid()) {
            close(fd);
            return 0;
        }
        m_fd = fd;
        m_path = name;
        m_device = own.st_dev;
        m_inode = own.st_ino;
        return 1;
    }
    *whyNot = name + ": changes while it is opened";
    return -1;
}

bool OwnFile::Take(const std::string& path, std::string* whyNot) {
    Release();
    for (int n = 1; n <= kLastSuffix; ++n) {
        const int taken = TakeName(Suffixed(path, n), whyNot);
        // A real error such as a missing folder stops here, as another suffix would not cure it.
        if (taken < 0) return false;
        if (taken > 0) return true;
    }
    *whyNot = path + ": this name and those with a suffix all belong to someone else";
    return false;
}

// The open descriptor keeps the inode from being reused, so an equal device and inode mean the
// same file. A deleted file fails on its link count, a renamed or replaced one on the lstat
// comparison.
bool OwnFile::StillOwn() const {
    if (m_fd < 0) return false;
    struct stat own {}, named {};
    return fstat(m_fd, &own) == 0 && S_ISREG(own.st_mode) && own.st_uid == geteuid() && own.st_nlink > 0 &&
           lstat(m_path.c_str(), &named) == 0 && S_ISREG(named.st_mode) && named.st_dev == m_device &&
           named.st_ino == m_inode;
}

void OwnFile::Release() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    m_path.clear();
}

}  // namespace kotopen
