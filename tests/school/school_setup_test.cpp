// SPDX-License-Identifier: GPL-3.0-or-later
// The start of the pupils' program: where the settings are, and that a file that
// cannot be read, or a read that hangs, leaves the built-in settings.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "school/file_io.h"
#include "school/school_setup.h"
#include "school/time_limit.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_home.h"

namespace kotopen::school {
namespace {

using test::WriteFile;

// A machine folder and a school folder of the test's own, named through the environment.
class SchoolFolders : public testing::Test {
protected:
    // The machine's folder stands between an entry that is not absolute and one that does not
    // exist, so a test that reads the machine's file also shows that the search gets past the
    // first. Only the kotopen folder is made here; each test writes the files it needs.
    void SetUp() override {
        m_machine = test::MakeTempFolder("kotopen-machine");
        mkdir((m_machine + "/kotopen").c_str(), 0755);
        m_school = test::MakeTempFolder("kotopen-school");
        setenv("XDG_CONFIG_DIRS", ("relative:" + m_machine + ":/nonexistent").c_str(), 1);
        // A value left over from the caller's shell would win over the school-folder line of the
        // machine's file.
        unsetenv("KOTOPEN_SCHOOL_DIR");
    }
    // The environment belongs to the whole process, so whatever is set here would reach the tests
    // that run later.
    void TearDown() override {
        unsetenv("XDG_CONFIG_DIRS");
        unsetenv("KOTOPEN_SCHOOL_DIR");
    }
    std::string MachineFile() const { return m_machine + "/kotopen/kotopen.conf"; }
    std::string SchoolFile() const { return m_school + "/kotopen.conf"; }

    std::string m_machine, m_school;
};

TEST_F(SchoolFolders, WithoutFilesEverythingIsBuiltIn) {
    const SchoolSetup setup = ReadSchoolSetup();
    EXPECT_FALSE(setup.machine.has_value());
    EXPECT_TRUE(setup.schoolFolder.empty());
    EXPECT_TRUE(setup.complaints.empty());
    EXPECT_EQ(setup.SettingsFor().SourceOf("lessons"), "default");
}

TEST_F(SchoolFolders, TheMachinesFileNamesTheSchoolFolder) {
    // Each value asked for below has a different origin: ask-who comes from the machine's file,
    // school-name from the top of the school's file and lessons from its class section. The
    // school's file is found only through the school-folder line.
    WriteFile(MachineFile(), "school-folder = " + m_school + "\nask-who = yes\n");
    WriteFile(SchoolFile(), "school-name = みなみ\n[class 5 2]\nlessons = a\n");
    WriteFile(m_school + "/names.csv", "学年,組,番号,なまえ,よみ,ログイン\n5,2,1,山田,やまだ,s1\n");
    const SchoolSetup setup = ReadSchoolSetup();
    EXPECT_EQ(setup.schoolFolder, m_school);
    EXPECT_TRUE(setup.schoolReachable);
    const Pupil* pupil = setup.PupilOfLogin("s1");
    ASSERT_NE(pupil, nullptr);
    // The list's row for s1 gives grade 5, and with class "2" this selects [class 5 2].
    const Settings settings = setup.SettingsFor({pupil->grade, "2"});
    EXPECT_EQ(settings.Text("ask-who"), "yes");
    EXPECT_EQ(settings.Text("school-name"), "みなみ");
    EXPECT_EQ(settings.Text("lessons"), "a");
    EXPECT_TRUE(setup.complaints.empty());
}

TEST_F(SchoolFolders, TheEnvironmentNamesTheSchoolFolderFirst) {
    // If this line were followed instead of the environment, ask-who would stay at its built-in
    // "no".
    WriteFile(MachineFile(), "school-folder = /nonexistent/share\n");
    setenv("KOTOPEN_SCHOOL_DIR", m_school.c_str(), 1);
    WriteFile(SchoolFile(), "ask-who = yes\n");
    const SchoolSetup setup = ReadSchoolSetup();
    EXPECT_EQ(setup.schoolFolder, m_school);
    EXPECT_EQ(setup.SettingsFor().Text("ask-who"), "yes");
}

TEST_F(SchoolFolders, AMissingShareStaysMissing) {
    // Reading must not create the folder: an empty one in its place would look like a share that
    // is there but has no settings.
    setenv("KOTOPEN_SCHOOL_DIR", (m_school + "/gone").c_str(), 1);
    const SchoolSetup setup = ReadSchoolSetup();
    EXPECT_FALSE(setup.schoolReachable);
    struct stat st {};
    EXPECT_NE(stat((m_school + "/gone").c_str(), &st), 0);
}

// Whatever stands in place of a file, the settings are the built-in ones, with one line
// on standard error for it.
TEST_F(SchoolFolders, AFileThatCannotBeReadLeavesTheDefaults) {
    // A plain function pointer holds only lambdas without captures, so the path is passed as an
    // argument.
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
    } cases[] = {
        {"damaged: not UTF-8", [](const std::string& p) { WriteFile(p, "ask-who = yes\nschool-name = \x93\xec\n"); }},
        {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); }},
        {"a folder", [](const std::string& p) { mkdir(p.c_str(), 0755); }},
        {"unreadable", [](const std::string& p) { WriteFile(p, "ask-who = yes\n"), chmod(p.c_str(), 0); }},
        {"too large",
         [](const std::string& p) { WriteFile(p, std::string("ask-who = yes\n") + std::string(2 << 20, '#')); }},
    };
    for (const Case& c : cases) {
        // Root can read a file of mode 0, so the settings would be found and the case would fail.
        if (std::string(c.what) == "unreadable" && geteuid() == 0) continue;
        // A fresh folder for each case, because a FIFO, a folder or an unreadable file left at the
        // path would be in the way of the next one.
        const std::string school = test::MakeTempFolder("kotopen-school");
        setenv("KOTOPEN_SCHOOL_DIR", school.c_str(), 1);
        c.make(school + "/kotopen.conf");
        // No time limit guards this call. A plain open of the FIFO for reading would wait for a
        // writer that never comes, and the test would hang.
        const SchoolSetup setup = ReadSchoolSetup();
        EXPECT_FALSE(setup.school.has_value()) << c.what;
        // Three of the cases hold a good "ask-who = yes" line, so "no" shows that nothing of a
        // refused file is used, not even its sound part.
        EXPECT_EQ(setup.SettingsFor().Text("ask-who"), "no") << c.what;
        ASSERT_EQ(setup.complaints.size(), 1u) << c.what;
        EXPECT_NE(setup.complaints[0].find(school + "/kotopen.conf"), std::string::npos) << setup.complaints[0];
    }
}

TEST_F(SchoolFolders, LinesThatCannotBeUsedAreReportedWithTheirNumbers) {
    setenv("KOTOPEN_SCHOOL_DIR", m_school.c_str(), 1);
    WriteFile(SchoolFile(), "ask-who = yes\ncolour = red\n");
    const SchoolSetup setup = ReadSchoolSetup();
    EXPECT_EQ(setup.SettingsFor().Text("ask-who"), "yes");
    ASSERT_EQ(setup.complaints.size(), 1u);
    EXPECT_NE(setup.complaints[0].find(SchoolFile() + ":2: "), std::string::npos) << setup.complaints[0];
}

TEST(TimeLimit, WorkThatHangsIsLeftBehind) {
    // Shared, and captured by value below, because the work left behind may still read the flag
    // after this test has returned.
    auto release = std::make_shared<std::atomic<bool>>(false);
    const std::optional<int> late = RunWithTimeLimit(
        [release] {
            while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return 1;
        },
        std::chrono::milliseconds(20));
    // The flag is set only after this check, so the work cannot have finished in time. Setting it
    // then lets the loop end instead of running on behind the later tests.
    EXPECT_FALSE(late.has_value());
    *release = true;
    // An empty optional never equals 2, so this also checks that a value came back. The long limit
    // keeps a busy machine from failing it.
    EXPECT_EQ(RunWithTimeLimit([] { return 2; }, std::chrono::seconds(30)), 2);
}

TEST(TimeLimit, ASetupThatDoesNotAnswerGivesTheDefaults) {
    const std::string school = test::MakeTempFolder("kotopen-school");
    setenv("KOTOPEN_SCHOOL_DIR", school.c_str(), 1);
    WriteFile(school + "/kotopen.conf", "ask-who = yes\n");
    SchoolSetupLoad load;
    load.Start(std::chrono::milliseconds(0));
    // Either it finished at once or it is cut off: never a wait, never a half result.
    const SchoolSetup setup = load.Take();
    // Which way it goes depends on how the work is scheduled, so only the cut-off outcome has
    // something to check: built-in settings and a single complaint.
    if (!setup.school) {
        EXPECT_EQ(setup.SettingsFor().Text("ask-who"), "no");
        ASSERT_EQ(setup.complaints.size(), 1u);
    }
    unsetenv("KOTOPEN_SCHOOL_DIR");
}

TEST(AtomicWrite, ReplacesTheFileAndKeepsItsMode) {
    const std::string folder = test::MakeTempFolder("kotopen-write");
    const std::string path = folder + "/kotopen.conf";
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(path, "a = 1\n", 0640, &why)) << why;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The file now has a mode different from the one it was made with and from the 0600 asked for
    // next. Ending at 0664 shows that the mode argument counts only for a new file.
    chmod(path.c_str(), 0664);
    ASSERT_TRUE(WriteFileAtomically(path, "a = 2\n", 0600, &why)) << why;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
    EXPECT_EQ(ReadSmallFile(path).bytes, "a = 2\n");
    // Replacing a FIFO would quietly turn it into an ordinary file, so a target of that kind has
    // to be refused.
    mkfifo((folder + "/fifo").c_str(), 0644);
    EXPECT_FALSE(WriteFileAtomically(folder + "/fifo", "x", 0644, &why));
}

}  // namespace
}  // namespace kotopen::school
