// SPDX-License-Identifier: GPL-3.0-or-later
// The export for spreadsheets and scripts: every row of every machine's file, UTF-8
// with a signature and Japanese titles; exit status 2 with a message for a bad argument
// or a source that cannot be read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>

#include "history/history_writer.h"
#include "kiroku/command_line.h"
#include "kiroku/csv_export.h"
#include "school/class_list.h"
#include "tests/support/file_bytes.h"
#include "tests/support/lesson_rows.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

using kiroku::CommandLine;

// Splits CSV text into records of fields (quotes undone).
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    // Starts with one record holding one empty field, so records.back().back() is valid from the
    // first character on.
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote inside a quoted field is one literal quote, and ++i steps over its
            // second half: "a""b" reads as a"b. This has to be tested before the single quote
            // below, which ends the quoted part.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') records.back().back() += '"', ++i;
            else if (c == '"') quoted = false;
            else records.back().back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // The new record begins with one empty field, as the first did. Only an unquoted CR LF
            // pair ends a record; a lone CR or LF falls through to the last branch and stays in
            // the field, so a wrong line ending shows up in the comparisons.
            records.emplace_back(1);
            ++i;
        } else {
            records.back().back() += c;
        }
    }
    // A final CR LF has already opened one more record with a single empty field, which is no row.
    // The same rule makes empty text give no records at all.
    if (records.back().size() == 1 && records.back()[0].empty()) records.pop_back();
    return records;
}

TEST(Export, FolderOfThreeMachinesGivesEveryRowAsUtf8WithJapaneseTitles) {
    const std::string folder = MakeTempFolder("kotopen-class");
    const char* const seats[] = {"seat-01", "seat-02", "seat-03"};
    int rows = 0;
    for (int s = 0; s < 3; ++s) {
        HistoryWriter writer(folder + "/" + seats[s] + ".sqlite3");
        // Seat s writes s + 1 lessons, so the three files hold 1, 2 and 3 rows. As rows runs on
        // across the seats, the second argument goes from 30 to 35 without repeating.
        for (int i = 0; i <= s; ++i, ++rows)
            writer.Write(SecondsLesson(seats[s], 30 + rows, i == 0 ? "たろう, \"じろう\"" : ""), {});
    }
    // The writer is a temporary that ends with this statement, as the loop's writers end with each
    // pass, so none is still open when the export reads the folder.
    HistoryWriter(folder + "/seat-04.sqlite3").Write(SecondsLesson("seat-04", 99, "=1+2"), {});
    ++rows;
    // A file of another kind beside the histories must neither fail the export nor add a row to
    // the count below.
    std::ofstream(folder + "/notes.txt") << "not a history";
    const std::string csv = MakeTempFolder("kotopen-out") + "/out.csv";
    ASSERT_EQ(kiroku::RunExport(CommandLine{csv, folder}), 0);

    const std::string text = ReadFile(csv);
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    // The three signature bytes are cut off first, or they would become part of the first title.
    const auto records = ParseCsv(text.substr(3));
    // Six lessons from the loop and one from seat-04 make 7 rows, and the titles make 8 records.
    ASSERT_EQ(records.size(), static_cast<size_t>(rows) + 1);
    const std::vector<std::string> titles = {"終わった日時", "時差", "コンピューター", "なまえ", "むずかしさ", "モード", "問題",
                                             "結果", "単位", "答えた数（〇か×のついた問題）",
                                             "正解（〇のついた問題）", "×（×のついた問題）", "順位",
                                             "ログイン", "学年", "組", "番号", "名簿のなまえ"};
    EXPECT_EQ(records[0], titles);
    std::set<std::string> hosts, names;
    for (size_t i = 1; i < records.size(); ++i) {
        // Stops here on a short record, because the lines below index up to column 8 without a
        // range check.
        ASSERT_EQ(records[i].size(), titles.size()) << i;
        hosts.insert(records[i][2]);
        names.insert(records[i][3]);
        EXPECT_EQ(records[i][1], "UTC+09:00");
        EXPECT_EQ(records[i][5], "れんしゅう 1");
        EXPECT_EQ(records[i][8], "秒");
    }
    EXPECT_EQ(hosts, (std::set<std::string>{"seat-01", "seat-02", "seat-03", "seat-04"}));
    // The comma and the quotes in this name come back whole only if the export quoted the field
    // and doubled its quotes.
    EXPECT_TRUE(names.count("たろう, \"じろう\""));
    EXPECT_TRUE(names.count("'=1+2"));  // shown by a spreadsheet, never run as a formula
    // The local time of the machine: 1797000030 is 2026/12/11 14:40 UTC, 23:40 in Japan.
    EXPECT_EQ(records[1][0], "2026/12/11 23:40");
}

TEST(Export, SchoolFolderGivesEachLessonItsLoginAndItsYearsPupilAfterTheFirstColumns) {
    const std::string school = MakeTempFolder("kotopen-school");
    mkdir((school + "/history").c_str(), 0755);
    // The list of the school year 2026; a lesson of March 2026 belongs to 2025, which has none.
    std::ofstream(school + "/roster-2026.csv")
        << school::ClassListText({{4, "2", 7, "山田 太郎", "やまだ たろう", "taro"},
                                  {4, "2", 8, "=鈴木", "すずき", "hanako"}});
    // Every lesson gets the host pc-01, also the one put in taro@pc-02.sqlite3. That is why the
    // loop below expects pc-01 in all four rows: the column comes from the row and not from the
    // file's name.
    auto lesson = [](const char* login, const char* fullName, std::int64_t ended) {
        LessonRow r = SecondsLesson("pc-01", 30);
        r.login = login;
        r.fullName = fullName;
        r.endedUtc = ended;
        return r;
    };
    // In UTC these fall on 5 May and 8 March 2026, on either side of the April start of the school
    // year, so taro's two lessons belong to different years' lists.
    constexpr std::int64_t kMay2026 = 1'778'000'000, kMarch2026 = 1'773'000'000;
    HistoryWriter(school + "/history/taro@pc-01.sqlite3").Write(lesson("taro", "", kMay2026), {});
    // The May lessons end a minute apart, which gives the expected rows one definite order: taro,
    // hanako, guest.
    HistoryWriter(school + "/history/hanako@pc-01.sqlite3").Write(lesson("hanako", "", kMay2026 + 60), {});
    HistoryWriter(school + "/history/guest@pc-01.sqlite3").Write(lesson("guest", "見学 さん", kMay2026 + 120), {});
    // Written last but expected first, since it ended earliest. Its full name "Yamada" must not
    // fill the class-list name, which stays empty for a year without a list.
    HistoryWriter(school + "/history/taro@pc-02.sqlite3").Write(lesson("taro", "Yamada", kMarch2026), {});
    const std::string csv = MakeTempFolder("kotopen-out") + "/out.csv";
    ASSERT_EQ(kiroku::RunExport(CommandLine{csv, school}), 0);
    const auto records = ParseCsv(ReadFile(csv).substr(3));
    ASSERT_EQ(records.size(), 5u);
    // Login, grade, class, number and class-list name.
    const std::vector<std::vector<std::string>> expected = {
        {"taro", "", "", "", ""},  // March: the year before, without a list
        {"taro", "4", "2", "7", "山田 太郎"},
        {"hanako", "4", "2", "8", "'=鈴木"},
        {"guest", "", "", "", ""},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(records[i + 1].size(), 18u) << i;
        // The last five of the 18 columns, 13 to 17, are the ones that depend on the class list.
        // The size check above keeps begin() + 13 inside the record.
        EXPECT_EQ(std::vector<std::string>(records[i + 1].begin() + 13, records[i + 1].end()), expected[i]) << i;
        EXPECT_EQ(records[i + 1][2], "pc-01") << "the first columns stay where they were";
    }
    // Never into the school folder, whose files the pupils' machines read.
    testing::internal::CaptureStderr();
    // The target lies in the very folder given as the source, so the request must be refused
    // although the source itself can be read.
    EXPECT_EQ(kiroku::RunExport(CommandLine{school + "/kotopen.conf", school}), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("書き出しません"), std::string::npos);
}

TEST(Export, BadArgumentOrUnreadableSourceEndsWithStatusTwoAndAMessage) {
    const std::string folder = MakeTempFolder("kotopen-bad");
    const std::string empty = MakeTempFolder("kotopen-empty");
    const std::string damaged = MakeTempFolder("kotopen-damaged");
    // Has the name of a history but not the header every SQLite file starts with, so reading it
    // must fail, unlike the empty folder, which simply holds no history.
    std::ofstream(damaged + "/seat.sqlite3") << std::string(5000, 'x');
    struct Case {
        std::vector<std::string> args;
        // A piece of the expected message, enough to tell the reasons apart, since every case ends
        // with the same status.
        const char* message;
    };
    const Case cases[] = {
        {{"--bogus"}, "知らない引数"},
        {{"--export-csv"}, "のあとに"},
        {{"--export-csv", folder + "/a.csv", "--from"}, "のあとに"},
        {{"--export-csv", folder + "/a.csv", "--from", folder + "/missing"}, "記録を読めません"},
        {{"--export-csv", folder + "/a.csv", "--from", empty}, "ありません"},
        {{"--export-csv", folder + "/a.csv", "--from", damaged}, "記録を読めません"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        CommandLine line;
        std::string why;
        testing::internal::CaptureStderr();
        // Arguments that do not parse never reach RunExport: the status stays 2 and the reason is
        // printed to the captured stderr, so both kinds of failure are checked in one place below.
        int status = 2;
        if (!kiroku::ParseCommandLine(c.args, &line, &why)) std::fprintf(stderr, "%s\n", why.c_str());
        else status = kiroku::RunExport(line);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2) << joined;
        EXPECT_NE(told.find(c.message), std::string::npos) << joined << ": " << told;
    }
}

TEST(Export, UnwritableCsvEndsWithStatusTwo) {
    const std::string folder = MakeTempFolder("kotopen-class");
    HistoryWriter(folder + "/seat.sqlite3").Write(SecondsLesson("seat", 1), {});
    testing::internal::CaptureStderr();
    // The source is good and only the target's folder "missing" does not exist, so the failure can
    // come from nothing but opening the CSV.
    EXPECT_EQ(kiroku::RunExport(CommandLine{MakeTempFolder("kotopen-out") + "/missing/out.csv", folder}), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("CSV を書けません"), std::string::npos);
}

TEST(Export, EveryTextFieldStaysTextInASpreadsheet) {
    struct Case {
        LessonRow row;
        size_t column;
        std::string field;
    };
    // Each case starts from the same ordinary row and changes one field, so a wrong result points
    // at that field.
    auto row = [](auto change) {
        LessonRow r = SecondsLesson("seat", 42, "はなこ");
        change(r);
        return r;
    };
    // A field starting with =, +, - or @, also after blanks or a tab, gets a leading apostrophe
    // and otherwise keeps its text, blanks included. Plain names stay as they are, and so does the
    // offset, whose UTC prefix keeps its sign from coming first.
    const Case cases[] = {
        {row([](LessonRow& r) { r.unit = "=HYPERLINK(\"http://x\",\"点\")"; }), 8, "'=HYPERLINK(\"http://x\",\"点\")"},
        {row([](LessonRow& r) { r.unit = "@SUM(1)"; }), 8, "'@SUM(1)"},
        {row([](LessonRow& r) { r.host = "+cmd"; }), 2, "'+cmd"},
        {row([](LessonRow& r) { r.name = "-2+3"; }), 3, "'-2+3"},
        {row([](LessonRow& r) { r.name = "  =1+2"; }), 3, "'  =1+2"},
        {row([](LessonRow& r) { r.name = "\t=1"; }), 3, "'\t=1"},
        {row([](LessonRow& r) { r.name = "たろう"; }), 3, "たろう"},
        // The offset is no time of day.
        {row([](LessonRow& r) { r.utcOffsetMinutes = 540; }), 1, "UTC+09:00"},
        {row([](LessonRow& r) { r.utcOffsetMinutes = -300; }), 1, "UTC-05:00"},
        {row([](LessonRow& r) { r.utcOffsetMinutes = 0; }), 1, "UTC+00:00"},
    };
    for (const Case& c : cases) {
        // LessonsCsv returns the text directly, so no file is needed; it begins with the same
        // three signature bytes.
        const auto records = ParseCsv(kiroku::LessonsCsv({c.row}).substr(3));
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1].at(c.column), c.field);
    }
}

}  // namespace
}  // namespace kotopen::test
