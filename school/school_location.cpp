// SPDX-License-Identifier: GPL-3.0-or-later
#include "school/school_location.h"

#include <sys/stat.h>

#include <cstdlib>

#include <vector>

namespace kotopen::school {

std::string MachineSettingsPath() {
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::vector<std::string> folders;
    // The list is colon-separated; relative entries are ignored, as the base-directory rules ask.
    std::string list = dirs != nullptr && *dirs != '\0' ? dirs : "/etc/xdg";
    size_t start = 0;
    // The last entry sets start to size + 1, which ends the loop: "/a:/b" (5 characters) is cut at
    // 0 and 3, then start is 6.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string folder = list.substr(start, end - start);
        if (!folder.empty() && folder.front() == '/') folders.push_back(std::move(folder));
        start = end + 1;
    }
    // Reached when the list held only relative or empty entries; it also keeps folders.front()
    // below valid.
    if (folders.empty()) folders.push_back("/etc/xdg");
    for (const std::string& folder : folders) {
        const std::string path = folder + "/kotopen/" + kSettingsFileName;
        struct stat st {};
        // lstat looks at the entry itself, so a symbolic link whose target is gone still ends the
        // search here.
        if (lstat(path.c_str(), &st) == 0) return path;
    }
    return folders.front() + "/kotopen/" + kSettingsFileName;
}

std::string SchoolFolder(const std::string& machineSchoolFolder) {
    const char* variable = std::getenv("KOTOPEN_SCHOOL_DIR");
    // A variable set to nothing counts as not set.
    if (variable != nullptr && *variable != '\0') return variable;
    return machineSchoolFolder;
}

}  // namespace kotopen::school
