// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance guard across real processes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "platform/core/host_name.h"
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

// A copy started as a child on the machine named `host` (empty: this one). It keeps
// whatever it got until it is killed; `outcome` is 'y' (the lock), 'r' (refused: a copy
// runs), 'u' (no lock) or 's' (the machine's name cannot be set here).
pid_t StartCopyOn(const std::string& host, char& outcome) {
    int ready[2];
    if (pipe(ready) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        char got = 's';
        if (host.empty() || (unshare(CLONE_NEWUTS) == 0 && sethostname(host.data(), host.size()) == 0)) {
            InstanceLock lock;
            const InstanceLock::Result r = lock.Acquire();
            got = r == InstanceLock::Result::Acquired ? 'y' : r == InstanceLock::Result::AlreadyRunning ? 'r' : 'u';
            (void)!write(ready[1], &got, 1);
            pause();
        }
        (void)!write(ready[1], &got, 1);
        _exit(0);
    }
    outcome = 0;
    (void)!read(ready[0], &outcome, 1);
    close(ready[0]);
    close(ready[1]);
    return pid;
}

void Stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A user id that no account has.
uid_t UnusedUid() {
    uid_t uid = 54321;
    while (getpwuid(uid) != nullptr) ++uid;
    return uid;
}

// A child holding an exclusive flock on whatever is at `path` until it is killed.
pid_t HoldFileInChild(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK);
        const char ok = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    char ok = 0;
    (void)!read(ready[0], &ok, 1);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(ok, 'y') << path;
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

// Another user can make the temporary folder's lock file first and keep it locked: the
// guard takes only a regular file of the user's own, else the lock beside the profile,
// and says why on standard error.
TEST(InstanceLock, LockFileThatIsNotARegularFileOfTheUsersOwnIsPassedOverForTheFallback) {
    const std::string savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedConfig = std::getenv("XDG_CONFIG_HOME");
    unsetenv("XDG_RUNTIME_DIR");
    const uid_t stranger = UnusedUid();
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a file of another user",
         [stranger](const std::string& p) {
             const int fd = open(p.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
             EXPECT_GE(fd, 0);
             EXPECT_EQ(fchown(fd, stranger, stranger), 0);
             close(fd);
         },
         "a file of another user"},
        {"a FIFO of another user",
         [stranger](const std::string& p) {
             EXPECT_EQ(mkfifo(p.c_str(), 0666), 0);
             EXPECT_EQ(chown(p.c_str(), stranger, stranger), 0);
         },
         "not a regular file"},
        {"a FIFO of the user's own", [](const std::string& p) { EXPECT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        unsetenv("TMPDIR");
        const std::string tmp = test::MakeTempFolder("kotopen-tmp");
        setenv("XDG_CONFIG_HOME", (test::MakeTempFolder("kotopen-config") + "/config").c_str(), 1);
        setenv("TMPDIR", tmp.c_str(), 1);
        const std::string path = InstanceLock::LockPath();
        c.make(path);
        const pid_t holder = HoldFileInChild(path);
        testing::internal::CaptureStderr();
        InstanceLock lock;
        EXPECT_EQ(lock.Acquire(), InstanceLock::Result::Acquired) << c.what;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(path + ": " + c.reason), std::string::npos) << c.what << ": " << said;
        EXPECT_NE(said.find(InstanceLock::ProfileLockPath()), std::string::npos) << c.what << ": " << said;
        // The fallback still keeps a second copy out.
        char second = 0;
        const pid_t copy = StartCopyOn("", second);
        EXPECT_EQ(second, 'r') << c.what;
        Stop(copy);
        lock.Release();
        Stop(holder);
    }
    unsetenv("TMPDIR");
    setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

// Two machines sharing one home folder, neither with a runtime folder: the lock beside
// the profile is per machine, so each runs its own copy, and each only one.
TEST(InstanceLock, FallbackBesideTheProfileIsPerMachine) {
    const std::string savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedConfig = std::getenv("XDG_CONFIG_HOME");
    setenv("XDG_RUNTIME_DIR", "/nonexistent/kotopen-runtime", 1);
    setenv("XDG_CONFIG_HOME", (test::MakeTempFolder("kotopen-config") + "/config").c_str(), 1);
    const std::string profileFolder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/kotopen";
    EXPECT_EQ(InstanceLock::ProfileLockPath(), profileFolder + "/kotopen-" + SafeHostFileName(HostName()) + ".lock");
    char first = 0, other = 0, again = 0;
    const pid_t a = StartCopyOn("seat-01", first);
    const pid_t b = StartCopyOn("seat-02", other);
    const pid_t c = StartCopyOn("seat-01", again);
    Stop(a);
    Stop(b);
    Stop(c);
    setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    if (first == 's') GTEST_SKIP() << "the machine's name cannot be set here";
    EXPECT_EQ(first, 'y');
    EXPECT_EQ(other, 'y') << "the other machine starts too";
    EXPECT_EQ(again, 'r') << "a second copy on the first machine is refused";
}

}  // namespace
}  // namespace kotopen
