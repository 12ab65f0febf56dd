// SPDX-License-Identifier: GPL-3.0-or-later
// The application shell: the about box from the window menu, the end command, the
// drag icon.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/core/encoding.h"
#include "res/resource_ids.h"
#include "tests/support/headless_program.h"

namespace kotopen {
namespace {

// Runs the program through test::HeadlessProgram and checks what its shell does with system
// commands, the window menu, the end command and Enter. Each test gives Run a list of steps,
// either key names or callables, that starts with the three keys choosing a lesson. The callables
// use program.Lesson(), so they have to come after those keys.
const std::vector<test::Step> kChooseALesson = {"key Y", "key H", "key A"};

// Both lists are taken by value, so kChooseALesson stays as it is for the next test.
std::vector<test::Step> After(std::vector<test::Step> first, std::vector<test::Step> then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

TEST(Shell, SystemCommandsSixteenToThirtyOneOpenTheAboutBox) {
    struct Case {
        UINT command;
        bool opensAbout;
    };
    // The range is tried at both ends, 16 (0x10) and 31 (0x1F), and just past it at 32 (0x20).
    const Case cases[] = {{16, true}, {31, true}, {0x1F, true}, {32, false}, {SC_MINIMIZE, false}};
    for (const Case& c : cases) {
        test::HeadlessProgram program;
        int shown = 0;
        program.Run(After(kChooseALesson, {[&] {
                                               // Posted before the command is sent, so that it can
                                               // run in the about box's own loop while SendMessage
                                               // has not yet returned.
                                               program.backend.Post([&] {
                                                   shown = program.Active()->templateId;
                                                   // Enter is pressed only when the about box is up, to
                                                   // close it and let SendMessage return.
                                                   if (shown == IDD_ABOUTBOX) program.session.Run("key Enter", nullptr);
                                               });
                                               program.Lesson().SendMessage(WM_SYSCOMMAND, c.command, 0);
                                           }}));
        EXPECT_EQ(shown == IDD_ABOUTBOX, c.opensAbout) << c.command;
    }
}

TEST(Shell, AboutItemIsAddedToTheWindowMenu) {
    test::HeadlessProgram program;
    program.Run(After(kChooseALesson, {[&] {
                          const auto& items = program.Lesson().GetSystemMenu(FALSE)->Items();
                          // The assertion ends this step on a wrong count, before items[0] and
                          // items[1] are read.
                          ASSERT_EQ(items.size(), 2u);
                          EXPECT_EQ(items[0].flags, MF_SEPARATOR);
                          EXPECT_EQ(items[1].id, IDM_ABOUTBOX);
                          EXPECT_EQ(ToUtf8(items[1].text), "Kotopen のﾊﾞｰｼﾞｮﾝ情報(&A)...");
                          EXPECT_EQ(ToUtf8(program.Lesson().GetWindowText()), "Kotopenレッスン");
                          EXPECT_EQ(program.Lesson().OnQueryDragIcon(), program.Lesson().m_hIcon);
                          EXPECT_NE(program.Lesson().m_hIcon, nullptr);
                      }}));
}

TEST(Shell, EndCommandSavesTheRecordsAndEndsTheProgram) {
    test::HeadlessProgram program;
    const bool ended = program.Run(After(kChooseALesson, {[&] {
                                             program.Lesson().SendMessage(WM_COMMAND, ID_END, 0);
                                         }}));
    EXPECT_TRUE(ended);
    struct stat st {};
    // stat gives 0 only if the file exists, so the records must be on disk by the time Run has
    // returned.
    EXPECT_EQ(stat(program.app.ProfilePath().c_str(), &st), 0) << program.app.ProfilePath();
}

TEST(Shell, EnterNeverClosesTheLessonWindow) {
    test::HeadlessProgram program;
    bool open = false;
    // Enter is tried both before the start button is clicked and twice after it.
    program.Run(After(kChooseALesson, {"key Enter", test::Click(IDC_START), "key Enter", "key Enter",
                                       [&] { open = program.Active() == program.Lesson().GetSafeHwnd(); }}));
    EXPECT_TRUE(open);
}

}  // namespace
}  // namespace kotopen
