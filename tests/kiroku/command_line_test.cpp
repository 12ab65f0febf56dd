// SPDX-License-Identifier: GPL-3.0-or-later
// kotopen-kiroku's command line, run as the teacher runs it: the program itself, its exit
// status, what it prints, and what it leaves on the disk.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "history/history_writer.h"
#include "tests/support/lesson_rows.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

// Runs the real program on history files made in temporary folders and checks its exit status, its
// two output streams and the files left behind. As the cases expect it, status 0 is full success,
// 1 an export with some files left out, and 2 a refusal or failure without a CSV. The helpers take
// stock of the disk before and after a run; this one looks at the path itself without following
// links, so a dangling link counts as present too.
bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// A set, so two listings compare equal whatever order readdir gives. A folder that cannot be
// opened gives an empty set. Comparing listings also reveals temporary files that a run left
// behind.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// Runs kotopen-kiroku with the arguments and the environment changes ("" unsets).
Ran Kiroku(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
    return RunProgram(KOTOPEN_KIROKU, args, env);
}

// The writer is a temporary and is destroyed before this returns, so no writer object is alive
// when the program is run on the file.
void WriteHistory(const std::string& path, const LessonRow& row) { HistoryWriter(path).Write(row, {}); }

// The CSV's lines after the title line.
size_t CsvRecords(const std::string& csv) {
    // Counts line ends and takes one off for the title: title and two records have three, giving
    // 2. Empty text gives 0 instead of wrapping below zero. The count is right as long as no field
    // contains a CR LF.
    size_t lines = 0;
    for (size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2)) ++lines;
    return lines == 0 ? 0 : lines - 1;
}

TEST(KirokuCommandLine, HelpVersionAndBadArgumentsEachHaveTheirStatusAndText) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> out;  // each in standard output
        std::vector<std::string> err;  // each in standard error
    };
    // In the last case an option follows --export-csv directly; it must be reported as a missing
    // file name and not be taken as the name of the CSV.
    const Case cases[] = {
        {{"--help"}, 0, {"使い方", "--export-csv ファイル", "--from フォルダかファイル", "終了ステータス"}, {}},
        {{"--version"}, 0, {"kotopen-kiroku", "1.0.0.1", "GPL-3.0-or-later"}, {}},
        {{"--bogus"}, 2, {}, {"知らない引数です: --bogus", "使い方"}},
        {{"--export-csv"}, 2, {}, {"--export-csv のあとにファイルの名前がいります"}},
        {{"--from"}, 2, {}, {"--from のあとにフォルダかファイルの名前がいります"}},
        {{"--export-csv", "--from", "/tmp"}, 2, {}, {"--export-csv のあとにファイルの名前がいります"}},
    };
    for (const Case& c : cases) {
        const Ran run = Kiroku(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << ": " << run.err;
        for (const std::string& text : c.out) EXPECT_NE(run.out.find(text), std::string::npos) << c.args[0] << ": " << run.out;
        for (const std::string& text : c.err) EXPECT_NE(run.err.find(text), std::string::npos) << c.args[0] << ": " << run.err;
        // Complaints belong on standard error, so a script that captures standard output gets
        // nothing from a failed call.
        if (c.status != 0) {
            EXPECT_EQ(run.out, "") << c.args[0];
        }
    }
}

TEST(KirokuCommandLine, MissingFolderIsStatusTwoWithAMessageAndNoCsv) {
    const std::string out = MakeTempFolder("kotopen-out") + "/lessons.csv";
    // Only the temporary folder is created; the class folder inside it does not exist.
    const std::string missing = MakeTempFolder("kotopen-gone") + "/class-3-2";
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        const char* message;
    };
    // The same missing folder is given once as an argument and once by the environment. In the
    // second case the message has to name the variable, as nothing on the command line points to
    // the folder.
    const Case cases[] = {
        {{"--export-csv", out, "--from", missing}, {}, "記録を読めません"},
        {{"--export-csv", out}, {{"KOTOPEN_HISTORY_DIR", missing}}, "KOTOPEN_HISTORY_DIR"},
    };
    for (const Case& c : cases) {
        const Ran run = Kiroku(c.args, c.env);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
        EXPECT_FALSE(Exists(out)) << c.message;
    }
}

TEST(KirokuCommandLine, EveryReadableFileIsExportedAndEachLeftOutIsNamed) {
    const std::string folder = MakeTempFolder("kotopen-class");
    WriteHistory(folder + "/seat-01.sqlite3", SecondsLesson("seat-01", 30));
    WriteHistory(folder + "/seat-02.sqlite3", SecondsLesson("seat-02", 31));
    // A SQLite database starts with a fixed header, which these bytes lack. The empty file below
    // is different: SQLite opens it as a database without tables, hence another reason in the
    // message.
    std::ofstream(folder + "/seat-03.sqlite3") << std::string(5000, 'x');  // damaged
    std::ofstream(folder + "/seat-04.sqlite3");                            // empty: no lessons table
    const std::string only = MakeTempFolder("kotopen-bad");
    std::ofstream(only + "/seat.sqlite3") << std::string(5000, 'x');
    const std::string outFolder = MakeTempFolder("kotopen-out");

    struct Case {
        std::string from;
        int status;
        size_t records;  // SIZE_MAX: no CSV
        std::map<std::string, std::string> named;  // each file left out, with its reason
    };
    // One folder with good and bad files gives status 1 and the two good records; a single good
    // file gives 0; a folder with nothing readable gives 2 and no CSV at all.
    const Case cases[] = {
        {folder, 1, 2, {{"seat-03.sqlite3", "こわれています"}, {"seat-04.sqlite3", "練習の記録のファイルではありません"}}},
        {folder + "/seat-01.sqlite3", 0, 1, {}},
        {only, 2, SIZE_MAX, {{"seat.sqlite3", "こわれています"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh target for each case, so a CSV written by an earlier one cannot be mistaken for
        // this one's.
        const std::string out = outFolder + "/" + std::to_string(n++) + ".csv";
        const Ran run = Kiroku({"--export-csv", out, "--from", c.from});
        EXPECT_EQ(run.status, c.status) << c.from << ": " << run.err;
        if (c.records == SIZE_MAX) {
            EXPECT_FALSE(Exists(out)) << c.from;
        } else {
            EXPECT_EQ(CsvRecords(ReadFile(out)), c.records) << c.from;
        }
        for (const auto& [name, reason] : c.named) {
            const size_t at = run.err.find(name);
            // Has to stop here on failure, since the position is used to cut out the line below.
            ASSERT_NE(at, std::string::npos) << c.from << ": " << run.err;
            // Its line gives the reason in Japanese.
            const size_t start = at == 0 ? 0 : run.err.rfind('\n', at) + 1;
            // Takes the one line that names the file, so a reason given for another file does not
            // count. On the first line rfind finds no line break, and npos + 1 is 0, the start of
            // the text.
            const std::string line = run.err.substr(start, run.err.find('\n', at) - start);
            EXPECT_NE(line.find("読めない"), std::string::npos) << line;
            EXPECT_NE(line.find(reason), std::string::npos) << line;
        }
        // When no file is left out, the program is expected to stay silent on standard error.
        if (c.named.empty()) {
            EXPECT_EQ(run.err, "") << c.from;
        }
    }
}

TEST(KirokuCommandLine, ExportRefusesATargetItWouldDamage) {
    const std::string folder = MakeTempFolder("kotopen-class");
    const std::string seat = folder + "/seat-01.sqlite3";
    WriteHistory(seat, SecondsLesson("seat-01", 30));
    // Serves two cases: a target in a subfolder, and a path that goes through old/.. back to the
    // history file.
    mkdir((folder + "/old").c_str(), 0755);
    // SQLite keeps its rollback journal under this name beside the database, so writing a CSV
    // there would harm the history as well.
    std::ofstream(seat + "-journal") << "a journal";
    const std::string elsewhere = MakeTempFolder("kotopen-else");
    const std::string otherHistory = elsewhere + "/seat-09.sqlite3";
    WriteHistory(otherHistory, SecondsLesson("seat-09", 40));
    const std::string hardLink = elsewhere + "/lessons.csv";
    // The same file under a second name in another folder: comparing paths would not reveal it,
    // only the identity of the file does.
    ASSERT_EQ(link(seat.c_str(), hardLink.c_str()), 0);
    // Used to reach the class folder by way of elsewhere/.., which works because both temporary
    // folders have the same parent.
    const std::string folderName = folder.substr(folder.rfind('/') + 1);

    struct Case {
        std::string target;
        std::string from;  // empty: KOTOPEN_HISTORY_DIR names the folder
        const char* message;
    };
    // The first four targets are a file being read or its journal, by plain path, detour or hard
    // link. The next four lie in the history folder or below it, even when only one file of it is
    // read. Then come a history file that is not among those read, and a target that is itself a
    // folder.
    const Case cases[] = {
        {seat, folder, "読み込む記録のファイル"},
        {folder + "/old/../seat-01.sqlite3", seat, "読み込む記録のファイル"},
        {hardLink, folder, "読み込む記録のファイル"},
        {seat + "-journal", seat, "読み込む記録のファイル"},
        {folder + "/lessons.csv", folder, "の中です"},
        {folder + "/old/lessons.csv", folder, "の中です"},
        {elsewhere + "/../" + folderName + "/lessons.csv", "", "の中です"},
        {folder + "/lessons.csv", seat, "の中です"},
        {otherHistory, folder, "SQLite のファイル"},
        {elsewhere, folder, "フォルダです"},
    };
    for (const Case& c : cases) {
        // Taken anew for every case, before the run, so that a stray file is blamed on the case
        // that made it.
        const std::set<std::string> before = Names(folder), beforeElsewhere = Names(elsewhere);
        // The listing alone would miss a file overwritten under its own name, so the contents are
        // compared too.
        const std::string bytes = ReadFile(c.target);
        std::map<std::string, std::string> env;
        std::vector<std::string> args = {"--export-csv", c.target};
        if (c.from.empty()) {
            env["KOTOPEN_HISTORY_DIR"] = folder;
        } else {
            args.insert(args.end(), {"--from", c.from});
        }
        const Ran run = Kiroku(args, env);
        EXPECT_EQ(run.status, 2) << c.target << " from " << c.from;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.target << ": " << run.err;
        EXPECT_EQ(ReadFile(c.target), bytes) << c.target;
        EXPECT_EQ(Names(folder), before) << c.target;
        EXPECT_EQ(Names(elsewhere), beforeElsewhere) << c.target;
    }
}

TEST(KirokuCommandLine, ExportReplacesItsTargetWholeAndKeepsItsPermissions) {
    const std::string folder = MakeTempFolder("kotopen-class");
    WriteHistory(folder + "/seat-01.sqlite3", SecondsLesson("seat-01", 30));
    const std::string outFolder = MakeTempFolder("kotopen-out");
    const std::string out = outFolder + "/lessons.csv";
    std::ofstream(out) << "the export of last week\r\n";
    // 0640 differs from the common modes of new files, 0644 and 0600, so a replacement that did
    // not copy the mode would show.
    ASSERT_EQ(chmod(out.c_str(), 0640), 0);
    // A spreadsheet that still has last week's file open keeps reading it whole.
    const int open = ::open(out.c_str(), O_RDONLY);
    // This descriptor stays bound to the old file even when the name is given to a new one. Had
    // the export truncated and rewritten the file in place, the read after the run would see the
    // new bytes.
    ASSERT_GE(open, 0);

    const Ran run = Kiroku({"--export-csv", out, "--from", folder});
    ASSERT_EQ(run.status, 0) << run.err;
    char old[64] = {};
    const ssize_t n = pread(open, old, sizeof old, 0);
    close(open);
    // pread gives -1 on error; the guard turns that into an empty string, which fails the
    // comparison, instead of a huge length.
    EXPECT_EQ(std::string(old, n > 0 ? static_cast<size_t>(n) : 0), "the export of last week\r\n");
    EXPECT_EQ(CsvRecords(ReadFile(out)), 1u);
    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    // The mask drops the file type bits, which st_mode also holds, and leaves the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(outFolder), (std::set<std::string>{"lessons.csv"}));  // no temporary left
}

TEST(KirokuCommandLine, ExportWritesThroughALinkAndIntoAPipe) {
    const std::string folder = MakeTempFolder("kotopen-class");
    WriteHistory(folder + "/seat-01.sqlite3", SecondsLesson("seat-01", 30));
    const std::string out = MakeTempFolder("kotopen-out");
    mkdir((out + "/weeks").c_str(), 0755);
    std::ofstream(out + "/weeks/week-51.csv") << "last week\r\n";
    // The link's text is relative, so it is resolved from the folder the link is in and not from
    // the program's working directory.
    ASSERT_EQ(symlink("weeks/week-51.csv", (out + "/latest.csv").c_str()), 0);
    ASSERT_EQ(mkfifo((out + "/pipe").c_str(), 0600), 0);

    // The link stays, and the file it leads to is the one replaced.
    Ran run = Kiroku({"--export-csv", out + "/latest.csv", "--from", folder});
    EXPECT_EQ(run.status, 0) << run.err;
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and could not tell whether a regular
    // file had taken its place.
    EXPECT_TRUE(lstat((out + "/latest.csv").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    EXPECT_EQ(CsvRecords(ReadFile(out + "/weeks/week-51.csv")), 1u);
    EXPECT_EQ(Names(out), (std::set<std::string>{"latest.csv", "pipe", "weeks"}));
    // Together with the listing above, this shows that no temporary file was left beside the link
    // or beside the file it leads to.
    EXPECT_EQ(Names(out + "/weeks"), (std::set<std::string>{"week-51.csv"}));

    // A pipe is written into, as a script reading the CSV from it expects.
    std::string piped;
    // Opening a pipe for reading waits for a writer, and the other way round, so the reader needs
    // its own thread while the program runs.
    std::thread reader([&] { piped = ReadFile(out + "/pipe"); });
    run = Kiroku({"--export-csv", out + "/pipe", "--from", folder});
    // If the program gave up before it opened the pipe, the reader would still wait for a writer
    // and join() would not return; opening and closing the pipe here gives it an end of file.
    if (run.status != 0) std::ofstream(out + "/pipe") << "";  // lets the reader end
    // The text is looked at only after the join, as the thread writes to it until then.
    reader.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(CsvRecords(piped), 1u);
    // Still a pipe, so the export wrote into it and did not put a regular file in its place, as it
    // does for an ordinary target.
    EXPECT_TRUE(stat((out + "/pipe").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_EQ(Names(out), (std::set<std::string>{"latest.csv", "pipe", "weeks"}));
}

}  // namespace
}  // namespace kotopen::test
