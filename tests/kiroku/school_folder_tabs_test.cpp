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
#include <optional>

#include "kiroku/background.h"
#include "kiroku/class_tab.h"
#include "kiroku/roster_tab.h"
#include "kiroku/settings_tab.h"
#include "kiroku/word_lists_tab.h"
#include "school/class_list.h"
#include "tests/kiroku/kiroku_app.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

// Checks that slow work leaves the window free, first through the real tabs and then on the
// functions in kiroku/background.h. The tab tests share one shape: a table of cases starts the
// work, expects the tab to be busy with nothing shown, runs the event loop until it is idle, and
// then looks at the screen or the files. The busy check cannot lose a race with a fast disk,
// because results are taken in by the event loop, which does not run between the start and that
// check. The background tests put a gate in place of a share that hangs, so the test itself
// decides when the work may end.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(SchoolFolderTabs, ReadTheFolderOffTheWindowsThreadAndShowItWhenItComes) {
    KirokuApp();
    UsePrivateFolders();
    const std::string school = MakeTempFolder("kotopen-school-tabs");
    // One item for each kind of tab: a setting, a list with one pupil and a single word list. Each
    // shown check below looks for exactly that.
    Write(school + "/kotopen.conf", "school-name = みなみ小学校\n");
    const int year = school::SchoolYearOf(std::time(nullptr));
    Write(school + "/" + school::RosterFileName(year), "学年,組,番号,なまえ,よみ,ログイン\n5,2,1,山田 花子,,s1\n");
    mkdir((school + "/words").c_str(), 0755);
    Write(school + "/words/unit3.txt", "# タイトル: 3年の ことば\n学校\tがっこう\n");
    // The tabs have different types, so the cases handle them as QWidget. Each static_cast is
    // right only because the make of the same case built that type.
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
             // The row is tested first, as a setting that is not listed has no cell to read.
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
        // Shows that the wait below is what brings the content, and that it was not there from the
        // start.
        EXPECT_FALSE(c.shown(tab.get())) << c.tab;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.reading(tab.get()); }, 10'000)) << c.tab;
        EXPECT_TRUE(c.shown(tab.get())) << c.tab;
    }
}

TEST(SchoolFolderTabs, SaveAndCheckTheFolderOffTheWindowsThreadAndSayWhatCameOfItWhenItComes) {
    KirokuApp();
    UsePrivateFolders();
    const std::string school = MakeTempFolder("kotopen-school-saves");
    mkdir((school + "/history").c_str(), 0755);
    const int year = school::SchoolYearOf(std::time(nullptr));
    const std::string roster = school + "/" + school::RosterFileName(year);
    Write(roster, "学年,組,番号,なまえ,よみ,ログイン\n5,2,1,山田 花子,,s1\n");
    const std::string exported = school + "-export.csv";
    // The first pupil is also in the saved class list and the second is new, so after the import
    // the table has 2 rows, not 3.
    Write(exported, "学年,組,出席番号,氏名\n5,2,1,山田 花子\n5,2,2,佐藤 一郎\n");
    mkdir((school + "/words").c_str(), 0755);
    Write(school + "/words/unit3.txt", "学校\tがっこう\n");
    const std::string notSchool = MakeTempFolder("kotopen-not-school");
    // busy and done are asked both before and after the event loop has run, so done must be false
    // until the work has come back.
    struct Case {
        const char* what;
        std::function<QWidget*()> make;       // the tab, ready
        std::function<void(QWidget*)> start;  // the save, import or check asked for
        std::function<bool(QWidget*)> busy;
        std::function<bool(QWidget*)> done;  // what came of it is on screen
    };
    // Waits for the first read to end, so that the busy state seen later belongs to the save and
    // not to opening the list.
    auto wordLists = [&] {
        auto* t = new kiroku::WordListsTab(school + "/words");
        t->OpenList("unit3");
        // EXPECT rather than ASSERT, since ASSERT returns without a value and would not compile in
        // a function that returns the tab.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !t->Reading(); }, 10'000));
        return t;
    };
    auto classLists = [&] {
        auto* t = new kiroku::RosterTab;
        t->SetSchoolFolder(school);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !t->Reading(); }, 10'000));
        return t;
    };
    bool chosen = false;
    auto classTab = [&] {
        // The flag is shared by both class tab cases, so it is cleared for each new tab; otherwise
        // the refused folder would look chosen.
        chosen = false;
        auto* t = new kiroku::ClassTab;
        QObject::connect(t, &kiroku::ClassTab::FolderChosen, [&] { chosen = true; });
        return t;
    };
    // Searches every label inside the tab for a part of its text, so a case need not know which
    // label carries the message.
    auto says = [](QWidget* w, const char* text) {
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->text().contains(QString::fromUtf8(text))) return true;
        return false;
    };
    // The cases run in this order on one school folder, so what one saves the next one reads. The
    // import is not saved, which leaves the class list with one pupil for the case after it.
    const Case cases[] = {
        {"word list saved", wordLists,
         [](QWidget* w) {
             auto* t = static_cast<kiroku::WordListsTab*>(w);
             t->AddLine("先生", "せんせい");
             EXPECT_TRUE(t->Save());
         },
         [](QWidget* w) { return static_cast<kiroku::WordListsTab*>(w)->Saving(); },
         [&](QWidget* w) {
             // Both the message and the bytes count: the old line must stay and the new one follow
             // it.
             return says(w, "保存しました") &&
                    test::ReadFile(school + "/words/unit3.txt") == "学校\tがっこう\n先生\tせんせい\n";
         }},
        {"class list saved", classLists, [](QWidget* w) { EXPECT_TRUE(static_cast<kiroku::RosterTab*>(w)->Save()); },
         [](QWidget* w) { return static_cast<kiroku::RosterTab*>(w)->Saving(); },
         [&](QWidget* w) {
             // The name was in the file before the save too, so it is the message that shows the
             // save has ended.
             return says(w, "1 人を保存しました") && test::ReadFile(roster).find("山田 花子") != std::string::npos;
         }},
        {"export imported", classLists, [&](QWidget* w) { static_cast<kiroku::RosterTab*>(w)->Import(exported); },
         [](QWidget* w) { return static_cast<kiroku::RosterTab*>(w)->Reading(); },
         [&](QWidget* w) {
             return static_cast<kiroku::RosterTab*>(w)->Table()->rowCount() == 2 && says(w, "2 人を読みました");
         }},
        {"pupil of a shared login left", classLists,
         [](QWidget* w) {
             auto* t = static_cast<kiroku::RosterTab*>(w);
             // Says yes at once, so no dialog holds up the test.
             t->SetConfirm([](const QString&) { return true; });
             for (const char* n : {"1", "2"}) {
                 // New rows go to the end. The saved list fills row 0, so 高橋 becomes row 1 and 伊藤
                 // row 2, and setCurrentCell(1, ...) below picks 高橋.
                 const int row = t->Table()->rowCount();
                 t->Table()->insertRow(row);
                 const char* values[] = {"5", "3", n, *n == '1' ? "高橋 三郎" : "伊藤 四郎", "", "class5-3"};
                 for (int c = 0; c < kiroku::RosterTab::kColumns; ++c)
                     t->Table()->setItem(row, c, new QTableWidgetItem(QString::fromUtf8(values[c])));
             }
             t->Table()->setCurrentCell(1, kiroku::RosterTab::kName);
             t->PupilLeaves();
         },
         [](QWidget* w) { return static_cast<kiroku::RosterTab*>(w)->Leaving(); },
         [&](QWidget* w) {
             return says(w, "deleted.csv に書きました") &&
                    test::ReadFile(school + "/deleted.csv").find("高橋 三郎") != std::string::npos;
         }},
        {"school folder chosen", classTab,
         [&](QWidget* w) { static_cast<kiroku::ClassTab*>(w)->ChooseSchoolFolder(QString::fromStdString(school)); },
         [](QWidget* w) { return static_cast<kiroku::ClassTab*>(w)->Checking(); }, [&](QWidget*) { return chosen; }},
        {"other folder refused", classTab,
         [&](QWidget* w) { static_cast<kiroku::ClassTab*>(w)->ChooseSchoolFolder(QString::fromStdString(notSchool)); },
         [](QWidget* w) { return static_cast<kiroku::ClassTab*>(w)->Checking(); },
         [&](QWidget* w) { return !chosen && says(w, "学校のフォルダではありません"); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> tab(c.make());
        c.start(tab.get());
        // Back before the folder could answer: what came of it waits for the window's turn.
        EXPECT_TRUE(c.busy(tab.get())) << c.what;
        EXPECT_FALSE(c.done(tab.get())) << c.what;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.busy(tab.get()); }, 10'000)) << c.what;
        EXPECT_TRUE(c.done(tab.get())) << c.what;
    }
}

TEST(Background, SaveOnAThreadOfItsOwnSaysTheFolderDoesNotAnswerAndNeverRacesASaveOfTheSameFile) {
    KirokuApp();
    struct Gate {
        std::mutex mutex;
        std::condition_variable released;
        bool go = false;
    };
    // Held by shared pointer, and the work keeps its own copy: if an ASSERT ends the test early,
    // the hanging thread still has a valid mutex to wait on.
    auto gate = std::make_shared<Gate>();
    auto hanging = [gate] {
        std::unique_lock lock(gate->mutex);
        // The condition is tested before and after each wake, so opening the gate before the
        // thread gets here is not missed, and a stray wake does not let it through.
        gate->released.wait(lock, [&] { return gate->go; });
        return 1;
    };
    QObject receiver;
    // Each save adds a different power of ten, so the sum tells which ones have ended: 100 is the
    // word list alone, 101 adds the hanging save and 1101 the last one. The refused save would add
    // 10, which fits none of these sums.
    int saved = 0, late = 0;
    // This save claims two files, and either of them is enough to refuse another save while it
    // runs.
    ASSERT_TRUE(kiroku::SaveOnAThreadOfItsOwn(
        &receiver, {"/school/roster-2026.csv", "/school/names.csv"}, hanging, [&](int n) { saved += n; },
        [&] { ++late; }));
    // Another save of one of its files waits for none: it is refused while the first hangs.
    EXPECT_FALSE(kiroku::SaveOnAThreadOfItsOwn(
        &receiver, {"/school/names.csv"}, [] { return 10; }, [&](int n) { saved += n; }, {}));
    // Another file's save goes on meanwhile, and so does the window.
    ASSERT_TRUE(kiroku::SaveOnAThreadOfItsOwn(
        &receiver, {"/school/words/unit3.txt"}, [] { return 100; }, [&](int n) { saved += n; }, {}));
    // Reached while the first save still hangs, so saves of different files do not queue behind
    // each other.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved == 100; }, 10'000));
    // The folder has not answered for a while: the window says so, once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return late == 1; }, 10'000));
    {
        // go is changed under the mutex the waiting thread uses, and the block lets go of it
        // before the wake.
        const std::lock_guard lock(gate->mutex);
        gate->go = true;
    }
    gate->released.notify_all();
    // 100 + 1: the late save still delivers its result after it was reported as not answering.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved == 101; }, 10'000));
    // Ended, the file can be saved again.
    ASSERT_TRUE(kiroku::SaveOnAThreadOfItsOwn(
        &receiver, {"/school/names.csv"}, [] { return 1000; }, [&](int n) { saved += n; }, {}));
    // names.csv was refused above and is accepted now, so the end of a save gives its files free
    // again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved == 1101; }, 10'000));
    // Neither the end of the hanging save nor the later one reported lateness again.
    EXPECT_EQ(late, 1);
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
        // Both threads wait on this one gate, each through its own copy of the pointer.
        std::unique_lock lock(gate->mutex);
        gate->released.wait(lock, [&] { return gate->go; });
        return 7;
    };
    // Held by pointer so that one receiver can be destroyed in the middle of the test while the
    // other lives on.
    auto kept = std::make_unique<QObject>();
    auto gone = std::make_unique<QObject>();
    // late changes only if the result meant for the destroyed receiver is delivered after all.
    int arrived = 0, late = 0;
    kiroku::RunOnAThreadOfItsOwn(kept.get(), hanging, [&](int n) { arrived = n; });
    kiroku::RunOnAThreadOfItsOwn(gone.get(), hanging, [&](int n) { late = n; });
    // The window goes on answering meanwhile.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    // Five ticks need a running event loop, so neither of the two hanging reads is blocking this
    // thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }, 10'000));
    EXPECT_EQ(arrived, 0);
    // Destroyed while its work still hangs, so that the result is certain to come after the
    // receiver has gone.
    gone.reset();
    {
        const std::lock_guard lock(gate->mutex);
        gate->go = true;
    }
    // Two threads are waiting, and waking just one could leave the other, perhaps the one whose
    // result is awaited, asleep.
    gate->released.notify_all();
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived == 7; }, 10'000));
    // The threads may end in either order, so the result for the destroyed receiver gets 50 ms
    // more to turn up wrongly before it is ruled out.
    QTest::qWait(50);
    EXPECT_EQ(late, 0);
}

}  // namespace
}  // namespace kotopen::test
