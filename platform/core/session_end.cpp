// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/session_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kotopen {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t g_requested = 0;
int g_pipe[2] = {-1, -1};
SessionSaver g_save = nullptr;

void OnEndSignal(int) {
    const int savedErrno = errno;
    g_requested = 1;
    const char byte = 1;
    // A full pipe already says the same thing.
    [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

bool InstallSessionEnd(SessionSaver save) {
    g_save = save;
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndSignals) sigaction(signal, &action, nullptr);
    return true;
}

int SessionEndFd() { return g_pipe[0]; }

bool SessionEndRequested() { return g_requested != 0; }

void SaveForSessionEnd() {
    if (g_save != nullptr) g_save();
}

void EndSession() {
    SaveForSessionEnd();
    std::fflush(nullptr);
    // No unwinding through the dialogs that are open: what must last is saved, and the
    // kernel releases the single-instance lock.
    _exit(0);
}

void PollSessionEnd() {
    if (SessionEndRequested()) EndSession();
}

}  // namespace kotopen
