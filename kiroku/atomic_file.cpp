#include "kiroku/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace kotopen::kiroku {
namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Fail(std::string* whyNot, const std::string& path, int error) {
    if (whyNot != nullptr) *whyNot = path + ": " + std::strerror(error);
    return false;
}

// Opens a new file of a name not yet taken: the prefix and a few random letters. Made
// with the user's umask, like any new file of theirs.
int CreateUnique(const std::string& prefix, std::string* path) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        *path = prefix;
        for (int i = 0; i < 8; ++i) *path += kLetters[random() % (sizeof kLetters - 1)];
        const int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

AtomicFile::~AtomicFile() { Abandon(); }

void AtomicFile::Abandon() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty()) unlink(m_temporary.c_str());
    m_temporary.clear();
}

bool AtomicFile::Open(const std::string& target, std::string* whyNot) {
    Abandon();
    m_target = target;
    m_direct = false;
    struct stat st {};
    const bool exists = stat(target.c_str(), &st) == 0;
    // A pipe, a terminal or a device (/dev/stdout, /dev/null) is written into: it cannot be
    // replaced, and must never be.
    if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        m_fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
        m_direct = m_fd >= 0;
        return m_direct || Fail(whyNot, target, errno);
    }
    // A link stays a link: the file it leads to is the one replaced.
    if (exists) {
        if (char* real = realpath(target.c_str(), nullptr)) {
            m_target = real;
            std::free(real);
        }
    }
    // A dot file, so that a folder listing or a history scan passes over it.
    m_fd = CreateUnique(FolderOf(m_target) + "/." + NameOf(m_target) + ".tmp-", &m_temporary);
    if (m_fd < 0) {
        const int error = errno;
        m_temporary.clear();
        return Fail(whyNot, target, error);
    }
    // A file replaced keeps its permissions.
    if (exists && S_ISREG(st.st_mode) && fchmod(m_fd, st.st_mode & 07777) != 0) {
        const int error = errno;
        Abandon();
        return Fail(whyNot, target, error);
    }
    return true;
}

bool AtomicFile::Append(std::string_view bytes, std::string* whyNot) {
    if (m_fd < 0) return Fail(whyNot, m_target, EBADF);
    while (!bytes.empty()) {
        const ssize_t n = write(m_fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            Abandon();
            return Fail(whyNot, m_target, error);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool AtomicFile::Commit(std::string* whyNot) {
    if (m_fd < 0) return Fail(whyNot, m_target, EBADF);
    if (m_direct) {
        const int fd = m_fd;
        m_fd = -1;
        return close(fd) == 0 || Fail(whyNot, m_target, errno);
    }
    int error = 0;
    if (fsync(m_fd) != 0 && errno != EINVAL) error = errno;
    if (close(m_fd) != 0 && error == 0) error = errno;
    m_fd = -1;
    if (error == 0 && rename(m_temporary.c_str(), m_target.c_str()) != 0) error = errno;
    if (error != 0) {
        Abandon();
        return Fail(whyNot, m_target, error);
    }
    m_temporary.clear();
    // The rename itself is made lasting with the folder; some file systems cannot (EINVAL).
    const int folder = open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

bool WriteFileAtomically(const std::string& target, std::string_view bytes, std::string* whyNot) {
    AtomicFile file;
    return file.Open(target, whyNot) && file.Append(bytes, whyNot) && file.Commit(whyNot);
}

}  // namespace kotopen::kiroku
