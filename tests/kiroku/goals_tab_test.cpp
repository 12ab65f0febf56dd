// SPDX-License-Identifier: GPL-3.0-or-later
// The 目標 tab on a generated school folder (offscreen): the classes of the class list,
// each pupil a row with the slowest below the threshold on top, who has not practised;
// and the class report painted on a printer set to print to a file, as the print dialog
// hands it over.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QSignalSpy>
#include <QTableWidget>

#include <unistd.h>

#include <cstdio>

#include "history/history_reader.h"
#include "kiroku/goal_pdf.h"
#include "kiroku/goals_tab.h"
#include "query/folder_store.h"
#include "tests/kiroku/kiroku_app.h"
#include "tests/support/generated_school_folder.h"
#include "tests/support/temp_home.h"

namespace kotopen::kiroku {
namespace {

struct Opened {
    std::string folder;
    std::shared_ptr<query::FolderStore> store;
};

Opened SchoolOfTwoClasses() {
    Opened o;
    o.folder = test::MakeTempFolder("kotopen-goals-tab");
    test::SchoolFolderPlan plan;
    plan.grades = {5, 6};
    plan.pupilsPerClass = 12;
    plan.lessons = 3000;
    EXPECT_TRUE(test::GenerateSchoolFolder(o.folder, plan));
    std::string why;
    o.store = std::make_shared<query::FolderStore>(HistoryFilesIn(o.folder + "/history", &why));
    const query::Cancel never(false);
    o.store->Open({}, never);
    return o;
}

const std::int64_t kLastDay = (test::SchoolFolderPlan().lastEndUtc + 9 * 3600) / 86400;

TEST(GoalsTab, ShowsEachClassWithThoseBelowFirstAndWhoHasNotPractised) {
    test::KirokuApp();
    const Opened o = SchoolOfTwoClasses();
    Background background;
    GoalsTab tab(&background);
    tab.SetStore(o.store, o.folder + "/history");
    tab.SetToday(kLastDay);
    QSignalSpy shown(&tab, &GoalsTab::Shown);
    tab.Refresh();
    ASSERT_TRUE(shown.wait(30000));
    ASSERT_EQ(tab.Classes()->count(), 2);
    EXPECT_EQ(tab.Classes()->itemText(0).toStdString(), "5年1組");
    EXPECT_EQ(tab.Classes()->itemText(1).toStdString(), "6年1組");
    for (int c = 0; c < 2; ++c) {
        tab.Classes()->setCurrentIndex(c);
        const ClassGoals* g = tab.Current();
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(tab.Table()->rowCount(), 12);
        // The rows as the board orders them: those below first, each pupil once.
        std::set<std::string> names;
        for (int r = 0; r < 12; ++r) {
            const goals::BoardRow& row = g->board.rows[static_cast<size_t>(r)];
            EXPECT_EQ(tab.Table()->item(r, 1)->text().toStdString(), g->pupils[row.pupil].name);
            names.insert(tab.Table()->item(r, 1)->text().toStdString());
            if (r > 0 && row.below) {
                EXPECT_TRUE(g->board.rows[static_cast<size_t>(r - 1)].below);
            }
        }
        EXPECT_EQ(names.size(), 12u);
        // The generated pupils numbered 3 and 12 stay slow: under half of 30 or 40.
        EXPECT_TRUE(g->board.rows[0].below) << c;
        // Pupil 4 has not come for the last three weeks.
        EXPECT_NE(tab.IdleList()->text().toStdString().find(g->pupils[3].name), std::string::npos)
            << tab.IdleList()->text().toStdString();
    }
}

TEST(GoalsTab, ClassReportPrintsToAPrinterAsToAPdf) {
    test::KirokuApp();
    if (access("/usr/bin/pdftotext", X_OK) != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const Opened o = SchoolOfTwoClasses();
    GoalQuestion q;
    q.today = kLastDay;
    const query::Cancel never(false);
    const GoalAnswer answer = AskGoals(*o.store, ReadSchoolContext(o.folder, test::SchoolFolderPlan().lastEndUtc), q, never);
    ASSERT_EQ(answer.classes.size(), 2u);
    const std::string file = test::MakeTempFolder("kotopen-goals-print") + "/printed.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    ASSERT_TRUE(PaintClassReport(printer, {&answer.classes[0], &answer.classes[1]}, {"みなみ小学校", "", kLastDay}));
    FILE* text = popen(("/usr/bin/pdftotext '" + file + "' -").c_str(), "r");
    ASSERT_NE(text, nullptr);
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, text)) > 0;) out.append(buffer, n);
    pclose(text);
    for (const std::string& wanted : {std::string("5年1組"), std::string("6年1組"), answer.classes[0].pupils[0].name,
                                      answer.classes[1].pupils[11].name})
        EXPECT_NE(out.find(wanted), std::string::npos) << wanted;
    EXPECT_NE(out.find('\f'), std::string::npos) << "one page for each class";
}

}  // namespace
}  // namespace kotopen::kiroku
