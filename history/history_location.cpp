#include "history/history_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kotopen {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
    return "";
}

}  // namespace

std::string ClassHistoryFolder() { return Environment("KOTOPEN_HISTORY_DIR"); }

std::string HistoryPath() {
    const std::string folder = ClassHistoryFolder();
    if (!folder.empty()) return folder + "/" + SafeHostFileName(HostName()) + ".sqlite3";
    std::string data = Environment("XDG_DATA_HOME");
    if (data.empty() || data.front() != '/') {
        const std::string home = HomeFolder();
        if (home.empty()) return "";
        data = home + "/.local/share";
    }
    return data + "/kotopen/history.sqlite3";
}

}  // namespace kotopen
