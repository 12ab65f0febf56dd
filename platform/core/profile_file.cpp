#include "platform/core/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kotopen {
namespace {

constexpr size_t npos = std::string_view::npos;

// ---- Code page 932 characters -------------------------------------------------------

bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Bytes of the character that starts at s[i]. A lead byte whose next byte cannot follow
// it is a character of its own, so a broken pair never swallows a line end or an '='.
size_t CharLength(std::string_view s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    return IsLeadByte(b) && i + 1 < s.size() && IsTrailByte(static_cast<unsigned char>(s[i + 1])) ? 2 : 1;
}

// First or last position where the ASCII character c stands as a character of its own,
// not as the second byte of a pair (ソ is 83 5C, ゼ 83 5B, ゾ 83 5D).
size_t FindChar(std::string_view s, char c) {
    for (size_t i = 0; i < s.size(); i += CharLength(s, i))
        if (s[i] == c) return i;
    return npos;
}

size_t FindLastChar(std::string_view s, char c) {
    size_t found = npos;
    for (size_t i = 0; i < s.size(); i += CharLength(s, i))
        if (s[i] == c) found = i;
    return found;
}

// True when the last byte is a lead byte standing alone: any byte written after it
// that can be a second byte would join it.
bool EndsWithLoneLeadByte(std::string_view s) {
    size_t last = npos;
    for (size_t i = 0; i < s.size(); i += CharLength(s, i)) last = i;
    return last != npos && last + 1 == s.size() && IsLeadByte(static_cast<unsigned char>(s[last]));
}

// The form in which names are compared: single-byte capitals made small, two-byte
// characters untouched (ア is 83 41 and ヂ 83 61: they must stay different).
std::string Folded(std::string_view name) {
    std::string out(name);
    for (size_t i = 0; i < out.size();) {
        const size_t n = CharLength(out, i);
        if (n == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
        i += n;
    }
    return out;
}

// ---- Line syntax --------------------------------------------------------------------
// Blanks, quotes, '=', ';', CR and LF are below 0x40, so they are never the second byte
// of a pair and may be matched at either end of a text byte by byte.

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// The value as written: quoted when the reading rules would otherwise trim blanks or
// take away quotes at its ends; nothing else is escaped.
std::string Encoded(std::string_view value) {
    if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || IsQuote(value.front()) ||
                           IsQuote(value.back())))
        return '"' + std::string(value) + '"';
    return std::string(value);
}

bool HasLineEnd(std::string_view s) { return s.find_first_of("\r\n") != npos; }

bool IsWritableSection(std::string_view name) { return !HasLineEnd(name) && !EndsWithLoneLeadByte(name); }

bool IsWritableKey(std::string_view key) {
    if (HasLineEnd(key) || key.find('=') != npos) return false;
    if (key.empty()) return true;
    return !IsBlank(key.front()) && !IsBlank(key.back()) && key.front() != ';' && key.front() != '[';
}

CString WithoutLineEnds(const CString& value) {
    std::string bytes = value.Bytes();
    bytes.erase(std::remove_if(bytes.begin(), bytes.end(), IsLineEnd), bytes.end());
    return CString::FromBytes(bytes);
}

// ---- Files --------------------------------------------------------------------------

// Fills in the reason, if asked for, and gives false.
bool Fail(std::string* whyNot, int err, const char* what, const std::string& path) {
    if (whyNot != nullptr) *whyNot = std::string(what) + " " + path + ": " + std::strerror(err);
    return false;
}

ProfileFile::LoadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::string* whyNot) {
    using Status = ProfileFile::LoadStatus;
    // O_NONBLOCK: something other than a file put in its place must not hang the start.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return Status::Missing;
        Fail(whyNot, errno, "cannot open", path);
        return Status::Unreadable;
    }
    struct stat st {};
    const bool statFailed = fstat(fd, &st) != 0;
    if (statFailed || !S_ISREG(st.st_mode)) {
        if (statFailed) Fail(whyNot, errno, "cannot read", path);
        else if (whyNot != nullptr) *whyNot = "not a regular file: " + path;
        close(fd);
        return Status::Unreadable;
    }
    char chunk[65536];
    while (bytes.size() <= ProfileFile::kMaxFileBytes) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(whyNot, errno, "cannot read", path);
            close(fd);
            bytes.clear();
            return Status::Unreadable;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    if (bytes.size() > ProfileFile::kMaxFileBytes) {
        // Only whole lines of the first 4 MiB: a value cut in half would read as a wrong one.
        bytes.resize(ProfileFile::kMaxFileBytes);
        const size_t lastEnd = bytes.find_last_of("\r\n");
        bytes.resize(lastEnd == npos ? 0 : lastEnd + 1);
    }
    return Status::Read;
}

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
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return Fail(whyNot, errno, "cannot create the folder", part);
    }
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
        if (dash == 0 || dash == npos || dash > 9 || rest.size() != dash + 7) continue;
        long pid = 0;
        for (char c : rest.substr(0, dash)) {
            if (c < '0' || c > '9') pid = -1;
            if (pid >= 0) pid = pid * 10 + (c - '0');
        }
        // Only a process that is gone: another's save may be under way right now.
        if (pid <= 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

bool SyncFolder(const std::string& folder, std::string* whyNot) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail(whyNot, errno, "saved, but cannot open the folder to flush it:", folder);
    // Some file systems cannot flush a folder (EINVAL); the rename is then as safe as it gets.
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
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
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return {};
    return found->pw_dir;
}

}  // namespace

// ---- Reading and writing text --------------------------------------------------------

void ProfileFile::Parse(std::string_view bytes) {
    m_sections.clear();
    m_bySection.clear();
    size_t current = npos;  // index of the section the lines belong to
    size_t pos = bytes.find_first_not_of("\r\n");
    while (pos != npos) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == npos) end = bytes.size();
        const std::string_view line = TrimBlanks(bytes.substr(pos, end - pos));
        pos = bytes.find_first_not_of("\r\n", end);

        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const size_t close = FindLastChar(line, ']');
            if (close != npos) {
                current = SectionIndex(CString::FromBytes(line.substr(1, close - 1)));
                continue;
            }
        }
        if (current == npos) continue;
        const size_t eq = FindChar(line, '=');
        if (eq == npos) continue;
        const std::string_view key = TrimBlanks(line.substr(0, eq));
        const std::string_view value = Unquoted(TrimBlanks(line.substr(eq + 1)));
        EntryNamed(m_sections[current], CString::FromBytes(key), CString::FromBytes(value));
    }
}

std::string ProfileFile::Serialize() const {
    std::string out;
    for (const Section& section : m_sections) {
        out += '[';
        out += section.name.Bytes();
        out += "]\r\n";
        for (const Entry& entry : section.entries) {
            out += entry.key.Bytes();
            out += '=';
            out += Encoded(entry.value.View());
            out += "\r\n";
        }
    }
    return out;
}

const ProfileFile::Entry* ProfileFile::Find(const CString& section, const CString& key) const {
    const auto s = m_bySection.find(Folded(section.View()));
    if (s == m_bySection.end()) return nullptr;
    const Section& found = m_sections[s->second];
    const auto k = found.byKey.find(Folded(key.View()));
    return k == found.byKey.end() ? nullptr : &found.entries[k->second];
}

size_t ProfileFile::SectionIndex(const CString& name) {
    const auto [it, added] = m_bySection.try_emplace(Folded(name.View()), m_sections.size());
    if (added) m_sections.push_back(Section{name, {}, {}});
    return it->second;
}

ProfileFile::Entry& ProfileFile::EntryNamed(Section& section, const CString& key, const CString& value) {
    const auto [it, added] = section.byKey.try_emplace(Folded(key.View()), section.entries.size());
    if (added) section.entries.push_back(Entry{key, value});
    return section.entries[it->second];
}

CString ProfileFile::GetString(const CString& section, const CString& key, const CString& defaultValue) const {
    const Entry* entry = Find(section, key);
    return entry != nullptr ? entry->value : defaultValue;
}

int ProfileFile::GetInt(const CString& section, const CString& key, int defaultValue) const {
    const Entry* entry = Find(section, key);
    return entry != nullptr ? ProfileInt(entry->value.View(), defaultValue) : defaultValue;
}

bool ProfileFile::WriteString(const CString& section, const CString& key, const CString& value) {
    if (!IsWritableSection(section.View()) || !IsWritableKey(key.View())) return false;
    const CString stored = WithoutLineEnds(value);
    EntryNamed(m_sections[SectionIndex(section)], key, stored).value = stored;
    return true;
}

bool ProfileFile::WriteInt(const CString& section, const CString& key, int value) {
    CString text;
    text.Format("%d", value);
    return WriteString(section, key, text);
}

int ProfileInt(std::string_view text, int defaultValue) {
    if (text.empty()) return defaultValue;
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return static_cast<int>(negative ? 0u - value : value);
}

// ---- The file on disk -----------------------------------------------------------------

ProfileFile::LoadStatus ProfileFile::Load(const std::string& path, std::string* whyNot) {
    std::string bytes;
    const LoadStatus status = ReadWholeFile(path, bytes, whyNot);
    Parse(bytes);
    return status;
}

bool ProfileFile::Save(const std::string& path, std::string* whyNot) const {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string fileName = slash == npos ? path : path.substr(slash + 1);
    if (fileName.empty()) {
        if (whyNot != nullptr) *whyNot = path.empty() ? "no profile path: no home folder is known" : "not a file name: " + path;
        return false;
    }
    if (!MakeFolders(folder, whyNot)) return false;
    RemoveStaleTemporaries(folder, fileName);

    std::string temporary = folder + "/" + TemporaryPrefix(fileName) + std::to_string(getpid()) + "-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return Fail(whyNot, errno, "cannot create a temporary file in", folder);
    if (!WriteAll(fd, Serialize()) || fsync(fd) != 0) {
        Fail(whyNot, errno, "cannot write", temporary);
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    if (close(fd) != 0) {
        Fail(whyNot, errno, "cannot write", temporary);
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        Fail(whyNot, errno, "cannot replace", path);
        unlink(temporary.c_str());
        return false;
    }
    return SyncFolder(folder, whyNot);
}

std::string DefaultProfilePath() {
    std::string config;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        config = xdg;
        while (config.size() > 1 && config.back() == '/') config.pop_back();
        if (config == "/") config.clear();
    } else {
        const std::string home = HomeFolder();
        if (home.empty()) return {};
        config = home + "/.config";
    }
    return config + "/kotopen/Kotopen.INI";
}

}  // namespace kotopen
