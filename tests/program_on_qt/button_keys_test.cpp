// SPDX-License-Identifier: GPL-3.0-or-later
// Keys meant for a button on the program's windows on the Qt backend: Space pushes the
// focused button as on the headless backend, also where the window refuses characters.

#include <QTest>
#include <QTimer>
#include <string>

#include "tests/program_on_qt/lesson_on_qt.h"

namespace kotopen {
namespace {

// The easy practice 2 on the kana rows is chosen, then chosen again from the idle lesson
// window with a click on "問題をえらぶ(&M)": the focus comes back on "スタート(S)".
TEST(QtButtonKeys, SpaceOnTheFocusedStartButtonOfTheIdleLessonWindowStartsTheLesson) {
    static constexpr int kChoiceDialogs[] = {IDD_DIFFICULTY, IDD_MODE, IDD_PROBLEM_SET};
    const std::string keys = "ysaysa";
    CLessonApp app;
    size_t chosen = 0;
    bool clicked = false;
    bool started = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        HWND active = ActiveWindow();
        if (active == nullptr || active->ending) return;
        if (active->templateId == kChoiceDialogs[chosen % 3] && chosen < keys.size()) {
            test::Press(active, std::toupper(keys[chosen++]));
            return;
        }
        if (active->templateId != IDD_LESSON) return;
        auto& lesson = *dynamic_cast<CLessonDlg*>(app.m_pMainWnd);
        if (chosen == 3 && !clicked) {
            // From the loop, not from inside this timer: the dialogs it opens need the timer.
            clicked = true;
            QWidget* choose = QtBackend::WidgetOf(lesson.GetDlgItem(IDC_CHOOSE)->GetSafeHwnd());
            QTimer::singleShot(0, choose, [choose] { QTest::mouseClick(choose, Qt::LeftButton); });
            return;
        }
        if (chosen < keys.size()) return;
        driver.stop();
        EXPECT_EQ(active->focus, lesson.GetDlgItem(IDC_START)->GetSafeHwnd());
        EXPECT_FALSE(lesson.m_bRunning);
        test::Press(active, Qt::Key_Space);
        started = lesson.m_bRunning;
        PressButton(lesson.GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the choice did not run through";
        if (ActiveWindow() != nullptr) test::Press(ActiveWindow(), Qt::Key_Escape);
    });
    driver.start(0);
    watchdog.start(20000);
    app.Run();
    EXPECT_TRUE(started);
}

}  // namespace
}  // namespace kotopen
