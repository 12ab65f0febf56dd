// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/school_folder_of.h"

#include <sys/stat.h>

#include "school/school_location.h"
#include "school/settings_file.h"

namespace kotopen::kiroku {
namespace {

// Works out the school folder from the folder being read, trying the folder itself, then its
// parent, then the machine's settings, and reads from it the pupils to leave out; it looks at the
// disk on each call and keeps no state.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string SchoolFolderOf(const std::string& folderRead) {
    const std::string folder = WithoutTrailingSlashes(folderRead);
    if (!folder.empty()) {
        if (IsFolder(folder + "/history")) return folder;
        const size_t slash = folder.rfind('/');
        if (slash != std::string::npos && folder.substr(slash + 1) == "history") {
            // "/srv/school/history" gives "/srv/school"; for "/history" the part before the slash
            // is empty, so the root is named outright.
            const std::string parent = slash == 0 ? "/" : folder.substr(0, slash);
            const std::string conf = parent + "/" + school::kSettingsFileName;
            struct stat st {};
            // The name "history" alone is not enough: without one of these files beside it, the
            // search goes on to the settings.
            if (stat(conf.c_str(), &st) == 0 || stat((parent + "/names.csv").c_str(), &st) == 0) return parent;
        }
    }
    std::string machineFolder;
    std::string bytes, why;
    if (const auto machine = school::LoadSettingsFile(school::MachineSettingsPath(), &bytes, &why)) {
        // There is no break, so the last matching entry wins.
        for (const school::SettingsFile::Entry& e : machine->Entries())
            if (e.key == "school-folder" && e.scope.kind == school::SectionScope::Kind::Everyone) machineFolder = e.value;
    }
    return school::SchoolFolder(machineFolder);
}

std::optional<std::vector<school::DeletedPupil>> LeftOutPupils(const std::string& schoolFolder, std::string* whyNot) {
    if (schoolFolder.empty()) return std::vector<school::DeletedPupil>{};
    auto read = school::ReadDeletedPupils(schoolFolder, whyNot);
    if (!read) return std::nullopt;
    return std::move(read->pupils);
}

}  // namespace kotopen::kiroku
