// SPDX-License-Identifier: GPL-3.0-or-later
#include "school/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace kotopen::school {
namespace {

// Copies the message out at once, because strerror may reuse its buffer at the next call.
std::string Reason(int err) { return std::strerror(err); }

// Owns one descriptor and closes it on every way out, so the early returns below need no close of
// their own. Copying is deleted because a second owner would close the same number again, perhaps
// after it had been given to another file.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Leaves -1 behind so that the destructor skips its close; WriteFileAtomically needs this to
    // close by hand and see the result.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

}  // namespace

FileRead ReadSmallFile(const std::string& path, size_t limit) {
    FileRead result;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        // A path through something that is not a folder (ENOTDIR) counts as Missing too; other
        // failures, such as no permission, are Unusable.
        result.status = errno == ENOENT || errno == ENOTDIR ? FileRead::Status::Missing : FileRead::Status::Unusable;
        result.why = Reason(errno);
        return result;
    }
    struct stat st {};
    // From here the status stays Unusable until the end of the file is reached, so a failing step
    // only has to fill in the reason.
    result.status = FileRead::Status::Unusable;
    if (fstat(fd.get(), &st) != 0) {
        result.why = Reason(errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.status = FileRead::Status::NotRegular;
        result.why = "ふつうのファイルではありません";
        return result;
    }
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        result.why = std::to_string(limit).append(" バイトより大きいファイルです");
        return result;
    }
    const int flags = fcntl(fd.get(), F_GETFL);
    // O_NONBLOCK was for the open alone; a regular file is then read in the ordinary way.
    if (flags >= 0) fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.why = Reason(errno);
            result.bytes.clear();
            return result;
        }
        if (n == 0) break;
        result.bytes.append(buffer, static_cast<size_t>(n));
        // Checked again although fstat gave a size, since the file may grow while it is read.
        // Exactly `limit` bytes still pass.
        if (result.bytes.size() > limit) {
            result.why = std::to_string(limit).append(" バイトより大きいファイルです");
            result.bytes.clear();
            return result;
        }
    }
    result.status = FileRead::Status::Read;
    return result;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode, std::string* whyNot) {
    struct stat old {};
    if (stat(path.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            *whyNot = path + " is not a regular file";
            return false;
        }
        mode = old.st_mode & 07777;
    }
    const size_t slash = path.rfind('/');
    // "a/b.csv" gives "a", "/b.csv" gives "/" and "b.csv" gives ".".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    // The new file lies in the same folder because rename cannot cross file systems.
    std::string temporary = path + ".new-XXXXXX";
    Descriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        *whyNot = "cannot write in " + folder + ": " + Reason(errno);
        return false;
    }
    auto fail = [&](const std::string& what) {
        *whyNot = what + ": " + Reason(errno);
        unlink(temporary.c_str());
        return false;
    };
    // mkostemp creates the file for its owner only, and fchmod is not narrowed by the umask, so
    // the mode ends up exactly as chosen above.
    if (fchmod(fd.get(), mode) != 0) return fail("cannot set the mode of " + temporary);
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("cannot write " + temporary);
        done += static_cast<size_t>(n);
    }
    // Flushed before the rename; otherwise a crash could leave the final name on a file whose data
    // never reached the disk.
    if (fsync(fd.get()) != 0) return fail("cannot flush " + temporary);
    // close can still report a failed write, so it is checked while the old file is in place.
    if (close(fd.release()) != 0) return fail("cannot write " + temporary);
    if (rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot replace " + path);
    // Some file systems cannot flush a folder (EINVAL); the rename is then as safe as it gets.
    if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace kotopen::school
