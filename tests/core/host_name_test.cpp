// SPDX-License-Identifier: GPL-3.0-or-later
// The machine's name as the files of each machine are named after it.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/core/host_name.h"

namespace kotopen {
namespace {

// What HostName() gives in a child with a machine-name namespace of its own, named
// `name`; "<skip>" where such a namespace cannot be made here.
std::string HostNameWhenNamed(const std::string& name) {
    int out[2];
    if (pipe(out) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        std::string seen = "<skip>";
        if (unshare(CLONE_NEWUTS) == 0 && sethostname(name.data(), name.size()) == 0) seen = HostName();
        (void)!write(out[1], seen.data(), seen.size());
        _exit(0);
    }
    close(out[1]);
    std::string seen;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) seen.append(buf, static_cast<size_t>(n));
    close(out[0]);
    waitpid(pid, nullptr, 0);
    return seen;
}

TEST(HostName, IsReadInFullUpToTheLongestNameAMachineCanHave) {
    const std::string names[] = {"pc", std::string(63, 'b'), std::string(64, 'c')};
    for (const std::string& name : names) {
        const std::string seen = HostNameWhenNamed(name);
        if (seen == "<skip>") GTEST_SKIP() << "no machine-name namespace here";
        EXPECT_EQ(seen, name) << name.size() << " characters";
    }
}

TEST(HostName, PlainNamesNameTheirFileUnchanged) {
    const std::string names[] = {"seat-01", "PC.school.local", "a_b", std::string(64, 'a')};
    for (const std::string& name : names) EXPECT_EQ(SafeHostFileName(name), name);
}

// Names that differ only where the safe form had to change them, or past its length,
// never share a file, and each always gets the same one.
TEST(HostName, ChangedNamesGetAStableHashSoNoTwoShareAFile) {
    const std::string groups[][3] = {
        {"あpc", "いpc", "___pc"},
        {"a b", "a:b", "a_b"},
        {".hidden", "_.hidden", "hidden"},
        {std::string(64, 'x') + "1", std::string(64, 'x') + "2", std::string(64, 'x')},
    };
    for (const auto& group : groups) {
        std::set<std::string> files;
        for (const std::string& name : group) {
            const std::string safe = SafeHostFileName(name);
            EXPECT_EQ(SafeHostFileName(name), safe) << name;
            EXPECT_LE(safe.size(), 64u) << name;
            EXPECT_NE(safe.front(), '.') << name;
            EXPECT_EQ(safe.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_."),
                      std::string::npos)
                << name;
            files.insert(safe);
        }
        EXPECT_EQ(files.size(), 3u) << group[0];
    }
    // The hash is part of the file's name on disk: it must not change between versions.
    EXPECT_EQ(SafeHostFileName("名前"), "______-0073e150");
}

}  // namespace
}  // namespace kotopen
