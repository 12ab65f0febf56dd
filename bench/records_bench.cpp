// The cost of the records: the insertion rule, reading all 22 sections from the profile
// in memory, and a whole save (written, flushed and renamed into place).

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_main.h"
#include "platform/core/app.h"
#include "platform/core/framework.h"
#include "platform/headless/headless_backend.h"
#include "res/program_resources.h"
#include "window/lesson_dlg.h"

namespace {

using namespace kotopen;

// A lesson window that is never shown, with an application for its profile (in the
// run's private folders).
struct Records {
    HeadlessBackend backend;
    Framework framework{backend, ProgramResources()};
    CWinApp app;
    CLessonDlg dlg;
};

Records& Shared() {
    static Records records;
    return records;
}

void BM_InsertRecord(benchmark::State& state) {
    CLessonDlg& d = Shared().dlg;
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.InsertRecord(0, LessonKind::Points, value));
        value = (value + 7) % 100;
    }
}
BENCHMARK(BM_InsertRecord);

void BM_LoadBestFive(benchmark::State& state) {
    CLessonDlg& d = Shared().dlg;
    for (auto _ : state) d.LoadBestFive();
}
BENCHMARK(BM_LoadBestFive);

void BM_SaveBestFive(benchmark::State& state) {
    CLessonDlg& d = Shared().dlg;
    for (auto _ : state) d.SaveBestFive();
}
BENCHMARK(BM_SaveBestFive)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kotopen::bench::RunBenchmarks(argc, argv); }
