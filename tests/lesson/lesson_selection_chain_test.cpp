// SPDX-License-Identifier: GPL-3.0-or-later
// The three choice dialogs and the back-and-forth chain between them.

#include "platform/core/encoding.h"
#include "res/resource_ids.h"
#include "tests/support/headless_program.h"

namespace kotopen::test {
namespace {

// The dialog on top, with a look at its controls.
struct Shown {
    // Null when no window is active. Template() then answers 0, but Checked, Visible and Text go
    // straight through the handle and the child, so they are for a dialog that is open and an id
    // it has.
    HWND window;
    int Template() const { return window != nullptr ? window->templateId : 0; }
    bool Checked(int id) const { return window->Child(id)->checked; }
    bool Visible(int id) const { return window->Child(id)->visible; }
    CString Text(int id) const { return window->Child(id)->text; }
};

// One walk through the whole chain: easy, back, hard, practice 1, back, practice 2, set 2, then a
// new selection from the lesson window. Going back must show the choice just left as pressed; a
// new selection must not. The labels tell which choice the dialog on top was opened with.
TEST(LessonSelectionChain, BackingOutShowsThePreviousChoicePressed) {
    HeadlessProgram p;
    auto shown = [&] { return Shown{p.Active()}; };
    const bool ended = p.Run({
        [&] {
            EXPECT_EQ(shown().Template(), IDD_DIFFICULTY);
            EXPECT_FALSE(shown().Checked(IDC_EASY));
            EXPECT_FALSE(shown().Checked(IDC_HARD));
        },
        "key Y",
        [&] { EXPECT_EQ(shown().Text(IDC_DIFFICULTY_LABEL), Sjis("やさしい もんだい")); },
        "key Esc",
        [&] {
            EXPECT_EQ(shown().Template(), IDD_DIFFICULTY);
            EXPECT_TRUE(shown().Checked(IDC_EASY));
            EXPECT_FALSE(shown().Checked(IDC_HARD));
        },
        Click(IDC_HARD),  // a click chooses as the key does
        [&] {
            EXPECT_EQ(shown().Template(), IDD_MODE);
            EXPECT_EQ(shown().Text(IDC_DIFFICULTY_LABEL), Sjis("むつかしい もんだい"));
            EXPECT_EQ(shown().window->focus->id, 2);
        },
        "key F",
        [&] {
            EXPECT_EQ(shown().Template(), IDD_PROBLEM_SET);
            EXPECT_EQ(shown().Text(IDC_MODE_LABEL), Sjis("れんしゅう 1"));
        },
        "key Esc",
        [&] {
            EXPECT_EQ(shown().Template(), IDD_MODE);
            EXPECT_TRUE(shown().Checked(IDC_PRACTICE1));
            EXPECT_FALSE(shown().Checked(IDC_REAL_TEST));
            EXPECT_FALSE(shown().Checked(IDC_PRACTICE2));
        },
        Click(IDC_PRACTICE2),
        [&] { EXPECT_EQ(shown().Text(IDC_MODE_LABEL), Sjis("れんしゅう 2")); },
        Click(IDC_SET2),
        [&] {
            CLessonDlg& d = p.Lesson();
            EXPECT_EQ(shown().Template(), IDD_LESSON);
            // The second choices must have replaced the first ones: hard over easy gives 1 and not
            // 0, practice 2 over practice 1 gives 2 and not 1. Hard with set 2 is block 12; the
            // same set is block 4 under easy.
            EXPECT_EQ(d.m_nDifficulty, 1);
            EXPECT_EQ(d.m_nMode, 2);
            EXPECT_EQ(d.m_nProblemSet, 2);
            EXPECT_EQ(d.m_nBlock, 12);
        },
        Click(IDC_CHOOSE),  // a new selection starts with nothing pressed
        [&] { EXPECT_FALSE(shown().Checked(IDC_EASY) || shown().Checked(IDC_HARD)); },
        "key M",
        [&] {
            EXPECT_FALSE(shown().Checked(IDC_REAL_TEST) || shown().Checked(IDC_PRACTICE1) ||
                         shown().Checked(IDC_PRACTICE2));
        },
    });
    // False because the program was still open when the steps ran out; Run gives true when a step
    // ended it, as in the next test.
    EXPECT_FALSE(ended);
}

TEST(LessonSelectionChain, CancellingTheDifficultyEndsTheProgram) {
    // The last key or click of each path falls on the difficulty dialog. In the third, the first
    // Esc returns from the mode dialog and the second ends the program. In the fourth, the
    // difficulty dialog lies over the lesson window, and Esc ends the program, not just the
    // dialog.
    const std::vector<Step> paths[] = {
        {"key Esc"},
        {Click(IDCANCEL)},
        {"key Y", "key Esc", "key Esc"},                                 // back from the mode dialog
        {"key Y", "key S", "key A", Click(IDC_START), Click(IDC_CHOOSE), "key Esc"},  // from a running lesson
    };
    for (const auto& path : paths) {
        HeadlessProgram p;
        EXPECT_TRUE(p.Run(path)) << path.size() << " steps";
    }
}

TEST(LessonSelectionChain, EnterSpaceAndKeysOfHiddenSetsDoNothing) {
    struct Case {
        std::vector<Step> before;
        const char* key;
        int dialog;
    };
    const Case cases[] = {
        {{}, "Enter", IDD_DIFFICULTY},
        {{"key Y"}, "Enter", IDD_MODE},
        {{"key Y", "key H"}, "Enter", IDD_PROBLEM_SET},
        {{"key Y", "key H"}, "Space", IDD_PROBLEM_SET},  // would press the back button
        {{"key Y", "key H"}, "G", IDD_PROBLEM_SET},      // set 1 is hidden in the real test
        {{"key Y", "key F"}, "K", IDD_PROBLEM_SET},      // set 3 is hidden in practice
        {{"key M", "key S"}, "k", IDD_PROBLEM_SET},
        {{}, "X", IDD_DIFFICULTY},
        {{"key Y"}, "A", IDD_MODE},
    };
    for (const Case& c : cases) {
        HeadlessProgram p;
        std::vector<Step> steps = c.before;
        steps.push_back(std::string("key ") + c.key);
        steps.push_back([&] {
            HWND shown = p.Active();
            EXPECT_EQ(shown->templateId, c.dialog) << c.key;
            // The same template alone would not be enough: a key could press a choice and leave
            // the dialog open. So no control may be checked either.
            for (const auto& control : shown->children) EXPECT_FALSE(control->checked) << c.key;
        });
        EXPECT_FALSE(p.Run(steps)) << c.key;
    }
}

TEST(LessonSelectionChain, ProblemSetDialogOffersTheSetsOfTheMode) {
    struct Case {
        const char* difficulty;
        const char* mode;
        const char* buttons[4];  // texts of IDC_SET0 to IDC_SET3; null for a hidden button
        const char* labels[2];   // IDC_DIFFICULTY_LABEL, IDC_MODE_LABEL
    };
    // The real test hides set 1 and practice hides set 3. The button texts follow both choices:
    // hard renames sets 0 and 1 in practice, but in the real test the hard row has the same texts
    // as the easy one.
    const Case cases[] = {
        {"Y", "H", {"あいうえお(A)", nullptr, "ひらがな(H)", "漢字カタカナ(K)"}, {"やさしい もんだい", "ほんばん テスト"}},
        {"M", "H", {"あいうえお(A)", nullptr, "ひらがな(H)", "漢字カタカナ(K)"}, {"むつかしい もんだい", "ほんばん テスト"}},
        {"Y", "F", {"あいうえお(A)", "がぎぐげご(G)", "ひらがな(H)", nullptr}, {"やさしい もんだい", "れんしゅう 1"}},
        {"M", "S",
         {"にゃにぃにゅにぇにょ(A)", "でゃでぃでゅでぇでょ(G)", "ひらがな(H)", nullptr},
         {"むつかしい もんだい", "れんしゅう 2"}},
    };
    for (const Case& c : cases) {
        HeadlessProgram p;
        EXPECT_FALSE(p.Run({std::string("key ") + c.difficulty, std::string("key ") + c.mode, [&] {
            const Shown shown{p.Active()};
            ASSERT_EQ(shown.Template(), IDD_PROBLEM_SET);
            EXPECT_EQ(shown.window->owner, p.Lesson().GetSafeHwnd());
            EXPECT_EQ(shown.window->focus->id, 2);  // the back button
            // The loop needs IDC_SET0 to IDC_SET3 to be consecutive ids. The text is compared for
            // visible buttons alone, as a hidden one has none to expect.
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(shown.Visible(IDC_SET0 + i), c.buttons[i] != nullptr) << c.mode << i;
                if (c.buttons[i] != nullptr) {
                    EXPECT_EQ(shown.Text(IDC_SET0 + i), Sjis(c.buttons[i])) << c.mode << i;
                }
            }
            EXPECT_EQ(shown.Text(IDC_DIFFICULTY_LABEL), Sjis(c.labels[0]));
            EXPECT_EQ(shown.Text(IDC_MODE_LABEL), Sjis(c.labels[1]));
        }}));
    }
}

}  // namespace
}  // namespace kotopen::test
