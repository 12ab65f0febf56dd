// SPDX-License-Identifier: GPL-3.0-or-later
// 問題の作成: each line of a list with the hint it gives and whether the pupils' program
// takes it, and why not; lines added; the list saved whole into the words folder, never
// over a list changed since it was read.

#include <gtest/gtest.h>

#include <QApplication>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <dirent.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "kiroku/word_lists_tab.h"
#include "tests/kiroku/kiroku_app.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_home.h"

namespace kotopen::kiroku {
namespace {

using test::ReadFile;

std::string Cell(const QTableWidget* table, int row, int column) {
    return table->item(row, column)->text().toStdString();
}

// The tab reads its folder off the window's thread: its lists shown once read.
bool ReadThrough(WordListsTab& tab) { return QTest::qWaitFor([&] { return !tab.Reading(); }, 10'000); }

// And saves off it: whether the list was saved, once the save has ended.
bool SaveThrough(WordListsTab& tab) {
    std::optional<bool> saved;
    const QMetaObject::Connection c = QObject::connect(&tab, &WordListsTab::Saved, [&](bool ok) { saved = ok; });
    const bool started = tab.Save() && QTest::qWaitFor([&] { return saved.has_value(); }, 10'000);
    QObject::disconnect(c);
    return started && *saved;
}

int FilesIn(const std::string& folder) {
    int n = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* e = readdir(dir)) n += e->d_name[0] != '.';
        closedir(dir);
    }
    return n;
}

TEST(WordListsTab, ShowsEachLinesHintAndWhetherThePupilsProgramTakesIt) {
    test::KirokuApp();
    const std::string folder = test::MakeTempFolder("kotopen-words");
    std::ofstream(folder + "/unit3.txt") << "# タイトル: 3年の ことば\n学校\tがっこう\nさくら\n漢字\nがっこう\tがっこう\tx\n学校\tがっこう\n";
    WordListsTab tab(folder);
    ASSERT_TRUE(ReadThrough(tab));
    ASSERT_EQ(tab.Lists()->count(), 1);
    EXPECT_NE(tab.Lists()->item(0)->text().toStdString().find("3年の ことば"), std::string::npos);
    tab.OpenList("unit3");
    ASSERT_TRUE(ReadThrough(tab));
    EXPECT_EQ(tab.Title()->text().toStdString(), "3年の ことば");
    struct Case {
        std::string question, reading, hint, passes, why;
    };
    const Case cases[] = {
        {"学校", "がっこう", "GA KKO U", "〇", ""},
        {"さくら", "", "SA KU RA", "〇", ""},
        {"漢字", "", "", "×", "よみがありません（問題のあとにタブとひらがなのよみを書いてください）"},
        {"がっこう", "がっこう\tx", "", "×", "タブが二つ以上あります（問題とよみのあいだに一つだけ）"},
        {"学校", "がっこう", "", "×", "同じ問題がまえにもあります"},
    };
    const QTableWidget* table = tab.Table();
    ASSERT_EQ(table->rowCount(), static_cast<int>(std::size(cases)));
    for (int r = 0; r < table->rowCount(); ++r) {
        const Case& c = cases[r];
        EXPECT_EQ(Cell(table, r, WordListsTab::kQuestion), c.question) << r;
        EXPECT_EQ(Cell(table, r, WordListsTab::kReading), c.reading) << r;
        EXPECT_EQ(Cell(table, r, WordListsTab::kHint), c.hint) << r;
        EXPECT_EQ(Cell(table, r, WordListsTab::kPasses), c.passes) << r;
        // A line kept out always says why, in the reader's words.
        EXPECT_EQ(Cell(table, r, WordListsTab::kWhy).empty(), c.passes == "〇") << r;
        if (!c.why.empty()) {
            EXPECT_EQ(Cell(table, r, WordListsTab::kWhy), c.why) << r;
        }
    }
}

TEST(WordListsTab, SavesTheWholeListAndNeverOverAListChangedSinceItWasRead) {
    test::KirokuApp();
    const std::string root = test::MakeTempFolder("kotopen-school");
    const std::string folder = root + "/words";  // made by the first save
    WordListsTab tab(folder);
    ASSERT_TRUE(ReadThrough(tab));
    tab.OpenList("animals");
    ASSERT_TRUE(ReadThrough(tab));
    EXPECT_FALSE(tab.AddLine("", "いぬ"));
    ASSERT_TRUE(tab.AddLine("犬", "いぬ"));
    ASSERT_TRUE(tab.AddLine("ねこ", ""));
    tab.Title()->setText("どうぶつ");
    ASSERT_TRUE(SaveThrough(tab)) << tab.Message()->text().toStdString();
    EXPECT_EQ(ReadFile(folder + "/animals.txt"), "# タイトル: どうぶつ\n犬\tいぬ\nねこ\n");
    EXPECT_EQ(FilesIn(folder), 1);  // no temporary file left beside it
    ASSERT_TRUE(ReadThrough(tab));
    EXPECT_EQ(tab.Lists()->count(), 1);

    // Another teacher saves meanwhile: this window refuses, and their list stays.
    std::ofstream(folder + "/animals.txt") << "# タイトル: どうぶつ\nうま\n";
    ASSERT_TRUE(tab.AddLine("とり", ""));
    EXPECT_FALSE(SaveThrough(tab));
    EXPECT_EQ(ReadFile(folder + "/animals.txt"), "# タイトル: どうぶつ\nうま\n");
    EXPECT_FALSE(tab.Message()->text().isEmpty());
    // Read again, the list is theirs, and saving works again.
    tab.OpenList("animals");
    ASSERT_TRUE(ReadThrough(tab));
    ASSERT_TRUE(tab.AddLine("とり", ""));
    ASSERT_TRUE(SaveThrough(tab));
    EXPECT_EQ(ReadFile(folder + "/animals.txt"), "# タイトル: どうぶつ\nうま\nとり\n");

    // A new list whose file someone made meanwhile is not replaced either.
    tab.OpenList("plants");
    ASSERT_TRUE(ReadThrough(tab));
    std::ofstream(folder + "/plants.txt") << "はな\n";
    ASSERT_TRUE(tab.AddLine("き", ""));
    EXPECT_FALSE(SaveThrough(tab));
    EXPECT_EQ(ReadFile(folder + "/plants.txt"), "はな\n");
}

TEST(WordListsTab, ImportReadsItsFileOffTheWindowsThreadThenAsksWithAPreview) {
    test::KirokuApp();
    const std::string folder = test::MakeTempFolder("kotopen-import-later");
    std::ofstream(folder + "/list.csv") << "学校,がっこう\n先生,せんせい\n";
    WordListsTab tab(folder);
    ASSERT_TRUE(ReadThrough(tab));
    tab.OpenList("unit");
    ASSERT_TRUE(ReadThrough(tab));
    // The teacher says yes to the preview when it is shown.
    int asked = 0;
    QTimer yes;
    QObject::connect(&yes, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++asked;
            box->button(QMessageBox::Ok)->click();
        }
    });
    yes.start(10);
    tab.ImportFile(folder + "/list.csv");
    // Back before the file was read: the preview comes once it has been.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(tab.Table()->rowCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.Table()->rowCount() == 2; }, 10'000));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Cell(tab.Table(), 1, WordListsTab::kQuestion), "先生");
}

TEST(WordListsTab, ImportsTheLinesOfACsvOrAListFile) {
    test::KirokuApp();
    const std::string folder = test::MakeTempFolder("kotopen-import");
    struct Case {
        std::string name, bytes;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    const Case cases[] = {
        {"a.csv", "学校,がっこう\r\n\"日本, にっぽん\",にっぽん\r\nさくら\r\n",
         {{"学校", "がっこう"}, {"日本, にっぽん", "にっぽん"}, {"さくら", ""}}},
        {"b.txt", "\xEF\xBB\xBF# タイトル: x\n学校\tがっこう\n# メモ\n", {{"学校", "がっこう"}, {"# メモ", ""}}},
        {"c.txt", "\x8A\x77\x8D\x5A\t\x82\xAA\x82\xC1\x82\xB1\x82\xA4\r\n", {{"学校", "がっこう"}}},  // code page 932
    };
    for (const Case& c : cases) {
        std::ofstream(folder + "/" + c.name, std::ios::binary) << c.bytes;
        std::string why;
        const WordListDraft draft = WordListsTab::ImportedLines(folder + "/" + c.name, &why);
        EXPECT_EQ(why, "") << c.name;
        ASSERT_EQ(draft.rows.size(), c.rows.size()) << c.name;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(draft.rows[i].question, c.rows[i].first) << c.name << " " << i;
            EXPECT_EQ(draft.rows[i].reading, c.rows[i].second) << c.name << " " << i;
        }
    }
}

}  // namespace
}  // namespace kotopen::kiroku
