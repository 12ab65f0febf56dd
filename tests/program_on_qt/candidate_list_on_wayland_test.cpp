// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in input method's candidate list under a Wayland compositor, seen in the
// compositor's own screenshot: it lies whole on the screen, right under the composition.
// tests/screen/candidate_list_wayland.sh runs this under a headless weston; on any other
// platform it is skipped.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <optional>
#include <string>

#include "platform/ime/builtin_input_method.h"
#include "platform/qt/candidate_popup.h"
#include "platform/qt/edit_box.h"
#include "tests/program_on_qt/compositor_screenshot.h"
#include "tests/program_on_qt/lesson_on_qt.h"
#include "tests/support/qt_fixture.h"
#include "window/lesson_dlg.h"

namespace kotopen {
namespace {

CandidatePopup* ShownCandidateList() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* list = dynamic_cast<CandidatePopup*>(w); list != nullptr && list->isVisible()) return list;
    return nullptr;
}

class CandidateListOnWayland : public testing::Test {
protected:
    void SetUp() override {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            GTEST_SKIP() << "needs a Wayland compositor (tests/screen/candidate_list_wayland.sh)";
        InstallInputMethod(std::make_unique<BuiltinInputMethod>());
    }
    void TearDown() override { InstallInputMethod(nullptr); }
};

// Where the list and the answer box are in a screenshot of the compositor.
struct Seen {
    std::optional<QPoint> list;
    std::optional<QPoint> box;
};

Seen Look(CLessonDlg& lesson, CandidatePopup& list, QWidget& box) {
    const QImage screen = test::CompositorScreenshot();
    if (screen.isNull()) return {};
    if (const QByteArray folder = qgetenv("KOTOPEN_SCREENSHOTS"); !folder.isEmpty())
        screen.save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("wayland-candidates.png")));
    Seen seen;
    seen.list = test::Find(screen, test::PictureOf(*list.List()));
    // The answer box is found by the question box above it, which the list never covers.
    QWidget* question = QtBackend::WidgetOf(lesson.GetDlgItem(IDC_QUESTION)->GetSafeHwnd());
    seen.box = test::Find(screen, test::PictureOf(*question));
    if (seen.box) *seen.box += box.mapTo(box.window(), QPoint()) - question->mapTo(box.window(), QPoint());
    return seen;
}

TEST_F(CandidateListOnWayland, TheListLiesWholeOnTheScreenRightUnderTheComposition) {
    // The real test on the kanji and katakana set converts; かんじ is none of its questions.
    test::RunLesson("yhk", [](CLessonDlg& lesson) {
        QWidget* box = QtBackend::WidgetOf(lesson.m_editAnswer.GetSafeHwnd());
        ASSERT_NE(box, nullptr);
        // Weston puts a new window anywhere on the output, at random, and moves no popup
        // onto the screen: full screen, the lesson window is centred, with room under it.
        box->window()->showFullScreen();
        QTest::qWait(300);
        for (const char c : std::string("kanji")) QTest::keyClick(box, c);
        QTest::keyClick(box, Qt::Key_Space);
        QTest::keyClick(box, Qt::Key_Space);
        CandidatePopup* list = ShownCandidateList();
        Seen seen;
        if (list != nullptr && list->windowHandle() != nullptr) {
            EXPECT_EQ(list->windowHandle()->transientParent(), box->window()->windowHandle());
            // Until the compositor has shown and drawn it, on a busy machine too.
            for (int look = 0; look < 25 && !(seen.list && seen.box); ++look) {
                QTest::qWait(200);
                seen = Look(lesson, *list, *box);
            }
        }
        test::Press(lesson.GetSafeHwnd(), Qt::Key_Escape);  // the conversion back to kana
        test::Press(lesson.GetSafeHwnd(), Qt::Key_Escape);  // and the kana away
        ASSERT_NE(list, nullptr) << "no candidate list after the second Space";
        ASSERT_TRUE(seen.list.has_value()) << "the list is not whole on the screen";
        ASSERT_TRUE(seen.box.has_value()) << "the lesson window is not on the screen";
        const QRect column = static_cast<EditBox*>(box)->CompositionColumn();
        EXPECT_EQ(seen.list->y(), seen.box->y() + box->height());
        EXPECT_EQ(seen.list->x(), seen.box->x() + column.left());
    });
}

}  // namespace
}  // namespace kotopen
