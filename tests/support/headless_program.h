// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the whole program on the headless backend, as kotopen-sim does, with a list of
// steps: script commands ("key Y", "type kakikukeko", "advance 500", "click 1036") and
// checks (lambdas run at that moment). The run ends when the steps run out or the
// program ends.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/lesson_app.h"
#include "platform/core/dispatch.h"
#include "platform/core/framework.h"
#include "platform/headless/headless_backend.h"
#include "platform/ime/builtin_input_method.h"
#include "res/program_resources.h"
#include "tools/sim_session.h"
#include "window/lesson_dlg.h"

namespace kotopen::test {

using Step = std::variant<std::string, std::function<void()>>;

// The script command that clicks the control `id` of the active window.
inline Step Click(int id) { return Step(std::in_place_index<0>, "click " + std::to_string(id)); }

class HeadlessProgram {
public:
    HeadlessProgram() = default;
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    // Runs the program through the steps; true when the program ended by itself.
    bool Run(std::vector<Step> steps) {
        size_t next = 0;
        backend.SetSource([&]() {
            if (next >= steps.size()) return false;
            Step& s = steps[next++];
            if (auto* command = std::get_if<std::string>(&s)) {
                std::string error;
                EXPECT_TRUE(session.Run(*command, &error)) << *command << ": " << error;
            } else {
                std::get<std::function<void()>>(s)();
            }
            return true;
        });
        bool ended = true;
        try {
            app.Run();
        } catch (const EventsExhausted&) {
            ended = false;
        }
        backend.SetSource({});
        return ended;
    }

    // The lesson window while the program runs.
    CLessonDlg& Lesson() {
        auto* d = dynamic_cast<CLessonDlg*>(app.m_pMainWnd);
        if (d == nullptr) throw std::logic_error("no lesson window");
        return *d;
    }
    HWND Active() const { return ActiveWindow(); }
    std::string Show() const { return session.Show(); }

    HeadlessBackend backend;
    CLessonApp app;
    std::ostringstream output;
    sim::SimSession session{backend, output};
    // Set up once the program's objects exist, taken down before they go, as in kotopen-sim.
    Framework framework{backend, ProgramResources(), std::make_unique<BuiltinInputMethod>()};
};

}  // namespace kotopen::test
