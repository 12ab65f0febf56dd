// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's window on a district's server: the tabs that read and write a school
// folder's files (the settings and the class lists) are not offered there, since a server
// has no school folder; on a folder they are.

#include <gtest/gtest.h>

#include <QTabWidget>

#include "kiroku/kiroku_window.h"
#include "tests/kiroku/kiroku_app.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

std::vector<QString> VisibleTabs(kiroku::KirokuWindow& window) {
    std::vector<QString> shown;
    QTabWidget* tabs = window.findChild<QTabWidget*>();
    for (int i = 0; tabs != nullptr && i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) shown.push_back(tabs->tabText(i));
    return shown;
}

TEST(KirokuServerWindow, SchoolFolderTabsShowOnlyOnAFolder) {
    KirokuApp();
    const std::string folder = MakeTempFolder("kotopen-server-window");
    const QString settings = QString::fromUtf8("設定"), roster = QString::fromUtf8("名簿");
    struct Case {
        std::string folder, server;
        bool folderTabs;
    };
    // A server that cannot be reached: the window is the same whether it answers or not.
    for (const Case& c : {Case{folder, "", true}, Case{"", "host=" + folder + "/none dbname=kotopen connect_timeout=1", false}}) {
        kiroku::KirokuWindow window(c.folder, c.server, "");
        const std::vector<QString> shown = VisibleTabs(window);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), settings), c.folderTabs ? 1 : 0) << c.server;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), roster), c.folderTabs ? 1 : 0) << c.server;
        EXPECT_GE(shown.size(), 8u);
    }
}

}  // namespace
}  // namespace kotopen::test
