// SPDX-License-Identifier: GPL-3.0-or-later
// The tabs that read the school folder (settings, class lists, word lists) never read it
// on the window's thread: a share that stops answering must not freeze the window. What
// they read shows when it comes; work on a thread of its own never holds the window and
// never reaches a tab that is gone.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <condition_variable>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

#include "kiroku/background.h"
#include "kiroku/roster_tab.h"
#include "kiroku/settings_tab.h"
#include "kiroku/word_lists_tab.h"
#include "school/class_list.h"
#include "tests/kiroku/kiroku_app.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(SchoolFolderTabs, ReadTheFolderOffTheWindowsThreadAndShowItWhenItComes) {
    KirokuApp();
    UsePrivateFolders();
    const std::string school = MakeTempFolder("kotopen-school-tabs");
    Write(school + "/kotopen.conf", "school-name = みなみ小学校\n");
    const int year = school::SchoolYearOf(std::time(nullptr));
    Write(school + "/" + school::RosterFileName(year), "学年,組,番号,なまえ,よみ,ログイン\n5,2,1,山田 花子,,s1\n");
    mkdir((school + "/words").c_str(), 0755);
    Write(school + "/words/unit3.txt", "# タイトル: 3年の ことば\n学校\tがっこう\n");
    struct Case {
        const char* tab;
        std::function<QWidget*()> make;      // the tab, pointed at the school folder
        std::function<bool(QWidget*)> reading;
        std::function<bool(QWidget*)> shown;  // what the folder holds is on screen
    };
    const Case cases[] = {
        {"settings",
         [&] {
             auto* t = new kiroku::SettingsTab;
             t->SetSchoolFolder(school);
             return t;
         },
         [](QWidget* w) { return static_cast<kiroku::SettingsTab*>(w)->Reading(); },
         [](QWidget* w) {
             auto* t = static_cast<kiroku::SettingsTab*>(w);
             const int row = t->RowOf("school-name");
             return row >= 0 && t->Table()->item(row, kiroku::SettingsTab::kHere)->text() == QString::fromUtf8("みなみ小学校");
         }},
        {"class lists",
         [&] {
             auto* t = new kiroku::RosterTab;
             t->SetSchoolFolder(school);
             return t;
         },
         [](QWidget* w) { return static_cast<kiroku::RosterTab*>(w)->Reading(); },
         [](QWidget* w) { return static_cast<kiroku::RosterTab*>(w)->Table()->rowCount() == 1; }},
        {"word lists", [&] { return new kiroku::WordListsTab(school + "/words"); },
         [](QWidget* w) { return static_cast<kiroku::WordListsTab*>(w)->Reading(); },
         [](QWidget* w) { return static_cast<kiroku::WordListsTab*>(w)->Lists()->count() == 1; }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> tab(c.make());
        // Back from being pointed at the folder before the window could take a result.
        EXPECT_TRUE(c.reading(tab.get())) << c.tab;
        EXPECT_FALSE(c.shown(tab.get())) << c.tab;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.reading(tab.get()); }, 10'000)) << c.tab;
        EXPECT_TRUE(c.shown(tab.get())) << c.tab;
    }
}

TEST(Background, WorkOnAThreadOfItsOwnNeverHoldsTheWindowNorReachesAReceiverGone) {
    KirokuApp();
    struct Gate {
        std::mutex mutex;
        std::condition_variable released;
        bool go = false;
    };
    auto gate = std::make_shared<Gate>();  // the threads' own: they may end after the test
    // A read that hangs until let go, as on a share that stopped answering.
    auto hanging = [gate] {
        std::unique_lock lock(gate->mutex);
        gate->released.wait(lock, [&] { return gate->go; });
        return 7;
    };
    auto kept = std::make_unique<QObject>();
    auto gone = std::make_unique<QObject>();
    int arrived = 0, late = 0;
    kiroku::RunOnAThreadOfItsOwn(kept.get(), hanging, [&](int n) { arrived = n; });
    kiroku::RunOnAThreadOfItsOwn(gone.get(), hanging, [&](int n) { late = n; });
    // The window goes on answering meanwhile.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }, 10'000));
    EXPECT_EQ(arrived, 0);
    gone.reset();
    {
        const std::lock_guard lock(gate->mutex);
        gate->go = true;
    }
    gate->released.notify_all();
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived == 7; }, 10'000));
    QTest::qWait(50);
    EXPECT_EQ(late, 0);
}

}  // namespace
}  // namespace kotopen::test
