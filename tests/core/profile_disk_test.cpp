// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/profile_disk.h"
#include "platform/core/profile_file.h"
#include "tests/core/profile_sample.h"
#include "tests/support/temp_home.h"

namespace kotopen {
namespace {

// Saves and loads profiles through real files in temporary folders, and checks how the default
// path is chosen from the environment. Small helpers write and read raw bytes without going
// through ProfileFile, so a mistake shared by its writer and its reader still shows against fixed
// bytes. Others list a folder and read permission bits, which lets the tests look for side
// effects: leftover temporary files, damaged neighbours and folders open to others. The path test
// changes the process's environment, so it does that through a guard object that restores it.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Binary mode keeps \r\n and code page 932 bytes as given. Opening truncates an older file, and
// the stream's destructor flushes, so the bytes can be read back once this returns.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// readdir gives no fixed order, so the names are sorted by byte value for direct comparison.
// Hidden names stay in the list, since that is where a leftover temporary file would show. A
// folder that cannot be opened gives an empty list.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* e = readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    // Masking with 07777 drops the file type bits and leaves the permissions. A missing path gives
    // 0, which fails the comparisons with 0600 and 0700 too.
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(ProfileSave, WritesTheExactBytesOfAWindowsProfile) {
    const std::string path = test::MakeTempFolder("kotopen-profile") + "/Kotopen.INI";
    ProfileFile profile;
    profile.WriteString(Sjis("や,テ,あい"), "name1", Sjis("たろう"));
    profile.WriteInt(Sjis("や,テ,あい"), Sjis("1番"), 42);
    profile.WriteString(Sjis("や,テ,あい"), "name2", "");
    // The blanks at both ends would be trimmed on reading, so this value is expected in quotes
    // below, while the other values are written bare.
    profile.WriteString(Sjis("む,れ2,漢字"), "name1", Sjis(" ソゼ "));
    profile.WriteInt(Sjis("む,れ2,漢字"), Sjis("1番"), -3);
    std::string whyNot;
    ASSERT_TRUE(profile.Save(path, &whyNot)) << whyNot;
    // The literal is split after \xEA because a hex escape takes in all hex digits that follow it:
    // unsplit, the 2 of the section name would become part of the escape.
    EXPECT_EQ(ReadBytes(path),
              "[\x82\xE2,\x83\x65,\x82\xA0\x82\xA2]\r\n"  // [や,テ,あい]
              "name1=\x82\xBD\x82\xEB\x82\xA4\r\n"        // たろう
              "1\x94\xD4=42\r\n"                          // 1番
              "name2=\r\n"
              "[\x82\xDE,\x82\xEA" "2,\x8A\xBF\x8E\x9A]\r\n"  // [む,れ2,漢字]
              "name1=\" \x83\x5C\x83\x5B \"\r\n"              // " ソゼ "
              "1\x94\xD4=-3\r\n");
    EXPECT_EQ(ModeOf(path), 0600u);
}

TEST(ProfileSave, RoundTripsTheProgramsRecords) {
    const std::string path = test::MakeTempFolder("kotopen-profile") + "/Kotopen.INI";
    const ProfileFile saved = test::SampleBestFive(1);
    ASSERT_TRUE(saved.Save(path));
    ProfileFile loaded;
    ASSERT_EQ(loaded.Load(path), ProfileFile::LoadStatus::Read);
    EXPECT_EQ(loaded.Serialize(), saved.Serialize());
    // The name ends in a blank, which survives the reading only if the save put quotes around it.
    EXPECT_EQ(loaded.GetString(Sjis("む,れ2,漢字"), "name4", CString()), Sjis("さくら "));
    // Variant 1 stores 10 * k + 1000, so the third record is 1030.
    EXPECT_EQ(loaded.GetInt(Sjis("や,れ1,がぎ"), Sjis("3番"), 0), 1030);
}

// Two levels are missing here, so the save has to make the parent before the child, and both must
// get the narrow mode, not just the last one.
TEST(ProfileSave, CreatesMissingFoldersForTheUserOnly) {
    const std::string root = test::MakeTempFolder("kotopen-profile");
    const std::string path = root + "/config/kotopen/Kotopen.INI";
    ASSERT_TRUE(test::SampleBestFive(0).Save(path));
    EXPECT_EQ(ModeOf(root + "/config"), 0700u);
    EXPECT_EQ(ModeOf(root + "/config/kotopen"), 0700u);
    EXPECT_EQ(FilesIn(root + "/config/kotopen"), std::vector<std::string>{"Kotopen.INI"});
}

TEST(ProfileSave, ReplacesTheOldFileAndLeavesNoTemporaryFile) {
    const std::string folder = test::MakeTempFolder("kotopen-profile");
    // The old and new files differ only in the section name, so an old section merged into the
    // save would show in the byte comparison.
    WriteBytes(folder + "/Kotopen.INI", "[old]\r\nk=v\r\n");
    ProfileFile profile;
    profile.WriteString("new", "k", "v");
    ASSERT_TRUE(profile.Save(folder + "/Kotopen.INI"));
    EXPECT_EQ(ReadBytes(folder + "/Kotopen.INI"), "[new]\r\nk=v\r\n");
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"Kotopen.INI"});
}

TEST(ProfileSave, FailsWithAReasonAndLeavesTheOldFile) {
    const std::string folder = test::MakeTempFolder("kotopen-profile");
    WriteBytes(folder + "/file", "x");
    // A folder that is not empty stands under the profile's own name. No file can be renamed over
    // it, and the file inside shows whether a failed save tried to clear it away.
    mkdir((folder + "/Kotopen.INI").c_str(), 0700);
    WriteBytes(folder + "/Kotopen.INI/inside", "keep");
    // The reason only has to contain the given text. In the first case that is the folder that
    // could not be made, and an empty path has nothing to name, so a plain phrase is expected.
    const struct {
        std::string path;
        std::string named;  // the part of the path the reason must name
    } cases[] = {
        {folder + "/file/kotopen/Kotopen.INI", folder + "/file/kotopen"},  // a file where a folder belongs
        {folder + "/Kotopen.INI", folder + "/Kotopen.INI"},                // a folder where the file belongs
        {folder + "/", folder + "/"},
        {"", "no home folder"},
    };
    for (const auto& c : cases) {
        std::string whyNot;
        EXPECT_FALSE(test::SampleBestFive(0).Save(c.path, &whyNot)) << c.path;
        EXPECT_NE(whyNot.find(c.named), std::string::npos) << whyNot;
    }
    EXPECT_EQ(ReadBytes(folder + "/file"), "x");
    EXPECT_EQ(ReadBytes(folder + "/Kotopen.INI/inside"), "keep");
    // Uppercase sorts before lowercase in byte order. The exact list also proves that the failed
    // saves left no temporary file and made no new folder.
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"Kotopen.INI", "file"}));
}

// A save killed halfway leaves its temporary file; the next save removes it once its
// process is gone, and keeps those of living processes and every other file.
TEST(ProfileSave, RemovesTemporaryFilesOfKilledSaves) {
    const std::string folder = test::MakeTempFolder("kotopen-profile");
    const pid_t gone = fork();
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    // Reaping the child matters: until then it is a zombie, whose process number still counts as
    // existing, and its file would look like that of a running save.
    waitpid(gone, nullptr, 0);
    const std::string stale = ".Kotopen.INI.tmp-" + std::to_string(gone) + "-a1B2c3";
    // Process 1 runs as long as the system does, so this name stands for a save still under way.
    const std::string living = ".Kotopen.INI.tmp-1-a1B2c3";
    for (const std::string& name : {stale, living, std::string(".other.tmp-1-a1B2c3"), std::string("notes.txt")})
        WriteBytes(folder + "/" + name, "[torn]\r\nk=");
    ASSERT_TRUE(test::SampleBestFive(0).Save(folder + "/Kotopen.INI"));
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{".Kotopen.INI.tmp-1-a1B2c3", ".other.tmp-1-a1B2c3",
                                                         "Kotopen.INI", "notes.txt"}));
}

// A path counts as missing when the file or a folder above it does not exist, or when it is empty.
// It counts as unreadable when something is there but is the wrong kind, such as a folder in place
// of the file or a file in place of a folder.
TEST(ProfileLoad, ReportsMissingAndUnreadableFilesCalmly) {
    const std::string folder = test::MakeTempFolder("kotopen-profile");
    mkdir((folder + "/folder").c_str(), 0700);
    WriteBytes(folder + "/file", "x");
    const struct {
        std::string path;
        ProfileFile::LoadStatus status;
    } cases[] = {
        {folder + "/Kotopen.INI", ProfileFile::LoadStatus::Missing},
        {folder + "/missing/Kotopen.INI", ProfileFile::LoadStatus::Missing},
        {"", ProfileFile::LoadStatus::Missing},
        {folder + "/folder", ProfileFile::LoadStatus::Unreadable},
        {folder + "/file/Kotopen.INI", ProfileFile::LoadStatus::Unreadable},
    };
    for (const auto& c : cases) {
        ProfileFile profile;
        // A value set beforehand shows that a failed load also empties the profile: the lookup
        // below must give the default, not "before".
        profile.WriteString("s", "k", "before");
        std::string whyNot;
        EXPECT_EQ(profile.Load(c.path, &whyNot), c.status) << c.path;
        EXPECT_EQ(profile.GetString("s", "k", "default"), CString("default")) << c.path;
        if (c.status == ProfileFile::LoadStatus::Unreadable) {
            EXPECT_NE(whyNot.find(c.path), std::string::npos) << whyNot;
        }
    }
}

TEST(ProfileLoad, ReadsOnlyTheWholeLinesOfTheFirstFourMebibytes) {
    const std::string path = test::MakeTempFolder("kotopen-profile") + "/Kotopen.INI";
    std::string file = "[s]\r\nfirst=1\r\n";
    // One filler line is 4 + 1000 + 2 = 1006 bytes. The loop stops while more than 1006 and at
    // most 2012 bytes are left, so the length computed for the last padding line stays positive.
    const std::string filler = "pad=" + std::string(1000, 'x') + "\r\n";
    while (file.size() + 2 * filler.size() < ProfileFile::kMaxFileBytes) file += filler;
    // The 6 counts "pad=" and the line end, so this line stops exactly five bytes before the
    // limit.
    file += "pad=" + std::string(ProfileFile::kMaxFileBytes - 5 - file.size() - 6, 'x') + "\r\n";
    file += "cut=123456789\r\n";  // its first five bytes are the last ones read
    file += "[late]\r\nk=v\r\n";
    WriteBytes(path, file);
    ProfileFile profile;
    ASSERT_EQ(profile.Load(path), ProfileFile::LoadStatus::Read);
    EXPECT_EQ(profile.GetInt("s", "first", 0), 1);
    // The bytes read end in "cut=1", which would pass for a whole line with the value 1. The line
    // must be dropped because its end was not reached.
    EXPECT_EQ(profile.GetString("s", "cut", "none"), CString("none"));
    EXPECT_EQ(profile.GetString("late", "k", "none"), CString("none"));
    // Checks the arithmetic above: if the line began elsewhere, the lookups could pass without
    // testing the limit.
    EXPECT_EQ(file.find("cut="), ProfileFile::kMaxFileBytes - 5);
}

// Sets or clears environment variables for one test, then puts them back.
class Environment {
public:
    void Set(const char* name, const char* value) {
        // Only the first change of a name records the old value. A second Set would otherwise save
        // the test's own value and restore that.
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            // The text is copied because setenv may invalidate the pointer from getenv. An empty
            // optional means unset, which is not the same as set to an empty text.
            m_saved[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value != nullptr) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~Environment() {
        for (const auto& [name, value] : m_saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

TEST(DefaultProfilePath, FollowsTheXdgConfigurationFolder) {
    // XDG_CONFIG_HOME counts only as an absolute path; empty, relative or unset, it gives way to
    // HOME. With HOME unset or empty too, the folder comes from the user's password entry.
    const struct {
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/x/cfg", "/h", "/x/cfg/kotopen/Kotopen.INI"},
        {"/x/cfg//", "/h", "/x/cfg/kotopen/Kotopen.INI"},
        {"", "/h", "/h/.config/kotopen/Kotopen.INI"},
        {"relative", "/h", "/h/.config/kotopen/Kotopen.INI"},
        {nullptr, "/h", "/h/.config/kotopen/Kotopen.INI"},
        {nullptr, nullptr, std::string(getpwuid(getuid())->pw_dir) + "/.config/kotopen/Kotopen.INI"},
        {nullptr, "", std::string(getpwuid(getuid())->pw_dir) + "/.config/kotopen/Kotopen.INI"},
    };
    for (const auto& c : cases) {
        // Made inside the loop, so the variables are restored before the next case starts.
        Environment env;
        env.Set("XDG_CONFIG_HOME", c.xdg);
        env.Set("HOME", c.home);
        EXPECT_EQ(DefaultProfilePath(), c.expected) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
}  // namespace kotopen
