// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/goal_commands.h"

#include <QGuiApplication>

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "goals/calendar.h"
#include "kiroku/export_target.h"
#include "kiroku/goal_data.h"
#include "kiroku/goal_pdf.h"
#include "kiroku/history_sources.h"
#include "kiroku/runtime_folder.h"
#include "query/folder_store.h"

namespace kotopen::kiroku {
namespace {

// Returns the failed status so that a caller can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "kotopen-kiroku: %s\n", message.c_str());
    return kExitFailed;
}

// The pages are painted without a window: Qt's offscreen platform, whatever the display,
// with a runtime folder of its own where the user has none (cron, ssh).
struct PaintingApplication {
    PaintingApplication() : app(argc, argv) {}
    PrivateRuntimeFolder runtime;  // made before the application, removed after it
    // Qt keeps a reference to argc and may take the arguments it knows out of argv, so these are
    // writable and static, which lets them outlive the application.
    static inline int argc = 3;
    static inline char name[] = "kotopen-kiroku", platform[] = "-platform", offscreen[] = "offscreen";
    static inline char* argv[] = {name, platform, offscreen, nullptr};
    QGuiApplication app;
};

// The day on this machine's own calendar. std::tm counts years from 1900 and months from 0, hence
// the additions.
std::int64_t Today() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return goals::DayOf({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday});
}

// What one command reads: the history files and the school folder's list and settings.
struct Read {
    HistorySources sources;
    std::unique_ptr<query::FolderStore> store;
    SchoolContext school;
    GoalAnswer answer;
    // How many files could not be read; above zero, a command that otherwise succeeds ends with
    // kExitFilesLeftOut.
    size_t leftOut = 0;
};

// Reads everything for the class; the exit status of a failure, or nothing.
std::optional<int> ReadFor(const CommandLine& line, const std::string& target, Read* r) {
    const std::optional<ClassChoice> klass = ParseClassChoice(line.klass);
    if (!klass) return Fail("--class は \"5 2\" のような学年と組です: " + line.klass);
    // A school folder is read through its history folder.
    std::string from = line.from;
    struct stat st {};
    // The school folder "S" becomes "S/history" if that is a folder; a history folder given
    // directly has none inside it and stays as it is.
    if (!from.empty() && stat((from + "/history").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) from += "/history";
    std::string why;
    if (!FindSources(from, &r->sources, &why)) return Fail("記録を読めません: " + why);
    // Needs the sources found just above, and comes before the store is opened, so a refused
    // target costs no reading.
    if (!CheckExportTarget(target, r->sources, &why)) return Fail("書き出しません: " + why);
    const std::string schoolFolder = SchoolFolderOf(r->sources.folder);
    if (schoolFolder.empty()) return Fail("学校のフォルダ (名簿のあるフォルダ) が見つかりません。--from で学校のフォルダを指定してください");
    r->school = ReadSchoolContext(schoolFolder, static_cast<std::int64_t>(std::time(nullptr)));
    // Notes are told and the work goes on; of the school's own files, only a list without pupils
    // stops the command.
    for (const std::string& note : r->school.notes) std::fprintf(stderr, "kotopen-kiroku: %s\n", note.c_str());
    if (r->school.pupils.empty()) return Fail("名簿に児童生徒がいません: " + schoolFolder);
    r->store = std::make_unique<query::FolderStore>(r->sources.files);
    // Stays false for the whole run, so the calls that take it are not broken off.
    const query::Cancel never(false);
    // A file that cannot be read is named and counted, and the report is made from the others.
    for (const query::SourceState& s : r->store->Open({}, never)) {
        if (s.read) continue;
        ++r->leftOut;
        std::fprintf(stderr, "kotopen-kiroku: 読めないので外しました: %s: %s\n", s.path.c_str(), s.note.c_str());
    }
    // The first test keeps an empty list of files, where 0 equals 0, from being reported as
    // unreadable.
    if (r->leftOut > 0 && r->leftOut == r->sources.files.size())
        return Fail("記録を読めません: 読めるファイルが一つもありません");
    GoalQuestion question;
    question.today = Today();
    // Passing `klass` narrows the answer to that class, so the commands take classes.front() as
    // the one asked for.
    r->answer = AskGoals(*r->store, r->school, question, never, klass);
    for (const std::string& note : r->answer.notes) std::fprintf(stderr, "kotopen-kiroku: %s\n", note.c_str());
    // Guarantees to both commands that classes.front() exists.
    if (r->answer.classes.empty()) return Fail("そのクラスは名簿にありません: " + line.klass);
    return std::nullopt;
}

// Asks for the settings without naming a class, as the school's and principal's names are for the
// whole school.
PageTexts TextsOf(const Read& r) {
    const school::Settings settings = r.school.SettingsFor();
    return {settings.Text("school-name"), settings.Text("principal-name"), Today()};
}

}  // namespace

int RunClassReport(const CommandLine& line) {
    Read r;
    // Whatever fails here returns before Qt is started.
    if (const std::optional<int> failed = ReadFor(line, line.classReport, &r)) return *failed;
    const PaintingApplication painting;
    std::string why;
    if (!WriteClassReportPdf(line.classReport, {&r.answer.classes.front()}, TextsOf(r), &why))
        return Fail("PDF を書けません: " + why);
    return r.leftOut == 0 ? kExitDone : kExitFilesLeftOut;
}

int RunCertificates(const CommandLine& line) {
    std::optional<goals::Date> since;
    // The assignment runs only when --since was given, so an empty option leaves `since` unset and
    // a date that cannot be parsed is refused.
    if (!line.since.empty() && !(since = goals::ParseDate(line.since)))
        return Fail("--since は 2026-09-01 のような日付です: " + line.since);
    struct stat st {};
    if (stat(line.certificates.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Fail("認定証のフォルダがありません: " + line.certificates);
    Read r;
    // Checked as a file inside it: never into the history folder or beside a pupil's file.
    if (const std::optional<int> failed = ReadFor(line, line.certificates + "/認定証.pdf", &r)) return *failed;
    const ClassGoals& g = r.answer.classes.front();
    // Without --since, the levels reached since the first day of this term are certified.
    const std::int64_t first = since ? goals::DayOf(*since) : g.thisTerm.first;
    const PageTexts texts = TextsOf(r);
    const std::vector<goals::NewLevel> levels = goals::NewLevels(g.tests, g.ladder, {first, texts.today});
    // Has to live until the last certificate is written, as Qt needs the application for its
    // fonts.
    const PaintingApplication painting;
    bool failed = false;
    for (const goals::NewLevel& level : levels) {
        const std::string path = line.certificates + "/" + CertificateFileName(g, level);
        std::string why;
        // The check in ReadFor was of a sample name; each real path is checked again, since a file
        // or link of that name may already be there. One failure does not stop the remaining
        // certificates.
        if (!CheckExportTarget(path, r.sources, &why) || !WriteCertificatePdf(path, g, level, texts, &why)) {
            std::fprintf(stderr, "kotopen-kiroku: 認定証を書けません: %s: %s\n", path.c_str(), why.c_str());
            failed = true;
            continue;
        }
        // The paths written go to standard output and the messages to standard error, so a script
        // can read the list by itself.
        std::printf("%s\n", path.c_str());
    }
    if (levels.empty())
        std::fprintf(stderr, "kotopen-kiroku: %s から新しい級になった人はいません\n",
                     goals::WesternDateText(goals::DateOfDay(first)).c_str());
    // A certificate that failed outranks files left out, as one exit status can tell just one of
    // them.
    if (failed) return kExitFailed;
    return r.leftOut == 0 ? kExitDone : kExitFilesLeftOut;
}

}  // namespace kotopen::kiroku
