// The teacher's view on a class folder of 100,000 generated lessons (three machines):
// from nothing to the window with its table and its chart drawn, on the offscreen
// platform; and the filter run again over all lessons.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>

#include "bench/support/bench_main.h"
#include "kiroku/kiroku_window.h"
#include "tests/support/generated_history.h"

namespace {

using namespace kotopen;

const std::string& ClassFolder() {
    static const std::string folder = [] {
        const std::string f = test::MakeTempFolder("kotopen-bench-class");
        for (int seat = 1; seat <= 3; ++seat)
            test::GenerateHistory(f + "/seat-0" + std::to_string(seat) + ".sqlite3", seat == 1 ? 33334 : 33333,
                                  "seat-0" + std::to_string(seat), static_cast<unsigned>(seat));
        return f;
    }();
    return folder;
}

void BM_OpenViewWithTableAndChart(benchmark::State& state) {
    const std::string& folder = ClassFolder();
    for (auto _ : state) {
        kiroku::KirokuWindow window(folder);
        window.show();
        benchmark::DoNotOptimize(window.grab());  // the table drawn
        window.Tabs()->setCurrentIndex(1);
        benchmark::DoNotOptimize(window.grab());  // the chart drawn
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenViewWithTableAndChart)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WeakKeysOverAllLessons(benchmark::State& state) {
    kiroku::KirokuWindow window(ClassFolder());
    window.show();
    for (auto _ : state) {
        window.Tabs()->setCurrentIndex(2);
        benchmark::DoNotOptimize(window.grab());
        window.Tabs()->setCurrentIndex(0);
    }
}
BENCHMARK(BM_WeakKeysOverAllLessons)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    kotopen::bench::UsePrivateFolders();  // before Qt looks at XDG_RUNTIME_DIR
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    return kotopen::bench::RunBenchmarks(argc, argv);
}
