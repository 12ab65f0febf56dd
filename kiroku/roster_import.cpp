// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/roster_import.h"

#include <sys/stat.h>

#include <cstdio>

#include "school/class_list.h"
#include "school/file_io.h"

namespace kotopen::kiroku {
namespace {

// The class list is the teachers' alone; the names are for every pupil's machine.
constexpr mode_t kRosterMode = 0660;
// The last digit is the difference: 4 lets other users read names.csv, where the roster's 0 shuts
// them out.
constexpr mode_t kNamesMode = 0664;
// 16 MiB (16,777,216 bytes), passed to ReadSmallFile as its limit.
constexpr size_t kLargestExport = 16 << 20;

int Fail(const std::string& why) {
    std::fprintf(stderr, "kotopen-kiroku: 名簿を読みこめません: %s\n", why.c_str());
    return 2;
}

}  // namespace

// The order matters to callers: `written` gets the roster first and names.csv second. If the
// second write fails, the result is false although the roster is already in place and listed.
bool WriteRosterFiles(const std::string& schoolFolder, int year, int thisYear, const std::vector<school::Pupil>& pupils,
                      std::vector<std::string>* written, std::string* whyNot) {
    const std::string text = school::ClassListText(pupils);
    const std::string roster = schoolFolder + "/" + school::RosterFileName(year);
    if (!school::WriteFileAtomically(roster, text, kRosterMode, whyNot)) return false;
    written->push_back(roster);
    // Another year's list must not replace the names in use now, so it ends here with one file
    // written.
    if (year != thisYear) return true;
    const std::string names = schoolFolder + "/" + std::string(school::kNamesFileName);
    if (!school::WriteFileAtomically(names, text, kNamesMode, whyNot)) return false;
    written->push_back(names);
    return true;
}

int ImportRoster(const RosterImport& import, std::time_t now) {
    struct stat st {};
    // Checked before the export is read, so a mistyped folder is reported as such.
    if (stat(import.schoolFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return Fail(import.schoolFolder + " は学校のフォルダではありません（--prepare-school-folder で作ります）");
    }
    const int thisYear = school::SchoolYearOf(now);
    const int year = import.year != 0 ? import.year : thisYear;
    const school::FileRead read = school::ReadSmallFile(import.file, kLargestExport);
    if (read.status != school::FileRead::Status::Read) {
        return Fail(import.file + ": " + (read.status == school::FileRead::Status::Missing ? "ありません" : read.why));
    }
    std::string why;
    const std::optional<school::ClassList> list = school::ReadClassListExport(read.bytes, {year, import.loginPattern}, &why);
    if (!list) return Fail(import.file + ": " + why);
    // A list without pupils would otherwise overwrite an existing roster with an empty one.
    if (list->pupils.empty()) return Fail(import.file + ": 読める行がひとつもありません");

    std::vector<std::string> written;
    const bool ok = WriteRosterFiles(import.schoolFolder, year, thisYear, list->pupils, &written, &why);
    // Success is printed before `ok` is looked at, so a roster written before names.csv failed is
    // still reported.
    if (!written.empty()) std::printf("%zu 人を %s に書きました\n", list->pupils.size(), written[0].c_str());
    if (written.size() > 1) std::printf("今年度の名前を %s に書きました\n", written[1].c_str());
    if (!ok) return Fail(why);
    int skipped = 0;
    for (const school::ClassListProblem& problem : list->problems) {
        std::fprintf(stderr, "kotopen-kiroku: %s:%d: %s%s\n", import.file.c_str(), problem.line, problem.reason.c_str(),
                     problem.skipped ? "（この行は読みませんでした）" : "");
        // Problems that did not cost a line are printed too, but leave the status at 0.
        if (problem.skipped) ++skipped;
    }
    return skipped > 0 ? 1 : 0;
}

}  // namespace kotopen::kiroku
