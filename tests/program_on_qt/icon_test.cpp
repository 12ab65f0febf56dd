// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon on the Qt backend: drawn once the first window has painted, then on
// every window that has it, also on one made before it was drawn.

#include <QTest>

#include "platform/qt/artwork.h"
#include "res/resource_ids.h"
#include "tests/support/qt_fixture.h"

namespace kotopen {
namespace {

// The test dialog with the program's icon, set as the lesson window sets it.
class DialogWithIcon : public test::RecordingDialog {
public:
    BOOL OnInitDialog() override {
        RecordingDialog::OnInitDialog();
        SetIcon(LoadIconResource(IDR_MAINFRAME), TRUE);
        SetIcon(LoadIconResource(IDR_MAINFRAME), FALSE);
        return TRUE;
    }
};

bool IsProgramIcon(const QIcon& icon) { return !icon.isNull() && icon.cacheKey() == ProgramIcon().cacheKey(); }

TEST(QtIcon, WindowsThatHaveTheProgramsIconShowItOnceTheFirstWindowHasPainted) {
    DialogWithIcon first;
    test::RecordingDialog without;
    test::WhileOpen(first, [&] {
        QWidget* firstWindow = QtBackend::WidgetOf(first.GetSafeHwnd());
        // A window made before the first paint, as the lesson window is made before the
        // choice dialog that shows first.
        test::WhileOpen(without, [&] {
            QWidget* withoutWindow = QtBackend::WidgetOf(without.GetSafeHwnd());
            EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::windowIcon().isNull(); }, 5000));
            EXPECT_TRUE(IsProgramIcon(QApplication::windowIcon()));
            EXPECT_TRUE(IsProgramIcon(firstWindow->windowIcon()));
            EXPECT_TRUE(withoutWindow->windowIcon().isNull());  // a dialog without an icon has none

            // One made afterwards has it at once.
            DialogWithIcon later;
            test::WhileOpen(later, [&] { EXPECT_TRUE(IsProgramIcon(QtBackend::WidgetOf(later.GetSafeHwnd())->windowIcon())); });
        });
    });
}

}  // namespace
}  // namespace kotopen
