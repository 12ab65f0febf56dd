// SPDX-License-Identifier: GPL-3.0-or-later
// How long closing the teacher's window takes while its questions still run: from the
// window closed to every thread of its work ended (the window gone), at three moments:
// - at:0 while the files are still being read,
// - at:1 just after the first page, with the progress tab's question running,
// - at:2 just after the first page, with the weak-keys tab's question running.
// The folders are the teacher's-view bench's own (TMPDIR/kotopen-bench-<lessons>-<files>,
// made by kiroku_bench), read with the summary cache emptied, so that the summaries are
// still being made when the window closes.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/bench_main.h"
#include "kiroku/kiroku_window.h"
#include "kiroku/progress_chart.h"
#include "kiroku/weak_keys_tab.h"

namespace {

using namespace kotopen;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string Folder(std::int64_t lessons, std::int64_t files) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kotopen-bench-" + std::to_string(lessons) +
           "-" + std::to_string(files);
}

template <typename Done>
void RunUntil(Done done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

void RunFor(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_CloseTheWindow(benchmark::State& state) {
    const std::string folder = Folder(state.range(0), state.range(1));
    struct stat st {};
    if (stat((folder + "/.complete").c_str(), &st) != 0) {
        state.SkipWithError("no bench folder: run kiroku_bench with the same TMPDIR first");
        return;
    }
    const int at = static_cast<int>(state.range(2));
    double close = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(std::string(std::getenv("XDG_CACHE_HOME")) + "/kotopen-kiroku");
        auto* window = new kiroku::KirokuWindow(folder);
        bool lessons = false;
        QObject::connect(window, &kiroku::KirokuWindow::LessonsShown, [&] { lessons = true; });
        window->show();
        if (at == 0) {
            RunFor(300);
        } else {
            RunUntil([&] { return lessons; });
            QWidget* tab = at == 1 ? static_cast<QWidget*>(window->findChild<kiroku::ProgressChart*>())
                                   : static_cast<QWidget*>(window->findChild<kiroku::WeakKeysTab*>());
            window->Tabs()->setCurrentWidget(tab);
            RunFor(50);
        }
        state.ResumeTiming();
        const auto start = Clock::now();
        window->close();
        delete window;
        close = Ms(Clock::now() - start);
        state.SetIterationTime(close / 1000.0);
    }
    state.counters["close_ms"] = close;
}
BENCHMARK(BM_CloseTheWindow)
    ->ArgNames({"lessons", "files", "at"})
    ->ArgsProduct({{1'000'000}, {30, 18'000}, {0, 1, 2}})
    ->Args({10'000'000, 300, 0})
    ->Args({10'000'000, 300, 1})
    ->Args({10'000'000, 300, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    kotopen::bench::UsePrivateFolders();  // before Qt looks at XDG_RUNTIME_DIR
    setenv("XDG_CACHE_HOME", (std::string(std::getenv("HOME")) + "/cache").c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    return kotopen::bench::RunBenchmarks(argc, argv);
}
