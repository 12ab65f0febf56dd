// What a completed lesson selection leaves in the lesson window.

#include "platform/core/encoding.h"
#include "res/resource_ids.h"
#include "tests/support/headless_program.h"

namespace kotopen::test {
namespace {

// Makes one step per letter, in order: "YHA" becomes "key Y", "key H" and "key A". The case of the
// letters is kept, which the test of both cases needs.
std::vector<Step> KeysFor(const char* letters) {
    std::vector<Step> steps;
    for (const char* c = letters; *c != 0; ++c) steps.push_back(std::string("key ") + *c);
    return steps;
}

TEST(LessonSelectionResult, EveryOfferedLessonGetsItsChoicesBlockAndLines) {
    struct Case {
        const char* keys;  // difficulty, mode, problem set
        int difficulty, mode, set, block;
        const char* titleLine;
        const char* lessonLine;
    };
    // The block follows from difficulty and set, and for hard set 0 from the mode too: block 0 in
    // the real test but 2 in practice. Sets 2 and 3 are blocks 4 and 8 when easy, 12 and 16 when
    // hard.
    const Case cases[] = {
        {"YHA", 0, 0, 0, 0, "Kotopenレッスン（やさしい もんだい）", "（ほんばん テスト）（あいうえお）"},
        {"YHH", 0, 0, 2, 4, "Kotopenレッスン（やさしい もんだい）", "（ほんばん テスト）（ひらがな）"},
        {"YHK", 0, 0, 3, 8, "Kotopenレッスン（やさしい もんだい）", "（ほんばん テスト）（漢字カタカナ）"},
        {"YFA", 0, 1, 0, 0, "Kotopenレッスン（やさしい もんだい）", "（れんしゅう 1）（あいうえお）"},
        {"YSG", 0, 2, 1, 1, "Kotopenレッスン（やさしい もんだい）", "（れんしゅう 2）（がぎぐげご）"},
        {"YFH", 0, 1, 2, 4, "Kotopenレッスン（やさしい もんだい）", "（れんしゅう 1）（ひらがな）"},
        {"MHA", 1, 0, 0, 0, "Kotopenレッスン（むつかしい もんだい）", "（ほんばん テスト）（にゃにぃにゅにぇにょ）"},
        {"MHH", 1, 0, 2, 12, "Kotopenレッスン（むつかしい もんだい）", "（ほんばん テスト）（にゃにぃにゅにぇにょ）"},
        {"MHK", 1, 0, 3, 16, "Kotopenレッスン（むつかしい もんだい）", "（ほんばん テスト）（漢字カタカナ）"},
        {"MSA", 1, 2, 0, 2, "Kotopenレッスン（むつかしい もんだい）", "（れんしゅう 2）（にゃにぃにゅにぇにょ）"},
        {"MFG", 1, 1, 1, 3, "Kotopenレッスン（むつかしい もんだい）", "（れんしゅう 1）（でゃでぃでゅでぇでょ）"},
        {"MSH", 1, 2, 2, 12, "Kotopenレッスン（むつかしい もんだい）", "（れんしゅう 2）（にゃにぃにゅにぇにょ）"},
    };
    for (const Case& c : cases) {
        HeadlessProgram p;
        std::vector<Step> steps = KeysFor(c.keys);
        steps.push_back([&] {
            CLessonDlg& d = p.Lesson();
            // Shows that the three keys closed all the choice dialogs. If one were still open, the
            // members below might be half chosen, so the checks stop here.
            ASSERT_EQ(p.Active(), d.GetSafeHwnd()) << c.keys;
            EXPECT_EQ(d.m_nDifficulty, c.difficulty) << c.keys;
            EXPECT_EQ(d.m_nMode, c.mode) << c.keys;
            EXPECT_EQ(d.m_nProblemSet, c.set) << c.keys;
            EXPECT_EQ(d.m_nBlock, c.block) << c.keys;
            // The window texts are in the program's own encoding, so they are turned into UTF-8 to
            // match the literals.
            EXPECT_EQ(ToUtf8(d.GetDlgItem(IDC_TITLE_LINE)->GetWindowText()), c.titleLine) << c.keys;
            EXPECT_EQ(ToUtf8(d.GetDlgItem(IDC_LESSON_LINE)->GetWindowText()), c.lessonLine) << c.keys;
        });
        EXPECT_FALSE(p.Run(steps)) << c.keys;
    }
}

TEST(LessonSelectionResult, ChoiceKeysActAlikeInEitherCase) {
    for (const char* keys : {"msh", "MSH", "mSh"}) {
        HeadlessProgram p;
        std::vector<Step> steps = KeysFor(keys);
        // Block 12 needs both hard and set 2; easy with set 2 is block 4, so a letter ignored for
        // its case would show here.
        steps.push_back([&] { EXPECT_EQ(p.Lesson().m_nBlock, 12) << keys; });
        EXPECT_FALSE(p.Run(steps)) << keys;
    }
}

TEST(LessonSelectionResult, HintBoxIsTallerInPractice2) {
    struct Case {
        const char* keys;
        int height;
    };
    for (const Case& c : {Case{"YHA", 40}, Case{"YFA", 40}, Case{"YSA", 70}, Case{"MSH", 70}}) {
        HeadlessProgram p;
        std::vector<Step> steps = KeysFor(c.keys);
        steps.push_back([&] {
            CRect hint;
            p.Lesson().GetDlgItem(IDC_HINT)->GetWindowRect(&hint);
            // Left, top and width stay the same; the bottom moves from 130 + 40 = 170 to 130 + 70
            // = 200. The right edge is 99 + 349 = 448.
            EXPECT_EQ(hint, (CRect{99, 130, 99 + 349, 130 + c.height})) << c.keys;
        });
        EXPECT_FALSE(p.Run(steps)) << c.keys;
    }
}

TEST(LessonSelectionResult, NewSelectionLeavesTheWindowIdleAndCleared) {
    HeadlessProgram p;
    const bool ended = p.Run({
        "key Y", "key S", "key A", Click(IDC_START),
        [&] {
            // Something of the running lesson in every field that the reset clears.
            CLessonDlg& d = p.Lesson();
            d.m_editAnswer.SetWindowText("aiu");
            d.m_nPoints = 12;
            d.m_strPoints = "12";
            d.m_strMark = Sjis("×");
            // Copies the members into the controls. Without it the points and the mark would be
            // set in the members alone, and finding the controls cleared later would prove less.
            d.UpdateData(FALSE);
        },
        Click(IDC_CHOOSE), "key M", "key H", "key H",
        [&] {
            CLessonDlg& d = p.Lesson();
            EXPECT_EQ(CWnd::GetFocus(), &d.m_btnStart);
            EXPECT_FALSE(d.GetDlgItem(IDC_NEXT)->IsWindowEnabled());
            EXPECT_EQ(d.m_bRunning, 0);
            EXPECT_EQ(d.m_nPoints, 0);
            EXPECT_EQ(d.m_chNextKey, 0);
            EXPECT_FALSE(TheInputMethod()->IsOpen());  // practice 2 had it on
            for (int id : {IDC_QUESTION, IDC_HINT, IDC_ANSWER, IDC_MARK})
                EXPECT_TRUE(d.GetDlgItem(id)->GetWindowText().IsEmpty()) << id;
            EXPECT_EQ(d.GetDlgItem(IDC_POINTS)->GetWindowText(), CString("0"));
            // The members are checked beside the controls, since an old value left in one would
            // come back into the window with the next UpdateData(FALSE).
            EXPECT_TRUE(d.m_strQuestion.IsEmpty() && d.m_strHint.IsEmpty() && d.m_strMark.IsEmpty());
        },
        "key Enter",  // Next stays off until Start
        [&] {
            // The focus is on the Start button, yet Enter neither starts the lesson nor beeps.
            EXPECT_EQ(p.backend.Beeps(), 0);
            EXPECT_EQ(p.Lesson().m_bRunning, 0);
        },
    });
    EXPECT_FALSE(ended);
}

TEST(LessonSelectionResult, ChoosingProblemsStopsTheMinuteButNotTheSecondsClock) {
    struct Case {
        const char* keys;
        UINT stopped, running;  // 0: none
    };
    for (const Case& c : {Case{"YHA", CLessonDlg::kMinuteTimer, 0}, Case{"YSA", 0, CLessonDlg::kSecondsTimer}}) {
        HeadlessProgram p;
        // The timers belong to the lesson window, so they are looked up under its handle even
        // while the difficulty dialog is the active window.
        auto timer = [&](UINT id) { return p.backend.TimerRunning(p.Lesson().GetSafeHwnd(), id); };
        std::vector<Step> steps = KeysFor(c.keys);
        steps.push_back(Click(IDC_START));
        steps.push_back(Click(IDC_CHOOSE));
        // Goes past a full minute, time enough for a minute timer left running to act behind the
        // dialog. In practice 2 the seconds clock keeps counting meanwhile and reaches 61.
        steps.push_back("advance 61000");
        steps.push_back([&] {
            EXPECT_EQ(p.Active()->templateId, IDD_DIFFICULTY) << c.keys;
            EXPECT_FALSE(timer(CLessonDlg::kMinuteTimer)) << c.keys;
            if (c.running != 0) {
                EXPECT_TRUE(timer(c.running)) << c.keys;
                EXPECT_EQ(p.Lesson().m_nSeconds, 61) << c.keys;  // the abandoned lesson's clock
            }
            EXPECT_EQ(p.Lesson().m_bRunning, 1) << c.keys;  // nothing ended it behind the dialog
        });
        EXPECT_FALSE(p.Run(steps)) << c.keys;
    }
}

}  // namespace
}  // namespace kotopen::test
