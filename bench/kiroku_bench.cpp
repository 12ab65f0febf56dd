// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's view at a school's scale, on generated histories (LESSONS lessons over
// FILES files, made once under $TMPDIR and kept for later runs):
// - BM_TeachersView: from nothing to the window shown, to the lessons table's first page,
//   then each tab opened in turn until it is drawn, then a sort and a filter change;
//   the longest gap between the ticks of a 5 ms timer on the window's thread from the
//   window shown on, per step (the window answering once between steps, as between a
//   teacher's clicks), and the resident memory (now and at its peak), on the offscreen
//   platform. KOTOPEN_SLOW_EVENTS_MS=N lists on standard error the events that took N ms
//   or more, and the gaps, each with the window thread's own time in it;
//   KOTOPEN_STALL_STACKS=FILE samples the window thread's stack during a gap
//   (bench/support/stall_stacks.h).
// - BM_StoreSort: the store alone, its summaries made: Open, then the first page sorted by
//   the result both ways and a page halfway down.
// - BM_ExportCsv: `kotopen-kiroku --export-csv` of every lesson, timed with its peak
//   resident memory.
// Figures are counters in milliseconds and megabytes. The larger folders run only when
// asked for by name, e.g. --benchmark_filter='lessons:10000000/files:300'.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTimer>

#include <chrono>
#include <ctime>
#include <map>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bench/support/bench_main.h"
#include "bench/support/stall_stacks.h"
#include "kiroku/history_sources.h"
#include "kiroku/kiroku_window.h"
#include "kiroku/lessons_model.h"
#include "kiroku/memory_use.h"
#include "kiroku/progress_chart.h"
#include "kiroku/weak_keys_tab.h"
#include "query/folder_store.h"
#include "tests/support/generated_history.h"

namespace {

using namespace kotopen;
using Clock = std::chrono::steady_clock;

std::string g_programFolder;  // where kotopen-kiroku was built

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The folder of `lessons` lessons in `files` files, generated in child processes (so
// that this process's memory stays that of the view) unless a run before made it.
std::string Folder(std::int64_t lessons, std::int64_t files) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kotopen-bench-" +
                               std::to_string(lessons) + "-" + std::to_string(files);
    const std::string done = folder + "/.complete";
    struct stat st {};
    if (stat(done.c_str(), &st) == 0) return folder;
    mkdir(folder.c_str(), 0755);
    const unsigned workers = std::max(1u, std::min(6u, std::thread::hardware_concurrency() / 2));
    std::vector<pid_t> children;
    for (unsigned w = 0; w < workers; ++w) {
        const pid_t child = fork();
        if (child == 0) {
            bool ok = true;
            for (std::int64_t f = w; f < files; f += workers) {
                char name[48];
                std::snprintf(name, sizeof name, "/seat-%05lld.sqlite3", static_cast<long long>(f));
                const std::int64_t n = lessons / files + (f < lessons % files ? 1 : 0);
                ok &= test::GenerateHistory(folder + name, static_cast<int>(n), std::string(name + 1, 10), static_cast<unsigned>(f + 1));
            }
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    bool ok = true;
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        ok &= WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (ok) std::ofstream(done) << "generated\n";
    return folder;
}

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double StatusMb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
    return 0;
}

// The window thread's own time, in ms: what its work cost, apart from waiting for a core.
double ThreadCpuMs() {
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// How long the window's thread has waited for a core, in ms (the kernel's count).
double ThreadWaitMs() {
    std::ifstream stat("/proc/thread-self/schedstat");
    double running = 0, waiting = 0;
    stat >> running >> waiting;
    return waiting / 1e6;
}

// The longest gap between the ticks of a timer on the window's thread: how long the
// window could not answer.
class StallWatch {
public:
    StallWatch() {
        m_timer.setInterval(5);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            m_longest = std::max(m_longest, now - m_last);
            m_step = std::max(m_step, now - m_last);
            // A gap told with the thread's own work in it, its waiting for a core, and
            // how often it blocked (waiting for another thread) and faulted a page in.
            const bool told = std::getenv("KOTOPEN_SLOW_EVENTS_MS") != nullptr;
            const double cpu = told ? ThreadCpuMs() : 0;
            const double wait = told ? ThreadWaitMs() : 0;
            rusage usage {};
            if (told) getrusage(RUSAGE_THREAD, &usage);
            if (told && now - m_last > std::chrono::milliseconds(30))
                std::fprintf(stderr, "%8.1f gap %.1f ms (cpu %.1f, waiting for a core %.1f, blocked %ld times, faults %ld)\n",
                             Ms(now.time_since_epoch()), Ms(now - m_last), cpu - m_lastCpu, wait - m_lastWait,
                             usage.ru_nvcsw - m_lastBlocked, usage.ru_majflt - m_lastFaults);
            m_lastBlocked = usage.ru_nvcsw;
            m_lastFaults = usage.ru_majflt;
            m_last = now;
            m_lastCpu = cpu;
            m_lastWait = wait;
            ++m_ticks;
            bench::StallStacks::Instance().Tick();
        });
        m_last = Clock::now();
        m_timer.start();
        bench::StallStacks::Instance().Arm(true);
    }
    ~StallWatch() { bench::StallStacks::Instance().Arm(false); }
    double LongestMs() const { return Ms(m_longest); }
    // The longest gap since the last call, for the figures of each step. The window
    // answers once first: the step's last drawing counts in its own figure, and the next
    // step starts as a teacher's next click would, on a window that answered.
    double StepMs() {
        const int ticks = m_ticks;
        while (m_ticks == ticks) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double step = Ms(m_step);
        m_step = {};
        return step;
    }

private:
    QTimer m_timer;
    Clock::time_point m_last;
    double m_lastCpu = ThreadCpuMs();
    double m_lastWait = ThreadWaitMs();
    long m_lastBlocked = 0, m_lastFaults = 0;
    Clock::duration m_longest{};
    Clock::duration m_step{};
    int m_ticks = 0;
};

// Draws the window on the screen as the event loop would after a change: its layouts
// first, then what changed; the whole of it when nothing was waiting to be drawn.
class Drawn : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        painted |= event->type() == QEvent::UpdateRequest;
        return false;
    }
    bool painted = false;
};

void Grab(QWidget& window) {
    const auto start = Clock::now();
    Drawn drawn;
    window.installEventFilter(&drawn);
    QCoreApplication::sendPostedEvents();
    if (!drawn.painted) window.repaint();
    window.removeEventFilter(&drawn);
    if (std::getenv("KOTOPEN_SLOW_EVENTS_MS")) std::fprintf(stderr, "%8.1f grab %.1f ms\n", Ms(start.time_since_epoch()), Ms(Clock::now() - start));
}

// Runs the window's events until `done` holds.
template <typename Done>
void RunUntil(Done done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The teacher's cache of the files' summaries: emptied for a first look, filled before a
// second.
std::string CacheFolder() { return std::string(std::getenv("XDG_CACHE_HOME")) + "/kotopen-kiroku"; }

void FillCache(const std::string& folder) {
    // The files the window reads, summed up to the last one (the window leaves that
    // to threads of their own after the first page).
    kiroku::HistorySources sources;
    std::string why;
    kiroku::FindSources(folder, &sources, &why);
    query::FolderStore store(sources.files);
    const query::Cancel never(false);
    store.Open({}, never);
    store.WaitForSummaries();
}

void BM_TeachersView(benchmark::State& state) {
    // As the program does once it opens its window (not for its export: run that one alone).
    kotopen::kiroku::GiveFreedMemoryBack();
    const std::string folder = Folder(state.range(0), state.range(1));
    const bool warm = state.range(2) == 1;
    std::filesystem::remove_all(CacheFolder());
    if (warm) FillCache(folder);
    // The peak resident memory from here on is the look's own, not the filling's.
    std::ofstream("/proc/self/clear_refs") << "5";
    double shown = 0, firstPage = 0, stall = 0, sort = 0, filter = 0;
    // The tabs measured by name; any later tab is opened in turn too, under its index.
    std::map<int, double> tabs;
    const char* const known[] = {"", "tab_progress_ms", "tab_weak_keys_ms", "tab_best_five_ms", "tab_class_ms",
                                 "tab_export_ms"};
    auto name = [&](int tab) {
        return tab < static_cast<int>(std::size(known)) ? std::string(known[tab]) : "tab_" + std::to_string(tab) + "_ms";
    };
    for (auto _ : state) {
        const auto start = Clock::now();
        kiroku::KirokuWindow window(folder);
        bool lessons = false;
        QObject::connect(&window, &kiroku::KirokuWindow::LessonsShown, [&] { lessons = true; });
        window.show();
        Grab(window);
        shown = Ms(Clock::now() - start);
        // From the window on the screen: before it, there is no window to answer (that
        // time is shown_ms).
        StallWatch watch;
        RunUntil([&] { return lessons; });
        Grab(window);
        firstPage = Ms(Clock::now() - start);
        state.counters["stall_loading_ms"] = watch.StepMs();
        if (std::getenv("KOTOPEN_SLOW_EVENTS_MS")) std::fprintf(stderr, "-- after loading\n");
        auto* progress = window.findChild<kiroku::ProgressChart*>();
        auto* weakKeys = window.findChild<kiroku::WeakKeysTab*>();
        for (int tab = 1; tab < window.Tabs()->count(); ++tab) {
            bool ready = false;
            QMetaObject::Connection c1 = QObject::connect(progress, &kiroku::ProgressChart::Drawn, [&] { ready = true; });
            QMetaObject::Connection c2 = QObject::connect(weakKeys, &kiroku::WeakKeysTab::Shown, [&] { ready = true; });
            const auto opened = Clock::now();
            window.Tabs()->setCurrentIndex(tab);
            QWidget* current = window.Tabs()->currentWidget();
            if (current == progress || current == weakKeys) RunUntil([&] { return ready; });
            Grab(window);
            tabs[tab] = Ms(Clock::now() - opened);
            state.counters["stall_" + name(tab)] = watch.StepMs();
            if (std::getenv("KOTOPEN_SLOW_EVENTS_MS")) std::fprintf(stderr, "-- after tab %d\n", tab);
            QObject::disconnect(c1);
            QObject::disconnect(c2);
        }
        // Back to the table: sorted by the result, then one machine chosen.
        window.Tabs()->setCurrentIndex(0);
        auto* model = window.findChild<kiroku::LessonsModel*>();
        bool page = false;
        QObject::connect(model, &kiroku::LessonsModel::PageShown, [&] { page = true; });
        auto sorted = Clock::now();
        model->sort(kiroku::LessonsModel::kResult, Qt::AscendingOrder);
        RunUntil([&] { return page; });
        Grab(window);
        sort = Ms(Clock::now() - sorted);
        state.counters["stall_sort_ms"] = watch.StepMs();
        if (std::getenv("KOTOPEN_SLOW_EVENTS_MS")) std::fprintf(stderr, "-- after sort\n");
        lessons = false;
        auto filtered = Clock::now();
        // The machine picker, whichever generator named the machines.
        bool picked = false;
        for (QComboBox* c : window.findChildren<QComboBox*>()) {
            if (c->count() > 2 && (c->itemText(1).startsWith("seat-") || c->itemText(1).startsWith("pc-"))) {
                c->setCurrentIndex(1);
                picked = true;
                break;
            }
        }
        RunUntil([&] { return lessons || !picked; });
        Grab(window);
        filter = Ms(Clock::now() - filtered);
        state.counters["stall_filter_ms"] = watch.StepMs();
        stall = watch.LongestMs();
        state.SetIterationTime(firstPage / 1000.0);
    }
    state.counters["shown_ms"] = shown;
    state.counters["first_page_ms"] = firstPage;
    for (const auto& [tab, ms] : tabs) state.counters[name(tab)] = ms;
    state.counters["sort_ms"] = sort;
    state.counters["filter_ms"] = filter;
    state.counters["longest_stall_ms"] = stall;
    state.counters["rss_mb"] = StatusMb("VmRSS");
    state.counters["peak_rss_mb"] = StatusMb("VmHWM");
}
// look:0 is the first look at the files (the cache empty), look:1 a second (unchanged files).
BENCHMARK(BM_TeachersView)->ArgNames({"lessons", "files", "look"})
    ->Args({10'000, 30, 0})->Args({100'000, 30, 0})->Args({1'000'000, 30, 0})->Args({1'000'000, 30, 1})
    ->Args({10'000'000, 300, 0})->Args({10'000'000, 300, 1})->Args({1'000'000, 18'000, 0})->Args({1'000'000, 18'000, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The store alone, its summaries made: the lessons table's first page in each order the
// teacher can sort by result, and a page far in (ms each), without the window's other
// questions running beside it.
void BM_StoreSort(benchmark::State& state) {
    const std::string folder = Folder(state.range(0), state.range(1));
    FillCache(folder);
    kiroku::HistorySources sources;
    std::string why;
    kiroku::FindSources(folder, &sources, &why);
    const query::Cancel never(false);
    double open = 0, up = 0, down = 0, far = 0;
    for (auto _ : state) {
        query::FolderStore store(sources.files);
        auto start = Clock::now();
        store.Open({}, never);
        open = Ms(Clock::now() - start);
        start = Clock::now();
        store.Page({}, {query::SortColumn::Result, false}, 0, 100, never);
        up = Ms(Clock::now() - start);

        start = Clock::now();
        store.Page({}, {query::SortColumn::Result, true}, 0, 100, never);
        down = Ms(Clock::now() - start);
        start = Clock::now();
        store.Page({}, {query::SortColumn::Result, false}, state.range(0) / 2, 100, never);
        far = Ms(Clock::now() - start);
        state.SetIterationTime((up + down) / 1000.0);
    }
    state.counters["open_ms"] = open;
    state.counters["result_up_ms"] = up;
    state.counters["result_down_ms"] = down;
    state.counters["result_far_ms"] = far;
    state.counters["peak_rss_mb"] = StatusMb("VmHWM");
}
BENCHMARK(BM_StoreSort)->ArgNames({"lessons", "files"})
    ->Args({10'000, 30})->Args({100'000, 30})->Args({1'000'000, 30})->Args({10'000'000, 300})->Args({1'000'000, 18'000})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportCsv(benchmark::State& state) {
    const std::string folder = Folder(state.range(0), state.range(1));
    std::filesystem::remove_all(CacheFolder());  // the first export a first look, the others second
    const std::string program = g_programFolder + "/kotopen-kiroku";
    const std::string csv = folder + ".csv";
    double maxRss = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            execl(program.c_str(), program.c_str(), "--export-csv", csv.c_str(), "--from", folder.c_str(), nullptr);
            _exit(127);
        }
        int status = 0;
        rusage usage {};
        wait4(child, &status, 0, &usage);
        state.SetIterationTime(Ms(Clock::now() - start) / 1000.0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the export failed");
        maxRss = std::max(maxRss, double(usage.ru_maxrss) / 1024.0);
    }
    struct stat st {};
    stat(csv.c_str(), &st);
    state.counters["peak_rss_mb"] = maxRss;
    state.counters["csv_mb"] = double(st.st_size) / 1024.0 / 1024.0;
    std::remove(csv.c_str());
}
BENCHMARK(BM_ExportCsv)->ArgNames({"lessons", "files"})
    ->Args({100'000, 30})->Args({1'000'000, 30})->Args({10'000'000, 300})->Args({1'000'000, 18'000})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// With KOTOPEN_SLOW_EVENTS_MS: every event delivered on the window's thread that took
// longer, with its receiver, on standard error.
class SlowEventsApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        static const int limit = std::getenv("KOTOPEN_SLOW_EVENTS_MS") ? std::atoi(std::getenv("KOTOPEN_SLOW_EVENTS_MS")) : 0;
        if (limit <= 0) return QApplication::notify(receiver, event);
        static int depth = 0;
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        const int type = event->type();
        ++depth;
        const bool r = QApplication::notify(receiver, event);
        --depth;
        const double ms = Ms(Clock::now() - start);
        if (ms >= limit)
            std::fprintf(stderr, "%8.1f slow event %*s%.1f ms (cpu %.1f) type %d to %s %s\n", Ms(start.time_since_epoch()), depth * 2, "",
                         ms, ThreadCpuMs() - cpuStart, type, receiver->metaObject()->className(),
                         receiver->objectName().toUtf8().constData());
        return r;
    }
};

}  // namespace

int main(int argc, char** argv) {
    kotopen::bench::UsePrivateFolders();  // before Qt looks at XDG_RUNTIME_DIR
    setenv("XDG_CACHE_HOME", (std::string(std::getenv("HOME")) + "/cache").c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kotopen::bench::StallStacks::Instance();
    const std::string self = argv[0];
    g_programFolder = self.substr(0, self.rfind('/') == std::string::npos ? 0 : self.rfind('/')) + "/..";
    // Without a filter, the figures for a class's and a school's folder only.
    std::vector<char*> args(argv, argv + argc);
    bool filtered = false;
    for (const char* a : args) filtered |= std::string(a).rfind("--benchmark_filter", 0) == 0;
    static char defaults[] = "--benchmark_filter=lessons:(10000|100000|1000000)/files:30/";
    if (!filtered) args.push_back(defaults);
    int count = static_cast<int>(args.size());
    int qtArgc = 1;
    SlowEventsApp qt(qtArgc, argv);
    return kotopen::bench::RunBenchmarks(count, args.data());
}
