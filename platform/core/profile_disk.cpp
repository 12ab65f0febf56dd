// SPDX-License-Identifier: GPL-3.0-or-later
// The profile on disk, kept durable: folders, a temporary file flushed and renamed into
// place, stale temporaries, links and the default path. Its grammar: profile_file.cpp.

#include "platform/core/profile_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/core/profile_file.h"

namespace kotopen {
namespace {

// Carries the profile between disk and memory. Load reads a bounded number of bytes and hands them
// to ParseFile; Save goes the other way, from Serialize into a temporary file beside the target,
// which is flushed, renamed over it and followed by a flush of the folder. Helpers report failure
// by their result and put the reason in an optional string. Save does not follow links itself: a
// caller that wants a link kept must first pass the path through SaveTargetOf.
constexpr size_t npos = std::string_view::npos;

// ---- Files --------------------------------------------------------------------------

// Fills in the reason, if asked for, and gives false.
bool Fail(std::string* whyNot, int err, const char* what, const std::string& path) {
    if (whyNot != nullptr) *whyNot = std::string(what) + " " + path + ": " + std::strerror(err);
    return false;
}

ProfileFile::LoadStatus ReadWholeFile(const std::string& path, std::string& bytes, bool& cut, std::string* whyNot) {
    cut = false;
    using Status = ProfileFile::LoadStatus;
    // O_NONBLOCK: something other than a file put in its place must not hang the start.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // A missing file gets a status of its own and no reason text, unlike one that exists but
        // cannot be opened.
        if (errno == ENOENT) return Status::Missing;
        Fail(whyNot, errno, "cannot open", path);
        return Status::Unreadable;
    }
    struct stat st {};
    // The open descriptor is examined, not the path, so what is checked is what gets read even if
    // the path is replaced meanwhile.
    const bool statFailed = fstat(fd, &st) != 0;
    if (statFailed || !S_ISREG(st.st_mode)) {
        if (statFailed) Fail(whyNot, errno, "cannot read", path);
        else if (whyNot != nullptr) *whyNot = "not a regular file: " + path;
        close(fd);
        return Status::Unreadable;
    }
    char chunk[65536];
    // Reading goes on until the limit is passed, not just reached, so a file of exactly
    // kMaxFileBytes is not taken for a cut one.
    while (bytes.size() <= ProfileFile::kMaxFileBytes) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(whyNot, errno, "cannot read", path);
            close(fd);
            // Drops what was read so far, so that Load does not parse half a file as if it were
            // whole.
            bytes.clear();
            return Status::Unreadable;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    if (bytes.size() > ProfileFile::kMaxFileBytes) {
        // Only whole lines of the first 4 MiB: a value cut in half would read as a wrong one.
        cut = true;
        bytes.resize(ProfileFile::kMaxFileBytes);
        const size_t lastEnd = bytes.find_last_of("\r\n");
        // With no line end at all in the kept part, nothing is kept.
        bytes.resize(lastEnd == npos ? 0 : lastEnd + 1);
    }
    return Status::Read;
}

// One write may take fewer bytes than asked, so the rest is offered again. On false, errno still
// holds the cause for the caller.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Creates the folder and any missing folder above it, each 0700 (the XDG rule for a
// configuration folder that does not exist yet).
bool MakeFolders(const std::string& folder, std::string* whyNot) {
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    // Makes each prefix that ends before a slash, then the whole: "/home/u/.config" gives "/home",
    // "/home/u", "/home/u/.config". Starting at 1 skips the root.
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return Fail(whyNot, errno, "cannot create the folder", part);
    }
    // EEXIST above is also what a plain file of that name gives, so the end result is checked once
    // more.
    if (stat(folder.c_str(), &st) != 0) return Fail(whyNot, errno, "cannot create the folder", folder);
    if (!S_ISDIR(st.st_mode)) return Fail(whyNot, ENOTDIR, "cannot create the folder", folder);
    return true;
}

// Temporary files are named ".<file>.tmp-<pid>-XXXXXX", so that one left by a process
// killed during a save is known as such and removed by the next save.
std::string TemporaryPrefix(const std::string& fileName) { return "." + fileName + ".tmp-"; }

void RemoveStaleTemporaries(const std::string& folder, const std::string& fileName) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    const std::string prefix = TemporaryPrefix(fileName);
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view rest = name.substr(prefix.size());
        const size_t dash = rest.find('-');
        // The rest must be one to nine digits, a dash and six characters: "1234-AbCdEf" has its
        // dash at 4 and length 11. Nine digits also keep the number within pid_t.
        if (dash == 0 || dash == npos || dash > 9 || rest.size() != dash + 7) continue;
        long pid = 0;
        for (char c : rest.substr(0, dash)) {
            // Once -1, the number stays so, and the test for pid <= 0 below passes the file over.
            if (c < '0' || c > '9') pid = -1;
            if (pid >= 0) pid = pid * 10 + (c - '0');
        }
        // Only a process that is gone: another's save may be under way right now.
        if (pid <= 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// The rename changes the folder, not the file, so the folder needs a flush of its own for the new
// name to outlast a power cut.
bool SyncFolder(const std::string& folder, std::string* whyNot) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail(whyNot, errno, "saved, but cannot open the folder to flush it:", folder);
    // Some file systems cannot flush a folder (EINVAL); the rename is then as safe as it gets.
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    // Kept before close, which may overwrite errno.
    const int err = errno;
    close(fd);
    return ok || Fail(whyNot, err, "saved, but cannot flush the folder", folder);
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    passwd pw {};
    passwd* found = nullptr;
    // A user without an entry gives result 0 with found left null, so both are tested.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return {};
    // pw_dir points into the local buffer; the returned string is a copy made before that goes.
    return found->pw_dir;
}

}  // namespace

// ---- The file on disk -----------------------------------------------------------------

ProfileFile::LoadStatus ProfileFile::Load(const std::string& path, std::string* whyNot) {
    std::string bytes;
    bool cut = false;
    const LoadStatus status = ReadWholeFile(path, bytes, cut, whyNot);
    // Runs whatever the status: after a failed read the bytes are empty, and the object ends up
    // without records instead of with its old ones.
    ParseFile(bytes);
    // Set after parsing, because Parse resets m_cut.
    m_cut = cut;
    return status;
}

bool ProfileFile::Save(const std::string& path, std::string* whyNot) const {
    const size_t slash = path.rfind('/');
    // "a.ini" gives ".", "/a.ini" gives "/", and "/x/a.ini" gives "/x".
    const std::string folder = slash == npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string fileName = slash == npos ? path : path.substr(slash + 1);
    if (fileName.empty()) {
        if (whyNot != nullptr) *whyNot = path.empty() ? "no profile path: no home folder is known" : "not a file name: " + path;
        return false;
    }
    if (!MakeFolders(folder, whyNot)) return false;
    RemoveStaleTemporaries(folder, fileName);

    // In the target's own folder, since rename cannot cross file systems.
    std::string temporary = folder + "/" + TemporaryPrefix(fileName) + std::to_string(getpid()) + "-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return Fail(whyNot, errno, "cannot create a temporary file in", folder);
    // The flush must come before the rename; otherwise a crash could leave the new name on data
    // that never reached the disk.
    if (!WriteAll(fd, Serialize()) || fsync(fd) != 0) {
        Fail(whyNot, errno, "cannot write", temporary);
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    // Some file systems report a failed write only at close, so the old file is not replaced until
    // this succeeds.
    if (close(fd) != 0) {
        Fail(whyNot, errno, "cannot write", temporary);
        unlink(temporary.c_str());
        return false;
    }
    // The replacement is atomic: a reader opens either the old file or the complete new one.
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        Fail(whyNot, errno, "cannot replace", path);
        unlink(temporary.c_str());
        return false;
    }
    // False here still means that the new file is in place, as the reason text says.
    return SyncFolder(folder, whyNot);
}

bool MakePrivateFolders(const std::string& folder, std::string* whyNot) { return MakeFolders(folder, whyNot); }

std::string SaveTargetOf(const std::string& path, std::string* why) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    // Gives back the link's own path, so a save there renames over the link and leaves its target
    // alone.
    auto refuse = [&](const std::string& reason) {
        if (why != nullptr) *why = path + " is a link " + reason + "; it is replaced by the records file";
        return path;
    };
    if (char* resolved = realpath(path.c_str(), nullptr)) {
        const std::string target = resolved;
        std::free(resolved);
        if (stat(target.c_str(), &st) != 0) return refuse("to " + target + ", which cannot be read");
        if (!S_ISREG(st.st_mode)) return refuse("to " + target + ", which is not a file");
        if (st.st_uid != geteuid()) return refuse("to " + target + ", a file of another user");
        return target;
    }
    // ENOENT means that the link leads to something not there; other causes, such as a loop, are
    // refused.
    if (errno != ENOENT) return refuse(std::string("that cannot be followed: ") + std::strerror(errno));
    // A link to a file not made yet: it is made where the link leads, in a folder of ours.
    std::string link(PATH_MAX, '\0');
    const ssize_t n = readlink(path.c_str(), link.data(), link.size());
    // A result that fills the buffer may have been cut short, so it is refused too.
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return refuse("that cannot be read");
    link.resize(static_cast<size_t>(n));
    // A relative link counts from the folder that holds it: "/h/a.ini" leading to "b/c.ini"
    // becomes "/h/b/c.ini".
    if (link.front() != '/') link = path.substr(0, path.rfind('/') + 1) + link;
    const size_t slash = link.rfind('/');
    char* folder = realpath(slash == 0 ? "/" : link.substr(0, slash).c_str(), nullptr);
    if (folder == nullptr) return refuse("to " + link + ", in a folder that is not there");
    const std::string target = std::string(folder) + link.substr(slash);
    std::free(folder);
    // The full path did not resolve, yet something stands here: a further link that leads nowhere.
    if (lstat(target.c_str(), &st) == 0) return refuse("to " + link + ", through another link");
    if (stat(target.substr(0, target.rfind('/')).c_str(), &st) != 0 || st.st_uid != geteuid())
        return refuse("to " + link + ", in a folder of another user");
    return target;
}

std::string DefaultProfilePath() {
    std::string config;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        config = xdg;
        while (config.size() > 1 && config.back() == '/') config.pop_back();
        // For the root alone the prefix is emptied, so the result starts with one slash, not two.
        if (config == "/") config.clear();
    } else {
        const std::string home = HomeFolder();
        if (home.empty()) return {};
        config = home + "/.config";
    }
    return config + "/kotopen/Kotopen.INI";
}

}  // namespace kotopen
