// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard focus shows: the focused push button draws a dotted frame inside its edge,
// the others none, and the frame follows the focus.

#include <QImage>
#include <QTest>
#include <QWidget>

#include "platform/qt/native_controls.h"
#include "tests/support/qt_fixture.h"

namespace kotopen {
namespace {

// Whether the button shows a focus frame: dark dots along the top line of its frame.
bool ShowsFocusFrame(QWidget* button) {
    const QImage image = button->grab().toImage().scaled(button->size());
    const QRect frame = FocusFrameRect(button->rect());
    int dark = 0;
    int all = 0;
    for (int x = frame.left() + 4; x < frame.right() - 4; ++x, ++all)
        if (QColor(image.pixel(x, frame.top())).lightness() < 96) ++dark;
    return all > 0 && dark * 3 > all;
}

TEST(FocusFrame, TheFocusedButtonShowsAFrameAndTheOthersNone) {
    // A choice dialog: the focus starts on "れっすんをおわる(Esc)", the first tab stop.
    test::RecordingDialog dialog(test::kChoiceDialog);
    test::WhileOpen(dialog, [&] {
        QWidget* end = test::WidgetOf(dialog, IDCANCEL);
        QWidget* easy = test::WidgetOf(dialog, test::kFirstChoice);
        end->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(end->window()));
        EXPECT_TRUE(ShowsFocusFrame(end));
        EXPECT_FALSE(ShowsFocusFrame(easy));
        dialog.GetDlgItem(test::kFirstChoice)->SetFocus();
        EXPECT_FALSE(ShowsFocusFrame(end));
        EXPECT_TRUE(ShowsFocusFrame(easy));
    });
}

TEST(FocusFrame, AClickOnABoxOnlyToBeReadLeavesTheFocusWhereItWas) {
    for (const bool readOnly : {false, true}) {
        test::RecordingDialog dialog;
        test::WhileOpen(dialog, [&] {
            CWnd* box = dialog.GetDlgItem(test::kBox);
            box->SendMessage(EM_SETREADONLY, readOnly ? TRUE : FALSE);
            dialog.GetDlgItem(IDOK)->SetFocus();
            QTest::mouseClick(test::WidgetOf(dialog, test::kBox), Qt::LeftButton);
            EXPECT_EQ(dialog.GetSafeHwnd()->focus, (readOnly ? dialog.GetDlgItem(IDOK) : box)->GetSafeHwnd())
                << (readOnly ? "read-only" : "writable");
        });
    }
}

}  // namespace
}  // namespace kotopen
