// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of the records: the insertion rule, reading all 22 sections from the profile
// in memory, a whole save (written, flushed and renamed into place), and what a save
// costs the pupil while another copy of the program holds the profile lock.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bench/support/bench_main.h"
#include "platform/core/app.h"
#include "platform/core/framework.h"
#include "platform/core/profile_lock.h"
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

// Another copy holding the profile lock for as long as the benchmark runs: a child
// process, ended when the benchmark is.
class OtherCopySaving {
public:
    explicit OtherCopySaving(const std::string& profilePath) {
        int ready[2];
        if (pipe(ready) != 0) std::abort();
        m_pid = fork();
        if (m_pid == 0) {
            const ProfileLock lock(profilePath, 0);
            (void)!write(ready[1], lock.Held() ? "y" : "n", 1);
            pause();
            _exit(0);
        }
        char c = 0;
        if (read(ready[0], &c, 1) != 1 || c != 'y') std::abort();
        close(ready[0]);
        close(ready[1]);
    }
    ~OtherCopySaving() {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }

private:
    pid_t m_pid;
};

// The lesson window's save at a lesson's end, the lock held by another copy: the pupil
// waits this long, then the save is left for later.
void BM_SaveInFrontOfThePupilWhileTheLockIsHeld(benchmark::State& state) {
    CWinApp& app = Shared().app;
    const OtherCopySaving other(app.ProfilePath());
    for (auto _ : state)
        if (app.UpdateProfile([] {}, CWinApp::LockWait::Brief) != CWinApp::SaveResult::Later) state.SkipWithError("saved");
}
BENCHMARK(BM_SaveInFrontOfThePupilWhileTheLockIsHeld)->Unit(benchmark::kMillisecond)->Iterations(10);

// One later try, the lock still held: what each retry costs the window.
void BM_LaterTryWhileTheLockIsHeld(benchmark::State& state) {
    CWinApp& app = Shared().app;
    const OtherCopySaving other(app.ProfilePath());
    for (auto _ : state)
        if (app.UpdateProfile([] {}, CWinApp::LockWait::Once) != CWinApp::SaveResult::Later) state.SkipWithError("saved");
}
BENCHMARK(BM_LaterTryWhileTheLockIsHeld)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return kotopen::bench::RunBenchmarks(argc, argv); }
