// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "kiroku/csv_export.h"
#include "kiroku/export_target.h"
#include "kiroku/goal_commands.h"
#include "kiroku/history_sources.h"
#include "kiroku/pupil_leaving.h"
#include "kiroku/roster_import.h"
#include "kiroku/school_folder_of.h"
#include "kiroku/school_folder_setup.h"
#include "kiroku/year_archive.h"
#include "query/folder_store.h"
#include "res/version_info.h"

namespace kotopen::kiroku {
namespace {

// takes and value are both set or both null. ParseCommandLine looks at takes alone to tell a
// switch from an option with a value, then writes through value, so a row needs the two to agree.
// takes is also pasted into the message about a missing value.
struct Option {
    const char* name;
    const char* takes;  // what its value is, nullptr for a switch
    std::string CommandLine::*value;
};
// One row makes an argument known to the parser. What it may be combined with is decided apart, in
// Consistent and kCompanions, and its line in the help is written by hand in UsageText, so a new
// option has to be added in each.
constexpr Option kOptions[] = {
    {"--export-csv", "ファイル", &CommandLine::exportCsv},
    {"--from", "フォルダかファイル", &CommandLine::from},
    {"--help", nullptr, nullptr},
    {"--version", nullptr, nullptr},
    {"--import-roster", "名簿のファイル", &CommandLine::importRoster},
    {"--school", "学校のフォルダ", &CommandLine::school},
    {"--year", "年度", &CommandLine::year},
    {"--login-pattern", "ログインの型", &CommandLine::loginPattern},
    {"--prepare-school-folder", "学校のフォルダ", &CommandLine::prepareSchoolFolder},
    {"--teachers", "先生のグループ", &CommandLine::teachers},
    {"--pupils", "児童生徒のグループ", &CommandLine::pupils},
    {"--pupil-left", "学年,組,番号", &CommandLine::pupilLeft},
    {"--archive-year", "年度", &CommandLine::archiveYear},
    {"--class-report", "PDF のファイル", &CommandLine::classReport},
    {"--certificates", "認定証のフォルダ", &CommandLine::certificates},
    {"--class", "クラス (\"5 2\" のような学年と組)", &CommandLine::klass},
    {"--since", "日付 (2026-09-01 のような)", &CommandLine::since},
};

// An option that belongs to some commands only, and those commands.
struct Companion {
    std::string CommandLine::*option;
    const char* optionName;
    std::vector<std::string CommandLine::*> commands;
    const char* commandNames;
};
// These rules run one way only: a companion needs one of its commands, but a command may go
// without its companions. Where a command can't do without one, as --import-roster without
// --school, Consistent has a check of its own.
const Companion kCompanions[] = {
    {&CommandLine::school, "--school", {&CommandLine::importRoster, &CommandLine::pupilLeft, &CommandLine::archiveYear},
     "--import-roster、--pupil-left、--archive-year のどれか"},
    {&CommandLine::year, "--year", {&CommandLine::importRoster, &CommandLine::pupilLeft}, "--import-roster か --pupil-left"},
    {&CommandLine::loginPattern, "--login-pattern", {&CommandLine::importRoster}, "--import-roster"},
    {&CommandLine::teachers, "--teachers", {&CommandLine::prepareSchoolFolder}, "--prepare-school-folder"},
    {&CommandLine::pupils, "--pupils", {&CommandLine::prepareSchoolFolder}, "--prepare-school-folder"},
    {&CommandLine::since, "--since", {&CommandLine::certificates}, "--certificates"},
};

// Four ASCII digits and nothing else: "2026" passes, "26" and "2026年" do not. RunWithoutWindow
// hands these texts to std::stoi, which throws on letters and ignores what follows the digits, so
// this check has to come first.
bool IsYear(const std::string& text) {
    return text.size() == 4 && text.find_first_not_of("0123456789") == std::string::npos;
}

// Whether the command line's parts go together; the reason otherwise.
bool Consistent(const CommandLine& line, std::string* whyNot) {
    // Each !empty() counts as 0 or 1, so the sum is the number of commands given. --from, --help
    // and --version are not counted, and a sum of 0 is allowed: it opens the view.
    const int commands = !line.exportCsv.empty() + !line.importRoster.empty() + !line.prepareSchoolFolder.empty() +
                         !line.pupilLeft.empty() + !line.archiveYear.empty() + !line.classReport.empty() +
                         !line.certificates.empty();
    if (commands > 1) {
        *whyNot = "--export-csv、--import-roster、--prepare-school-folder、--pupil-left、--archive-year、--class-report、"
                  "--certificates は一度に一つだけです";
        return false;
    }
    const bool pages = !line.classReport.empty() || !line.certificates.empty();
    if (!line.klass.empty() && !pages) {
        *whyNot = "--class は --class-report か --certificates といっしょに使います";
        return false;
    }
    // At most one command is left by now, so when classReport is empty the pages asked for are the
    // certificates, and the message names the right option.
    if (pages && line.klass.empty()) {
        *whyNot = std::string(line.classReport.empty() ? "--certificates" : "--class-report") +
                  " には --class \"5 2\" のようなクラスがいります";
        return false;
    }
    for (const Companion& c : kCompanions) {
        if ((line.*(c.option)).empty()) continue;
        // Example: --year 2026 with --archive-year 2025 is refused, since neither importRoster nor
        // pupilLeft is set and this stays false. With --import-roster the first command already
        // makes it true.
        bool with = false;
        for (const auto command : c.commands) with = with || !(line.*command).empty();
        if (!with) {
            *whyNot = std::string(c.optionName) + " は " + c.commandNames + " といっしょに使います";
            return false;
        }
    }
    // The opposite direction of kCompanions: these three commands can't run without the school
    // folder.
    for (const auto& [command, name] : {std::pair{&CommandLine::importRoster, "--import-roster"},
                                        std::pair{&CommandLine::pupilLeft, "--pupil-left"},
                                        std::pair{&CommandLine::archiveYear, "--archive-year"}}) {
        if (!(line.*command).empty() && line.school.empty()) {
            *whyNot = std::string(name) + " には --school 学校のフォルダ がいります";
            return false;
        }
    }
    if (!line.archiveYear.empty() && !IsYear(line.archiveYear)) {
        *whyNot = "--archive-year は 2026 のような西暦の年度です: " + line.archiveYear;
        return false;
    }
    if (!line.prepareSchoolFolder.empty() && line.teachers.empty()) {
        *whyNot = "--prepare-school-folder には --teachers 先生のグループ がいります";
        return false;
    }
    if (!line.year.empty() && !IsYear(line.year)) {
        *whyNot = "--year は 2026 のような西暦の年度です: " + line.year;
        return false;
    }
    return true;
}

// Matches the whole argument, so "--from=x" is unknown and a value has to be an argument of its
// own. The pointer goes into the static table and stays valid.
const Option* FindOption(const std::string& name) {
    for (const Option& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "kotopen-kiroku: %s\n", message.c_str());
    return kExitFailed;
}

}  // namespace

// Fills *line from left to right; an option given twice keeps its last value. On failure the
// fields read before the bad argument stay set, so a caller should use *line only after true.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* whyNot) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Option* option = FindOption(a);
        if (option == nullptr) {
            *whyNot = "知らない引数です: " + a;
            return false;
        }
        // The choice below knows just the two switches: a third one in kOptions would set version
        // unless it got a branch of its own.
        if (option->takes == nullptr) {
            (a == "--help" ? line->help : line->version) = true;
            continue;
        }
        // A value that is itself an option is a value forgotten.
        if (i + 1 >= args.size() || args[i + 1].empty() || FindOption(args[i + 1]) != nullptr) {
            *whyNot = a + " のあとに" + option->takes + "の名前がいります";
            return false;
        }
        // Takes the value and steps past it: for --from at i = 0, args[1] is stored and i becomes
        // 1, so the loop goes on at args[2].
        line->*(option->value) = args[++i];
    }
    // Checked once all arguments are in, so the order they are typed in does not matter.
    return Consistent(*line, whyNot);
}

std::string UsageText() {
    return "使い方: kotopen-kiroku [--from フォルダかファイル]\n"
           "        kotopen-kiroku --export-csv ファイル [--from フォルダかファイル]\n"
           "        kotopen-kiroku --import-roster 名簿 --school 学校のフォルダ [--year 年度] [--login-pattern 型]\n"
           "        kotopen-kiroku --prepare-school-folder 学校のフォルダ --teachers グループ [--pupils グループ]\n"
           "        kotopen-kiroku --pupil-left 学年,組,番号 --school 学校のフォルダ [--year 年度]\n"
           "        kotopen-kiroku --archive-year 年度 --school 学校のフォルダ\n"
           "        kotopen-kiroku --class-report ファイル.pdf --class \"5 2\" [--from フォルダ]\n"
           "        kotopen-kiroku --certificates フォルダ --class \"5 2\" [--from フォルダ] [--since 日付]\n"
           "児童の Kotopen の練習の記録を見ます (先生用)。\n"
           "  --from フォルダかファイル  このフォルダのすべての記録 (*.sqlite3)、またはこの記録のファイルを読みます。\n"
           "                             学校のフォルダなら、その history/ の記録を、年度ごとの名簿で児童生徒に分けます。\n"
           "                             ないときは KOTOPEN_HISTORY_DIR のクラスのフォルダ、またはこの利用者の記録です。\n"
           "  --export-csv ファイル      練習の表を CSV のファイルに書き出して終わります (ウィンドウは開きません)。\n"
           "  --import-roster 名簿       校務システムの名簿 (CSV) を学校のフォルダの roster-年度.csv と、\n"
           "                             今年度なら names.csv に書きます。--login-pattern s{年度}{組}{番号:2} の\n"
           "                             ような型で、ないログインを作ります。\n"
           "  --prepare-school-folder フォルダ\n"
           "                             学校のフォルダを、先生と児童生徒のアクセス権 (ACL) をつけて用意します。\n"
           "  --pupil-left 学年,組,番号  転出した児童生徒の記録を消します。自分のログインなら記録のファイルを消し、\n"
           "                             共有のログインなら deleted.csv に書いて、どの表にも出さなくします。\n"
           "  --archive-year 年度        その年度の練習を、学校のフォルダの archive/ に先生のファイルとして保存します。\n"
           "  --class-report ファイル.pdf\n"
           "                             そのクラスの目標の報告 (表とグラフ、A4 で 1 ページ) を PDF に書きます。\n"
           "  --certificates フォルダ    そのクラスで --since の日 (ないときは今学期のはじめ) から新しい級になった\n"
           "                             児童生徒ひとりに 1 つ、認定証の PDF をそのフォルダに書きます。\n"
           "  --class \"5 2\"             学年と組 (「5年2組」とも書けます)。--from が学校のフォルダなら、その名簿から。\n"
           "  --help                     この説明を表示して終わります。\n"
           "  --version                  バージョンを表示して終わります。\n"
           "終了ステータス: 0 すべて書き出した、1 読めないファイル (名簿では行) を除いて書き出した、\n"
           "                2 引数のまちがい、または記録を読めない・CSV や PDF を書けない。\n";
}

std::string VersionText() {
    return std::string("kotopen-kiroku (Kotopen) ") + version::kVersion +
           "\n"
           "ライセンス: GNU 一般公衆利用許諾書 バージョン 3 またはそれ以降 (GPL-3.0-or-later)"
           " <https://www.gnu.org/licenses/gpl.html>\n"
           "これはフリーソフトウェアです。自由に変更・再配布できます。法律が許すかぎり、無保証です。\n";
}

// The checks run before any CSV is written: the sources, the target, the pupils to leave out, then
// whether at least one file can be read. After that the rows are streamed from the store to the
// file.
int RunExport(const CommandLine& line) {
    HistorySources sources;
    std::string why;
    if (!FindSources(line.from, &sources, &why)) return Fail("記録を読めません: " + why);
    if (!CheckExportTarget(line.exportCsv, sources, &why)) return Fail("書き出しません: " + why);
    const std::string school = sources.school.empty() ? SchoolFolderOf(sources.folder) : sources.school;
    // Without this list the CSV might hold pupils who left, so a failure to read it stops the
    // export instead of counting as an empty list.
    const auto deleted = LeftOutPupils(school, &why);
    if (!deleted) return Fail("書き出しません（転出した児童生徒の分を除けません）: " + why);
    query::FolderStore store(sources.files);
    store.LeaveOut(*deleted);
    // The command has no way to be cancelled, but Open and WriteLessonsCsv ask for a flag; this
    // one stays false.
    const query::Cancel never(false);
    size_t leftOut = 0;
    for (const query::SourceState& s : store.Open({}, never)) {
        if (s.read) continue;
        ++leftOut;
        std::fprintf(stderr, "kotopen-kiroku: 読めないので書き出しから外しました: %s: %s\n", s.path.c_str(), s.note.c_str());
    }
    // The first test keeps an empty list of files, where 0 == 0, from counting as a failure. With
    // 2 of 3 files unreadable the export goes on and ends with kExitFilesLeftOut.
    if (leftOut > 0 && leftOut == sources.files.size())
        return Fail("記録を読めません: 読めるファイルが一つもないので、CSV を書きませんでした");
    // A line that tells how far it is, on a terminal only (never into a log).
    const bool terminal = isatty(STDERR_FILENO) == 1;
    // Starts at a value no percentage has, so that 0% is printed too. If it is still -1 at the
    // end, there is no progress line to close.
    int shown = -1;
    std::mutex mutex;  // the store tells its progress from its threads
    auto progress = [&](std::int64_t done, std::int64_t total) {
        const std::lock_guard lock(mutex);
        // 50 of 200 steps gives 25; a total of 0 counts as finished, which avoids a division by
        // zero.
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        if (!terminal || percent == shown) return;
        shown = percent;
        std::fprintf(stderr, "\rkotopen-kiroku: 書き出し中 %3d%%", percent);
    };
    // The pupils by the school folder's class lists; a list that cannot be read leaves its
    // year's lessons placed by login, and says so.
    const query::Rosters rosters = school.empty() ? query::Rosters{} : query::ReadRosters(school);
    for (const std::string& problem : rosters.problems)
        std::fprintf(stderr, "kotopen-kiroku: 名簿: %s\n", problem.c_str());
    const query::PupilAttribution who(rosters);
    std::int64_t rows = 0;
    const bool written = WriteLessonsCsv(line.exportCsv, store, {}, {query::SortColumn::Ended, false}, progress,
                                         never, &rows, &why, who);
    // The progress line has no line end of its own, so one is added before any message that
    // follows.
    if (terminal && shown >= 0) std::fputs("\n", stderr);
    if (!written) return Fail("CSV を書けません: " + why);
    if (leftOut == 0) return kExitDone;
    std::fprintf(stderr, "kotopen-kiroku: %zu 個のファイルのうち %zu 個を外して、%lld 回の練習を書き出しました\n",
                 sources.files.size(), leftOut, static_cast<long long>(rows));
    return kExitFilesLeftOut;
}

// Help and version win over a command given with them, but the whole line has to parse first.
// Consistent lets at most one command through, so the order of the command tests below has no
// effect.
std::optional<int> RunWithoutWindow(const std::vector<std::string>& args, CommandLine* line) {
    std::string why;
    if (!ParseCommandLine(args, line, &why)) {
        std::fprintf(stderr, "kotopen-kiroku: %s\n%s", why.c_str(), UsageText().c_str());
        return kExitFailed;
    }
    if (line->help) {
        std::fputs(UsageText().c_str(), stdout);
        return kExitDone;
    }
    if (line->version) {
        std::fputs(VersionText().c_str(), stdout);
        return kExitDone;
    }
    if (!line->exportCsv.empty()) return RunExport(*line);
    if (!line->importRoster.empty()) {
        // 0 stands for a year that was not given. std::stoi can't throw here, because Consistent
        // accepted only four digits.
        const int year = line->year.empty() ? 0 : std::stoi(line->year);
        return ImportRoster({line->importRoster, line->school, year, line->loginPattern}, std::time(nullptr));
    }
    if (!line->pupilLeft.empty())
        return RunPupilLeft(line->pupilLeft, line->school, line->year.empty() ? 0 : std::stoi(line->year));
    if (!line->archiveYear.empty()) return RunArchiveYear(line->school, std::stoi(line->archiveYear));
    if (!line->classReport.empty()) return RunClassReport(*line);
    if (!line->certificates.empty()) return RunCertificates(*line);
    if (!line->prepareSchoolFolder.empty()) {
        return PrepareSchoolFolder({line->prepareSchoolFolder, line->teachers, line->pupils});
    }
    // No command was named, at most --from, so the caller opens the view with what *line holds.
    return std::nullopt;
}

}  // namespace kotopen::kiroku
