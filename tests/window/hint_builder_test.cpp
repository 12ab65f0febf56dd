// BuildHint's effects on the lesson window in each mode.

#include <gtest/gtest.h>

#include "platform/core/encoding.h"
#include "res/resource_ids.h"
#include "school/settings.h"
#include "tests/support/headless_program.h"

namespace kotopen {
namespace {

// Calls BuildHint on the lesson dialog of a headless program after setting mode, question and old
// state by hand, then compares what it leaves in the members, the child windows and the paint
// flags. A HintCase gives the mode and question to set and the text and key to expect; its strings
// are written as UTF-8, go in through Sjis and come back through ToUtf8. The cases of a table
// share one dialog in a single run, so each must hold whatever the case before it left behind.
struct HintCase {
    int mode;
    const char* question;
    const char* hint;  // as the hint box shows it
    char nextKey;
};

TEST(BuildHint, SpellsTheQuestionAndStartsTheGuideOnItsFirstLetter) {
    const HintCase cases[] = {
        {kPractice1, "かきくけこ", "KA KI KU KE KO ", 'K'},
        {kPractice1, "「おみゃー」", "[O MYA-]", '['},
        {kPractice2, "しろくま", "SI RO KU MA \r\nSHI RO KU MA ", 'S'},
        {kPractice2, "１２：３０", "1 2 :3 0 ", '1'},
    };
    test::HeadlessProgram program;
    program.Run({[&] {
        CLessonDlg& d = program.Lesson();
        HWND window = d.GetSafeHwnd();
        for (const HintCase& c : cases) {
            d.m_nMode = c.mode;
            d.m_strQuestion = Sjis(c.question);
            // The count, the caret and both flags are set to the opposite of what is expected, and
            // again for each case, so the checks below can pass only if this very call changed
            // them.
            d.m_nTypedLetters = 5;
            d.m_editAnswer.HideCaret();
            window->invalid = false;
            window->eraseRequested = false;
            d.BuildHint();
            EXPECT_EQ(ToUtf8(d.m_strHint), c.hint);
            EXPECT_EQ(ToUtf8(window->Child(IDC_HINT)->text), c.hint);
            EXPECT_EQ(ToUtf8(window->Child(IDC_QUESTION)->text), c.question);
            EXPECT_EQ(d.m_chNextKey, c.nextKey);
            EXPECT_EQ(d.m_nTypedLetters, 0);
            EXPECT_TRUE(window->invalid);
            // The window is to be repainted without erasing its background first.
            EXPECT_FALSE(window->eraseRequested);
            EXPECT_TRUE(d.m_editAnswer.GetSafeHwnd()->caretShown);
        }
    }});
}

// In practice 1 the setting swaps the one line shown, SI for SHI; in practice 2 it swaps the order
// of the two. かきくけこ is spelled alike in both styles and so keeps a single line. The key 'C' for
// ちょっと shows that the next key follows the line on top, not the TYO line under it.
TEST(BuildHint, HepburnStyleShowsTheHepburnLineFirst) {
    const HintCase cases[] = {
        {kPractice1, "しろくま", "SHI RO KU MA ", 'S'},
        {kPractice1, "かきくけこ", "KA KI KU KE KO ", 'K'},
        {kPractice2, "しろくま", "SHI RO KU MA \r\nSI RO KU MA ", 'S'},
        {kPractice2, "ちょっと", "CHO TTO \r\nTYO TTO ", 'C'},
        {kPractice2, "かきくけこ", "KA KI KU KE KO ", 'K'},
    };
    std::string whyNot;
    const auto file = school::SettingsFile::Parse("hint-style = hepburn\n", &whyNot);
    // The run below dereferences file, so a failed parse has to stop the test here.
    ASSERT_TRUE(file) << whyNot;
    test::HeadlessProgram program;
    program.Run({[&] {
        CLessonDlg& d = program.Lesson();
        // Settings gets a pointer to the parsed file. The file is declared before the program and
        // so is destroyed after it.
        d.m_settings = school::Settings(&*file, nullptr);
        for (const HintCase& c : cases) {
            d.m_nMode = c.mode;
            d.m_strQuestion = Sjis(c.question);
            d.BuildHint();
            EXPECT_EQ(ToUtf8(d.m_strHint), c.hint) << c.question;
            EXPECT_EQ(ToUtf8(d.GetSafeHwnd()->Child(IDC_HINT)->text), c.hint);
            EXPECT_EQ(d.m_chNextKey, c.nextKey);
        }
    }});
}

TEST(BuildHint, RealTestShowsNoHintAndLeavesTheGuideAlone) {
    test::HeadlessProgram program;
    program.Run({[&] {
        CLessonDlg& d = program.Lesson();
        HWND window = d.GetSafeHwnd();
        d.m_nMode = kRealTest;
        d.m_strHint.Empty();
        d.m_chNextKey = 0;
        // The values set here must come through the call untouched. The question text and the
        // caret are the two things BuildHint still brings up to date in this mode.
        d.m_nTypedLetters = 3;
        d.m_strMark = Sjis("×");
        d.m_strQuestion = Sjis("ねこ");
        window->invalid = false;
        d.m_editAnswer.HideCaret();
        d.BuildHint();
        EXPECT_TRUE(d.m_strHint.IsEmpty());
        EXPECT_EQ(d.m_chNextKey, 0);
        EXPECT_EQ(d.m_nTypedLetters, 3);
        EXPECT_FALSE(window->invalid);
        EXPECT_TRUE(d.m_editAnswer.GetSafeHwnd()->caretShown);
        EXPECT_EQ(ToUtf8(window->Child(IDC_QUESTION)->text), "ねこ");
        EXPECT_EQ(ToUtf8(window->Child(IDC_MARK)->text), "×");
    }});
}

TEST(BuildHint, EmptyQuestionKeepsTheNextKeyButResetsTheCount) {
    test::HeadlessProgram program;
    program.Run({[&] {
        CLessonDlg& d = program.Lesson();
        d.m_nMode = kPractice1;
        d.m_strQuestion.Empty();
        // With no letters there is no first key to take, so the 'K' put here stays, while the
        // count still goes from 4 to 0.
        d.m_chNextKey = 'K';
        d.m_nTypedLetters = 4;
        d.BuildHint();
        EXPECT_TRUE(d.m_strHint.IsEmpty());
        EXPECT_EQ(d.m_chNextKey, 'K');
        EXPECT_EQ(d.m_nTypedLetters, 0);
    }});
}

}  // namespace
}  // namespace kotopen
