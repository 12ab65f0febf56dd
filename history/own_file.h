// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history file a writer may write: one it made itself (O_CREAT|O_EXCL|O_NOFOLLOW, mode
// 0640, so that a folder's default ACL gives the teachers their access) or a regular file
// of its own user. A file of that name that belongs to someone else, or a link, was
// planted there and is never written: the next free name with a suffix ("+2" to "+9"
// before ".sqlite3") is taken instead.

#include <sys/types.h>

#include <string>

namespace kotopen {

class OwnFile {
public:
    OwnFile() = default;
    ~OwnFile() { Release(); }
    OwnFile(const OwnFile&) = delete;
    OwnFile& operator=(const OwnFile&) = delete;

    // Takes the file at `path` or at the first suffixed name that is free or this user's
    // own. False with a reason when none can be taken.
    bool Take(const std::string& path, std::string* whyNot);

    // Whether the name taken still names the file taken, a regular file of this user
    // (checked with fstat before every write).
    bool StillOwn() const;

    // The name taken, empty before Take.
    const std::string& Path() const { return m_path; }

    // Lets the file go. Only once SQLite has closed it: closing any descriptor of a file
    // drops the process's locks on it.
    void Release();

private:
    // 1: taken; 0: not this user's own (try the next name); -1: failed (reason in *whyNot).
    int TakeName(const std::string& name, std::string* whyNot);

    int m_fd = -1;
    std::string m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

}  // namespace kotopen
