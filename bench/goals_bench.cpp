// SPDX-License-Identifier: GPL-3.0-or-later
// The 目標 tab's data at a school's scale: a generated school folder of 120 pupils in four
// classes (a school year of about LESSONS lessons in some 400 files of login@host, made
// once under $TMPDIR, as kotopen-bench-goals-LESSONS, and kept for later runs).
// - BM_GoalsTabData: what the tab asks when it is opened, on a store the window has
//   opened already: every class's level tests and last lessons, matched to the class
//   list, and each class's board.
// - BM_OpenAndGoalsTabData: the same with the store's opening (the files' counts) first,
//   as the command line's --class-report does.
// - BM_ClassReportPdf: one class's report page as PDF (offscreen).

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <ctime>

#include "bench/support/bench_main.h"
#include "bench/support/kept_folder.h"
#include "history/history_reader.h"
#include "kiroku/goal_data.h"
#include "kiroku/goal_pdf.h"
#include "query/folder_store.h"
#include "tests/support/generated_school_folder.h"

namespace {

using namespace kotopen;

// The school folder of about `lessons` lessons, generated unless a run before made it.
std::string Folder(int lessons) {
    return bench::KeptFolder("kotopen-bench-goals-" + std::to_string(lessons), [lessons](const std::string& folder) {
        test::SchoolFolderPlan plan;
        plan.lessons = lessons;
        plan.lastEndUtc = 1'797'000'000;  // 2026/12/11
        return test::GenerateSchoolFolder(folder, plan);
    });
}

kiroku::GoalQuestion Question() {
    kiroku::GoalQuestion q;
    q.today = kiroku::JapanDayOf(1'797'000'000);
    return q;
}

std::int64_t Lessons(const std::vector<query::SourceState>& states) {
    std::int64_t n = 0;
    for (const auto& s : states) n += s.lessons;
    return n;
}

void BM_GoalsTabData(benchmark::State& state) {
    const std::string folder = Folder(static_cast<int>(state.range(0)));
    std::string why;
    query::FolderStore store(HistoryFilesIn(folder + "/history", &why));
    const query::Cancel never(false);
    state.counters["lessons"] = static_cast<double>(Lessons(store.Open({}, never)));
    const kiroku::SchoolContext school = kiroku::ReadSchoolContext(folder, 1'797'000'000);
    size_t classes = 0;
    for (auto _ : state) {
        const kiroku::GoalAnswer answer = kiroku::AskGoals(store, school, Question(), never);
        classes = answer.classes.size();
        benchmark::DoNotOptimize(answer);
    }
    state.counters["classes"] = static_cast<double>(classes);
}
BENCHMARK(BM_GoalsTabData)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenAndGoalsTabData(benchmark::State& state) {
    const std::string folder = Folder(static_cast<int>(state.range(0)));
    std::string why;
    const std::vector<std::string> files = HistoryFilesIn(folder + "/history", &why);
    const query::Cancel never(false);
    for (auto _ : state) {
        query::FolderStore store(files);
        store.Open({}, never);
        const kiroku::SchoolContext school = kiroku::ReadSchoolContext(folder, 1'797'000'000);
        benchmark::DoNotOptimize(kiroku::AskGoals(store, school, Question(), never));
    }
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_OpenAndGoalsTabData)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClassReportPdf(benchmark::State& state) {
    const std::string folder = Folder(100'000);
    std::string why;
    query::FolderStore store(HistoryFilesIn(folder + "/history", &why));
    const query::Cancel never(false);
    store.Open({}, never);
    const kiroku::GoalAnswer answer =
        kiroku::AskGoals(store, kiroku::ReadSchoolContext(folder, 1'797'000'000), Question(), never);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "goals_bench";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    const std::string pdf = test::MakeTempFolder("kotopen-bench-pdf") + "/report.pdf";
    for (auto _ : state) {
        if (!kiroku::WriteClassReportPdf(pdf, {&answer.classes.front()}, {"みなみ小学校", "", Question().today}, &why))
            state.SkipWithError(why.c_str());
    }
}
BENCHMARK(BM_ClassReportPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return kotopen::bench::RunBenchmarks(argc, argv); }
