// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard guide over the recorded paints of the lesson window.

#include <gtest/gtest.h>

#include "tests/window/typed_input_lesson.h"

namespace kotopen {
namespace {

using test::HeadlessProgram;
using test::Step;

// Reads back the bitmaps that the lesson window recorded while painting and compares them, by
// number and position, with the pictures expected at that point of a lesson. Guide collects what
// was painted and Practice1 builds what should have been, both as lists of Picture. Keys and
// checks are queued as steps and happen only once the program runs them, so a check sees the
// window as the steps before it left it. Other tests look at the waits before painting, the
// description in words and the icon of the minimised window.
struct Picture {
    int bitmap, x, y;
    friend bool operator==(const Picture&, const Picture&) = default;
    // EXPECT_EQ prints both lists through this when they differ.
    friend std::ostream& operator<<(std::ostream& o, const Picture& p) {
        return o << "{" << p.bitmap << " at " << p.x << "," << p.y << "}";
    }
};

// The paint order is kept, so a comparison also checks that the keyboard is drawn before the
// hands. Records of other drawing kinds give a null pointer from get_if and are left out.
std::vector<Picture> Guide(HeadlessProgram& program) {
    std::vector<Picture> pictures;
    for (const DrawRecord& r : program.Lesson().GetSafeHwnd()->paintOps)
        if (const auto* b = std::get_if<DrawBitmap>(&r.op)) pictures.push_back({b->bitmap, b->x, b->y});
    return pictures;
}

// In practice 1 the keyboard sits 40 pixels under the hint box's corner (99, 130) and
// the hands 120 pixels under it.
std::vector<Picture> Practice1(int keyboard, int hands) {
    // From the corner (99, 130) the tops are 130 + 40 = 170 and 130 + 120 = 250; the keyboard
    // starts 10 pixels to the right of the corner and the hands 48.
    std::vector<Picture> p;
    if (keyboard != 0) p.push_back({keyboard, 109, 170});
    p.push_back({hands, 147, 250});
    return p;
}

// Types each key of a practice-1 question and checks the guide after it.
TEST(KeyboardGuide, MarksTheNextKeyAndItsFingerInPractice1) {
    struct Case {
        const char* question;
        const char* keys;
        std::vector<std::vector<Picture>> guides;  // after the question is up, then after each key
    };
    // The keyboard bitmap has the number of the marked key's character, 13 for Enter, but '[' is
    // shown with 40. Hands 131 are the ones with no finger marked, used here for '[' and ','.
    const Case cases[] = {
        {"かきくけこ", "ka", {Practice1('K', 137), Practice1('A', 161), Practice1('K', 137)}},
        {"しかし、", "sikasi,", {Practice1('S', 133), {}, {}, {}, {}, {}, Practice1(',', 131), Practice1(13, 139)}},
        {"「おみゃー」", "[omya-]", {Practice1(40, 131), {}, {}, {}, {}, {}, {}, Practice1(13, 139)}},
        {"１２：３０", "12:", {Practice1('1', 161), Practice1('2', 133), Practice1(':', 139), Practice1('3', 134)}},
    };
    for (const Case& c : cases) {
        HeadlessProgram program;
        std::vector<Step> steps = test::StartEasyLesson(test::kPractice1Key, 'a');
        steps.push_back(test::PutUpQuestion(program, c.question));
        const std::string keys = c.keys;
        // One round more than there are keys: round 0 types nothing and checks the fresh question.
        for (size_t i = 0; i <= keys.size(); ++i) {
            if (i > 0) steps.push_back(std::string("key ") + keys[i - 1]);
            // An empty list means no check at that point, not an empty guide. For しかし、 entry 0 is
            // checked, 1 to 5 are skipped, entry 6 wants ',' after "sikasi" and entry 7 wants
            // Enter after the comma. The lambda copies i because the loop has moved on by the time
            // the step runs.
            if (i < c.guides.size() && !c.guides[i].empty())
                steps.push_back(std::function<void()>([&program, &c, i] {
                    EXPECT_EQ(Guide(program), c.guides[i]) << c.question << " after " << i << " keys";
                }));
        }
        program.Run(steps);
    }
}

TEST(KeyboardGuide, TheProgramsFirstPaintDrawsAtOnceAndEveryLaterOneWaits100Ms) {
    // The flag is a global, so a paint in an earlier test of the same process could leave it set,
    // and the first entry would then depend on the order of the tests.
    g_bKeyboardPainted = FALSE;  // as when the program starts
    HeadlessProgram program;
    std::vector<std::vector<UINT>> waits;  // after each step below
    // Waits gives the whole list so far, so each entry repeats the one before it and adds what is
    // new.
    auto note = [&] { waits.push_back(program.backend.Waits()); };
    std::vector<Step> steps = {"key y", "key f", "key a", note};  // the lesson window's first paint
    for (const char* key : {"key s", "key a", "key x", "key i"}) {  // x is refused
        steps.push_back(key);
        steps.push_back(note);
    }
    program.Run(steps);
    // The first paint adds nothing; s, a and i add one wait of 100 each; the refused x changes no
    // marked key and adds none, which is why the third and fourth entries are equal.
    const std::vector<std::vector<UINT>> expected = {{}, {100}, {100, 100}, {100, 100}, {100, 100, 100}};
    EXPECT_EQ(waits, expected);
}

// What a screen reader hears of the guide: the next key and the finger that presses it.
TEST(KeyboardGuide, TellsTheNextKeyAndItsFingerInWords) {
    struct Case {
        char modeKey;
        const char* question;  // nullptr: before Start
        const char* keys;
        const char* description;
    };
    // For ',' and '[' the text names the key without a finger, just as the hands show none.
    // Practice 2 marks no key and so has an empty description, though the picture keeps its name.
    const Case cases[] = {
        {test::kPractice1Key, "かきくけこ", "", "つぎは K、みぎの なかゆび"},
        {test::kPractice1Key, "かきくけこ", "k", "つぎは A、ひだりの こゆび"},
        {test::kPractice1Key, "かきくけこ", "kakikukeko", "つぎは Enter、みぎの こゆび"},
        {test::kPractice1Key, "しかし、", "sikasi", "つぎは ,"},
        {test::kPractice1Key, "「おみゃー」", "", "つぎは ["},
        {test::kPractice1Key, "１２：３０", "12", "つぎは :、みぎの こゆび"},
        {test::kPractice1Key, nullptr, "", ""},
        {test::kPractice2Key, "かきくけこ", "", ""},
    };
    for (const Case& c : cases) {
        HeadlessProgram program;
        std::vector<Step> steps = {"key y", std::string("key ") + c.modeKey, "key a"};
        // Without a question the lesson is left chosen but not started.
        if (c.question != nullptr) {
            steps.push_back("key s");
            steps.push_back(test::PutUpQuestion(program, c.question));
        }
        for (const char* k = c.keys; *k != 0; ++k) {
            // The character is appended to a string because adding it to the literal itself would
            // only move a pointer.
            std::string key = "key ";
            key += *k;
            steps.push_back(key);
        }
        steps.push_back(std::function<void()>([&program, &c] {
            HWND lesson = program.Lesson().GetSafeHwnd();
            EXPECT_EQ(ToUtf8(lesson->picturesName), "キーボード") << c.question;
            EXPECT_EQ(ToUtf8(lesson->picturesDescription), c.description)
                << (c.question != nullptr ? c.question : "before Start") << " after " << c.keys;
        }));
        program.Run(steps);
    }
}

TEST(KeyboardGuide, EndsOnEnterWithTheRightLittleFinger) {
    HeadlessProgram program;
    std::vector<Step> steps = test::StartEasyLesson(test::kPractice1Key, 'a');
    steps.push_back(test::PutUpQuestion(program, "かきくけこ"));
    // Stops one letter short of the ten in KAKIKUKEKO, so the guide has to show O first and Enter
    // only after the last key.
    steps.push_back("type kakikukek");
    steps.push_back([&] { EXPECT_EQ(Guide(program), Practice1('O', 138)); });
    steps.push_back("key o");
    steps.push_back([&] { EXPECT_EQ(Guide(program), Practice1(13, 139)); });
    program.Run(steps);
}

TEST(KeyboardGuide, ShowsThePlainKeyboardWhereNoKeyIsMarked) {
    struct Case {
        std::vector<Step> steps;
        std::vector<Picture> guide;
    };
    // Bitmap 1 is the keyboard with no key marked. In the last two cases the list has one picture,
    // so hands painted there would fail the comparison.
    const Case cases[] = {
        // practice 1 chosen, not started: plain keyboard, hands with no finger
        {{"key y", "key f", "key a"}, Practice1(1, 131)},
        // practice 2 and the real test: the plain keyboard only, lower down
        {test::StartEasyLesson(test::kPractice2Key, 'a'), {{1, 109, 200}}},
        {test::StartEasyLesson(test::kRealTestKey, 'a'), {{1, 109, 200}}},
    };
    for (const Case& c : cases) {
        HeadlessProgram program;
        std::vector<Step> steps = c.steps;
        steps.push_back([&] { EXPECT_EQ(Guide(program), c.guide); });
        program.Run(steps);
    }
}

TEST(KeyboardGuide, DrawsTheIconCentredWhileMinimised) {
    HeadlessProgram program;
    // Minimising, invalidating and checking are separate steps, which lets the program paint
    // between them.
    program.Run({"key y", "key f", "key a", [&] { program.Lesson().SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); },
                 [&] { program.Lesson().Invalidate(TRUE); },
                 [&] {
                     const auto& ops = program.Lesson().GetSafeHwnd()->paintOps;
                     // Calling front on an empty list is undefined, so the test must stop here if
                     // nothing was painted.
                     ASSERT_FALSE(ops.empty());
                     const auto* icon = std::get_if<DrawIconOp>(&ops.front().op);
                     ASSERT_NE(icon, nullptr);
                     const CRect& r = program.Lesson().GetSafeHwnd()->rect;
                     // The + 1 rounds an odd remainder up: a width of 101 leaves 69 pixels, and 70
                     // / 2 puts the icon at 35; a width of 100 leaves 68, and 69 / 2 gives 34.
                     EXPECT_EQ(icon->x, (r.Width() - 32 + 1) / 2);
                     EXPECT_EQ(icon->y, (r.Height() - 32 + 1) / 2);
                 }});
}

}  // namespace
}  // namespace kotopen
