// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard guide's paints on the Qt backend: the program's first paint draws at once,
// every later one waits first.

#include <QTest>
#include <QTimer>
#include <vector>

#include "tests/program_on_qt/lesson_on_qt.h"
#include "tests/support/qt_fixture.h"

namespace kotopen {
namespace {

// Waits until the lesson window has had the paint it asked for.
bool Painted(CLessonDlg& lesson) {
    return QTest::qWaitFor([&] { return !lesson.GetSafeHwnd()->invalid; }, 5000);
}

TEST(QtKeyboardGuide, TheProgramsFirstPaintDrawsAtOnceAndEveryLaterOneWaits) {
    static constexpr int kChoiceDialogs[] = {IDD_DIFFICULTY, IDD_MODE, IDD_PROBLEM_SET};
    const std::string keys = "yfa";  // the easy practice 1 on あいうえお
    g_bKeyboardPainted = FALSE;      // as when the program starts
    const int before = test::TheQtBackend().Waits();
    std::vector<int> waits;  // after the first paint, then after the paint each key asks for
    CLessonApp app;
    size_t chosen = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        HWND active = ActiveWindow();
        if (active == nullptr || active->ending) return;
        if (chosen < keys.size()) {
            if (active->templateId == kChoiceDialogs[chosen]) test::Press(active, std::toupper(keys[chosen++]));
            return;
        }
        if (active->templateId != IDD_LESSON) return;
        driver.stop();
        auto& lesson = *dynamic_cast<CLessonDlg*>(app.m_pMainWnd);
        ASSERT_TRUE(Painted(lesson));
        waits.push_back(test::TheQtBackend().Waits() - before);
        for (int key : {Qt::Key_S, Qt::Key_A, Qt::Key_I}) {  // Start, then the hint's first two letters
            test::Press(active, key);
            ASSERT_TRUE(Painted(lesson));
            waits.push_back(test::TheQtBackend().Waits() - before);
        }
        PressButton(lesson.GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the lesson did not come";
        if (ActiveWindow() != nullptr) test::Press(ActiveWindow(), Qt::Key_Escape);
    });
    driver.start(0);
    watchdog.start(20000);
    app.Run();
    EXPECT_EQ(waits, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace kotopen
