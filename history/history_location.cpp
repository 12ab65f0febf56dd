#include "history/history_location.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace kotopen {
namespace {

constexpr size_t kMaxFileStem = 64;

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

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    return name;
}

std::string SafeHostFileName(std::string_view host) {
    std::string safe;
    for (const char c : host.substr(0, kMaxFileStem)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        safe += plain ? c : '_';
    }
    if (safe.empty() || safe.front() == '.') safe.insert(safe.begin(), '_');
    return safe;
}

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
