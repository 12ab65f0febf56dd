// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's view's pupil filter on a generated school folder (30 machines, 600 pupils
// in 20 classes, LESSONS lessons, one file per pupil and machine, a class list for every
// school year; made once under $TMPDIR, in a child process, and kept for later runs):
// - BM_FirstPageOfOnePupil: from the teacher's choice of a pupil to the lessons table's
//   count and first page (200 rows, the latest first), a different pupil each time;
// - BM_FirstPageOfOneClass: the same for one class of about 30 pupils;
// - the counter pupils_ms: the totals by pupil and their placing by the class lists, which
//   the pickers are filled from once the files are read;
// - BM_WindowFirstPageOfOnePupil: the same in the teacher's window (offscreen), from the
//   choice in the pupil picker to the table's count and first page shown.
// The files are in the page cache after the first run, as on a teacher's second look.
// Figures are in milliseconds.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include <chrono>

#include "bench/support/bench_main.h"
#include "bench/support/kept_folder.h"
#include "history/history_reader.h"
#include "kiroku/kiroku_window.h"
#include "query/folder_store.h"
#include "query/pupil_attribution.h"
#include "tests/support/generated_history.h"

namespace {

using namespace kotopen;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

const query::Cancel kNever(false);

std::string SchoolFolder(std::int64_t lessons) {
    return bench::KeptFolder("kotopen-bench-school-" + std::to_string(lessons), [lessons](const std::string& folder) {
        const pid_t child = fork();
        if (child == 0) {
            test::SchoolPlan plan;
            plan.files = 30;
            plan.pupils = 600;
            plan.lessons = static_cast<int>(lessons);
            _exit(test::GenerateSchoolFolder(folder, plan) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    });
}

// The school's store, read, and its pupils placed.
struct School {
    std::unique_ptr<query::FolderStore> store;
    query::SchoolPupils pupils;
    double pupilsMs = 0;
};

School Open(std::int64_t lessons) {
    const std::string folder = SchoolFolder(lessons);
    std::string why;
    School s;
    s.store = std::make_unique<query::FolderStore>(HistoryFilesIn(folder + "/history", &why));
    s.store->Open({}, kNever);
    const auto start = Clock::now();
    const query::PupilAttribution who(query::ReadRosters(folder));
    s.pupils = query::SchoolPupils(s.store->Totals({}, query::kByPupil, kNever), who);
    s.pupilsMs = Ms(Clock::now() - start);
    return s;
}

void FirstPage(benchmark::State& state, bool wholeClass) {
    School school = Open(state.range(0));
    std::vector<query::PupilChoice> choices;
    for (const query::AttributedPupil& p : school.pupils.PupilsOf({})) {
        if (p.grade == 0) continue;
        if (wholeClass) choices.push_back({p.grade, p.classText, {}});
        else choices.push_back({{}, {}, p.identity});
    }
    if (choices.empty()) {
        state.SkipWithError("no pupil in the class lists");
        return;
    }
    size_t next = 0;
    std::int64_t rows = 0;
    for (auto _ : state) {
        // A new choice each time: the store keeps the orders it made for the last few.
        const query::PupilChoice& choice = choices[(next += 37) % choices.size()];
        const auto start = Clock::now();
        query::LessonFilter f;
        f.pupils = school.pupils.KeysFor(choice);
        const std::int64_t count = school.store->Count(f, kNever);
        const auto page = school.store->Page(f, {query::SortColumn::Ended, true}, 0, 200, kNever);
        state.SetIterationTime(Ms(Clock::now() - start) / 1000.0);
        rows += count;
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["pupils_ms"] = school.pupilsMs;
    state.counters["lessons_chosen"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}

void BM_FirstPageOfOnePupil(benchmark::State& state) { FirstPage(state, false); }
void BM_FirstPageOfOneClass(benchmark::State& state) { FirstPage(state, true); }

BENCHMARK(BM_FirstPageOfOnePupil)->ArgName("lessons")->Arg(100'000)->Arg(1'000'000)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstPageOfOneClass)->ArgName("lessons")->Arg(100'000)->Arg(1'000'000)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WindowFirstPageOfOnePupil(benchmark::State& state) {
    const std::string folder = SchoolFolder(state.range(0));
    kiroku::KirokuWindow window(folder);
    bool loaded = false, shown = false;
    QObject::connect(&window, &kiroku::KirokuWindow::Loaded, [&] { loaded = true; });
    QObject::connect(&window, &kiroku::KirokuWindow::LessonsShown, [&] { shown = true; });
    window.show();
    while (!loaded) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QComboBox* pupils = nullptr;
    for (QLabel* l : window.findChildren<QLabel*>())
        if (l->text() == QString::fromUtf8("児童生徒(&P):")) pupils = qobject_cast<QComboBox*>(l->buddy());
    if (pupils == nullptr || pupils->count() < 2) {
        state.SkipWithError("no pupil picker");
        return;
    }
    int next = 0;
    for (auto _ : state) {
        next = (next + 37) % (pupils->count() - 1);
        shown = false;
        const auto start = Clock::now();
        pupils->setCurrentIndex(next + 1);
        while (!shown) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(window.grab());
        state.SetIterationTime(Ms(Clock::now() - start) / 1000.0);
    }
}
BENCHMARK(BM_WindowFirstPageOfOnePupil)->ArgName("lessons")->Arg(100'000)->Arg(1'000'000)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    kotopen::bench::UsePrivateFolders();  // before Qt looks at XDG_RUNTIME_DIR
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    return kotopen::bench::RunBenchmarks(argc, argv);
}
