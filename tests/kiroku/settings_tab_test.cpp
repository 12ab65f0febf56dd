// SPDX-License-Identifier: GPL-3.0-or-later
// The settings tab: for the school, a grade and a class it shows every key of the table
// that may be set there, the value in effect and where it comes from; an edit shows its
// effect at once and is saved into the right section, a bad value is refused, and saving
// refuses a file that someone changed since the tab read it.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "kiroku/settings_tab.h"
#include "school/setting_keys.h"
#include "tests/kiroku/kiroku_app.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

using kiroku::SettingsTab;
using Scope = SettingsTab::Scope;

QString U(const char* s) { return QString::fromUtf8(s); }

void Write(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A machine's file and a school folder's; the tab on the school folder.
struct School {
    std::string folder;
    std::string conf;
    School() {
        UsePrivateFolders();
        const std::string machine = std::getenv("XDG_CONFIG_DIRS");
        std::system(("mkdir -p " + machine + "/kotopen").c_str());
        Write(machine + "/kotopen/kotopen.conf", "school-name = 町の小学校\ngoal = 20\n[grade 5]\nshow-level = yes\n");
        folder = MakeTempFolder("kotopen-settings-tab");
        conf = folder + "/kotopen.conf";
        Write(conf,
              "# みなみ小学校の設定\nschool-name = みなみ小学校\nnot-a-key = 1\n"
              "[grade 5]\ngoal = 30\n[class 5 2]\nask-who = yes\n");
        Write(folder + "/names.csv", "学年,組,番号,なまえ\n5,2,1,山田\n5,3,1,佐藤\n");
    }
};

// The tab reads the school folder off the window's thread: its files shown once read.
bool ReadThrough(SettingsTab& tab) { return QTest::qWaitFor([&] { return !tab.Reading(); }, 10'000); }

std::string Cell(const SettingsTab& tab, const std::string& key, int column) {
    const int row = tab.RowOf(key);
    if (row < 0) return "(no row)";
    return tab.Table()->item(row, column)->text().toStdString();
}

TEST(SettingsTab, ShowsTheValueInEffectAndWhereItComesFrom) {
    KirokuApp();
    School school;
    SettingsTab tab;
    tab.SetSchoolFolder(school.folder);
    ASSERT_TRUE(ReadThrough(tab));
    struct Case {
        const char* what;
        Scope scope;
        int grade;
        const char* classText;
        const char* key;
        const char* here;  // "(no row)" when the key is not set there
        const char* value;
        const char* from;
    } cases[] = {
        {"the school's own", Scope::School, 1, "", "school-name", "みなみ小学校", "みなみ小学校", "学校"},
        {"the machine's, the school says nothing", Scope::School, 1, "", "goal", "", "20", "このコンピューター"},
        {"nobody says anything", Scope::School, 1, "", "ask-who", "", "no", "初期値"},
        {"the grade's over the machine's", Scope::Grade, 5, "", "goal", "30", "30", "学年"},
        {"the machine's grade section", Scope::Grade, 5, "", "show-level", "", "yes", "学年"},
        {"another grade takes the machine's", Scope::Grade, 4, "", "goal", "", "20", "このコンピューター"},
        {"a whole-school key is not offered for a grade", Scope::Grade, 5, "", "school-name", "(no row)", "(no row)",
         "(no row)"},
        {"the class's own", Scope::Class, 5, "2", "ask-who", "yes", "yes", "組"},
        {"the class written in full width", Scope::Class, 5, "２組", "ask-who", "yes", "yes", "組"},
        {"the class takes its grade's", Scope::Class, 5, "2", "goal", "", "30", "学年"},
        {"another class of the grade", Scope::Class, 5, "3", "ask-who", "", "no", "初期値"},
    };
    for (const Case& c : cases) {
        tab.ChooseScope(c.scope, c.grade, c.classText);
        EXPECT_EQ(Cell(tab, c.key, SettingsTab::kHere), c.here) << c.what;
        EXPECT_EQ(Cell(tab, c.key, SettingsTab::kInEffect), c.value) << c.what;
        EXPECT_EQ(Cell(tab, c.key, SettingsTab::kFrom), c.from) << c.what;
    }
    // Every key of the table for the school, only the keys a class may change for a class.
    tab.ChooseScope(Scope::School);
    for (const school::SettingKey& key : school::SettingKeys()) EXPECT_GE(tab.RowOf(std::string(key.name)), 0) << key.name;
    tab.ChooseScope(Scope::Class, 5, "2");
    for (const school::SettingKey& key : school::SettingKeys())
        EXPECT_EQ(tab.RowOf(std::string(key.name)) >= 0, key.perClass) << key.name;
}

TEST(SettingsTab, AnEditShowsItsEffectAndIsSavedInItsSection) {
    KirokuApp();
    School school;
    SettingsTab tab;
    tab.SetSchoolFolder(school.folder);
    ASSERT_TRUE(ReadThrough(tab));
    tab.ChooseScope(Scope::Class, 5, "3");
    QTableWidget* table = tab.Table();
    table->item(tab.RowOf("goal"), SettingsTab::kHere)->setText("abc");
    EXPECT_EQ(Cell(tab, "goal", SettingsTab::kHere), "");  // refused, put back
    EXPECT_NE(tab.Message()->text().toStdString().find("数ではありません"), std::string::npos);
    table->item(tab.RowOf("goal"), SettingsTab::kHere)->setText("40");
    EXPECT_EQ(Cell(tab, "goal", SettingsTab::kInEffect), "40");
    EXPECT_EQ(Cell(tab, "goal", SettingsTab::kFrom), "組");
    EXPECT_TRUE(tab.Unsaved());
    ASSERT_TRUE(tab.Save()) << tab.Message()->text().toStdString();
    const std::string saved = Read(school.conf);
    EXPECT_NE(saved.find("# みなみ小学校の設定\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("not-a-key = 1\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[class 5 3]\ngoal = 40\n"), std::string::npos) << saved;
    // Emptied: the line goes, and the grade's value is in effect again.
    table->item(tab.RowOf("goal"), SettingsTab::kHere)->setText("");
    EXPECT_EQ(Cell(tab, "goal", SettingsTab::kInEffect), "30");
    ASSERT_TRUE(tab.Save());
    EXPECT_EQ(Read(school.conf).find("goal = 40"), std::string::npos);
}

TEST(SettingsTab, SavingRefusesAFileChangedSinceItWasRead) {
    KirokuApp();
    School school;
    SettingsTab tab;
    tab.SetSchoolFolder(school.folder);
    ASSERT_TRUE(ReadThrough(tab));
    const std::string theirs = "school-name = ほかの先生が書いた\n";
    Write(school.conf, theirs);
    tab.ChooseScope(Scope::School);
    tab.Table()->item(tab.RowOf("principal-name"), SettingsTab::kHere)->setText(U("山田 花子"));
    EXPECT_FALSE(tab.Save());
    EXPECT_NE(tab.Message()->text().toStdString().find("読んだあとで変わりました"), std::string::npos)
        << tab.Message()->text().toStdString();
    EXPECT_EQ(Read(school.conf), theirs);
    // Read again, the other teacher's value shows and an edit saves.
    tab.Reload();
    ASSERT_TRUE(ReadThrough(tab));
    EXPECT_EQ(Cell(tab, "school-name", SettingsTab::kHere), "ほかの先生が書いた");
    tab.Table()->item(tab.RowOf("principal-name"), SettingsTab::kHere)->setText(U("山田 花子"));
    EXPECT_TRUE(tab.Save());
    EXPECT_EQ(Read(school.conf), theirs + "principal-name = 山田 花子\n");
}

}  // namespace
}  // namespace kotopen::test
