// SPDX-License-Identifier: GPL-3.0-or-later
// The lock around a save, as another process (or machine) sees it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/profile_lock.h"
#include "tests/support/temp_home.h"

namespace kotopen {
namespace {

// The process holding a write lock on the file, or 0 for none.
pid_t Holder(const std::string& lockFile) {
    const int fd = open(lockFile.c_str(), O_RDWR);
    if (fd < 0) return 0;
    // The zeroed start and length make the probe cover the whole file. F_GETLK does not report the
    // caller's own locks, so the question has to come from a process other than the holder.
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool asked = fcntl(fd, F_GETLK, &probe) == 0;
    close(fd);
    // The kernel sets l_type to F_UNLCK when nothing stands in the way; otherwise it fills in the
    // holder's process number.
    return asked && probe.l_type != F_UNLCK ? probe.l_pid : 0;
}

TEST(ProfileLock, IsAnFcntlLockBesideTheProfileHeldUntilTheSaveEnds) {
    const std::string profile = test::MakeTempFolder("kotopen-lock") + "/kotopen/Kotopen.INI";  // folder not there yet
    const std::string lockFile = ProfileLock::LockPathOf(profile);
    // The child reports over "ready" and waits on "done", so neither side depends on timing.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    if (child == 0) {
        {
            ProfileLock lock(profile);
            (void)!write(ready[1], lock.Held() ? "y" : "n", 1);
            // Blocks inside the lock's scope until the parent has probed; the destructor runs only
            // afterwards.
            char c = 0;
            (void)!read(done[0], &c, 1);
        }
        (void)!write(ready[1], "r", 1);
        // Staying alive proves that the destructor dropped the lock, since the kernel would also
        // drop it when the process ends.
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(Holder(lockFile), child) << "held while the save runs";
    (void)!write(done[1], "d", 1);
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(Holder(lockFile), 0) << "dropped when the save ends, though the process lives on";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST(ProfileLock, LinkInPlaceOfTheLockFileIsNotFollowed) {
    const std::string folder = test::MakeTempFolder("kotopen-lock");
    const std::string profile = folder + "/Kotopen.INI";
    // The link's target does not exist, so opening through the link with O_CREAT would create it,
    // which the last check would notice.
    ASSERT_EQ(symlink((folder + "/elsewhere").c_str(), ProfileLock::LockPathOf(profile).c_str()), 0);
    testing::internal::CaptureStderr();
    {
        ProfileLock lock(profile);
        EXPECT_FALSE(lock.Held());
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("saving without the lock"), std::string::npos);
    EXPECT_NE(access((folder + "/elsewhere").c_str(), F_OK), 0) << "nothing made where the link leads";
}

}  // namespace
}  // namespace kotopen
