// SPDX-License-Identifier: GPL-3.0-or-later
// Lessons played through the program's own commands leave their rows in the history: the
// counts of the question cycle, the place and the name, and practice 1's key counts with
// the keys typed instead.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "engine/hint.h"
#include "history/history_location.h"
#include "history/history_reader.h"
#include "lesson/question_draw.h"
#include "platform/core/encoding.h"
#include "res/resource_ids.h"
#include "tests/records/records_driving.h"

namespace kotopen::test {
namespace {

// Plays whole lessons in a headless program and reads back the history file they leave. A test
// builds a list of steps, some of them functions that look at the program while it runs, and
// nothing happens until Run takes the list. SetUp gives an empty data folder through the
// environment, so it has to come before the program and before any file a test plants; Rows then
// loads whatever has been written so far.
class HistoryLessons : public RecordsTest {
protected:
    // Tests that loop over cases call this again, so that each case starts with no rows from the
    // one before.
    void SetUp() override {
        RecordsTest::SetUp();
        setenv("XDG_DATA_HOME", MakeTempFolder("kotopen-data").c_str(), 1);
        // A folder set here would send the history somewhere other than the new data folder.
        unsetenv("KOTOPEN_HISTORY_DIR");
    }

    // Reads the file anew at each call, so it can be used in the middle of a run. Pass a reader to
    // go on to its key totals; the rows are returned by value and outlive the local one.
    std::vector<LessonRow> Rows(HistoryReader* reader = nullptr) {
        HistoryReader own;
        HistoryReader& r = reader != nullptr ? *reader : own;
        std::string why;
        EXPECT_TRUE(r.Load({HistoryPath()}, &why)) << why;
        return r.Lessons();
    }
};

// The first letter of the current hint, as a sim key name (lower case).
std::string HintLetter(HeadlessProgram& p, int i) {
    const CString letters = HintLetters(p.Lesson().m_strHint);
    // The cast matters because tolower is undefined for a negative char.
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letters[i]))));
}

TEST_F(HistoryLessons, PracticeOneLessonKeepsItsKeyCountsAndTheKeysTypedInstead) {
    HeadlessProgram p;
    std::vector<Step> steps = ChooseLesson("YFAS");  // easy, practice 1, あいうえお, Start
    // Filled in while the steps run and compared after Run, because the question is not known when
    // the list is built. They must outlive the steps, which hold references to them.
    char first = 0, second = 0;
    int firstLength = 0;
    // The first question: a wrong key before its first letter and two before its second.
    steps.push_back([&] {
        first = HintLetters(p.Lesson().m_strHint)[0];
        second = HintLetters(p.Lesson().m_strHint)[1];
        firstLength = HintLetters(p.Lesson().m_strHint).GetLength();
        std::string error;
        // The wrong key must differ from the wanted letter, or it would be accepted: q, or z when
        // the hint begins with Q.
        const std::string wrong1 = first == 'Q' ? "z" : "q";
        const std::string wrong2 = second == 'X' ? "z" : "x";
        for (const std::string& key :
             {wrong1, HintLetter(p, 0), wrong2, wrong2, HintLetter(p, 1)})
            EXPECT_TRUE(p.session.Run("key " + key, &error)) << error;
        const CString letters = HintLetters(p.Lesson().m_strHint);
        // Starts at 2 because the first two letters have just been typed.
        for (int i = 2; i < letters.GetLength(); ++i) EXPECT_TRUE(p.session.Run("key " + HintLetter(p, i), &error));
    });
    steps.push_back("advance 500");
    // Nine more, as the first question was typed by hand above.
    for (int q = 1; q < 10; ++q) Append(steps, {"type-question", "advance 500"});
    steps.push_back([&] {
        // The row is there while the score dialog shows, before any name.
        const std::vector<LessonRow> rows = Rows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].name, "");
        EXPECT_EQ(rows[0].place, 1);
    });
    Append(steps, CloseScore());
    Append(steps, {LatinInput(p), "type taro", "key Enter", "key Esc"});
    p.Run(steps);

    HistoryReader reader;
    const std::vector<LessonRow> rows = Rows(&reader);
    ASSERT_EQ(rows.size(), 1u);
    const LessonRow& r = rows[0];
    EXPECT_EQ(r.difficulty, 0);
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(r.problemSet, 0);
    EXPECT_EQ(r.lesson, 4);
    EXPECT_EQ(r.unit, "秒");
    EXPECT_EQ(r.answered, 10);
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.refused, 0);
    EXPECT_EQ(r.place, 1);
    EXPECT_EQ(r.name, "taro");
    EXPECT_EQ(r.host, HostName());
    // Who typed it, and the characters of the ten rows as shown ("やいゆいぇよ" is 6).
    EXPECT_EQ(r.login, LoginName());
    EXPECT_FALSE(r.login.empty());
    EXPECT_EQ(r.fullName, FullNameOf(r.login));
    // 40 + 6 + 7 = 53 characters; the three refused keys add nothing.
    EXPECT_EQ(r.rightChars, 8 * 5 + 6 + 7);

    std::map<char, KeyTotal> keys;
    for (const KeyTotal& k : reader.KeyTotals({})) keys[k.key] = k;
    std::int64_t missed = 0;
    for (const auto& [key, k] : keys) missed += k.missed;
    // One wrong key before the first letter and two before the second, whatever the letters are.
    EXPECT_EQ(missed, 3);
    const char wrong1 = first == 'Q' ? 'Z' : 'Q';
    const char wrong2 = second == 'X' ? 'Z' : 'X';
    std::map<std::pair<char, char>, std::int64_t> misses;
    for (const MissTotal& m : reader.MissTotals({})) misses[{m.key, m.typed}] += m.count;
    // If the question begins with the same letter twice, all three misses fall on one key and the
    // split into 1 and 2 cannot be seen; the total above still holds.
    if (first != second) {
        EXPECT_EQ(keys[first].missed, 1);
        EXPECT_EQ(keys[second].missed, 2);
        EXPECT_EQ((misses[{first, wrong1}]), 1);
        EXPECT_EQ((misses[{second, wrong2}]), 2);
    }
    // Every letter of the ten hints was expected once, plus the refused tries.
    std::int64_t expected = 0;
    for (const auto& [key, k] : keys) expected += k.expected;
    // A lower bound, since only the first hint's length was kept: its letters and the three
    // refused tries.
    EXPECT_GE(expected, firstLength + 3);
    EXPECT_EQ(keys.count('\r'), 0u);  // no key typed after a word's last letter
}

TEST_F(HistoryLessons, QuestionCycleCountsEachQuestionOnceByItsMarks) {
    struct Case {
        const char* what;
        std::vector<std::string> steps;  // after Start of an easy real test, あいうえお
        int answered, right, refused;
    };
    // A question counts once it is marked. In the first case two right and one × make 3 answered;
    // in the last, Enter with nothing typed passes the question over and leaves just the 1 that
    // follows.
    const Case cases[] = {
        {"two right, one marked × and passed over with Next",
         {"type-question", "advance 500", "type kakikukekokakikukeko", "key Enter", "key Enter", "type-question",
          "advance 500", "advance 60000"},
         3, 2, 1},
        {"marked × and still on the screen when the minute ends",
         {"type kakikukekokakikukeko", "key Enter", "advance 60000"}, 1, 0, 1},
        {"passed over without a mark, then one right",
         {"key Enter", "type-question", "advance 500", "advance 60000"}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, or the single row expected below would be joined by
        // earlier ones.
        SetUp();
        OverrideDrawSeed(1);  // a draw whose first and third questions the sim can type
        // Made inside the loop, after the folder and the seed are set, so that each case has a
        // program of its own.
        HeadlessProgram p;
        // A points lesson of a minute.
        std::vector<Step> steps = ChooseLesson("YHAS");
        for (const std::string& step : c.steps) steps.push_back(step);
        steps.push_back([&] {
            const std::vector<LessonRow> rows = Rows();
            ASSERT_EQ(rows.size(), 1u) << c.what;
            EXPECT_EQ(rows[0].mode, 0) << c.what;
            EXPECT_EQ(rows[0].unit, "点") << c.what;
            EXPECT_EQ(rows[0].answered, c.answered) << c.what;
            EXPECT_EQ(rows[0].right, c.right) << c.what;
            EXPECT_EQ(rows[0].refused, c.refused) << c.what;
            EXPECT_EQ(rows[0].result, p.Lesson().m_nPoints) << c.what;
        });
        p.Run(steps);
        // Still one row once the run is over: closing adds no second one.
        EXPECT_EQ(Rows().size(), 1u) << c.what;
    }
}

TEST_F(HistoryLessons, EveryLessonThatReachesItsResultAddsARow) {
    HeadlessProgram p;
    std::vector<Step> steps = ChooseLesson("YHA");
    const int results[] = {5, 0, 0};  // a first place, then two results that take none
    for (int i = 0; i < 3; ++i) {
        steps.push_back(FinishWith(p, results[i]));
        Append(steps, CloseScore());
        // Only the first result takes a place, so a name is typed only there.
        if (i == 0) Append(steps, {LatinInput(p), "type x"});
        steps.push_back("key Enter");
    }
    p.Run(steps);
    const std::vector<LessonRow> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].result, 5);
    EXPECT_EQ(rows[0].name, "x");
    EXPECT_EQ(rows[0].place, 1);
    // A result without a place is kept all the same, with place 0 and no name.
    EXPECT_EQ(rows[1].place, 0);
    EXPECT_EQ(rows[1].name, "");
    EXPECT_EQ(rows[2].result, 0);
}

TEST_F(HistoryLessons, WordListLessonNamesItsListBesideItsNumberAndABankLessonNone) {
    // A list of this machine's own, read at the start beside the settings.
    const std::string words = std::string(std::getenv("XDG_DATA_HOME")) + "/kotopen/words";
    // The folder has to exist first, because ofstream does not create it.
    ASSERT_EQ(system(("mkdir -p '" + words + "'").c_str()), 0);
    // The file name without .txt becomes the list's name in the row, and the title line its title.
    // Written before the program is made, which is when lists are read.
    std::ofstream(words + "/unit-3.txt") << "# タイトル：3年の ことば\n学校\tがっこう\n";
    HeadlessProgram p;
    std::vector<Step> steps = ChooseLesson("YST");  // easy, practice 2, 先生の問題 (one list: no list dialog)
    steps.push_back(FinishWith(p, 12));
    Append(steps, CloseScore());
    Append(steps, {LatinInput(p), "type x", "key Enter"});
    Append(steps, ChooseLesson("MMHA"));  // 問題をえらぶ, then hard, real test, あいうえお
    steps.push_back(FinishWith(p, 3));
    Append(steps, CloseScore());
    steps.push_back("key Esc");
    p.Run(steps);
    const std::vector<LessonRow> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    // Looked up by source and mode, so the test does not depend on the number given to word list
    // lessons.
    EXPECT_EQ(rows[0].lesson, FindSourceLesson(LessonSource::WordList, kPractice2)->number);
    EXPECT_EQ(rows[0].problemSet, kWordListSet);
    EXPECT_EQ(rows[0].wordList, "unit-3");
    EXPECT_EQ(rows[0].wordListTitle, "3年の ことば");
    EXPECT_FALSE(rows[0].damaged);
    EXPECT_EQ(rows[1].lesson, 12);
    EXPECT_EQ(rows[1].wordList, "");
    EXPECT_EQ(rows[1].wordListTitle, "");
    EXPECT_FALSE(rows[1].damaged);
}

TEST_F(HistoryLessons, UnwritableOrDamagedHistoryLeavesTheLessonAsItIs) {
    struct Case {
        const char* what;
        // Runs after SetUp and before the program is made, so the lesson meets the spoilt place
        // when it writes its row.
        std::function<void(const std::string& data)> spoil;
        // True when the old file is moved aside and a new one begun; false when no row can be
        // written.
        bool keptAside;
    };
    const Case cases[] = {
        {"the folder is a file", [](const std::string& d) { std::ofstream(d + "/kotopen") << "x"; }, false},
        {"the file is a folder",
         [](const std::string& d) {
             // mkdir makes one level at a time, so the parents come first.
             mkdir((d + "/kotopen").c_str(), 0700);
             mkdir((d + "/kotopen/history").c_str(), 0700);
             mkdir(HistoryPath().c_str(), 0700);
         },
         false},
        {"the file is damaged",
         [](const std::string& d) {
             mkdir((d + "/kotopen").c_str(), 0700);
             mkdir((d + "/kotopen/history").c_str(), 0700);
             std::ofstream(HistoryPath()) << std::string(3000, 'x');
         },
         true},
        {"the class folder is missing", [](const std::string& d) { setenv("KOTOPEN_HISTORY_DIR", (d + "/gone").c_str(), 1); },
         false},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::string data = std::getenv("XDG_DATA_HOME");
        c.spoil(data);
        HeadlessProgram p;
        std::string resultLine, praise;
        std::vector<Step> steps = ChooseLesson("YHA");
        steps.push_back(FinishWith(p, 12));
        // Both texts are read while the score dialog is open, and compared after the run.
        steps.push_back([&] {
            resultLine = TextOf(p.Active(), IDC_RESULT);
            praise = TextOf(p.Active(), IDC_PRAISE);
        });
        Append(steps, CloseScore());
        Append(steps, {LatinInput(p), "type x", "key Enter", "key Esc"});
        testing::internal::CaptureStderr();
        // An expectation that lets the test go on, since returning here would leave stderr
        // captured.
        EXPECT_TRUE(p.Run(steps)) << c.what;
        const std::string told = testing::internal::GetCapturedStderr();
        // Undoes what the last case sets, so that later tests in the same process do not inherit
        // it.
        unsetenv("KOTOPEN_HISTORY_DIR");
        EXPECT_EQ(resultLine, "12点でした") << c.what;
        EXPECT_EQ(praise, "新記録です すごいなー！") << c.what;
        // The record is saved in the profile whatever became of the history.
        EXPECT_TRUE(SavedLine("や,テ,あい", "name1=x")) << c.what;
        EXPECT_NE(told.find(c.keptAside ? "kept as" : "was not written"), std::string::npos) << c.what << ": " << told;
        // The other cases leave no history file to load, and Rows would fail on them.
        if (c.keptAside) {
            EXPECT_EQ(Rows().size(), 1u) << c.what;
        }
    }
}

}  // namespace
}  // namespace kotopen::test
