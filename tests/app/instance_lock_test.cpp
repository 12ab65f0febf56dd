// The single-instance guard across real processes.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/instance_lock.h"
#include "tests/support/temp_home.h"

namespace kotopen {
namespace {

// A child process that takes the lock and then waits to be killed.
pid_t HoldLockInChild() {
    int ready[2];
    if (pipe(ready) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        InstanceLock lock;
        const char ok = lock.Acquire() == InstanceLock::Result::Acquired ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    char ok = 0;
    (void)!read(ready[0], &ok, 1);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(ok, 'y');
    return pid;
}

TEST(InstanceLock, SecondCopyIsRefusedUntilTheFirstEndsHoweverItEnds) {
    const pid_t first = HoldLockInChild();
    InstanceLock second;
    EXPECT_EQ(second.Acquire(), InstanceLock::Result::AlreadyRunning);
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    EXPECT_EQ(second.Acquire(), InstanceLock::Result::Acquired);
    second.Release();
}

TEST(InstanceLock, WithoutARuntimeFolderTheProgramRunsUnguarded) {
    const std::string saved = std::getenv("XDG_RUNTIME_DIR");
    setenv("XDG_RUNTIME_DIR", "/nonexistent/kotopen-runtime", 1);
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(), InstanceLock::Result::Unavailable);
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(InstanceLock, FallsBackToTheTemporaryFolderWithTheUserId) {
    const std::string saved = std::getenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    const std::string tmp = test::MakeTempFolder("kotopen-tmp");
    setenv("TMPDIR", tmp.c_str(), 1);
    EXPECT_EQ(InstanceLock::LockPath(), tmp + "/kotopen-" + std::to_string(getuid()) + ".lock");
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(), InstanceLock::Result::Acquired);
    unsetenv("TMPDIR");
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

}  // namespace
}  // namespace kotopen
