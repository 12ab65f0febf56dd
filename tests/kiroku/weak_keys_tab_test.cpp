// SPDX-License-Identifier: GPL-3.0-or-later
// The weak-keys tab with one pupil chosen: a line for each of the pupil's weakest keys
// over the days, and the days of weak-key lessons marked; without a pupil, no chart.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>

#include "catalogue/lesson_catalogue.h"
#include "history/history_writer.h"
#include "kiroku/weak_keys_tab.h"
#include "query/folder_store.h"
#include "tests/kiroku/kiroku_app.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

const query::Cancel kNever(false);

void Lesson(HistoryWriter& w, const std::string& name, int day, bool weakKeyLesson) {
    LessonRow row;
    row.endedUtc = 1'797'000'000 + day * 86'400;
    row.utcOffsetMinutes = 540;
    row.host = "seat";
    row.mode = kPractice1;
    row.problemSet = weakKeyLesson ? WeakKeyLesson().problemSet : 2;
    row.lesson = weakKeyLesson ? WeakKeyLesson().number : 6;
    row.unit = "点";
    row.name = name;
    LessonTally tally;
    for (int i = 0; i < 20; ++i)
        for (const char key : {'R', 'T', 'N', 'A'}) tally.KeyChecked(key, 'Q', !(key != 'A' && i < 8 - day));
    ASSERT_NE(w.Write(row, tally), 0);
}

struct Drawn {
    std::vector<QString> lines;
    int marks = -1;  // points of the weak-key lessons' series; -1 for no such series
    bool shown = false;
};

Drawn Draw(kiroku::WeakKeysTab& tab) {
    Drawn d;
    d.shown = tab.PupilChart()->isVisibleTo(&tab);
    for (QAbstractSeries* s : tab.PupilChart()->chart()->series()) {
        if (auto* marks = dynamic_cast<QScatterSeries*>(s)) d.marks = static_cast<int>(marks->count());
        else if (dynamic_cast<QLineSeries*>(s) != nullptr) d.lines.push_back(s->name());
    }
    return d;
}

TEST(WeakKeysTab, ShowsOnePupilsKeysOverTimeAndTheirWeakKeyLessons) {
    KirokuApp();
    const std::string folder = MakeTempFolder("kotopen-weak-tab");
    {
        HistoryWriter w(folder + "/seat.sqlite3");
        for (int day = 0; day < 6; ++day) Lesson(w, "たろう", day, day >= 3);
        Lesson(w, "はなこ", 1, false);
        ASSERT_TRUE(w.Flush(5000));
    }
    auto store = std::make_shared<query::FolderStore>(std::vector<std::string>{folder + "/seat.sqlite3"});
    store->Open({}, kNever);
    kiroku::Background background;
    kiroku::WeakKeysTab tab(&background);
    tab.resize(900, 700);
    tab.show();

    query::LessonFilter taro;
    taro.name = "たろう";
    bool shown = false;
    QObject::connect(&tab, &kiroku::WeakKeysTab::PupilShown, [&] { shown = true; });
    tab.SetStore(store, taro);
    tab.Refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 20'000));
    const Drawn d = Draw(tab);
    EXPECT_TRUE(d.shown);
    EXPECT_EQ(d.lines, (std::vector<QString>{"N", "R", "T"}));  // equal rates: in the key order of the history
    EXPECT_EQ(d.marks, 3);
    EXPECT_TRUE(tab.PupilNote()->text().contains(QString::fromUtf8("3 日"))) << tab.PupilNote()->text().toStdString();

    // One pupil chosen from the class list (here the machine's pupil, there being no login).
    query::LessonFilter seat;
    seat.pupils = std::vector<query::PupilKey>{{2026, "", "seat", 0, "", 0}};
    shown = false;
    tab.SetStore(store, seat);
    tab.Refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 20'000));
    EXPECT_TRUE(tab.PupilChart()->isVisibleTo(&tab));
    EXPECT_FALSE(Draw(tab).lines.empty());

    // The whole class: no pupil's line.
    tab.SetStore(store, {});
    tab.Refresh();
    EXPECT_FALSE(tab.PupilChart()->isVisibleTo(&tab));
}

}  // namespace
}  // namespace kotopen::test
