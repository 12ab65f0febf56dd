// SPDX-License-Identifier: GPL-3.0-or-later
// A pupil who leaves: their own history files are deleted whole, with their journals, and
// nothing else is (a file named for them that they do not own, a link, another login's
// file); a pupil of a shared login is recorded in deleted.csv instead and no file is
// touched. A school year's archive holds exactly that year's lessons, in a new file of the
// teacher's own, and the pupils' files are left as they were.

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

#include "history/history_location.h"
#include "history/history_reader.h"
#include "history/history_writer.h"
#include "kiroku/command_line.h"
#include "kiroku/pupil_leaving.h"
#include "kiroku/year_archive.h"
#include "query/folder_store.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_home.h"

namespace kotopen::kiroku {
namespace {

using test::ReadFile;
using test::WriteFile;

// Never set, so every query and archive run given this flag works through to its end.
const query::Cancel kNever(false);

// Asks with lstat, which does not follow a link, so a link counts as there even when the file it
// points to is gone. The first test needs this: its link points to a file that is deleted, and
// stat would report the link itself as missing.
bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The least a test needs as a school folder: history/ and an empty kotopen.conf. There is no
// archive/ and no deleted.csv, so whatever the tests find under those names was made by the code
// they call.
std::string MakeSchool() {
    const std::string school = test::MakeTempFolder("kotopen-leaving");
    mkdir((school + "/history").c_str(), 0777);
    WriteFile(school + "/kotopen.conf", "");
    return school;
}

// The pupil's login is the one the test runs under, so the plain files it writes belong to the
// login they are named for. Each file in the table differs from the pupil's own in one respect:
// its kind, its owner or the login in its name.
TEST(PupilLeaving, DeletesOnlyThePupilsOwnFiles) {
    const std::string me = LoginName();
    const std::string school = MakeSchool();
    const std::string history = school + "/history";
    struct File {
        const char* what;
        std::string name;
        enum { Own, OwnedByAnother, Link, Folder } kind;
        // What must have become of the file afterwards. The order of the table counts too: the
        // link points to the first entry and the journal is written for the second.
        bool deleted;
    } files[] = {
        {"the pupil's file", me + "@pc1.sqlite3", File::Own, true},
        {"the pupil's file with a suffix", me + "@pc1+2.sqlite3", File::Own, true},
        {"a link named for the pupil", me + "@pc3.sqlite3", File::Link, false},
        {"a folder named for the pupil", me + "@pc4.sqlite3", File::Folder, false},
        {"another login that begins alike", me + "x@pc1.sqlite3", File::Own, false},
        {"a file named for the pupil that another made", me + "@pc2.sqlite3", File::OwnedByAnother, false},
    };
    // Only root can give a file to another user, and the user nobody may not exist. Without both,
    // that file stays the test's own, so the checks below pass over it.
    const passwd* nobody = getpwnam("nobody");
    const bool canChown = geteuid() == 0 && nobody != nullptr;
    for (const File& f : files) {
        const std::string path = history + "/" + f.name;
        switch (f.kind) {
            case File::Own: WriteFile(path, "x"); break;
            case File::OwnedByAnother:
                WriteFile(path, "x");
                if (canChown) {
                    ASSERT_EQ(chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
                }
                break;
            // The link's target is itself deleted, so the test tells apart removing the target as
            // a file of its own and removing the link that leads to it.
            case File::Link: ASSERT_EQ(symlink((history + "/" + files[0].name).c_str(), path.c_str()), 0); break;
            case File::Folder: ASSERT_EQ(mkdir(path.c_str(), 0700), 0); break;
        }
    }
    WriteFile(history + "/" + files[1].name + "-journal", "j");

    // The second pupil's login is the first's with an x added. Matching file names by the bare
    // login would take that pupil's file as well; the match has to run up to the @.
    const std::vector<school::Pupil> roster = {{5, "2", 14, "山田 花子", "やまだ はなこ", me},
                                               {5, "2", 15, "佐藤 一郎", "さとう いちろう", me + "x"}};
    const LeavingResult result = PupilLeaves(school, 2026, roster, roster[0]);
    EXPECT_FALSE(result.recorded);
    // Each refusal holds a path and a reason; only the last part of the path is kept, to compare
    // with the names in the table.
    std::set<std::string> refused;
    for (const auto& [path, why] : result.refused) refused.insert(path.substr(path.rfind('/') + 1));
    for (const File& f : files) {
        if (f.kind == File::OwnedByAnother && !canChown) continue;
        EXPECT_EQ(!Exists(history + "/" + f.name), f.deleted) << f.what;
        const bool namedForThePupil = f.name.starts_with(me + "@");
        // A file is refused only if it is named for the pupil and yet left. The other login's file
        // is neither deleted nor refused, since it was never a candidate.
        EXPECT_EQ(refused.count(f.name) == 1, namedForThePupil && !f.deleted) << f.what;
    }
    EXPECT_FALSE(Exists(history + "/" + files[1].name + "-journal"));
    EXPECT_FALSE(result.ok);  // some files named for the pupil were left: said so
    EXPECT_FALSE(Exists(school + "/deleted.csv"));
}

// Covers both ways a pupil can have no files of their own: a login shared with another pupil on
// the list, and no login at all.
TEST(PupilLeaving, APupilOfASharedLoginIsRecordedAndNoFileTouched) {
    const std::string school = MakeSchool();
    const std::string shared = school + "/history/class5-2@pc1.sqlite3";
    WriteFile(shared, "x");
    const std::vector<school::Pupil> roster = {{5, "2", 14, "山田 花子", "", "class5-2"},
                                               {5, "2", 15, "佐藤 一郎", "", "class5-2"},
                                               {5, "2", 16, "田中 次郎", "", ""}};
    // Number 15 does not leave; that pupil is on the list only to make class5-2 a shared login.
    // Were number 14 the only one with it, the file would count as that pupil's own.
    for (const school::Pupil& p : {roster[0], roster[2]}) {
        EXPECT_TRUE(FilesToDelete(school, roster, p).empty()) << p.name;
        const LeavingResult result = PupilLeaves(school, 2026, roster, p);
        EXPECT_TRUE(result.ok) << result.why;
        EXPECT_TRUE(result.recorded) << p.name;
        EXPECT_TRUE(result.deleted.empty()) << p.name;
    }
    EXPECT_EQ(ReadFile(shared), "x");
    std::string why;
    const auto deleted = school::ReadDeletedPupils(school, &why);
    ASSERT_TRUE(deleted) << why;
    // The second call adds to what the first one wrote, in the order of leaving. The year is the
    // one passed to PupilLeaves, and a pupil without a login is recorded with an empty one.
    EXPECT_EQ(deleted->pupils, (std::vector<school::DeletedPupil>{{2026, 5, "2", 14, "山田 花子", "class5-2"},
                                                                 {2026, 5, "2", 16, "田中 次郎", ""}}));
}

// Seconds since 1970 for an hour of Japanese time, whatever the time zone of the machine. timegm
// reads the fields as UTC and the 540 minutes are then taken off: midnight on 1 April 2026 becomes
// 15:00 UTC on 31 March.
std::int64_t Japan(int y, int m, int d, int hour) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = hour;
    return timegm(&t) - 540 * 60;
}

// The lessons on either side of 1 April 2026 are an hour apart, at 14:00 and 15:00 UTC on 31
// March. Only the offset stored with each lesson puts them in different school years.
TEST(YearArchive, HoldsExactlyThatYearsLessonsInANewFileOfItsOwn) {
    const std::string school = MakeSchool();
    struct Lesson {
        const char* what;
        std::int64_t ended;
        int grade;
        int number;
        // The pupil who left has a lesson well inside the year, so only the leftOut list can keep
        // it out. Every lesson has that entry's login, class5-2, so the match has to go by grade,
        // class and number, or the lesson of number 3 would be lost too.
        bool archived;
    } lessons[] = {
        {"the first morning of the year", Japan(2026, 4, 1, 0), 0, 0, true},
        {"the last evening of the year", Japan(2027, 3, 31, 23), 0, 0, true},
        {"a day in the middle", Japan(2026, 11, 5, 10), 5, 3, true},
        {"the evening before the year", Japan(2026, 3, 31, 23), 0, 0, false},
        {"the morning after the year", Japan(2027, 4, 1, 0), 0, 0, false},
        {"a pupil who left", Japan(2026, 6, 1, 10), 5, 14, false},
    };
    std::vector<std::string> files = {school + "/history/class5-2@pc1.sqlite3", school + "/history/class5-2@pc2.sqlite3"};
    {
        // The writers are gone at the end of this block, before the files' bytes are read for
        // comparison, so nothing they do on closing can pass for a change made by the archive.
        HistoryWriter a(files[0]), b(files[1]);
        for (size_t i = 0; i < std::size(lessons); ++i) {
            LessonRow r;
            r.endedUtc = lessons[i].ended;
            r.utcOffsetMinutes = 540;
            // Lessons alternate between the two files. The three to be archived are entries 0, 1
            // and 2, so the archive has to draw on both.
            r.host = i % 2 == 0 ? "pc1" : "pc2";
            r.mode = 1;
            r.unit = "点";
            r.login = "class5-2";
            r.pupilGrade = lessons[i].grade;
            r.pupilClass = lessons[i].grade > 0 ? "2" : "";
            r.pupilNumber = lessons[i].number;
            r.name = lessons[i].what;
            LessonTally tally;
            // The same single miss in each lesson, so the archive's key totals can be checked by
            // counting lessons.
            tally.KeyChecked('K', 'J', false);
            ASSERT_NE((i % 2 == 0 ? a : b).Write(r, tally), 0);
        }
    }
    const std::string before0 = ReadFile(files[0]), before1 = ReadFile(files[1]);
    const std::vector<school::DeletedPupil> leftOut = {{2026, 5, "2", 14, "山田 花子", "class5-2"}};
    const ArchiveResult result = ArchiveYear(school, files, 2026, leftOut, kNever);
    ASSERT_TRUE(result.ok) << result.why;
    EXPECT_EQ(ReadFile(files[0]), before0);
    EXPECT_EQ(ReadFile(files[1]), before1);
    // 14 is the length of "/archive/2026-"; the rest of the file name is left open.
    EXPECT_EQ(result.path.substr(0, school.size() + 14), school + "/archive/2026-");
    struct stat st {};
    ASSERT_EQ(lstat(result.path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, geteuid());
    // Read and write for the owner, read for the group, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    query::FolderStore archive({result.path});
    const auto states = archive.Open({}, kNever);
    ASSERT_EQ(states.size(), 1u);
    ASSERT_TRUE(states[0].read) << states[0].note;
    // Sets of names would hide a lesson copied twice; the counts that follow, three by
    // ArchiveYear's own account and three in the key totals, would not.
    std::set<std::string> got, want;
    for (const LessonRow& r : archive.Page({}, {}, 0, 100, kNever)) got.insert(r.name);
    for (const Lesson& l : lessons)
        if (l.archived) want.insert(l.what);
    EXPECT_EQ(got, want);
    EXPECT_EQ(result.lessons, static_cast<std::int64_t>(want.size()));
    const query::KeyTotals keys = archive.Keys({}, kNever);
    EXPECT_EQ(keys.lessons, static_cast<std::int64_t>(want.size()));
    // The misses of the three lessons add up in one entry with a count of 3.
    ASSERT_EQ(keys.misses.size(), 1u);
    EXPECT_EQ(keys.misses[0].count, static_cast<std::int64_t>(want.size()));

    // The ids come in the order the files were loaded, so the last is the archive's. It must have
    // one of its own, not one carried over from a file it was filled from.
    HistoryReader ids;
    std::string why;
    ASSERT_TRUE(ids.Load({files[0], files[1], result.path}, &why)) << why;
    ASSERT_EQ(ids.FileIds().size(), 3u);
    EXPECT_FALSE(ids.FileIds()[2].empty());
    EXPECT_NE(ids.FileIds()[2], ids.FileIds()[0]);
    EXPECT_NE(ids.FileIds()[2], ids.FileIds()[1]);
}

// Both commands need --school. --year goes with --pupil-left only, since --archive-year carries
// its year as its own value, which must be a number, and the two commands cannot be given
// together.
TEST(PupilLeaving, CommandsNeedTheirSchoolFolder) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{"--pupil-left", "5,2,14", "--school", "/s"}, true},
        {{"--pupil-left", "5,2,14", "--school", "/s", "--year", "2025"}, true},
        {{"--pupil-left", "5,2,14"}, false},
        {{"--archive-year", "2025", "--school", "/s"}, true},
        {{"--archive-year", "last", "--school", "/s"}, false},
        {{"--archive-year", "2025", "--school", "/s", "--year", "2025"}, false},
        {{"--archive-year", "2025", "--pupil-left", "5,2,1", "--school", "/s"}, false},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string why;
        EXPECT_EQ(ParseCommandLine(c.args, &line, &why), c.ok) << c.args[0] << " " << c.args.size() << ": " << why;
    }
}

}  // namespace
}  // namespace kotopen::kiroku
