// The end of a lesson: the praise by kind, value and place; what the ranking dialog
// shows; the input method for the name; and the three ways on from the ranking dialog.

#include "res/resource_ids.h"
#include "tests/records/records_driving.h"

namespace kotopen::test {
namespace {

using FinishTest = RecordsTest;

// Plays whole lessons in the headless program and checks what their end shows, stores and resets.
// A test builds a list of steps, from ChooseLesson through FinishWith and CloseScore to the keys
// typed into the ranking dialog, and Run plays them in order. Steps written as lambdas read a
// dialog while it is open, and the one handed to FinishWith runs after the ranking dialog has
// closed. The profile texts are the records a lesson meets at its start.
constexpr const char* kFullPoints =
    "[や,テ,あい]\r\nname1=a\r\n1番=50\r\nname2=b\r\n2番=40\r\nname3=c\r\n3番=30\r\nname4=d\r\n4番=20\r\nname5=e\r\n5番=10\r\n";
constexpr const char* kSomeSeconds = "[や,れ1,あい]\r\nname1=a\r\n1番=100\r\nname2=b\r\n2番=400\r\n";
// 3 stands above 50 here. A result of 12 beats the 3 at once and takes the first place, so the
// list is searched from the top and not sorted first: 12, then 3.
constexpr const char* kUnsorted = "[や,テ,あい]\r\nname1=a\r\n1番=3\r\nname2=b\r\n2番=50\r\n";

TEST_F(FinishTest, PraiseFollowsTheKindTheValueAndThePlace) {
    struct Case {
        const char* lesson;   // choice keys
        const char* profile;  // the records before, or null
        int result;
        const char* praise;
        const char* resultLine;
        // Counted from 0, and 6 when the result took no place.
        const char* newRank;
        const char* value1;  // the ranking's first value text
        const char* value2;
    };
    // First place alone does not earn the praise for a new record: with no records, 10 points and
    // 300 seconds take it and still get the encouragement, while 11 and 299 get the praise. The
    // praise counts places from 1 and the rank field from 0: 35 among 50, 40, 30, 20, 10 goes
    // below 40, so it is 3番 in the praise and 2 in the field.
    const Case cases[] = {
        {"YHA", nullptr, 10, "もうすこし がんばろう", "10点でした", "0", "10点", "0点"},
        {"YHA", nullptr, 11, "新記録です すごいなー！", "11点でした", "0", "11点", "0点"},
        {"YHA", nullptr, 0, "もうすこし がんばろう", "0点でした", "6", "0点", "0点"},
        {"YHA", kFullPoints, 35, "おめでとう3番の記録です", "35点でした", "2", "50点", "40点"},
        {"YHA", kFullPoints, 10, "もうすこし がんばろう", "10点でした", "6", "50点", "40点"},
        {"YHA", kUnsorted, 12, "新記録です すごいなー！", "12点でした", "0", "12点", "3点"},
        {"YFA", nullptr, 300, "もうすこし がんばろう", "300秒でした", "0", "300秒", "999秒"},
        {"YFA", nullptr, 299, "新記録です すごいなー！", "299秒でした", "0", "299秒", "999秒"},
        {"YFA", nullptr, 999, "もうすこし がんばろう", "999秒でした", "6", "999秒", "999秒"},
        {"YFA", kSomeSeconds, 299, "おめでとう2番の記録です", "299秒でした", "1", "100秒", "299秒"},
        {"MSG", nullptr, 42, "新記録です すごいなー！", "42秒でした", "0", "42秒", "999秒"},
        {"MSH", nullptr, 42, "新記録です すごいなー！", "42点でした", "0", "42点", "0点"},
    };
    for (const Case& c : cases) {
        // Run again for each case, since the rows without a profile count on five empty places.
        // The profile has to be written before the program starts and reads it.
        SetUp();
        if (c.profile != nullptr) WriteProfileText(c.profile);
        HeadlessProgram p;
        // Filled in while the dialogs are open and compared after Run. A step that was not reached
        // leaves its text empty, and the comparison fails.
        std::string praise, resultLine, newRank, value1, value2, difficulty, mode, set;
        std::vector<Step> steps = ChooseLesson(c.lesson);
        steps.push_back(FinishWith(p, c.result));
        steps.push_back([&] {
            praise = TextOf(p.Active(), IDC_PRAISE);
            resultLine = TextOf(p.Active(), IDC_RESULT);
        });
        Append(steps, CloseScore());
        steps.push_back([&] {
            newRank = TextOf(p.Active(), IDC_NEW_RANK);
            value1 = TextOf(p.Active(), IDC_VALUE1);
            value2 = TextOf(p.Active(), IDC_VALUE1 + 1);
            difficulty = TextOf(p.Active(), IDC_RANK_DIFFICULTY);
            mode = TextOf(p.Active(), IDC_RANK_MODE);
            set = TextOf(p.Active(), IDC_RANK_SET);
            const CLessonDlg& d = p.Lesson();
            EXPECT_EQ(difficulty, ToUtf8(d.m_strDifficultyLabels[d.m_nDifficulty])) << c.lesson;
            EXPECT_EQ(mode, ToUtf8(d.m_strModeLabels[d.m_nMode])) << c.lesson;
            EXPECT_EQ(set, ToUtf8(d.m_strProblemSetLabels[d.ChosenLesson().setLabel])) << c.lesson;
        });
        Append(steps, {LatinInput(p), "type x", "key Enter"});
        p.Run(steps);
        const std::string what = std::string(c.lesson) + " " + std::to_string(c.result);
        EXPECT_EQ(praise, c.praise) << what;
        EXPECT_EQ(resultLine, c.resultLine) << what;
        EXPECT_EQ(newRank, c.newRank) << what;
        EXPECT_EQ(value1, c.value1) << what;
        EXPECT_EQ(value2, c.value2) << what;
    }
}

TEST_F(FinishTest, RankingDialogHasTheInputMethodOpenForAJapaneseName) {
    HeadlessProgram p;
    std::vector<Step> steps = ChooseLesson("YFA");  // practice 1: the input method was off
    steps.push_back(FinishWith(p, 120, [&] {
        EXPECT_FALSE(ImmGetOpenStatus(p.Lesson().m_hIMC)) << "off again after the name";
    }));
    Append(steps, CloseScore());
    // Placed before the LatinInput step, so it sees the input method as the dialog itself set it.
    steps.push_back([&] {
        DWORD conversion = 0, sentence = 0;
        EXPECT_TRUE(ImmGetOpenStatus(p.Lesson().m_hIMC));
        ASSERT_TRUE(ImmGetConversionStatus(p.Lesson().m_hIMC, &conversion, &sentence));
        EXPECT_EQ(conversion, 0x19u);
        EXPECT_EQ(sentence, 0x10u);
    });
    Append(steps, {LatinInput(p), "type x", "key Enter"});
    p.Run(steps);
}

// The lesson window after the ranking dialog closed with a way on: idle and reset.
void ExpectIdle(HeadlessProgram& p) {
    CLessonDlg& d = p.Lesson();
    EXPECT_EQ(p.Active(), d.GetSafeHwnd());
    EXPECT_EQ(d.m_bRunning, 0);
    EXPECT_FALSE(d.GetDlgItem(IDC_NEXT)->IsWindowEnabled());
    EXPECT_EQ(CWnd::GetFocus(), &d.m_btnStart);
    EXPECT_EQ(d.m_nPoints, 0);
    EXPECT_TRUE(d.m_strQuestion.IsEmpty());
    EXPECT_TRUE(d.m_strMark.IsEmpty());
}

TEST_F(FinishTest, SameProblemsOnlyResetsTheWindow) {
    HeadlessProgram p;
    std::vector<int> dialogsSeen;
    std::vector<Step> steps = ChooseLesson("YSG");
    steps.push_back(FinishWith(p, 80, [&] {
        ExpectIdle(p);
        EXPECT_EQ(p.Lesson().m_nBlock, 1) << "the same lesson";
        EXPECT_EQ(p.Lesson().m_nMode, 2);
        EXPECT_EQ(ToUtf8(p.Lesson().m_strBestName[9][0]), "taro");
    }));
    Append(steps, CloseScore());
    // The lambda right after the click records which window comes up next; a choice dialog would
    // put its own template in the vector.
    Append(steps, {LatinInput(p), "type taro", Click(IDOK), [&] { dialogsSeen.push_back(TemplateOf(p.Active())); }});
    // False means that the program was still running when the steps ran out.
    EXPECT_FALSE(p.Run(steps));
    EXPECT_EQ(dialogsSeen, std::vector<int>{IDD_LESSON}) << "no choice dialog in between";
    EXPECT_TRUE(SavedLine("や,れ2,がぎ", "name1=taro"));
    EXPECT_TRUE(SavedLine("や,れ2,がぎ", "1番=80"));
}

TEST_F(FinishTest, ChooseProblemsRunsTheSelectionBeforeTheReset) {
    HeadlessProgram p;
    int dialogAfterRanking = 0;
    std::vector<Step> steps = ChooseLesson("YHA");
    // Runs once the new choice has been made, so the difficulty and block are already those of
    // MSH, while the name must stay in row 0, the lesson that was finished.
    steps.push_back(FinishWith(p, 25, [&] {
        ExpectIdle(p);
        EXPECT_EQ(p.Lesson().m_nDifficulty, 1) << "the lesson chosen now";
        EXPECT_EQ(p.Lesson().m_nBlock, 12);
        EXPECT_EQ(ToUtf8(p.Lesson().m_strBestName[0][0]), "hana") << "the name stays with the lesson it was made in";
    }));
    Append(steps, CloseScore());
    Append(steps, {LatinInput(p), "type hana", Click(IDC_CHOOSE_PROBLEMS), [&] { dialogAfterRanking = TemplateOf(p.Active()); }});
    Append(steps, ChooseLesson("MSH"));
    EXPECT_FALSE(p.Run(steps));
    EXPECT_EQ(dialogAfterRanking, IDD_DIFFICULTY);
    EXPECT_TRUE(SavedLine("や,テ,あい", "name1=hana"));
}

TEST_F(FinishTest, EndSavesTheTypedNameAndEndsTheProgram) {
    for (const char* closer : {"click 2", "key Esc"}) {
        SetUp();
        HeadlessProgram p;
        std::vector<Step> steps = ChooseLesson("MFG");
        steps.push_back(FinishWith(p, 57));
        Append(steps, CloseScore());
        // Both ways of closing have to take over the name as typed, without an Enter to confirm it
        // first.
        Append(steps, {LatinInput(p), "type jiro", closer});
        EXPECT_TRUE(p.Run(steps)) << closer << ": the program has ended";
        EXPECT_TRUE(SavedLine("む,れ1,がぎ", "name1=jiro")) << closer;
        EXPECT_TRUE(SavedLine("む,れ1,がぎ", "1番=57")) << closer;
    }
}

TEST_F(FinishTest, NameTypedIsInTheFileAsSoonAsTheRankingDialogCloses) {
    HeadlessProgram p;
    std::vector<Step> steps = ChooseLesson("YHK");
    // Checked here and not after Run, so that the save at the program's end cannot stand in for
    // the one made when the dialog closes.
    steps.push_back(FinishWith(p, 33, [&] {
        EXPECT_TRUE(SavedLine("や,テ,漢字", "name1=taro")) << "before the program ends";
        EXPECT_TRUE(SavedLine("や,テ,漢字", "1番=33"));
    }));
    Append(steps, CloseScore());
    Append(steps, {LatinInput(p), "type taro", "key Enter"});
    EXPECT_FALSE(p.Run(steps));
}

}  // namespace
}  // namespace kotopen::test
