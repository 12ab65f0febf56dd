// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/export_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace kotopen::kiroku {
namespace {

// The files SQLite keeps beside a database.
constexpr const char* kCompanions[] = {"", "-journal", "-wal", "-shm"};

// realpath follows links and needs the path to exist, so an empty result here means that it could
// not be resolved. Given null it allocates the buffer itself, which is freed once the text is
// copied.
std::string RealPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return "";
    std::string real = resolved;
    std::free(resolved);
    return real;
}

// Works on the text alone: "a/b.db" gives "a", "/b.db" gives "/" and a bare "b.db" gives ".".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The path with its folder resolved (links, "..", "."), for a file that need not exist.
std::string Resolved(const std::string& path) {
    // An existing file is resolved whole, so a link to a history file compares equal to the file
    // it leads to.
    if (std::string real = RealPath(path); !real.empty()) return real;
    const size_t slash = path.rfind('/');
    const std::string real = RealPath(FolderOf(path));
    // Not even the folder can be resolved, so the path is compared as it was typed.
    if (real.empty()) return path;
    // The root already is a slash; dropping it gives "/b.db" and not "//b.db".
    return (real == "/" ? "" : real) + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

// Device and inode together tell one file under two hard links, which resolved paths cannot. False
// when either file cannot be looked up.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Both paths must be resolved beforehand, since this compares text. The slash after the prefix
// keeps "/data/history2/x" from counting as inside "/data/history".
bool IsInside(const std::string& path, const std::string& folder) {
    return folder == "/" || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                             path[folder.size()] == '/');
}

// A file shorter than the header, or one that cannot be opened, fails the read and counts as not
// SQLite.
bool IsSqliteFile(const std::string& path) {
    static constexpr char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::ifstream in(path, std::ios::binary);
    char head[sizeof kHeader] = {};
    return in.read(head, sizeof head) && std::memcmp(head, kHeader, sizeof head) == 0;
}

// Returns false so that a check can give its reason and leave in one statement.
bool Refuse(std::string* whyNot, const std::string& reason) {
    *whyNot = reason;
    return false;
}

}  // namespace

// whyNot must not be null; it is written on a refusal and left alone otherwise.
bool CheckExportTarget(const std::string& target, const HistorySources& sources, std::string* whyNot) {
    if (target.empty() || target.back() == '/') return Refuse(whyNot, "書き出すファイルの名前がありません: " + target);
    struct stat st {};
    // A target that cannot be looked up is taken as new, and the checks of an existing file are
    // passed over.
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return Refuse(whyNot, target + " はフォルダです。書き出すファイルの名前を指定してください");
    const std::string resolved = Resolved(target);
    for (const std::string& file : sources.files) {
        for (const char* companion : kCompanions) {
            const std::string read = file + companion;
            // The names are compared even where no file exists yet, so a "-wal" that SQLite has
            // still to create is refused too.
            if (resolved == Resolved(read) || (exists && SameFile(target, read)))
                return Refuse(whyNot, target + " は読み込む記録のファイルです。別のファイルに書き出してください");
        }
    }
    // The folder read, and the folder of each file read: a class folder is a share the
    // pupils' machines write to, and whatever lies there may be taken for their files.
    std::vector<std::string> folders;
    if (!sources.folder.empty()) folders.push_back(sources.folder);
    if (!sources.school.empty()) folders.push_back(sources.school);  // its settings and lists are read too
    for (const std::string& file : sources.files) folders.push_back(FolderOf(file));
    for (const std::string& folder : folders) {
        const std::string real = RealPath(folder);
        // A folder that cannot be resolved is passed over: an empty prefix would match every
        // absolute path.
        if (!real.empty() && IsInside(resolved, real))
            return Refuse(whyNot, target + " は読み込む記録のフォルダ " + folder +
                                      " の中です。フォルダの外のファイルに書き出してください");
    }
    // S_ISREG comes first so that a pipe or a device is not opened and read from.
    if (exists && S_ISREG(st.st_mode) && IsSqliteFile(target))
        return Refuse(whyNot, target + " は SQLite のファイルです。上書きしないので、別のファイルに書き出してください");
    if (exists && access(target.c_str(), W_OK) != 0)
        return Refuse(whyNot, target + " は書きかえが許されていないファイルです");
    return true;
}

}  // namespace kotopen::kiroku
