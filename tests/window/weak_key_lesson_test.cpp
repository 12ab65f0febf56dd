// SPDX-License-Identifier: GPL-3.0-or-later
// The weak-key lesson in the lesson window: offered once the history is read and holds
// enough practice 1, its keys named on the lesson line before the first question and
// ringed on the keyboard guide, its words drawn for them, and each key's rate before
// and in this lesson in the score dialog.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "history/history_location.h"
#include "history/history_writer.h"
#include "platform/core/encoding.h"
#include "res/guide_pictures.h"
#include "res/keyboard_layout.h"
#include "res/resource_ids.h"
#include "tests/support/temp_home.h"
#include "tests/window/typed_input_lesson.h"

namespace kotopen {
namespace {

using test::HeadlessProgram;
using test::Step;

// The machine's settings file, as a school's administrator writes it.
void MachineSettings(const std::string& text) {
    const std::string dir = std::string(std::getenv("XDG_CONFIG_DIRS")) + "/kotopen";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/kotopen.conf") << text;
}

// `lessons` practice-1 lessons in this machine's own history, each expecting R and K
// twenty times and A forty, with R missed six times and K twice.
void OwnHistory(int lessons) {
    const std::string path = HistoryPath("");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    HistoryWriter writer(path);
    for (int i = 0; i < lessons; ++i) {
        LessonRow row;
        row.endedUtc = 1'800'000'000 + i;
        row.host = "pc";
        row.mode = kPractice1;
        row.problemSet = 2;
        row.lesson = 6;
        row.unit = "点";
        row.login = LoginName();
        LessonTally tally;
        for (int k = 0; k < 20; ++k) {
            tally.KeyChecked('R', k < 6 ? 'T' : 'R', k >= 6);
            tally.KeyChecked('K', k < 2 ? 'L' : 'K', k >= 2);
            tally.KeyChecked('A', 'A', true);
            tally.KeyChecked('A', 'A', true);
        }
        ASSERT_NE(writer.Write(row, tally), 0) << writer.LastError();
    }
    ASSERT_TRUE(writer.Flush(5000));
}

// The program's read of the history, given the time a real start gives it.
Step AwaitWeakKeyRead(HeadlessProgram& p) {
    return std::function<void()>([&p] {
        p.Lesson().m_weakKeyRead.WaitFor(std::chrono::seconds(5));
    });
}

std::string LessonLine(HeadlessProgram& p) { return ToUtf8(p.Lesson().GetDlgItem(IDC_LESSON_LINE)->GetWindowText()); }

// The rings of the last paint, as the top-left corners of their top sides.
std::set<std::pair<int, int>> RingCorners(HeadlessProgram& p) {
    const COLORREF ring = RGB(kWeakKeyRingColour.red, kWeakKeyRingColour.green, kWeakKeyRingColour.blue);
    std::set<std::pair<int, int>> corners;
    for (const DrawRecord& r : p.Lesson().GetSafeHwnd()->paintOps)
        if (const auto* fill = std::get_if<FillRect>(&r.op); fill != nullptr && fill->color == ring)
            corners.insert({fill->rect.left, fill->rect.top});
    return corners;
}

class WeakKeyLesson : public ::testing::Test {
protected:
    void SetUp() override { test::UsePrivateFolders(); }
};

TEST_F(WeakKeyLesson, NamesRingsAndDrawsForTheKeysTheHistoryMissesMost) {
    MachineSettings("weak-keys = yes\n");
    OwnHistory(20);
    HeadlessProgram p;
    std::vector<std::string> questions;
    std::vector<Step> steps = {"key y", "key f", AwaitWeakKeyRead(p), "key n",
                               std::function<void()>([&] {
                                   EXPECT_EQ(LessonLine(p), "にがてキー: R K");
                                   EXPECT_EQ(p.Lesson().ChosenLesson().name, "practice1-weak-keys");
                               }),
                               "key s",
                               std::function<void()>([&] {
                                   EXPECT_EQ(LessonLine(p), "（れんしゅう 1）（にがてキー）");
                                   EXPECT_EQ(p.Lesson().Kind(), LessonKind::Points);
                               })};
    // Twelve questions typed right, each checked for its rings and that none comes twice.
    for (int q = 0; q < 12; ++q) {
        steps.push_back(std::function<void()>([&] {
            CLessonDlg& d = p.Lesson();
            questions.push_back(ToUtf8(d.m_strQuestion));
            ASSERT_NE(d.m_weakWords, nullptr);
            EXPECT_EQ(d.m_strQuestion, d.m_weakWords->Word(d.m_nQuestion).question) << "drawn for the weak keys";
            // In practice 1 the keyboard sits at the hint box's corner (99, 130) plus (10, 40).
            std::set<std::pair<int, int>> expected;
            for (const char key : {'R', 'K'}) {
                const KeyboardKey* k = FindKeyboardKey(static_cast<unsigned char>(key));
                expected.insert({109 + k->face.x, 170 + k->face.y});
            }
            std::set<std::pair<int, int>> tops;
            for (const auto& corner : RingCorners(p))
                if (expected.count(corner)) tops.insert(corner);
            EXPECT_EQ(tops, expected) << questions.back();
        }));
        steps.push_back("type-question");
        steps.push_back("advance 500");
    }
    steps.push_back("advance 60000");
    steps.push_back(std::function<void()>([&] {
        const std::string shown = p.Show();
        EXPECT_NE(shown.find("\"window\":225"), std::string::npos) << shown;
        // Typed without a miss: both keys from their rate before to none, when asked.
        EXPECT_NE(shown.find("\"1090\":\"R 30% → 0%\""), std::string::npos) << shown;
        EXPECT_NE(shown.find("\"1091\":\"K 10% → "), std::string::npos) << shown;
        EXPECT_NE(shown.find("\"1092\":\"\""), std::string::npos) << shown;
    }));
    // The same lesson again names its keys again before its first question.
    steps.push_back("advance 2000");
    steps.push_back("key Enter");  // the score dialog's OK
    steps.push_back("type tarou");  // the name of the lesson's first record
    steps.push_back("key Enter");
    steps.push_back("key Enter");  // the ranking dialog's 同じ問題
    steps.push_back(std::function<void()>([&] {
        EXPECT_EQ(p.Active(), p.Lesson().GetSafeHwnd());
        EXPECT_EQ(LessonLine(p), "にがてキー: R K");
        EXPECT_TRUE(p.Lesson().WeakKeyLessonChosen());
    }));
    steps.push_back("key Esc");
    p.Run(steps);
    // Its best five in a section of its own.
    std::ifstream in(std::string(std::getenv("XDG_CONFIG_HOME")) + "/kotopen/Kotopen.INI", std::ios::binary);
    const std::string profile = ToUtf8(CString::FromBytes(std::string(std::istreambuf_iterator<char>(in), {})));
    const size_t section = profile.find("[れ1,にがて]\r\nname1=たろう\r\n1番=");
    EXPECT_NE(section, std::string::npos) << profile;
    ASSERT_EQ(questions.size(), 12u);
    EXPECT_EQ(std::set<std::string>(questions.begin(), questions.end()).size(), questions.size());
}

TEST_F(WeakKeyLesson, IsNotOfferedWithoutTheSettingOrBeforeThereIsEnoughPractice) {
    struct Case {
        const char* what;
        const char* settings;
        int lessons;  // of 80 keys each
        bool offered;
    };
    const Case cases[] = {
        {"no settings", "", 20, false},
        {"turned off", "weak-keys = no\n", 20, false},
        {"two lessons only", "weak-keys = yes\n", 2, false},   // 160 keys
        {"three lessons", "weak-keys = yes\n", 3, true},       // 240 keys
    };
    for (const Case& c : cases) {
        test::UsePrivateFolders();
        MachineSettings(c.settings);
        OwnHistory(c.lessons);
        HeadlessProgram p;
        bool offered = false, inRealTest = true;
        p.Run({"key y", "key f", AwaitWeakKeyRead(p), std::function<void()>([&] { offered = p.Lesson().OffersWeakKeys(); }),
               "key Esc", "key h", std::function<void()>([&] { inRealTest = p.Lesson().OffersWeakKeys(); })});
        EXPECT_EQ(offered, c.offered) << c.what;
        EXPECT_FALSE(inRealTest) << c.what << ": only practice 1 has it";
    }
}

}  // namespace
}  // namespace kotopen
