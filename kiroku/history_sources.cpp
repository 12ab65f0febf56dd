// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/history_sources.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "history/history_location.h"
#include "history/history_reader.h"
#include "school/school_location.h"

namespace kotopen::kiroku {

bool FilesFrom(const std::string& folderOrFile, std::vector<std::string>* files, std::string* whyNot) {
    whyNot->clear();
    struct stat st {};
    if (stat(folderOrFile.c_str(), &st) != 0) {
        *whyNot = errno == ENOENT ? folderOrFile + ": そのフォルダもファイルもありません"
                                  : folderOrFile + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISREG(st.st_mode)) {
        *files = {folderOrFile};
        return true;
    }
    *files = HistoryFilesIn(folderOrFile, whyNot);
    if (!whyNot->empty()) return false;
    if (files->empty()) {
        *whyNot = folderOrFile + ": 記録のファイル (*.sqlite3) がありません";
        return false;
    }
    return true;
}

std::vector<std::string> DefaultFiles() {
    std::string why;
    const std::string folder = ClassHistoryFolder();
    if (!folder.empty()) return HistoryFilesIn(folder, &why);
    // The own folder's files, one per machine, and the own file of the first layout.
    std::vector<std::string> files;
    const std::string own = OwnHistoryFolder();
    struct stat st {};
    if (!own.empty() && stat(own.c_str(), &st) == 0) files = HistoryFilesIn(own, &why);
    const std::string first = FirstLayoutHistoryPath();
    if (!first.empty() && stat(first.c_str(), &st) == 0 && S_ISREG(st.st_mode)) files.push_back(first);
    return files;
}

bool IsSchoolFolder(const std::string& folder) {
    struct stat st {};
    return (stat((folder + "/history").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ||
           (stat((folder + "/" + school::kSettingsFileName).c_str(), &st) == 0 && S_ISREG(st.st_mode));
}

bool FindSources(const std::string& from, HistorySources* sources, std::string* whyNot) {
    *sources = {};
    if (!from.empty()) {
        struct stat st {};
        const bool folder = stat(from.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (folder && IsSchoolFolder(from)) {
            // A school that has not had a lesson yet has no history/ or an empty one.
            sources->school = from;
            sources->folder = from + "/history";
            whyNot->clear();
            if (stat(sources->folder.c_str(), &st) != 0) return true;
            sources->files = HistoryFilesIn(sources->folder, whyNot);
            return whyNot->empty();
        }
        if (folder) sources->folder = from;
        return FilesFrom(from, &sources->files, whyNot);
    }
    sources->school = SchoolFolderFromEnvironment();
    sources->folder = ClassHistoryFolder();
    if (sources->folder.empty()) {
        sources->files = DefaultFiles();
        return true;
    }
    // A class folder with no file yet is a class that has not had a lesson; one that is
    // not there is a mistake in the name.
    whyNot->clear();
    sources->files = HistoryFilesIn(sources->folder, whyNot);
    if (whyNot->empty()) return true;
    *whyNot = "KOTOPEN_HISTORY_DIR のフォルダを開けません: " + *whyNot;
    return false;
}

}  // namespace kotopen::kiroku
