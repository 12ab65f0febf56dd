// SPDX-License-Identifier: GPL-3.0-or-later
// The message box on the Qt backend (the ranking dialog's request for a name): the text in
// the font of the window it answers, the program's icon, one button, and a title bar with
// nothing on it to minimise or maximise.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/core/app.h"
#include "platform/core/encoding.h"
#include "platform/qt/artwork.h"
#include "platform/qt/fonts.h"
#include "res/resource_ids.h"
#include "tests/support/qt_fixture.h"

namespace kotopen {
namespace {

TEST(QtMessageBox, ShowsItsTextInTheDialogsFontWithTheProgramsIconAndOneButton) {
    test::RecordingDialog ranking(IDD_RANKING);
    test::WhileOpen(ranking, [&] {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_EQ(box->text().toStdString(), "なまえを いれてください");
            EXPECT_EQ(box->font(), ResolveFont(ranking.GetSafeHwnd()->dialogFont));
            EXPECT_EQ(box->font().pointSizeF(), 20.0);
            const Qt::WindowFlags flags = box->windowFlags();
            // Only the decorations asked for: a title with a close button.
            EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << std::hex << flags.toInt();
            EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            EXPECT_TRUE(flags & Qt::WindowTitleHint);
            EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
            EXPECT_EQ(box->windowIcon().cacheKey(), ProgramIcon().cacheKey());
            EXPECT_FALSE(box->iconPixmap().isNull());
            ASSERT_EQ(box->buttons().size(), 1);
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        });
        AfxMessageBox(Sjis("なまえを いれてください"), MB_OK);
        EXPECT_TRUE(seen);
    });
}

}  // namespace
}  // namespace kotopen
