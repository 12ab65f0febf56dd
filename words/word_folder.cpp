// SPDX-License-Identifier: GPL-3.0-or-later
// The word lists of a folder: each a small file, read without trusting it.
#include "words/word_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "school/file_io.h"
#include "school/school_setup.h"

namespace kotopen {
namespace {

// A list of 500 questions with their readings is far below this.
constexpr size_t kWordFileLimit = 256 * 1024;

// An empty `offered` means no restriction, so every id passes; otherwise the id must match an
// entry exactly, case included.
bool Offered(const std::vector<std::string>& offered, const std::string& id) {
    return offered.empty() || std::find(offered.begin(), offered.end(), id) != offered.end();
}

}  // namespace

// A school folder wins outright. The environment paths count only when absolute, so a relative
// XDG_DATA_HOME falls through to HOME. With none usable the result is empty, which ReadWordFolder
// takes as no lists.
std::string WordFolderPath(const std::string& schoolFolder) {
    if (!schoolFolder.empty()) return schoolFolder + "/words";
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/kotopen/words";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/kotopen/words";
    return {};
}

WordFolder ReadWordFolder(const std::string& folder, const std::vector<std::string>& offered) {
    WordFolder out;
    if (folder.empty()) return out;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return out;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The size test keeps a file named just ".txt" out, as its id would be empty; "a.txt",
        // five bytes long, gives the id "a".
        if (name.size() > 4 && name.ends_with(".txt")) names.push_back(name);
    }
    closedir(dir);
    // readdir promises no order; sorting by name keeps the lists and the reported problems in the
    // same order on each start.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string id = name.substr(0, name.size() - 4);
        if (!IsWordListId(id)) {
            out.problems.push_back({name, "ファイル名は半角の英字・数字・-・_ だけにしてください"});
            continue;
        }
        // Checked after the name but before the read: a badly named file is reported whatever is
        // offered, while a list not offered costs no read and adds no problem.
        if (!Offered(offered, id)) continue;
        const school::FileRead read = school::ReadSmallFile(folder + "/" + name, kWordFileLimit);
        // A file gone since the directory was listed is passed over without a problem.
        if (read.status == school::FileRead::Status::Missing) continue;
        if (read.status != school::FileRead::Status::Read) {
            out.problems.push_back({name, read.why.empty() ? "ファイルを読めません" : read.why});
            continue;
        }
        WordList list = ParseWordList(id, read.bytes);
        if (!list.questions.empty()) {
            out.lists.push_back(std::move(list));
            continue;
        }
        // A list with no question left is never offered; its lines' reasons stay in view.
        out.problems.push_back({name, "出せる問題がありません"});
        // The list itself is dropped here, so its line faults move to the folder's problems as
        // "name.txt:12", the form WordFolderReport gives the lines of a kept list.
        for (const WordLineProblem& problem : list.problems) {
            out.problems.push_back({name + ":" + std::to_string(problem.line), std::string(WordLineFaultText(problem.fault))});
        }
    }
    return out;
}

std::string WordFolderReport(const WordFolder& folder) {
    std::string report;
    for (const WordFileProblem& problem : folder.problems) {
        report += "kotopen: words/" + problem.file + ": " + problem.why + "\n";
    }
    for (const WordList& list : folder.lists) {
        for (const WordLineProblem& problem : list.problems) {
            report += "kotopen: words/" + list.id + ".txt:" + std::to_string(problem.line) + ": " +
                      std::string(WordLineFaultText(problem.fault)) + "\n";
        }
    }
    return report;
}

// Copies the offered lists in the order of `lists`. Ids that match no list are appended to
// `unknown`, which is not cleared first.
std::vector<WordList> OfferedWordLists(const std::vector<WordList>& lists, const std::vector<std::string>& offered,
                                       std::vector<std::string>* unknown) {
    std::vector<WordList> out;
    for (const WordList& list : lists)
        if (Offered(offered, list.id)) out.push_back(list);
    if (unknown != nullptr) {
        for (const std::string& id : offered) {
            if (std::none_of(lists.begin(), lists.end(), [&](const WordList& l) { return l.id == id; }))
                unknown->push_back(id);
        }
    }
    return out;
}

// A named school folder that is not there yields no lists rather than falling back to the user's
// own. Nothing is narrowed at this point; OfferedWordLists can do that later.
WordFolder ReadStartWordFolder() {
    const std::string school = school::NamedSchoolFolder();
    if (!school.empty()) {
        struct stat st {};
        if (stat(school.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    }
    return ReadWordFolder(WordFolderPath(school), {});
}

void WordFolderLoad::Start(std::chrono::milliseconds limit) {
    m_limit = limit;
    // The limit runs from here, not from Take: with 3000 ms and a Take 1000 ms later, 2000 ms
    // remain.
    m_deadline = school::BackgroundWork<WordFolder>::Clock::now() + limit;
    m_work.Start(&ReadStartWordFolder);
}

WordFolder WordFolderLoad::Take(std::string* complaint) {
    // Without a Start the folder is read on the caller's thread, with no time limit.
    if (!m_work.Started()) return ReadStartWordFolder();
    if (std::optional<WordFolder> folder = m_work.TakeBy(m_deadline)) return std::move(*folder);
    // `complaint` is written only when the time ran out; problems found in the files travel in the
    // returned folder.
    if (complaint != nullptr)
        *complaint = "先生の問題が " + std::to_string(m_limit.count()) + " ミリ秒のうちに読めませんでした（先生の問題なしで進めます）";
    return {};
}

}  // namespace kotopen
