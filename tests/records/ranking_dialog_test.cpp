// SPDX-License-Identifier: GPL-3.0-or-later
// The ranking dialog: the new record's name box is the only writable one, and an empty
// name keeps the dialog open whichever way the pupil tries to close it.

#include "res/resource_ids.h"
#include "tests/records/records_driving.h"

namespace kotopen::test {
namespace {

using RankingDialog = RecordsTest;

// Gives 0 when there is no window or no focus, so a check fails with a message instead of
// following a null pointer.
int FocusId(HWND window) { return window != nullptr && window->focus != nullptr ? window->focus->id : 0; }

std::vector<bool> ReadOnlyNameBoxes(HWND ranking) {
    std::vector<bool> readOnly;
    // Relies on the five name boxes having consecutive ids from IDC_NAME1 on.
    for (int i = 0; i < 5; ++i) readOnly.push_back(ranking->Child(IDC_NAME1 + i)->readOnly);
    return readOnly;
}

TEST_F(RankingDialog, EmptyNameIsRefusedByEveryWayOfClosing) {
    for (const char* closer : {"click 1", "click 1019", "click 2", "key Enter", "key Esc", "key Alt+O", "key Alt+M"}) {
        // With a new folder the 20 points take the first place in every round, so the box to fill
        // is always IDC_NAME1.
        SetUp();
        HeadlessProgram p;
        bool stillOpen = false;
        int focus = 0;
        std::vector<CString> messages;
        std::vector<Step> steps = ChooseLesson("YHA");
        steps.push_back(FinishWith(p, 20));
        Append(steps, CloseScore());
        // Each way of closing is tried twice, and two messages are expected, so the second try
        // must be refused like the first. The state is copied within the step because the dialog
        // is gone once Run returns.
        Append(steps, {closer, closer, [&] {
                           stillOpen = TemplateOf(p.Active()) == IDD_RANKING;
                           focus = FocusId(p.Active());
                           messages = p.backend.Messages();
                       }});
        // A real name is the way out: it lets the dialog close, so that FinishTest can return and
        // the run can end.
        steps.push_back(LatinInput(p));
        Append(steps, {"type ok", "key Enter"});
        p.Run(steps);
        EXPECT_TRUE(stillOpen) << closer;
        EXPECT_EQ(focus, IDC_NAME1) << closer << ": the focus goes back to the name box";
        // The size is asserted because the next check reads the first message.
        ASSERT_EQ(messages.size(), 2u) << closer;
        EXPECT_EQ(ToUtf8(messages[0]), "なまえを いれてください") << closer;
    }
}

// The name is one blank and must be kept as it is: trimming it would make it empty, and the dialog
// would refuse it.
TEST_F(RankingDialog, NameOfBlanksOnlyIsAccepted) {
    HeadlessProgram p;
    std::vector<Step> steps = ChooseLesson("YHA");
    // Runs after the ranking dialog has closed, so the lesson window must be active again.
    steps.push_back(FinishWith(p, 20, [&] { EXPECT_EQ(p.Active(), p.Lesson().GetSafeHwnd()); }));
    Append(steps, CloseScore());
    Append(steps, {LatinInput(p), "key Space", "key Enter",
                   [&] { EXPECT_EQ(p.Lesson().m_strBestName[0][0], CString(" ")); }});
    p.Run(steps);
    EXPECT_TRUE(p.backend.Messages().empty());
}

TEST_F(RankingDialog, OnlyTheNewRecordsNameBoxIsWritable) {
    WriteProfileText("[や,テ,あい]\r\nname1=a\r\n1番=50\r\nname2=b\r\n2番=40\r\nname3=c\r\n3番=30\r\nname4=d\r\n4番=20\r\nname5=e\r\n5番=10\r\n");
    HeadlessProgram p;
    std::vector<Step> steps = ChooseLesson("YHA");
    // 35 points fall between 40 and 30, so the new record takes the third place, c and d move down
    // one, and e with 10 points drops out.
    steps.push_back(FinishWith(p, 35));
    Append(steps, CloseScore());
    steps.push_back([&] {
        HWND r = p.Active();
        // A failed ASSERT leaves only this step, not the test, so the steps after it still run.
        ASSERT_EQ(TemplateOf(r), IDD_RANKING);
        EXPECT_EQ(ReadOnlyNameBoxes(r), (std::vector<bool>{true, true, false, true, true}));
        EXPECT_EQ(FocusId(r), IDC_NAME1 + 2);
        // The place is counted from 0 here, so the third place gives "2".
        EXPECT_EQ(TextOf(r, IDC_NEW_RANK), "2");
        const char* const names[] = {"a", "b", "", "c", "d"};
        const char* const values[] = {"50点", "40点", "35点", "30点", "20点"};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(TextOf(r, IDC_NAME1 + i), names[i]) << "place " << i;
            EXPECT_EQ(TextOf(r, IDC_VALUE1 + i), values[i]) << "place " << i;
        }
    });
    // The new record needs a name before the dialog will close.
    Append(steps, {LatinInput(p), "type x", "key Enter"});
    p.Run(steps);
}

TEST_F(RankingDialog, OldRecordsNameBoxesTakeNoFocusByClickOrTab) {
    WriteProfileText("[や,テ,あい]\r\nname1=a\r\n1番=50\r\nname2=b\r\n2番=40\r\nname3=c\r\n3番=30\r\nname4=d\r\n4番=20\r\nname5=e\r\n5番=10\r\n");
    HeadlessProgram p;
    std::vector<int> focus;
    auto note = [&] { focus.push_back(FocusId(p.Active())); };
    std::vector<Step> steps = ChooseLesson("YHA");
    steps.push_back(FinishWith(p, 35));
    Append(steps, CloseScore());
    // Index 2 is left out because it is the new record's own box; a click on any other must leave
    // the focus there.
    for (int i : {0, 1, 3, 4}) Append(steps, {Click(IDC_NAME1 + i), note});
    for (int i = 0; i < 4; ++i) Append(steps, {"key Tab", note});
    Append(steps, {LatinInput(p), "type x", "key Enter"});
    p.Run(steps);
    const int name = IDC_NAME1 + 2;  // the new record's, the only writable one
    // The first four entries come from the clicks, the last four from Tab, which goes through the
    // three buttons and back to the name box without stopping at an old record.
    EXPECT_EQ(focus, (std::vector<int>{name, name, name, name, IDOK, IDC_CHOOSE_PROBLEMS, IDCANCEL, name}));
}

TEST_F(RankingDialog, WithoutANewRecordEveryNameBoxIsReadOnlyAndItClosesAtOnce) {
    for (const char* closer : {"key Enter", "click 1", "key Esc"}) {
        SetUp();
        HeadlessProgram p;
        bool closed = false;
        std::vector<Step> steps = ChooseLesson("YHA");
        // A result of 0 does not beat the 0 in the empty places, so no record is made.
        steps.push_back(FinishWith(p, 0, [&] { closed = true; }));
        Append(steps, CloseScore());
        steps.push_back([&] {
            HWND r = p.Active();
            ASSERT_EQ(TemplateOf(r), IDD_RANKING);
            EXPECT_EQ(ReadOnlyNameBoxes(r), std::vector<bool>(5, true));
            // Without a new record the field shows "6", outside the indexes 0 to 4 of the five
            // places.
            EXPECT_EQ(TextOf(r, IDC_NEW_RANK), "6");
            EXPECT_EQ(FocusId(r), IDOK) << "the first tab stop";
        });
        // LatinInput is not used here, so typed letters could also end up in a composition. Both
        // the box and the composition must stay empty.
        Append(steps, {Click(IDC_NAME1), "type ka", [&] {
                           EXPECT_EQ(TextOf(p.Active(), IDC_NAME1), "") << closer;
                           EXPECT_EQ(ToUtf8(p.backend.Composition().text), "") << closer;
                       },
                       closer});
        p.Run(steps);
        EXPECT_TRUE(closed) << closer;
        EXPECT_TRUE(p.backend.Messages().empty()) << closer;
    }
}

TEST_F(RankingDialog, ControlCharactersNeverReachTheNameBox) {
    HeadlessProgram p;
    std::vector<Step> steps = ChooseLesson("YHA");
    steps.push_back(FinishWith(p, 20));
    Append(steps, CloseScore());
    Append(steps, {LatinInput(p), "type ab", [&] {
                       HWND box = p.Active()->Child(IDC_NAME1);
                       // The characters go straight to the box as WM_CHAR messages, so the box
                       // itself has to drop them, Tab, Enter and Esc included. Backspace is
                       // skipped because it would rightly turn "ab" into "a".
                       for (unsigned c = 1; c < 0x20; ++c)
                           if (c != 0x08) DeliverMessage({box, WM_CHAR, c, 0});  // Backspace deletes
                       DeliverMessage({box, WM_CHAR, 0x7F, 0});
                       EXPECT_EQ(ToUtf8(box->text), "ab");
                   },
                   "key Enter"});
    p.Run(steps);
}

}  // namespace
}  // namespace kotopen::test
