// SPDX-License-Identifier: GPL-3.0-or-later
// Window timers and the program's drawings on the Qt backend.

#include <QImage>
#include <QTest>

#include "platform/core/dispatch.h"
#include "platform/core/encoding.h"
#include "platform/qt/native_dialog.h"
#include "tests/support/qt_fixture.h"

namespace kotopen {
namespace {

// Opens the test dialog modally over `owner` once owner's timer 7 has been set going;
// the timer's first message ends the inner dialog.
class TimedOwner : public test::RecordingDialog {
public:
    test::RecordingDialog inner;
    int ticks = 0;
    HWND activeAtTick = nullptr;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER && wParam == 7) {
            ++ticks;
            activeAtTick = ActiveWindow();
            KillTimer(7);
            if (inner.GetSafeHwnd() != nullptr) inner.EndDialog(IDOK);
        }
        return RecordingDialog::WindowProc(message, wParam, lParam);
    }
};

TEST(QtTimers, AWindowTimerFiresInsideANestedModalLoop) {
    TimedOwner owner;
    int innerResult = 0;
    test::WhileOpen(owner, [&] {
        owner.SetTimer(7, 20);
        innerResult = owner.inner.DoModal();
    });
    EXPECT_EQ(owner.ticks, 1);
    EXPECT_NE(owner.activeAtTick, nullptr);
    EXPECT_NE(owner.activeAtTick, owner.GetSafeHwnd());  // the inner dialog was the active one
    EXPECT_EQ(innerResult, IDOK);
}

// Pixels of the blue ink, antialiased edges included.
int CountBlue(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qBlue(c) > 200 && qRed(c) < 120 && qGreen(c) < 120) ++n;
        }
    }
    return n;
}

TEST(QtPaint, TextDrawnThroughAClientDcOverAnEditBoxShowsInFrontOfIt) {
    test::RecordingDialog dialog;
    test::WhileOpen(dialog, [&] {
        CWnd* box = dialog.GetDlgItem(test::kBox);
        box->SetWindowText("typed");
        {
            CClientDC dc(box);
            dc.SetTextColor(RGB(0, 0, 255));
            dc.TextOut(2, 1, Sjis("あいう_"));
        }
        auto* window = static_cast<NativeDialog*>(QtBackend::WidgetOf(dialog.GetSafeHwnd()));
        const QImage image = window->Client()->grab().toImage();
        const CRect r = box->GetSafeHwnd()->rect;
        const QRect area(r.left, r.top, r.Width(), r.Height());
        EXPECT_GT(CountBlue(image, area), 50);
        EXPECT_EQ(CountBlue(image, QRect(0, 0, image.width(), r.top)), 0);

        // Setting the box's text covers the drawing, as the box repaints there.
        box->SetWindowText("");
        const QImage after = window->Client()->grab().toImage();
        EXPECT_EQ(CountBlue(after, area), 0);
    });
}

}  // namespace
}  // namespace kotopen
