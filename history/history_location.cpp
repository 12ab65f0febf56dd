// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "school/login.h"
#include "school/school_location.h"

namespace kotopen {
namespace {

// Works out where history files lie, from the environment, the account and the host's name.
// HistoryPath uses the school's history folder when SchoolHistoryFolder gives one, and otherwise
// LocalHistoryPath in the own data folder. An empty string means that no folder is known, and the
// functions pass it on instead of adding a file name to it, which would give a path at the root.
// An unset variable and an empty one count as the same.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    // The account's entry serves when HOME is missing. Its text lies in storage that later calls
    // may overwrite, so it is returned as a string of its own.
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
    return "";
}

}  // namespace

std::string SchoolFolderFromEnvironment() { return school::SchoolFolder(std::string()); }

std::string SchoolHistoryFolder(const std::string& schoolFolder) {
    // Checked first, so the variable applies even when there is no school folder.
    const std::string named = Environment("KOTOPEN_HISTORY_DIR");
    if (!named.empty()) return named;
    return schoolFolder.empty() ? std::string() : schoolFolder + "/history";
}

std::string ClassHistoryFolder() { return SchoolHistoryFolder(SchoolFolderFromEnvironment()); }

namespace {

std::string OwnDataFolder() {
    std::string data = Environment("XDG_DATA_HOME");
    // A relative path is ignored, as the XDG rules require; it would make the history's place
    // depend on the working directory.
    if (data.empty() || data.front() != '/') {
        const std::string home = HomeFolder();
        if (home.empty()) return "";
        data = home + "/.local/share";
    }
    return data + "/kotopen";
}

}  // namespace

std::string OwnHistoryFolder() {
    const std::string data = OwnDataFolder();
    return data.empty() ? data : data + "/history";
}

std::string FirstLayoutHistoryPath() {
    const std::string data = OwnDataFolder();
    return data.empty() ? data : data + "/history.sqlite3";
}

std::string HistoryPath(const std::string& schoolFolder) {
    const std::string host = SafeHostFileName(HostName());
    const std::string folder = SchoolHistoryFolder(schoolFolder);
    if (!folder.empty()) return folder + "/" + SafeHostFileName(LoginName()) + "@" + host + ".sqlite3";
    return LocalHistoryPath();
}

std::string LocalHistoryPath() {
    const std::string own = OwnHistoryFolder();
    return own.empty() ? own : own + "/" + SafeHostFileName(HostName()) + ".sqlite3";
}

std::string HistoryPath() { return HistoryPath(SchoolFolderFromEnvironment()); }

std::string LoginName() { return school::CurrentLogin(); }

std::string FullNameOf(const std::string& login) {
    const passwd* pw = getpwnam(login.c_str());
    if (pw == nullptr || pw->pw_gecos == nullptr) return "";
    const std::string gecos = pw->pw_gecos;
    // Without a comma, find gives npos and substr keeps the whole field.
    return gecos.substr(0, gecos.find(','));
}

std::string FileNameTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // UTC keeps the stamps in order across time zones and changes to summer time.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace kotopen
