// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program on the X display and reports when its first top-level window maps:
//   first_window PROGRAM [ARGS...]
// prints "<ms to the map> <ms of processor time by then> <resident KiB half a second later>".
// The map is seen as it happens (an event on the root window), not by polling, so the
// figure is exact to the scheduler's wake-up. Meant for a private display, where the
// program's window is the only one that maps.
//   first_window --end-at-map PROGRAM [ARGS...]
// sends SIGINT at the map and waits for the program to end (for a profiler wrapped
// around the program, which then writes its data); prints the milliseconds only.
//   first_window --cpus 3,5 PROGRAM [ARGS...]
// runs the program on those processors only; this watcher stays free to run anywhere, so
// that its own wake-up does not wait for the processor the program keeps busy.
//   first_window --smaps FILE PROGRAM [ARGS...]
// also copies the program's /proc/PID/smaps to FILE when its memory is read.

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Processor time of all the process's threads alive now, from the scheduler's counters.
double CpuMs(pid_t pid) {
    double ns = 0;
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
        std::ifstream in(task.path() / "schedstat");
        double onCpu = 0;
        if (in >> onCpu) ns += onCpu;
    }
    return ns / 1e6;
}

long ResidentKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// "3,5,7" as a processor set; false for anything else.
bool ParseCpus(const char* list, cpu_set_t* set) {
    CPU_ZERO(set);
    std::istringstream in(list);
    std::string item;
    int count = 0;
    while (std::getline(in, item, ',')) {
        char* end = nullptr;
        const long cpu = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || cpu < 0 || cpu >= CPU_SETSIZE) return false;
        CPU_SET(static_cast<int>(cpu), set);
        ++count;
    }
    return count > 0;
}

int Fail(const char* why) {
    std::fprintf(stderr, "first_window: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    bool endAtMap = false;
    bool pinned = false;
    const char* smapsCopy = nullptr;
    cpu_set_t cpus;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        if (std::strcmp(argv[first], "--end-at-map") == 0) {
            endAtMap = true;
        } else if (std::strcmp(argv[first], "--cpus") == 0 && first + 1 < argc && ParseCpus(argv[first + 1], &cpus)) {
            pinned = true;
            ++first;
        } else if (std::strcmp(argv[first], "--smaps") == 0 && first + 1 < argc) {
            smapsCopy = argv[++first];
        } else {
            break;
        }
    }
    if (first >= argc || argv[first][0] == '-')
        return Fail("usage: first_window [--end-at-map] [--cpus LIST] [--smaps FILE] PROGRAM [ARGS...]");

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) return Fail("no X display");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_generic_error_t* e = xcb_request_check(x, xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(e);
        return Fail("cannot watch the root window");
    }

    const double start = NowMs();
    const pid_t pid = fork();
    if (pid < 0) return Fail("fork failed");
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(xcb_get_file_descriptor(x));
        if (pinned && sched_setaffinity(0, sizeof cpus, &cpus) != 0) _exit(126);
        execvp(argv[first], argv + first);
        _exit(127);
    }

    double mapped = -1;
    while (mapped < 0) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect)
                mapped = NowMs();
            std::free(event);
        }
        if (mapped >= 0) break;
        if (waitpid(pid, nullptr, WNOHANG) == pid) return Fail("the program ended without a window");
        if (NowMs() - start > 20000) {
            kill(pid, SIGKILL);
            return Fail("no window in 20 s");
        }
        pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
        poll(&fd, 1, 5);
    }
    const double cpu = CpuMs(pid);

    if (endAtMap) {
        kill(pid, SIGINT);
        waitpid(pid, nullptr, 0);
        std::printf("%.1f\n", mapped - start);
        return 0;
    }
    usleep(500 * 1000);
    const long resident = ResidentKiB(pid);
    if (smapsCopy != nullptr) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
        std::ofstream(smapsCopy) << in.rdbuf();
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::printf("%.1f %.1f %ld\n", mapped - start, cpu, resident);
    xcb_disconnect(x);
    return 0;
}
