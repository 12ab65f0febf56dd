// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's word lists: what a file's lines become, and why a line is kept out.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "words/word_folder.h"
#include "words/word_list.h"
#include "platform/core/encoding.h"

namespace kotopen {
namespace {

struct Question {
    std::string question, reading;
    bool allKana;
};

// Turns the parsed questions into UTF-8, in their order, so that they compare directly with the
// literals in the tests.
std::vector<Question> Questions(const WordList& list) {
    std::vector<Question> out;
    for (const WordQuestion& q : list.questions) out.push_back({ToUtf8(q.question), ToUtf8(q.reading), q.allKana});
    return out;
}

// The comparison of two vectors finds this through the namespace of Question, so it has to stay in
// the same namespace as the struct.
bool operator==(const Question& a, const Question& b) {
    return a.question == b.question && a.reading == b.reading && a.allKana == b.allKana;
}

// The bytes a file saved in code page 932 would hold for this text.
std::string Cp932(std::string_view utf8) { return Sjis(utf8).Bytes(); }

TEST(WordList, FilesOfEachFormBecomeTheirQuestions) {
    struct Case {
        std::string name, bytes, title;
        std::vector<Question> questions;
    };
    // A title comes only from the first line; otherwise the list takes its name as the title.
    // Katakana readings become hiragana, as トウキョウ gives とうきょう. A question in kana counts as all
    // kana even when the file gives it a reading, while 山 with やま does not.
    const Case cases[] = {
        {"plain", "ねこ\nいぬ\n", "plain", {{"ねこ", "ねこ", true}, {"いぬ", "いぬ", true}}},
        {"katakana", "テレビ\nラーメン\r\n", "katakana", {{"テレビ", "てれび", true}, {"ラーメン", "らーめん", true}}},
        {"title", "# タイトル: 三年の漢字\nねこ", "三年の漢字", {{"ねこ", "ねこ", true}}},
        {"wide-colon title", "# タイトル：どうぶつ\r\nいぬ\r\n", "どうぶつ", {{"いぬ", "いぬ", true}}},
        {"title only on the first line", "# メモ\n# タイトル: ちがう\nねこ", "title only on the first line", {{"ねこ", "ねこ", true}}},
        {"comments and blank lines", "# コメント\n\nねこ\n  \n# もう一つ\nいぬ", "comments and blank lines",
         {{"ねこ", "ねこ", true}, {"いぬ", "いぬ", true}}},
        {"kanji with readings", "山\tやま\n学校\tがっこう\n", "kanji with readings",
         {{"山", "やま", false}, {"学校", "がっこう", false}}},
        {"kana with a reading", "ねこ\tねこ\nテレビ\tてれび", "kana with a reading", {{"ねこ", "ねこ", true}, {"テレビ", "てれび", true}}},
        {"katakana reading", "東京\tトウキョウ", "katakana reading", {{"東京", "とうきょう", false}}},
        {"spaces around fields", "　山 \t やま　\n", "spaces around fields", {{"山", "やま", false}}},
        {"signature", "\xEF\xBB\xBF# タイトル: しるし\nねこ\n", "しるし", {{"ねこ", "ねこ", true}}},
        {"code page 932", Cp932("# タイトル: シフト\n山\tやま\nねこ\n"), "シフト",
         {{"山", "やま", false}, {"ねこ", "ねこ", true}}},
    };
    for (const Case& c : cases) {
        const WordList list = ParseWordList(c.name, c.bytes);
        EXPECT_EQ(list.title, c.title) << c.name;
        EXPECT_EQ(Questions(list), c.questions) << c.name;
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(list.problems.empty()) << c.name << ": line " << list.problems.front().line;
    }
}

TEST(WordList, ABadLineIsKeptOutWithItsLineAndReason) {
    struct Case {
        std::string line;
        WordLineFault fault;
    };
    // Each line is bad for one reason. ねこ is a fault only because the file built below already has
    // it on its second line, and the long line has 25 kana, which is 50 cells at two cells each.
    const Case cases[] = {
        {"山", WordLineFault::NoReading},
        {"ABC", WordLineFault::NoReading},
        {"\tやま", WordLineFault::EmptyQuestion},
        {"山\t", WordLineFault::EmptyReading},
        {"山\tやま\tさん", WordLineFault::ExtraField},
        {"山\tyama", WordLineFault::ReadingNotKana},
        {"山\t山", WordLineFault::ReadingNotKana},
        {"😀\tえがお", WordLineFault::NotCp932},
        {"鷗\tかもめ", WordLineFault::NotCp932},
        {"ゔぁいおりん", WordLineFault::NotCp932},
        {"あいうえおかきくけこさしすせそたちつてとなにぬねの", WordLineFault::TooWide},
        {"ー", WordLineFault::NoRoundTrip},
        {"ねこ", WordLineFault::Duplicate},
    };
    for (const Case& c : cases) {
        const WordList list = ParseWordList("bad", "# タイトル: ためし\nねこ\n" + c.line + "\nいぬ\n");
        // Stops here when the count is wrong, since the next checks read the first problem.
        ASSERT_EQ(list.problems.size(), 1u) << c.line;
        EXPECT_EQ(list.problems[0].line, 3) << c.line;
        EXPECT_EQ(list.problems[0].fault, c.fault) << c.line;
        EXPECT_FALSE(WordLineFaultText(c.fault).empty());
        EXPECT_EQ(Questions(list), (std::vector<Question>{{"ねこ", "ねこ", true}, {"いぬ", "いぬ", true}})) << c.line;
    }
}

TEST(WordList, QuestionsPastTheFiveHundredthAreKeptOut) {
    // Distinct kana questions: two syllables of the rows.
    const std::vector<std::string> kana = {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "さ", "し", "す",
                                           "せ", "そ", "た", "ち", "つ", "て", "と", "な", "に", "ぬ", "ね", "の"};
    std::string text;
    int lines = 0;
    for (const std::string& a : kana) {
        for (const std::string& b : kana) {
            // Leaves only the inner loop. The outer one goes on, but each later pass breaks at
            // once because the count stays at 501. Twenty full rows of 25 make 500 lines, so the
            // last line is なあ.
            if (lines == 501) break;
            text += a + b + "\n";
            ++lines;
        }
    }
    const WordList list = ParseWordList("many", text);
    EXPECT_EQ(list.questions.size(), static_cast<size_t>(kWordListMaxQuestions));
    ASSERT_EQ(list.problems.size(), 1u);
    EXPECT_EQ(list.problems[0].line, 501);
    EXPECT_EQ(list.problems[0].fault, WordLineFault::TooMany);
}

TEST(WordList, EveryBankQuestionFitsTheQuestionRoom) {
    // A kana takes two cells and an ASCII letter one: three kana make 6, and "abあ" makes 1 + 1 + 2
    // = 4.
    EXPECT_EQ(QuestionCells(Sjis("あいう")), 6);
    EXPECT_EQ(QuestionCells(Sjis("abあ")), 4);
    // The long question here has 14 characters, the voiced marks counted as their own, which makes
    // 28 cells.
    EXPECT_GE(QuestionRoomCells(), QuestionCells(Sjis("う゛ぁう゛ぃう゛う゛ぇう゛ぉ")));
}

TEST(WordList, AnIdIsAsciiLettersDigitsHyphensAndUnderscores) {
    for (const char* good : {"kanji3", "week-12", "A_b-9"}) EXPECT_TRUE(IsWordListId(good)) << good;
    // An empty id is refused as well, and with dots and slashes ruled out an id cannot spell a
    // path.
    for (const char* bad : {"", "三年", "a b", "a.b", "../x", "a/b"}) EXPECT_FALSE(IsWordListId(bad)) << bad;
}

// Gives each test a real folder on disk, made before it and removed with all its files after it.
class WordFolderTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        m_dir = std::filesystem::temp_directory_path() / ("kotopen-words-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    // Binary mode writes the bytes as given. The stream is a temporary that closes at the end of
    // the statement, so the file is complete before the folder is read.
    void Write(const std::string& name, const std::string& bytes) { std::ofstream(m_dir / name, std::ios::binary) << bytes; }
    std::filesystem::path m_dir;
};

TEST_F(WordFolderTest, TheSettingChoosesListsAndBadFilesAreNamed) {
    Write("animals.txt", "# タイトル: どうぶつ\nねこ\nいぬ\n");
    // 川 has no reading and is kept out, but 山 is enough for the file to remain a list.
    Write("kanji-3.txt", "山\tやま\n川\n");
    Write("三年.txt", "ねこ\n");
    // Its only question line is faulty, which leaves no question, so the file gives no list.
    Write("empty.txt", "# タイトル: から\n山\n");
    Write("notes.md", "ねこ\n");
    struct Case {
        std::vector<std::string> offered;
        std::vector<std::string> ids;
    };
    // No chosen ids means all usable lists. A chosen id without a file is passed over and does not
    // disturb the others.
    const Case cases[] = {
        {{}, {"animals", "kanji-3"}},
        {{"kanji-3"}, {"kanji-3"}},
        {{"animals", "missing"}, {"animals"}},
    };
    for (const Case& c : cases) {
        const WordFolder folder = ReadWordFolder(m_dir.string(), c.offered);
        std::vector<std::string> ids;
        for (const WordList& list : folder.lists) ids.push_back(list.id);
        EXPECT_EQ(ids, c.ids);
    }
    // Read with no choice, so the report covers the whole folder: the file whose name is no id,
    // and faulty lines as file name, colon and line number.
    const WordFolder all = ReadWordFolder(m_dir.string(), {});
    const std::string report = WordFolderReport(all);
    EXPECT_NE(report.find("三年.txt"), std::string::npos) << report;
    EXPECT_NE(report.find("empty.txt:2"), std::string::npos) << report;
    EXPECT_NE(report.find("kanji-3.txt:2"), std::string::npos) << report;
    // A folder that does not exist gives no lists.
    EXPECT_EQ(ReadWordFolder((m_dir / "none").string(), {}).lists.size(), 0u);
}

TEST(WordFolderPath, SchoolFolderElseTheUsersOwnData) {
    const char* oldHome = std::getenv("HOME");
    // Copied now, because the pointer from getenv may no longer hold the old value after setenv.
    const std::string home = oldHome ? oldHome : "";
    EXPECT_EQ(WordFolderPath("/srv/school"), "/srv/school/words");
    // The order matters: XDG_DATA_HOME is tried while set, then removed so that the path falls
    // back to .local/share under HOME.
    setenv("XDG_DATA_HOME", "/tmp/data", 1);
    EXPECT_EQ(WordFolderPath(""), "/tmp/data/kotopen/words");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/taro", 1);
    EXPECT_EQ(WordFolderPath(""), "/home/taro/.local/share/kotopen/words");
    if (oldHome) setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace kotopen
