// SPDX-License-Identifier: GPL-3.0-or-later
// The class list tab: an export is previewed (each column with what it was read as, each
// line left out with its line and reason) and nothing is saved until the teacher saves;
// missing logins are filled from a pattern; a bad row is refused with its row; the saved
// files are those --import-roster writes. A pupil leaves and a year is archived only after
// the teacher says yes.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <sys/stat.h>
#include <ctime>
#include <fstream>
#include <optional>

#include "history/history_writer.h"
#include "kiroku/roster_tab.h"
#include "school/class_list.h"
#include "school/deleted_pupils.h"
#include "school/file_io.h"
#include "tests/kiroku/kiroku_app.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

using kiroku::RosterTab;

// Drives a RosterTab through its widgets and public calls, then checks the files it left in a
// temporary school folder. The work ends later than the call that starts it, so the helpers run
// the event loop until the tab reports an end: first the folder is read, then an export can be
// imported, the table edited and the list saved. Questions to the teacher go through a function
// the test supplies, so no dialog opens. Exists uses lstat, which also counts a link that points
// nowhere, so "nothing was written" is checked strictly.
bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::string Message(const RosterTab& tab) { return tab.Message()->text().toStdString(); }

// The tab reads the school folder off the window's thread: its list shown once read.
bool ReadThrough(RosterTab& tab) { return QTest::qWaitFor([&] { return !tab.Reading(); }, 10'000); }

// And reads an export and saves off it too: whether it was read, or saved, once ended.
template <typename Start, typename Signal>
bool Through(RosterTab& tab, Start start, Signal signal) {
    // Empty until the signal comes, which keeps "not ended in time" apart from "ended with false".
    std::optional<bool> ended;
    // Connected before the start, so that an end reported early is not missed.
    const QMetaObject::Connection c = QObject::connect(&tab, signal, [&](bool ok) { ended = ok; });
    // When start() refuses, no signal is waited for, and the empty value is never read because the
    // return below tests started first.
    const bool started = start() && QTest::qWaitFor([&] { return ended.has_value(); }, 10'000);
    // The slot refers to a local variable, so it must not outlive this call.
    QObject::disconnect(c);
    return started && *ended;
}
bool ImportThrough(RosterTab& tab, const std::string& file) {
    // The comma gives true whatever Import does: its outcome comes from the signal alone, while
    // Save below can also refuse at once.
    return Through(
        tab, [&] { return tab.Import(file), true; }, &RosterTab::Imported);
}
bool SaveThrough(RosterTab& tab) {
    return Through(
        tab, [&] { return tab.Save(); }, &RosterTab::Saved);
}

TEST(RosterTab, ImportIsPreviewedEditedAndSavedAsTheCommandSavesIt) {
    KirokuApp();
    UsePrivateFolders();
    const std::string school = MakeTempFolder("kotopen-roster-tab");
    const std::string file = school + "-export.csv";
    WriteFile(file, "学年,組,出席番号,氏名,フリガナ,性別\n5,2,1,山田 花子,ヤマダ ハナコ,女\n5,2,x,佐藤,サトウ,男\n5,2,3,鈴木 一郎,スズキ イチロウ,男\n");
    RosterTab tab;
    tab.SetSchoolFolder(school);
    ASSERT_TRUE(ReadThrough(tab));
    // Taken from today's date, as the tab opens on the current school year and the saved file is
    // named after it.
    const int year = school::SchoolYearOf(std::time(nullptr));
    ASSERT_TRUE(ImportThrough(tab, file)) << Message(tab);
    // Item 0 tells how the columns were read and item 1 the line left out; without both, the
    // item() calls below would give null.
    ASSERT_GE(tab.Preview()->count(), 2);
    const std::string columns = tab.Preview()->item(0)->text().toStdString();
    for (const char* part : {"出席番号 → 番号", "氏名 → 氏名", "フリガナ → よみ", "性別 → 使いません"})
        EXPECT_NE(columns.find(part), std::string::npos) << columns;
    EXPECT_NE(tab.Preview()->item(1)->text().toStdString().find("3 行目"), std::string::npos);
    EXPECT_EQ(tab.Table()->rowCount(), 2);
    // The export's katakana reading has become hiragana.
    EXPECT_EQ(tab.Table()->item(0, RosterTab::kReading)->text().toStdString(), "やまだ はなこ");
    EXPECT_FALSE(Exists(school + "/" + school::RosterFileName(year)));  // nothing saved yet

    // {番号:2} pads the number to two digits: in 2026, class 2 and number 3 give "s2026203".
    tab.Pattern()->setText("s{年度}{組}{番号:2}");
    EXPECT_EQ(tab.FillLogins(), 2);
    EXPECT_EQ(tab.Table()->item(1, RosterTab::kLogin)->text().toStdString(), "s" + std::to_string(year) + "203");
    tab.Table()->item(1, RosterTab::kNumber)->setText("x");
    EXPECT_FALSE(tab.Save());
    EXPECT_NE(Message(tab).find("2 行目"), std::string::npos) << Message(tab);
    tab.Table()->item(1, RosterTab::kNumber)->setText("3");
    ASSERT_TRUE(SaveThrough(tab)) << Message(tab);
    // Both saved files must read back as class lists with the same filled login.
    for (const std::string& name : {school::RosterFileName(year), std::string(school::kNamesFileName)}) {
        std::string why;
        const auto list = school::ReadClassListFile(school::ReadSmallFile(school + "/" + name).bytes, &why);
        ASSERT_TRUE(list) << name << ": " << why;
        ASSERT_EQ(list->pupils.size(), 2u) << name;
        EXPECT_EQ(list->pupils[1].login, "s" + std::to_string(year) + "203");
    }
    RosterTab again;
    again.SetSchoolFolder(school);
    ASSERT_TRUE(ReadThrough(again));
    EXPECT_EQ(again.Table()->rowCount(), 2);  // this year's list opens by itself
}

TEST(RosterTab, APupilLeavesAndAYearIsArchivedOnlyAfterAYes) {
    KirokuApp();
    UsePrivateFolders();
    const std::string school = MakeTempFolder("kotopen-roster-leave");
    mkdir((school + "/history").c_str(), 0777);
    {
        // The inner block closes the history file before the tab is asked to archive it.
        HistoryWriter writer(school + "/history/class5-2@pc1.sqlite3");
        LessonRow r;
        r.endedUtc = 1'780'000'000;  // June 2026
        r.utcOffsetMinutes = 540;
        r.host = "pc1";
        r.unit = "点";
        ASSERT_NE(writer.Write(r, LessonTally()), 0);
    }
    RosterTab tab;
    tab.SetSchoolFolder(school);
    ASSERT_TRUE(ReadThrough(tab));
    // A fixed year, so that it fits the lesson above and the deleted pupil expected below whenever
    // the test is run.
    tab.Year()->setValue(2026);
    const std::string shared = "class5-2";
    // Both pupils get the login class5-2, which makes it a shared one. Each row needs a value for
    // every column, and the table takes ownership of the items.
    for (int n = 1; n <= 2; ++n) {
        tab.Table()->insertRow(n - 1);
        const char* values[] = {"5", "2", n == 1 ? "1" : "2", n == 1 ? "山田 花子" : "佐藤 一郎", "", "class5-2"};
        for (int c = 0; c < RosterTab::kColumns; ++c) tab.Table()->setItem(n - 1, c, new QTableWidgetItem(QString::fromUtf8(values[c])));
    }
    // The current row decides who leaves: here the first pupil, 山田 花子.
    tab.Table()->setCurrentCell(0, RosterTab::kName);
    QString asked;
    bool answer = false;
    // Captured by reference, so changing answer later changes the reply without setting the
    // function again.
    tab.SetConfirm([&](const QString& question) {
        asked = question;
        return answer;
    });
    std::optional<bool> left;
    tab.PupilLeaves([&](bool ok) { left = ok; });
    // No wait is needed: after a "no" the callback has run before PupilLeaves returns.
    EXPECT_EQ(left, false);
    EXPECT_NE(asked.toStdString().find("共有のログイン"), std::string::npos);
    EXPECT_FALSE(Exists(school + "/deleted.csv"));
    answer = true;
    left.reset();
    tab.PupilLeaves([&](bool ok) { left = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return left.has_value(); }, 10'000));
    EXPECT_TRUE(*left) << Message(tab);
    std::string why;
    const auto deleted = school::ReadDeletedPupils(school, &why);
    ASSERT_TRUE(deleted) << why;
    EXPECT_EQ(deleted->pupils, (std::vector<school::DeletedPupil>{{2026, 5, "2", 1, "山田 花子", shared}}));

    answer = false;
    // Starts as true, so the false checked next proves that the callback ran.
    bool archived = true;
    tab.ArchiveYear([&](bool ok) { archived = ok; });
    EXPECT_FALSE(archived);
    EXPECT_FALSE(Exists(school + "/archive"));
    answer = true;
    // archived is already false from the refusal and cannot show that the work has ended, hence a
    // flag of its own.
    bool finished = false;
    tab.ArchiveYear([&](bool ok) { archived = ok, finished = true; });
    // Lets the event loop run for at least 10 ms a turn, giving up after 500 turns, about 5
    // seconds.
    for (int i = 0; i < 500 && !finished; ++i) QTest::qWait(10);
    EXPECT_TRUE(finished && archived) << Message(tab);
    // One lesson was written above, so one is reported as archived.
    EXPECT_NE(Message(tab).find("1 回"), std::string::npos) << Message(tab);
}

}  // namespace
}  // namespace kotopen::test
