// SPDX-License-Identifier: GPL-3.0-or-later
// A profile that exists but cannot be read is kept beside the new one, never replaced.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include "tests/records/records_driving.h"

namespace kotopen {
namespace {

class UnreadableProfileTest : public test::RecordsTest {};

TEST_F(UnreadableProfileTest, IsKeptAsideAndTheRecordsAreSavedAfresh) {
    mkdir((ProfilePath().substr(0, ProfilePath().rfind('/'))).c_str(), 0700);
    ASSERT_EQ(mkfifo(ProfilePath().c_str(), 0600), 0);  // not a file the program can read
    test::HeadlessProgram program;
    EXPECT_TRUE(program.Run({"key y", "key h", "key a", "key Esc"}));
    struct stat st {};
    ASSERT_EQ(stat(ProfilePath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_TRUE(SavedLine("や,テ,あい", "1番=0"));
    int keptAside = 0;
    const std::string folder = ProfilePath().substr(0, ProfilePath().rfind('/'));
    DIR* dir = opendir(folder.c_str());
    while (const dirent* e = readdir(dir))
        if (std::string(e->d_name).rfind("Kotopen.INI.unreadable-", 0) == 0) ++keptAside;
    closedir(dir);
    EXPECT_EQ(keptAside, 1);
}

}  // namespace
}  // namespace kotopen
