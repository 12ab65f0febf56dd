// SPDX-License-Identifier: GPL-3.0-or-later
// Practice 1 with `spellings = any`: every spelling of the romaji rules reaches the answer
// box, the hint and the guide follow the spelling typed, and the history counts each key
// against the key the pupil's spelling wanted.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "res/resource_ids.h"
#include "school/settings.h"
#include "tests/window/typed_input_lesson.h"

namespace kotopen {
namespace {

using test::HeadlessProgram;
using test::Join;
using test::StartEasyLesson;
using test::Step;

struct SpellingCase {
    const char* settings;
    const char* question;
    const char* typed;
    const char* box;
    const char* hint;
    char nextKey;
    int beeps;
    const char* mark;
    std::map<std::pair<char, char>, int> misses;  // (key the guide showed, key typed)
};

void RunCase(const SpellingCase& c) {
    SCOPED_TRACE(std::string(c.settings) + " | " + c.question + " " + c.typed);
    std::string whyNot;
    const auto file = school::SettingsFile::Parse(c.settings, &whyNot);
    ASSERT_TRUE(file) << whyNot;
    HeadlessProgram program;
    int beepsBefore = 0;
    std::vector<Step> steps = Join({StartEasyLesson(test::kPractice1Key, 'a')});
    steps.push_back(std::function<void()>([&] {
        CLessonDlg& d = program.Lesson();
        d.m_settings = school::Settings(&*file, nullptr);
        d.m_tally.Begin();
        beepsBefore = program.backend.Beeps();
    }));
    steps.push_back(test::PutUpQuestion(program, c.question));
    steps.push_back(std::string("type ") + c.typed);
    steps.push_back(std::function<void()>([&] {
        const CLessonDlg& d = program.Lesson();
        EXPECT_EQ(ToUtf8(d.m_editAnswer.GetWindowText()), c.box);
        EXPECT_EQ(ToUtf8(d.m_strHint), c.hint);
        EXPECT_EQ(ToUtf8(d.GetSafeHwnd()->Child(IDC_HINT)->text), c.hint);
        EXPECT_EQ(d.m_chNextKey, c.nextKey);
        EXPECT_EQ(program.backend.Beeps() - beepsBefore, c.beeps);
        EXPECT_EQ(ToUtf8(d.m_strMark), c.mark);
        EXPECT_EQ(d.m_tally.Misses(), c.misses);
    }));
    program.Run(steps);
}

constexpr const char* kAny = "spellings = any\n";
constexpr const char* kShown = "";
constexpr const char* kHepburnAny = "hint-style = hepburn\nspellings = any\n";

TEST(PracticeOneSpellings, EverySpellingIsTakenAndTheHintFollowsIt) {
    const SpellingCase cases[] = {
        {kAny, "しろくま", "sh", "sh", "SHI RO KU MA ", 'I', 0, "", {}},
        {kAny, "しろくま", "si", "si", "SI RO KU MA ", 'R', 0, "", {}},
        {kAny, "しろくま", "shirokuma", "しろくま", "SHI RO KU MA ", '\r', 0, "〇", {}},
        {kAny, "ちょっと", "chotto", "ちょっと", "CHO TTO ", '\r', 0, "〇", {}},
        {kAny, "ちょっと", "tixyoxtuto", "ちょっと", "TIXYO XTUTO ", '\r', 0, "〇", {}},
        {kAny, "じゃんけん", "jankenn", "じゃんけん", "JA N KE NN ", '\r', 0, "〇", {}},
        {kAny, "ふつう", "futsu", "futsu", "FU TSU U ", 'U', 0, "", {}},
        // ' is Shift+7: Shift's own key-down beeps in practice 1, as for every shifted mark.
        {kAny, "かんい", "kan'", "kan'", "KA N' I ", 'I', 1, "", {}},
        // A key no spelling takes beeps and counts against the key the guide showed.
        {kAny, "しろくま", "sa", "s", "SI RO KU MA ", 'I', 1, "", {{{'I', 'A'}, 1}}},
        {kAny, "しろくま", "shu", "sh", "SHI RO KU MA ", 'I', 1, "", {{{'I', 'U'}, 1}}},
        {kAny, "かんい", "kani", "kan", "KA NN I ", 'N', 1, "", {{{'N', 'I'}, 1}}},
        // A last ん waits for its second letter: a lone n is not judged.
        {kAny, "ほん", "hon", "hon", "HO NN ", 'N', 0, "", {}},
        // The Hepburn line is followed the same way, and left for the other spellings.
        {kHepburnAny, "しろくま", "si", "si", "SI RO KU MA ", 'R', 0, "", {}},
        {kHepburnAny, "ちず", "tizu", "ちず", "TI ZU ", '\r', 0, "〇", {}},
        // Without the setting only the hint's own letters are taken.
        {kShown, "しろくま", "shi", "si", "SI RO KU MA ", 'R', 1, "", {{{'I', 'H'}, 1}}},
    };
    for (const SpellingCase& c : cases) RunCase(c);
}

TEST(PracticeOneSpellings, KeysTakenCountForTheKeyTheSpellingWanted) {
    std::string whyNot;
    const auto file = school::SettingsFile::Parse(kAny, &whyNot);
    ASSERT_TRUE(file) << whyNot;
    HeadlessProgram program;
    program.Run(Join({StartEasyLesson(test::kPractice1Key, 'a'),
                      {std::function<void()>([&] {
                           CLessonDlg& d = program.Lesson();
                           d.m_settings = school::Settings(&*file, nullptr);
                           d.m_tally.Begin();
                       }),
                       test::PutUpQuestion(program, "しち"), "type shx", "type ichi", std::function<void()>([&] {
                           const CLessonDlg& d = program.Lesson();
                           const auto& keys = d.m_tally.Keys();
                           // S, H (taken), I (the guide's key when x was typed, then taken), C, H, I.
                           EXPECT_EQ(keys.at('S').expected, 1);
                           EXPECT_EQ(keys.at('H').expected, 2);
                           EXPECT_EQ(keys.at('I').expected, 3);
                           EXPECT_EQ(keys.at('I').missed, 1);
                           EXPECT_EQ(keys.at('C').expected, 1);
                           EXPECT_FALSE(keys.contains('T'));
                           EXPECT_EQ(ToUtf8(d.m_strMark), "〇");
                       })}}));
}

}  // namespace
}  // namespace kotopen
