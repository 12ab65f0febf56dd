// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs on the Qt backend: controls where the templates put them for the fonts the
// backend found, the fonts themselves, and the window around the controls.

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/qt/fonts.h"
#include "platform/qt/native_dialog.h"
#include "res/resource_ids.h"
#include "tests/support/qt_fixture.h"

namespace kotopen {
namespace {

// Dialog units to pixels (positions and sizes each), rounded to the nearest as the
// original platform does.
int Scale(int du, int base, int per) { return (du * base + per / 2) / per; }

// The expected rectangles are worked out here from the template alone, so the widgets are checked
// against the rule and not against the backend's own figures. Horizontal units are quarters of the
// base width and vertical ones eighths of the base height: with a base of 7 by 15, x = 10 gives
// (70 + 2) / 4 = 18 and y = 10 gives (150 + 4) / 8 = 19.
TEST(QtLayout, ControlsSitAtTheirTemplateRectsInTheBackendsBaseUnits) {
    for (int templateId : {IDD_ABOUTBOX, IDD_LESSON}) {
        const DialogTemplate& t = *Resources().Dialog(templateId);
        CFont font;
        // CreatePointFont counts in tenths of a point, hence the factor of ten. The base units
        // must come from the template's own font, as another face or size would shift every
        // expected rectangle.
        font.CreatePointFont(t.pointSize * 10, Sjis(t.fontFace));
        const CSize base = test::TheQtBackend().FontBaseUnits(font);
        test::RecordingDialog dialog(templateId);
        test::WhileOpen(dialog, [&] {
            auto* window = static_cast<NativeDialog*>(QtBackend::WidgetOf(dialog.GetSafeHwnd()));
            EXPECT_EQ(window->Client()->size(), QSize(Scale(t.cx, base.cx, 4), Scale(t.cy, base.cy, 8))) << templateId;
            const auto& children = dialog.GetSafeHwnd()->children;
            // Children and template controls are paired by index below, so the counts have to
            // agree first. A failed ASSERT leaves only this lambda, and the loop still goes on to
            // the next template.
            ASSERT_EQ(children.size(), t.controls.size());
            for (size_t i = 0; i < children.size(); ++i) {
                const ControlTemplate& c = t.controls[i];
                const QRect expected(Scale(c.x, base.cx, 4), Scale(c.y, base.cy, 8), Scale(c.cx, base.cx, 4),
                                     Scale(c.cy, base.cy, 8));
                const QWidget* w = QtBackend::WidgetOf(children[i].get());
                ASSERT_NE(w, nullptr);
                EXPECT_EQ(w->geometry(), expected) << "template " << templateId << ", control " << c.id << " " << c.text;
                // geometry() is relative to the parent, so the comparison above means something
                // only when that parent is the client area.
                EXPECT_EQ(w->parentWidget(), window->Client());
            }
        });
    }
}

// The row's number is added to IDC_NAME1, so the five name boxes need consecutive ids.
TEST(QtLayout, TheBestFivesNameBoxesStandInOneColumnAndNoneCoversAnother) {
    test::RecordingDialog dialog(IDD_RANKING);
    test::WhileOpen(dialog, [&] {
        std::vector<QRect> boxes;
        for (int i = 0; i < 5; ++i) boxes.push_back(test::WidgetOf(dialog, IDC_NAME1 + i)->geometry());
        for (size_t i = 1; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].left(), boxes[0].left()) << "row " << i + 1;
            EXPECT_EQ(boxes[i].width(), boxes[0].width()) << "row " << i + 1;
            // QRect::bottom() is top + height - 1, so boxes that just touch pass: one at top 10
            // with height 20 ends at 29, and the next may start at 30.
            EXPECT_GT(boxes[i].top(), boxes[i - 1].bottom()) << "row " << i + 1 << " covers the row above";
        }
    });
}

TEST(QtLayout, FontsResolveToTheIpaGothicFaces) {
    struct Case {
        const char* face;
        const char* family;
    };
    // The last face stands for one that is not known, which has to fall back to the proportional
    // family.
    const Case cases[] = {
        {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"}, {"どこにもない書体", "IPAPGothic"}};
    // QFontInfo reports the font Qt really matched, where QFont would only repeat the family asked
    // for.
    for (const Case& c : cases)
        EXPECT_EQ(QFontInfo(ResolveFont(250, Sjis(c.face))).family().toStdString(), c.family) << c.face;

    // The lesson window's labels keep its 16-point dialog font; a font given to a control takes over.
    test::RecordingDialog dialog(IDD_LESSON);
    CFont mark;
    mark.CreatePointFont(1000, Sjis("ＭＳ ゴシック"));
    test::WhileOpen(dialog, [&] {
        const QFontInfo label(test::WidgetOf(dialog, IDC_TITLE_LINE)->font());
        EXPECT_EQ(label.family().toStdString(), "IPAPGothic");
        EXPECT_EQ(label.pointSize(), 16);
        // Only this control gets the new font; the label read above shows what a control keeps
        // without one.
        dialog.GetDlgItem(IDC_MARK)->SetFont(&mark);
        const QFontInfo big(test::WidgetOf(dialog, IDC_MARK)->font());
        EXPECT_EQ(big.family().toStdString(), "IPAGothic");
        EXPECT_EQ(big.pointSize(), 100);
    });
}

TEST(QtLayout, ControlsShowTheirTextsAndKindsAndNoneTakesAQtShortcut) {
    test::RecordingDialog dialog;
    test::WhileOpen(dialog, [&] {
        // qobject_cast gives null for a widget of another class, so the null checks here also
        // prove each control's kind.
        auto* cancel = qobject_cast<QPushButton*>(test::WidgetOf(dialog, IDCANCEL));
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text().toStdString(), "とじる(&C)");  // shown with C underlined
        // Qt makes Alt+C out of "&C" in a button's text unless the shortcut is cleared, and then
        // it would take the key itself.
        EXPECT_TRUE(cancel->shortcut().isEmpty());
        // An auto-default button in a QDialog is pressed by Enter when it has the focus.
        EXPECT_FALSE(cancel->autoDefault());
        auto* label = qobject_cast<QLabel*>(test::WidgetOf(dialog, test::kLabel));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), "ラベル");
        EXPECT_NE(qobject_cast<QLineEdit*>(test::WidgetOf(dialog, test::kBox)), nullptr);
    });
}

TEST(QtLayout, OnlyACaptionedDialogHasATitleBarTheOthersDrawTheirFrame) {
    test::RecordingDialog about(IDD_ABOUTBOX);
    test::WhileOpen(about, [&] {
        QWidget* window = QtBackend::WidgetOf(about.GetSafeHwnd());
        EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(window->windowTitle().toStdString(), "Kotopenのﾊﾞｰｼﾞｮﾝ情報");
        EXPECT_EQ(static_cast<NativeDialog*>(window)->Client()->pos(), QPoint(0, 0));
        EXPECT_TRUE(window->isModal());
    });
    test::RecordingDialog lesson(IDD_LESSON);
    test::WhileOpen(lesson, [&] {
        auto* window = static_cast<NativeDialog*>(QtBackend::WidgetOf(lesson.GetSafeHwnd()));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(window->windowType(), Qt::Window);  // its own taskbar button
        // The frame takes 3 pixels on each side, so the client starts at (3, 3) and the window is
        // 6 larger both ways: a client of 400 by 300 needs a window of 406 by 306.
        EXPECT_EQ(window->Client()->pos(), QPoint(3, 3));
        EXPECT_EQ(window->size(), window->Client()->size() + QSize(6, 6));
    });
}

}  // namespace
}  // namespace kotopen
