#include "kiroku/history_sources.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "history/history_location.h"
#include "history/history_reader.h"

namespace kotopen::kiroku {

bool FilesFrom(const std::string& folderOrFile, std::vector<std::string>* files, std::string* whyNot) {
    whyNot->clear();
    struct stat st {};
    if (stat(folderOrFile.c_str(), &st) != 0) {
        *whyNot = folderOrFile + ": " + std::strerror(errno);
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

}  // namespace kotopen::kiroku
