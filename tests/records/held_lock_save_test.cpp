// SPDX-License-Identifier: GPL-3.0-or-later
// Another copy saving the records (another machine on the same home folder) holds the
// profile lock: the lesson window waits only a moment for it, the save follows once the
// lock is free, and at the program's end the records reach the file whatever happens.

#include <gtest/gtest.h>

#include "tests/records/held_profile_lock.h"
#include "tests/records/records_driving.h"

namespace kotopen::test {
namespace {

using HeldLockSave = RecordsTest;

TEST_F(HeldLockSave, RecordIsSavedOnceTheOtherCopyLetsGoOfTheLock) {
    HeadlessProgram p;
    std::unique_ptr<HeldProfileLock> other;
    bool checked = false;
    std::vector<Step> steps = ChooseLesson("YHA");
    steps.push_back([&] { other = std::make_unique<HeldProfileLock>(ProfilePath()); });
    steps.push_back(FinishWith(p, 34));
    steps.push_back([&] {
        ASSERT_EQ(TemplateOf(ActiveDialog() != nullptr ? ActiveDialog()->GetSafeHwnd() : nullptr), 208);
        EXPECT_FALSE(SavedLine("や,テ,あい", "1番=34")) << "the score shows at once, the save waits";
        other->Release();
    });
    steps.push_back("advance 300");
    steps.push_back([&] {
        EXPECT_TRUE(SavedLine("や,テ,あい", "1番=34")) << "saved once the lock is free, the score still up";
        checked = true;
    });
    Append(steps, CloseScore());
    Append(steps, {LatinInput(p), "type taro", "key Enter"});
    steps.push_back([&] { EXPECT_TRUE(SavedLine("や,テ,あい", "name1=taro")); });
    EXPECT_FALSE(p.Run(steps));
    EXPECT_TRUE(checked);
}

// The lock held through the lesson's end, the naming and the end of the program: the end
// waits for it, and past that wait saves without it rather than lose the record.
TEST_F(HeldLockSave, RecordReachesTheFileAtTheEndWhileTheLockIsHeld) {
    for (const bool letsGo : {true, false}) {
        SetUp();
        HeadlessProgram p;
        std::unique_ptr<HeldProfileLock> other;
        std::vector<Step> steps = ChooseLesson("YHA");
        steps.push_back([&] { other = std::make_unique<HeldProfileLock>(ProfilePath()); });
        steps.push_back(FinishWith(p, 34));
        Append(steps, CloseScore());
        Append(steps, {LatinInput(p), "type taro", "key Enter"});
        steps.push_back([&] {
            EXPECT_FALSE(SavedLine("や,テ,あい", "name1=taro"));
            if (letsGo) other->ReleaseSoon();
        });
        steps.push_back("key Esc");
        testing::internal::CaptureStderr();
        EXPECT_TRUE(p.Run(steps));
        const std::string said = testing::internal::GetCapturedStderr();
        const char* what = letsGo ? "the lock let go during the wait" : "the lock held past the wait";
        EXPECT_TRUE(SavedLine("や,テ,あい", "name1=taro")) << what;
        EXPECT_TRUE(SavedLine("や,テ,あい", "1番=34")) << what;
        EXPECT_EQ(said.find("saving without the lock") != std::string::npos, !letsGo) << what << ": " << said;
        other->Reap();
    }
}

}  // namespace
}  // namespace kotopen::test
