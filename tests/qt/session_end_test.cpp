// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt backend's watch for the end of the session: a signal reaches the program
// through the socket notifier on the signal pipe, and a Quit event from the platform
// ends it too; both save first and end with status 0. Each run is a child process.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <functional>
#include <string>

#include "platform/qt/session_end.h"

namespace kotopen::test {
namespace {

int g_savedFd = -1;  // where the child's saver writes

void SaveForTest() {
    const char mark = 'S';
    [[maybe_unused]] const ssize_t n = write(g_savedFd, &mark, 1);
}

// Runs `trigger` in a child that watches for the session end, then lets its event loop
// run; gives the wait status and whether the saver ran.
std::pair<int, bool> RunWatched(const std::function<void()>& trigger) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, false};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        g_savedFd = fds[1];
        static int argc = 1;
        static char name[] = "session_end_qt_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
        WatchSessionEnd(&SaveForTest);
        trigger();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        _exit(7);  // nothing ended the program
    }
    close(fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    char mark = 0;
    const bool saved = read(fds[0], &mark, 1) == 1 && mark == 'S';
    close(fds[0]);
    return {status, saved};
}

TEST(SessionEndQt, EndSignalSavesAndEndsTheProgramWithStatusZero) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const auto [status, saved] = RunWatched([signal] { raise(signal); });
        ASSERT_TRUE(WIFEXITED(status)) << strsignal(signal) << ": " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << strsignal(signal);
        EXPECT_TRUE(saved) << strsignal(signal);
    }
}

TEST(SessionEndQt, QuitFromThePlatformSavesAndEndsTheProgram) {
    const auto [status, saved] = RunWatched([] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(saved);
}

}  // namespace
}  // namespace kotopen::test
