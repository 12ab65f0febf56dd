#pragma once
// The real program run on the Qt backend into a lesson: the choice dialogs answered by key,
// the lesson started, the test's own steps, and the program ended again.

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <cctype>
#include <functional>
#include <string>

#include "app/lesson_app.h"
#include "platform/core/controls.h"
#include "platform/core/dispatch.h"
#include "platform/qt/backend.h"
#include "res/resource_ids.h"
#include "window/lesson_dlg.h"

namespace kotopen::test {

// A key on the window's focus (or the window itself), as the keyboard types it.
inline void Press(HWND window, int key) {
    QWidget* target = QtBackend::WidgetOf(window->focus != nullptr ? window->focus : window);
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, static_cast<Qt::Key>(key));
}

// Runs the program: the choice dialogs answered with `keys` (difficulty, mode, problem
// set), each shown to `onChoice` first when given; the lesson started with S, `body` run
// in it, and the program ended with its button "おわる(Esc)" (practice 1 refuses the Esc
// key). Should a dialog not come, Esc steps back out of the program.
inline void RunLesson(const std::string& keys, const std::function<void(CLessonDlg&)>& body,
                      const std::function<void(HWND, char)>& onChoice = nullptr) {
    static constexpr int kChoiceDialogs[] = {IDD_DIFFICULTY, IDD_MODE, IDD_PROBLEM_SET};
    CLessonApp app;
    size_t chosen = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        HWND active = ActiveWindow();
        if (active == nullptr || active->ending) return;
        if (chosen < keys.size()) {
            if (active->templateId != kChoiceDialogs[chosen]) return;
            if (onChoice) onChoice(active, keys[chosen]);
            Press(active, std::toupper(keys[chosen++]));
            return;
        }
        if (active->templateId != IDD_LESSON) return;
        driver.stop();
        Press(active, Qt::Key_S);
        auto& lesson = *dynamic_cast<CLessonDlg*>(app.m_pMainWnd);
        body(lesson);
        PressButton(lesson.GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the lesson " << keys << " did not run through";
        if (ActiveWindow() != nullptr) Press(ActiveWindow(), Qt::Key_Escape);
    });
    driver.start(0);
    watchdog.start(20000);
    app.Run();
}

}  // namespace kotopen::test
