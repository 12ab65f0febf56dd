// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "platform/core/profile_file.h"
#include "tests/core/profile_sample.h"
#include "tests/support/temp_home.h"

namespace kotopen {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

// Checks that a profile save is all or nothing by killing a saving process at random moments and
// reading the file afterwards. The parent first measures how long a save takes, so that the kills
// fall within the first few saves, then repeats fork, sleep, kill, wait and compare. The bytes on
// disk must equal one of two known profiles each time, and at the end an ordinary save must still
// work and leave no temporary files. The helpers read a file whole, count leftovers and sleep.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder that cannot be opened counts as 0.
int TemporaryFilesIn(const std::string& folder) {
    int count = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* e = readdir(dir)) count += std::string_view(e->d_name).starts_with(".Kotopen.INI.tmp-");
        closedir(dir);
    }
    return count;
}

void SleepFor(microseconds delay) {
    timespec ts{static_cast<time_t>(delay.count() / 1000000), static_cast<long>(delay.count() % 1000000) * 1000};
    // A signal can cut the sleep short; nanosleep then writes the time left into ts, and the loop
    // sleeps on for just that.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

// A child saves two different full profiles in turn, as fast as it can, and is killed
// at random moments; the file must always be one of the two, whole.
TEST(ProfileSaveCrash, KilledAtAnyMomentLeavesTheOldFileOrTheNew) {
    const std::string folder = test::MakeTempFolder("kotopen-crash") + "/kotopen";
    const std::string path = folder + "/Kotopen.INI";
    const ProfileFile contents[2] = {test::SampleBestFive(0), test::SampleBestFive(1)};
    const std::string bytes[2] = {contents[0].Serialize(), contents[1].Serialize()};
    // With equal contents the comparison could not tell the two saves apart.
    ASSERT_NE(bytes[0], bytes[1]);
    // Puts a whole file in place first, so that a child killed before finishing any save still
    // leaves one to read.
    ASSERT_TRUE(contents[0].Save(path));

    // Kill moments are spread over a few saves, however fast this disk flushes.
    const auto start = Clock::now();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(contents[i % 2].Save(path));
    const auto oneSave = std::chrono::duration_cast<microseconds>(Clock::now() - start) / 5;
    // Four saves long, within limits: a save of 100 us gives 400 us, one of 10 us is raised to
    // 300, and one of 10 ms is held to 20 ms.
    const microseconds longest = std::clamp(oneSave * 4, microseconds(300), microseconds(20000));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", one save " + std::to_string(oneSave.count()) + " us");
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> delay(0, longest.count());

    const auto deadline = Clock::now() + std::chrono::seconds(12);
    int runs = 0;
    int seen[2] = {0, 0};
    // Ends after 600 runs or 12 seconds, whichever comes first, so a slow disk means fewer runs.
    for (; runs < 600 && Clock::now() < deadline; ++runs) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Has the kernel kill the child if the test process dies first; otherwise it would go
            // on saving.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // Adding runs changes which profile is saved first from one run to the next. The count
            // is large so that the kill comes before the loop ends, which the WIFSIGNALED check
            // confirms.
            for (int i = 0; i < 100000; ++i) contents[(i + runs) % 2].Save(path);
            // Leaves without the exit handlers and static destructors copied from the test
            // process.
            _exit(0);
        }
        SleepFor(microseconds(delay(rng)));
        kill(child, SIGKILL);
        int status = 0;
        // Once waitpid returns the child is gone, so nothing writes to the folder while the file
        // is read.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";

        const std::optional<std::string> onDisk = ReadFile(path);
        ASSERT_TRUE(onDisk.has_value()) << "no file after run " << runs;
        const bool whole = *onDisk == bytes[0] || *onDisk == bytes[1];
        ASSERT_TRUE(whole) << "torn file after run " << runs << ": " << onDisk->size() << " bytes";
        // The comparison serves as the index: 0 counts the first profile, 1 the second.
        ++seen[*onDisk == bytes[1]];
    }
    RecordProperty("runs", runs);
    RecordProperty("old/new", std::to_string(seen[0]) + "/" + std::to_string(seen[1]));

    // What the killed saves left behind does not get in the way of the next one.
    ProfileFile loaded;
    ASSERT_EQ(loaded.Load(path), ProfileFile::LoadStatus::Read);
    EXPECT_TRUE(loaded.Serialize() == bytes[0] || loaded.Serialize() == bytes[1]);
    std::string whyNot;
    ASSERT_TRUE(contents[1].Save(path, &whyNot)) << whyNot;
    EXPECT_EQ(ReadFile(path), bytes[1]);
    // Killed saves may have left temporary files, so a count of 0 means this last save cleared
    // them as well as its own.
    EXPECT_EQ(TemporaryFilesIn(folder), 0);
}

}  // namespace
}  // namespace kotopen
