// The single-instance guard across real processes.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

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

// Where the runtime folder cannot hold the lock file, the lock is taken beside the
// profile, and it still keeps a second copy out.
TEST(InstanceLock, GuardHoldsBesideTheProfileWhenTheRuntimeFolderCannotHoldTheLock) {
    const std::string savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedConfig = std::getenv("XDG_CONFIG_HOME");
    struct Case {
        const char* what;
        std::function<std::string()> runtime;  // makes the runtime folder, gives its path
    };
    const Case cases[] = {
        {"missing", [] { return std::string("/nonexistent/kotopen-runtime"); }},
        {"a symlink in place of the lock file",
         [] {
             const std::string r = test::MakeTempFolder("kotopen-run");
             EXPECT_EQ(symlink((r + "/elsewhere").c_str(), (r + "/kotopen.lock").c_str()), 0);
             return r;
         }},
        {"a folder in place of the lock file",
         [] {
             const std::string r = test::MakeTempFolder("kotopen-run");
             EXPECT_EQ(mkdir((r + "/kotopen.lock").c_str(), 0700), 0);
             return r;
         }},
    };
    for (const Case& c : cases) {
        const std::string config = test::MakeTempFolder("kotopen-config") + "/config";  // not there yet
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", c.runtime().c_str(), 1);
        const pid_t first = HoldLockInChild();
        InstanceLock second;
        EXPECT_EQ(second.Acquire(), InstanceLock::Result::AlreadyRunning) << c.what;
        kill(first, SIGKILL);
        waitpid(first, nullptr, 0);
        struct stat st {};
        ASSERT_EQ(lstat((config + "/kotopen").c_str(), &st), 0) << c.what;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.what;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << c.what;
        EXPECT_EQ(second.Acquire(), InstanceLock::Result::Acquired) << c.what;
    }
    setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

// Only where neither place can hold it does the program run unguarded, and it says so.
TEST(InstanceLock, WithNoPlaceForTheLockTheProgramRunsUnguardedAndSaysSo) {
    const std::string savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedConfig = std::getenv("XDG_CONFIG_HOME");
    setenv("XDG_RUNTIME_DIR", "/nonexistent/kotopen-runtime", 1);
    struct Case {
        const char* what;
        std::function<std::string()> config;
    };
    const Case cases[] = {
        {"a file where the profile's folder should be",
         [] {
             const std::string c = test::MakeTempFolder("kotopen-config");
             std::ofstream(c + "/kotopen") << "not a folder";
             return c;
         }},
        {"a link in place of the profile's folder",
         [] {
             const std::string c = test::MakeTempFolder("kotopen-config");
             EXPECT_EQ(symlink(test::MakeTempFolder("kotopen-elsewhere").c_str(), (c + "/kotopen").c_str()), 0);
             return c;
         }},
    };
    for (const Case& c : cases) {
        setenv("XDG_CONFIG_HOME", c.config().c_str(), 1);
        testing::internal::CaptureStderr();
        InstanceLock lock;
        EXPECT_EQ(lock.Acquire(), InstanceLock::Result::Unavailable) << c.what;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("running unguarded"), std::string::npos) << c.what;
    }
    setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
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
