// SPDX-License-Identifier: GPL-3.0-or-later
// The goals' pages from the command line, run as a teacher runs them on a small school
// folder: the class report and the certificates as PDF, what their text holds (through
// pdftotext, as a search or a copy would read it), which pupils get a certificate, and
// the exit statuses.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <ctime>
#include <fstream>
#include <set>

#include "goals/calendar.h"
#include "history/history_writer.h"
#include "school/class_list.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

// Runs the built kiroku program as a separate process on a school folder made anew for each test,
// and judges it by its exit status, its stderr and the PDFs it leaves. The fixture writes the
// class lists, the settings and one history file per login, with test dates counted back from
// today so that they keep their distance to the --since dates. The PDFs are read back through the
// poppler tools, and without pdftotext the tests are skipped.
bool HasTool(const char* path) { return access(path, X_OK) == 0; }

// The "-" sends the text to standard output. The exit status is not looked at, so a PDF that
// cannot be read shows up as missing words in the checks.
std::string PdfText(const std::string& pdf) { return RunProgram("/usr/bin/pdftotext", {pdf, "-"}).out; }

std::set<std::string> PdfsIn(const std::string& folder) {
    std::set<std::string> names;
    // A folder that cannot be opened counts as one without PDFs, the same as an empty one.
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            // The length test comes first, so that the subtraction cannot wrap around on a short
            // name such as "." and a file called just ".pdf" is not counted.
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".pdf") == 0) names.insert(n);
        }
        closedir(d);
    }
    return names;
}

// Today's date by the local clock as a day number, where day 0 is 1 January 1970; LevelTest
// multiplies it by 86400 to get back to seconds. The tm fields count years from 1900 and months
// from 0.
std::int64_t Today() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return goals::DayOf({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday});
}

std::string DateArg(std::int64_t day) {
    const goals::Date d = goals::DateOfDay(day);
    // A four-digit year gives ten characters and the end mark, as in 2026-04-01.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

school::Pupil Pupil(int grade, const char* klass, int number, const char* name, const char* reading, const char* login) {
    return {grade, klass, number, name, reading, login};
}

// A level test (the easy real test on the hiragana words, a one-minute points lesson)
// of `chars` characters, at noon in Japan `daysAgo` days ago.
void LevelTest(const std::string& history, const std::string& login, std::int64_t daysAgo, int chars) {
    LessonRow r;
    // Three hours after midnight UTC plus the offset of 540 minutes is 12:00, so the lesson's
    // local date in Japan is the day that was meant.
    r.endedUtc = (Today() - daysAgo) * 86400 + 3 * 3600;
    r.utcOffsetMinutes = 540;
    r.host = "pc-01";
    r.lesson = 2;
    r.problemSet = 2;
    r.result = chars;
    r.unit = "点";
    // Halving rounds down, so 11 characters give 5 answers. The level comes from the characters:
    // 22 in the one minute are the "22.0" the pages show.
    r.answered = r.right = chars / 2;
    r.login = login;
    r.rightChars = chars;
    // One file per login, so a second call for the same pupil adds a row to the file that is
    // already there.
    HistoryWriter writer(history + "/" + login + "@pc-01.sqlite3");
    writer.Write(r, {});
    // The row has to be in the file before the program, another process, opens it.
    writer.Flush(5000);
}

class GoalPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test's body from running, so the folders left unset here
        // are never used.
        if (!HasTool("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        m_school = MakeTempFolder("kotopen-goal-school");
        m_out = MakeTempFolder("kotopen-goal-out");
        mkdir((m_school + "/history").c_str(), 0755);
        const std::vector<school::Pupil> pupils = {
            Pupil(3, "1", 1, "山田 花子", "やまだ はなこ", "p3101"),
            Pupil(3, "1", 2, "佐藤 太郎", "さとう たろう", "p3102"),
            Pupil(3, "1", 3, "木村 蓮", "きむら れん", "p3103"),
            Pupil(5, "2", 1, "鈴木 一郎", "すずき いちろう", "p5201"),
        };
        const std::string list = school::ClassListText(pupils);
        // The same list goes under the current school year's file name and under names.csv, which
        // names no year. Tests from 200 days ago can fall in the school year before.
        std::ofstream(m_school + "/" + school::RosterFileName(school::SchoolYearOf(std::time(nullptr)))) << list;
        std::ofstream(m_school + "/names.csv") << list;
        // The principal has the first pupil's name, so the certificate test looks for it with さん
        // behind it, which only the pupil's has. No goal is set, so the report has to show the
        // default for the grade.
        std::ofstream(m_school + "/kotopen.conf") << "school-name = みなみ小学校\nprincipal-name = 山田 花子\n";
        const std::string h = m_school + "/history";
        LevelTest(h, "p3101", 200, 12);  // 9級, long ago
        LevelTest(h, "p3101", 3, 22);    // 7級 since
        LevelTest(h, "p3102", 200, 12);  // 9級, long ago
        LevelTest(h, "p3102", 3, 11);    // no higher since
        LevelTest(h, "p3103", 2, 3);     // below the first level
        LevelTest(h, "p5201", 10, 31);   // 5級, another class
    }

    // The source and the target are kept apart, so a PDF found in m_out can only come from the
    // program.
    std::string m_school, m_out;
};

TEST_F(GoalPagesTest, CertificateForEachPupilWithANewLevelSinceTheDateHoldsTheirNameAndLevel) {
    // The date lies between the old tests and the new ones. Of class 3-1, p3101 rose from 12 to 22
    // characters and gets a certificate; p3102 went from 12 to 11, and p3103's 3 are below the
    // first level. p5201 is in another class.
    const Ran ran = RunProgram(KOTOPEN_KIROKU, {"--certificates", m_out, "--class", "3 1", "--from", m_school, "--since",
                                         DateArg(Today() - 30)});
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::set<std::string> pdfs = PdfsIn(m_out);
    // The file name carries the class, the number padded to two digits and the name, with its
    // space turned into an underscore.
    ASSERT_EQ(pdfs, (std::set<std::string>{"認定証-3年1組-01-山田_花子.pdf"})) << ran.out << ran.err;
    const std::string text = PdfText(m_out + "/" + *pdfs.begin());
    // The certificate bears the day of the test that reached the level, three days ago, and not
    // the day it was made.
    const goals::Date reached = goals::DateOfDay(Today() - 3);
    for (const std::string& wanted : {std::string("認"), std::string("山田 花子 さん"), std::string("やまだ はなこ"),
                                      std::string("7級"), std::string("22.0"), goals::EraDateText(reached),
                                      goals::WesternDateText(reached), std::string("みなみ小学校"), std::string("校長")})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << " not in:\n" << text;
    // The face is embedded as TrueType, which is what lets the text be read back.
    const Ran fonts = RunProgram("/usr/bin/pdffonts", {m_out + "/" + *pdfs.begin()});
    // SetUp asks only for pdftotext, so the fonts are checked just where pdffonts runs too.
    if (fonts.status == 0) {
        EXPECT_NE(fonts.out.find("CID TrueType"), std::string::npos) << fonts.out;
        EXPECT_NE(fonts.out.find("IPA"), std::string::npos) << fonts.out;
    }
}

TEST_F(GoalPagesTest, NoCertificateWhenTheLevelWasReachedBeforeTheDate) {
    // The 22-character test is three days old and so lies before yesterday. Having nobody to
    // certify is no error: the status is 0 and the reason goes to stderr. The class is written the
    // other way here, 3年1組 for 3 1.
    const Ran ran = RunProgram(KOTOPEN_KIROKU, {"--certificates", m_out, "--class", "3年1組", "--from", m_school, "--since",
                                         DateArg(Today() - 1)});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(PdfsIn(m_out).empty());
    EXPECT_NE(ran.err.find("新しい級になった人はいません"), std::string::npos) << ran.err;
}

TEST_F(GoalPagesTest, ClassReportHoldsTheClassAndEachPupilsBest) {
    const std::string pdf = m_out + "/report.pdf";
    const Ran ran = RunProgram(KOTOPEN_KIROKU, {"--class-report", pdf, "--class", "3 1", "--from", m_school});
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::string text = PdfText(pdf);
    // 22.0 and 7級 are the better of 山田's two tests, the other being 12 characters.
    for (const char* wanted : {"みなみ小学校", "3年1組", "目標 10 文字/分", "山田 花子", "佐藤 太郎", "木村 蓮", "22.0", "7級"})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << " not in:\n" << text;
    EXPECT_EQ(text.find("鈴木 一郎"), std::string::npos) << "a pupil of another class";
    // One A4 page for the class.
    const std::string info = RunProgram("/usr/bin/pdfinfo", {pdf}).out;
    // The line end after the 1 matters: without it, 10 pages or more would match as well.
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
}

struct RuntimeCase {
    const char* what;
    enum { Unset, Empty, Missing, OpenToOthers } runtime;
};

// Under cron or ssh there is no runtime folder: Qt would say so in English.
TEST_F(GoalPagesTest, PagesWithoutTheUsersRuntimeFolderSayNothingAndLeaveNothingBehind) {
    // Copied into strings because a later setenv may overwrite what getenv points at. The pointers
    // are afterwards only compared with null, to tell a variable that was unset from one that was
    // empty.
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = saved != nullptr ? saved : "";
    const char* savedTmp = std::getenv("TMPDIR");
    const std::string savedTmpDir = savedTmp != nullptr ? savedTmp : "";
    const RuntimeCase cases[] = {
        {"unset", RuntimeCase::Unset},
        {"empty", RuntimeCase::Empty},
        {"not there", RuntimeCase::Missing},
        {"open to others", RuntimeCase::OpenToOthers},
    };
    for (const RuntimeCase& c : cases) {
        const std::string tmp = MakeTempFolder("kotopen-goal-tmp");
        const std::string open = MakeTempFolder("kotopen-goal-open");
        // Others may read and enter this folder, while Qt wants a runtime folder that is open to
        // its owner alone.
        chmod(open.c_str(), 0755);
        switch (c.runtime) {
            case RuntimeCase::Unset: unsetenv("XDG_RUNTIME_DIR"); break;
            case RuntimeCase::Empty: setenv("XDG_RUNTIME_DIR", "", 1); break;
            // Two levels that do not exist; the stat at the end of the loop checks that the
            // program did not create them.
            case RuntimeCase::Missing: setenv("XDG_RUNTIME_DIR", (tmp + "/none/run").c_str(), 1); break;
            case RuntimeCase::OpenToOthers: setenv("XDG_RUNTIME_DIR", open.c_str(), 1); break;
        }
        setenv("TMPDIR", tmp.c_str(), 1);
        const Ran report = RunProgram(KOTOPEN_KIROKU, {"--class-report", m_out + "/r.pdf", "--class", "3 1", "--from", m_school});
        // Ten days back takes in the test of three days ago, so a certificate really is made. With
        // nobody to certify, the message about it would break the check for an empty stderr.
        const Ran certificates = RunProgram(KOTOPEN_KIROKU, {"--certificates", m_out, "--class", "3 1", "--from", m_school,
                                                             "--since", DateArg(Today() - 10)});
        // Put back right after the two runs, since only they should use the case's folder. A
        // variable that was unset is first set to an empty text and then removed.
        setenv("TMPDIR", savedTmpDir.c_str(), 1);
        if (savedTmp == nullptr) unsetenv("TMPDIR");
        EXPECT_EQ(report.status, 0) << c.what << ": " << report.err;
        EXPECT_EQ(report.err, "") << c.what;
        EXPECT_EQ(certificates.status, 0) << c.what << ": " << certificates.err;
        EXPECT_EQ(certificates.err, "") << c.what;
        // The private folder is gone again; nothing was made in one open to others.
        DIR* d = opendir(tmp.c_str());
        ASSERT_NE(d, nullptr);
        std::vector<std::string> left;
        // Collects what is left in the temporary folder. Names that begin with kRunFolderStem are
        // passed over: rfind with position 0 can match only at the start of a name.
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != ".." &&
                std::string(e->d_name).rfind(kRunFolderStem, 0) != 0)
                left.push_back(e->d_name);
        closedir(d);
        EXPECT_TRUE(left.empty()) << c.what << ": " << (left.empty() ? "" : left.front());
        struct stat st {};
        EXPECT_NE(stat((tmp + "/none").c_str(), &st), 0) << c.what;
    }
    setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    // As with TMPDIR, an unset variable must end up unset again and not empty, which is a case of
    // its own above.
    if (saved == nullptr) unsetenv("XDG_RUNTIME_DIR");
}

struct RefusedCase {
    const char* what;
    std::vector<std::string> args;  // {school} and {out} stand for the folders
    int status;
    const char* says;
};

TEST_F(GoalPagesTest, BadRequestsWriteNothingAndSayWhy) {
    const RefusedCase cases[] = {
        {"a class not in the list", {"--class-report", "{out}/r.pdf", "--class", "9 9", "--from", "{school}"}, 2,
         "名簿にありません"},
        {"not a class", {"--class-report", "{out}/r.pdf", "--class", "five", "--from", "{school}"}, 2, "学年と組"},
        {"no class", {"--class-report", "{out}/r.pdf", "--from", "{school}"}, 2, "--class"},
        {"a date that does not exist", {"--certificates", "{out}", "--class", "3 1", "--from", "{school}", "--since",
                                        "2026-02-30"}, 2, "--since"},
        {"--since without --certificates", {"--class-report", "{out}/r.pdf", "--class", "3 1", "--since", "2026-04-01"},
         2, "--since"},
        {"into the pupils' history folder", {"--certificates", "{school}/history", "--class", "3 1", "--from",
                                             "{school}"}, 2, ""},
        {"a folder that is not there", {"--certificates", "{out}/none", "--class", "3 1", "--from", "{school}"}, 2,
         "フォルダがありません"},
    };
    for (const RefusedCase& c : cases) {
        std::vector<std::string> args;
        for (std::string a : c.args) {
            // The folders are known only at run time, so the table names them in braces. Only the
            // start of an argument is replaced: {out}/r.pdf becomes m_out followed by /r.pdf, and
            // options such as --class pass unchanged.
            for (const auto& [stand, folder] : {std::pair{std::string("{school}"), m_school}, std::pair{std::string("{out}"), m_out}})
                if (a.compare(0, stand.size(), stand) == 0) a = folder + a.substr(stand.size());
            args.push_back(a);
        }
        const Ran ran = RunProgram(KOTOPEN_KIROKU, args);
        EXPECT_EQ(ran.status, c.status) << c.what << ": " << ran.err;
        EXPECT_NE(ran.err.find(c.says), std::string::npos) << c.what << ": " << ran.err;
        EXPECT_TRUE(PdfsIn(m_out).empty()) << c.what;
        // The history folder is looked at as well, since one case names it as the target.
        EXPECT_TRUE(PdfsIn(m_school + "/history").empty()) << c.what;
    }
}

TEST_F(GoalPagesTest, UnreadableHistoryFileIsLeftOutWithStatusOne) {
    // p3103 now has a broken file beside the good one from pc-01, so a single file is lost and not
    // the class.
    std::ofstream(m_school + "/history/p3103@pc-02.sqlite3") << "not a database at all, just some text";
    const std::string pdf = m_out + "/report.pdf";
    const Ran ran = RunProgram(KOTOPEN_KIROKU, {"--class-report", pdf, "--class", "3 1", "--from", m_school});
    // Status 1 means the report was made but something was left out, and stderr names the file; 2
    // is for requests that write nothing.
    EXPECT_EQ(ran.status, 1) << ran.err;
    EXPECT_NE(ran.err.find("p3103@pc-02.sqlite3"), std::string::npos) << ran.err;
    EXPECT_NE(PdfText(pdf).find("山田 花子"), std::string::npos);
}

}  // namespace
}  // namespace kotopen::test
