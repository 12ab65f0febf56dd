// SPDX-License-Identifier: GPL-3.0-or-later
// The window menu of a dialog without a title bar: a right click on its title line
// opens it unless the program swallows the click; a choice is a system command.

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "platform/core/encoding.h"
#include "platform/qt/native_dialog.h"
#include "tests/support/qt_fixture.h"

namespace kotopen {
namespace {

// An item the program adds to the window menu, with the number the program gives its own.
constexpr UINT kProgramsItem = 0x0010;

struct MenuSeen {
    std::vector<std::string> texts;
    bool opened = false;
};

// Right-clicks the dialog's title line; the menu, if one opens, is answered
// with `key`.
MenuSeen RightClickTitleLine(test::RecordingDialog& dialog, Qt::Key key) {
    MenuSeen seen;
    QTimer::singleShot(0, [&seen, key] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        seen.opened = true;
        for (const QAction* a : menu->actions()) seen.texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        QTest::keyClick(menu, key);
    });
    auto* window = static_cast<NativeDialog*>(QtBackend::WidgetOf(dialog.GetSafeHwnd()));
    const CRect title = dialog.GetDlgItem(test::kTitleLine)->GetSafeHwnd()->rect;
    QTest::mouseClick(window->Client(), Qt::RightButton, {}, QPoint(title.left + 5, title.top + 5));
    QCoreApplication::processEvents();  // the timer, when no menu took it
    return seen;
}

TEST(QtWindowMenu, ARightClickOnTheTitleLineOffersMinimiseCloseAndTheProgramsItems) {
    test::RecordingDialog dialog(test::kTitleLineDialog);
    test::WhileOpen(dialog, [&] {
        CMenu* menu = dialog.GetSystemMenu(FALSE);
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, kProgramsItem, Sjis("Kotopen のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
        const MenuSeen seen = RightClickTitleLine(dialog, Qt::Key_A);
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ(seen.texts,
                  (std::vector<std::string>{"最小化(&N)", "閉じる(&C)", "-", "Kotopen のﾊﾞｰｼﾞｮﾝ情報(&A)..."}));
        EXPECT_EQ(dialog.systemCommands, std::vector<WPARAM>{kProgramsItem});
        RightClickTitleLine(dialog, Qt::Key_C);
    });
    EXPECT_EQ(dialog.systemCommands, (std::vector<WPARAM>{kProgramsItem, SC_CLOSE}));
    EXPECT_EQ(dialog.commands, std::vector<int>{IDCANCEL});  // Close went the way of Esc
}

TEST(QtWindowMenu, ARightClickTheProgramSwallowsOpensNoMenu) {
    test::RecordingDialog dialog(test::kTitleLineDialog);
    dialog.swallowMessage = WM_RBUTTONDOWN;
    test::WhileOpen(dialog, [&] { EXPECT_FALSE(RightClickTitleLine(dialog, Qt::Key_Escape).opened); });
    EXPECT_TRUE(dialog.systemCommands.empty());
}

}  // namespace
}  // namespace kotopen
