// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's commands on a school folder: the class list's import and the folder's
// preparation with its modes and default ACLs.

#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <grp.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "kiroku/command_line.h"
#include "kiroku/roster_import.h"
#include "kiroku/school_folder_setup.h"
#include "school/class_list.h"
#include "school/file_io.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_home.h"

namespace kotopen::kiroku {
namespace {

using test::WriteFile;

// Uses lstat, so a symbolic link would report its own mode and not its target's. The mask keeps
// the setuid, setgid and sticky bits with the nine permission bits, which is why the tests can
// compare with 02775. When lstat fails the test is marked failed and 0 comes back.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Noon local time of a calendar date. struct tm counts years from 1900 and months from 0, so 31
// March 2027 goes in as 127, 2, 31. With tm_isdst at -1 mktime works out daylight saving itself,
// and noon leaves hours to spare on both sides of the date.
std::time_t Day(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST(ImportRoster, WritesTheYearsListAndThisYearsNames) {
    struct Case {
        const char* what;
        int year;  // 0: the school year of the day
        const char* exportText;
        int status;
        const char* roster;  // the file that must be written
        bool names;          // names.csv written too
        size_t pupils;
    } cases[] = {
        {"this year, every line read", 0, "学年,組,番号,氏名\n5,2,1,山田\n5,2,2,佐藤\n", 0, "roster-2026.csv", true, 2},
        {"bad lines are named, the rest written", 0, "学年,組,番号,氏名\n5,2,1,山田\n5,2,x,佐藤\n", 1, "roster-2026.csv",
         true, 1},
        {"next year's list leaves this year's names alone", 2027, "学年,組,番号,氏名\n6,1,1,山田\n", 0, "roster-2027.csv",
         false, 1},
        {"nothing readable, nothing written", 0, "氏名\n山田\n", 2, nullptr, false, 0},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so a file written by one case can't satisfy the next.
        const std::string school = test::MakeTempFolder("kotopen-school");
        // The export lies beside the school folder, named after its last component, so the folder
        // holds nothing but what the import itself writes.
        const std::string file = school + "/../" + school.substr(school.rfind('/') + 1) + "-export.csv";
        WriteFile(file, c.exportText);
        // 31 March 2027 is the last day of the Japanese school year 2026. A year of 0 must
        // therefore give roster-2026.csv, while taking the calendar year would give 2027.
        const int status = ImportRoster({file, school, c.year, ""}, Day(2027, 3, 31));
        EXPECT_EQ(status, c.status) << c.what;
        if (c.roster != nullptr) {
            const std::string roster = school + "/" + c.roster;
            EXPECT_EQ(ModeOf(roster), 0660u) << c.what;
            std::string why;
            // Read back with the school's own reader. In the second case the line with "x" for its
            // number is dropped, leaving one pupil of two.
            const auto list = school::ReadClassListFile(school::ReadSmallFile(roster).bytes, &why);
            ASSERT_TRUE(list.has_value()) << c.what << ": " << why;
            EXPECT_EQ(list->pupils.size(), c.pupils) << c.what;
        }
        struct stat st {};
        const bool names = stat((school + "/names.csv").c_str(), &st) == 0;
        EXPECT_EQ(names, c.names) << c.what;
        if (names) {
            // Unlike the class list's 0660, the names stay readable by everyone.
            EXPECT_EQ(ModeOf(school + "/names.csv"), 0664u) << c.what;
        }
    }
}

TEST(ImportRoster, NeedsAnExistingSchoolFolder) {
    const std::string folder = test::MakeTempFolder("kotopen-import");
    WriteFile(folder + "/export.csv", "学年,組,番号,氏名\n5,2,1,山田\n");
    // The export is good, so the missing folder is the one reason to refuse. It must not be
    // created on the way.
    EXPECT_EQ(ImportRoster({folder + "/export.csv", folder + "/missing", 0, ""}, std::time(nullptr)), 2);
    struct stat st {};
    EXPECT_NE(stat((folder + "/missing").c_str(), &st), 0);
}

std::string AclText(const std::string& path, acl_type_t type) {
    // Entries are joined with commas and without remarks on effective rights, so a whole ACL
    // compares as one string. The text and the ACL are separate allocations, each released with
    // acl_free.
    acl_t acl = acl_get_file(path.c_str(), type);
    if (acl == nullptr) return "";
    char* text = acl_to_any_text(acl, nullptr, ',', 0);
    std::string result = text != nullptr ? text : "";
    acl_free(text);
    acl_free(acl);
    return result;
}

// The groups of this machine that every Debian system has.
std::string GroupName(gid_t gid) {
    const group* g = getgrgid(gid);
    return g != nullptr ? g->gr_name : "";
}

TEST(PrepareSchoolFolder, MakesTheLayoutWithItsModesAndAcls) {
    // The process's own effective group serves as the teachers', since it is a group the test
    // already belongs to.
    const std::string teachers = GroupName(getegid());
    ASSERT_FALSE(teachers.empty());
    const std::string dir = test::MakeTempFolder("kotopen-prepare") + "/school";
    ASSERT_EQ(PrepareSchoolFolder({dir, teachers, ""}), 0);
    EXPECT_EQ(ModeOf(dir), 02775u);
    // The sticky bit keeps users from deleting or renaming one another's files. The others' 3 lets
    // them enter and add files but not list the folder.
    EXPECT_EQ(ModeOf(dir + "/history"), 01753u);
    EXPECT_EQ(ModeOf(dir + "/words"), 02775u);
    EXPECT_EQ(ModeOf(dir + "/kotopen.conf"), 0664u);
    EXPECT_EQ(AclText(dir + "/history", ACL_TYPE_DEFAULT),
              "user::rwx,group::---,group:" + teachers + ":r-x,mask::r-x,other::---");

    // A pupil's file made as the pupils' program makes it: the teachers read it, no one else.
    const std::string file = dir + "/history/pupil@host.sqlite3";
    // A default ACL on the folder takes the place of the umask, and the mode asked for then trims
    // it: the owner's rwx becomes rw-, the mask's r-x becomes r--. The teachers' entry still reads
    // r-x, but the mask cuts it to reading.
    const int fd = open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0640);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(AclText(file, ACL_TYPE_ACCESS), "user::rw-,group::---,group:" + teachers + ":r-x,mask::r--,other::---");

    // Again, with a pupils' group and a class list already there: the same, and the list
    // becomes the teachers' alone.
    WriteFile(dir + "/roster-2026.csv", "学年,組,番号,なまえ\n");
    // Set explicitly, so the list starts out readable by everyone whatever the umask is.
    chmod((dir + "/roster-2026.csv").c_str(), 0644);
    EXPECT_EQ(PrepareSchoolFolder({dir, teachers, teachers}), 0);
    // Only the special bits are compared, because a pupils' group changes the permission bits.
    EXPECT_EQ(ModeOf(dir + "/history") & 07000, 01000u);
    // The owning group may now add files without listing them, and others get nothing. The mask
    // has to be rwx to let both -wx and r-x through.
    EXPECT_EQ(AclText(dir + "/history", ACL_TYPE_ACCESS),
              "user::rwx,group::-wx,group:" + teachers + ":r-x,mask::rwx,other::---");
    EXPECT_EQ(ModeOf(dir + "/roster-2026.csv"), 0660u);
}

TEST(SchoolFolderCommandLine, TakesEachCommandWithItsOwnOptions) {
    struct Case {
        std::vector<std::string> args;
        bool accepted;
    } cases[] = {
        {{"--import-roster", "a.csv", "--school", "/s"}, true},
        {{"--import-roster", "a.csv", "--school", "/s", "--year", "2027", "--login-pattern", "s{番号}"}, true},
        {{"--prepare-school-folder", "/s", "--teachers", "t"}, true},
        {{"--prepare-school-folder", "/s", "--teachers", "t", "--pupils", "p"}, true},
        {{"--import-roster", "a.csv"}, false},                                    // no school folder
        {{"--prepare-school-folder", "/s"}, false},                               // no teachers' group
        {{"--school", "/s"}, false},                                              // no import
        {{"--prepare-school-folder", "/s", "--teachers", "t", "--year", "2026"}, false},
        {{"--import-roster", "a.csv", "--school", "/s", "--year", "令和8"}, false},
        {{"--import-roster", "a.csv", "--school", "/s", "--export-csv", "x.csv"}, false},
        {{"--import-roster", "--school", "/s"}, false},                           // value forgotten
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string why;
        EXPECT_EQ(ParseCommandLine(c.args, &line, &why), c.accepted) << c.args.front() << " " << c.args.size() << ": " << why;
        // A refusal must also say why.
        if (!c.accepted) {
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST(PrepareSchoolFolder, RefusesAnUnknownGroup) {
    const std::string dir = test::MakeTempFolder("kotopen-prepare") + "/school";
    EXPECT_EQ(PrepareSchoolFolder({dir, "no-such-group-of-kotopen", ""}), 2);
    // The teachers' group is valid here, so it is the pupils' group that must be refused. The
    // folder's absence below covers both calls: nothing may be made before both names are known.
    EXPECT_EQ(PrepareSchoolFolder({dir, GroupName(getegid()), "no-such-group-of-kotopen"}), 2);
    struct stat st {};
    EXPECT_NE(stat(dir.c_str(), &st), 0);
}

}  // namespace
}  // namespace kotopen::kiroku
