// SPDX-License-Identifier: GPL-3.0-or-later
// The start of the program with the single-instance lock free or taken: a later copy asks
// the running one to come to the front and opens nothing; the copy that runs asks nobody.

#include <gtest/gtest.h>

#include "app/lesson_app.h"
#include "platform/core/instance_lock.h"
#include "platform/headless/headless_backend.h"
#include "res/program_resources.h"

namespace kotopen {
namespace {

class WatchingBackend : public HeadlessBackend {
public:
    void ActivateRunningCopy() override { ++activations; }
    void CreateNative(HWND dialog) override {
        ++windows;
        HeadlessBackend::CreateNative(dialog);
    }
    int activations = 0;
    int windows = 0;
};

struct StartCase {
    const char* name;
    bool anotherCopyRuns;
    int activations;
    bool opensWindows;
};

TEST(SecondStart, AsksTheRunningCopyToComeToTheFrontInsteadOfOpeningWindows) {
    const StartCase cases[] = {
        {"a copy runs", true, 1, false},
        {"none runs", false, 0, true},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        WatchingBackend backend;
        backend.SetSource([] { return false; });  // the first window's loop ends the run
        SetBackend(&backend);
        SetResources(&ProgramResources());
        InstanceLock running;
        if (c.anotherCopyRuns) {
            ASSERT_EQ(running.Acquire(), InstanceLock::Result::Acquired);
        }
        {
            CLessonApp app;
            try {
                EXPECT_EQ(app.Run(), 0);
            } catch (const EventsExhausted&) {
            }
        }
        EXPECT_EQ(backend.activations, c.activations);
        EXPECT_EQ(backend.windows > 0, c.opensWindows);
        SetBackend(nullptr);
    }
}

}  // namespace
}  // namespace kotopen
