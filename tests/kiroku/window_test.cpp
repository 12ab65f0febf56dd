// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's window on a folder: it shows at once and fills in from the background,
// says when the folder is missing, lists every file read or not, keeps long names from
// widening its columns, lets the name picker follow the computer, draws the class with
// the lines the teacher picks, and writes numbers with grouped digits.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QValueAxis>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "catalogue/lesson_catalogue.h"
#include "history/history_writer.h"
#include "kiroku/chart_legend.h"
#include "kiroku/export_tab.h"
#include "kiroku/kiroku_window.h"
#include "kiroku/lessons_model.h"
#include "kiroku/progress_chart.h"
#include "kiroku/sources_model.h"
#include "tests/kiroku/kiroku_app.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

using kiroku::KirokuWindow;

QApplication& App() { return KirokuApp(); }

QString U(const char* s) { return QString::fromUtf8(s); }

LessonRow Row(const std::string& host, const std::string& name, int lesson, int result, std::int64_t ended) {
    LessonRow r;
    r.endedUtc = ended;
    r.utcOffsetMinutes = 540;
    r.host = host;
    r.lesson = lesson;
    // Lesson numbers are taken apart as 12 per difficulty and 4 per mode: lesson 4 is difficulty
    // 0, mode 1, problem set 0. The numbers must agree with the lesson catalogue for a lesson to
    // be found under its name.
    r.difficulty = lesson / 12;
    r.mode = lesson / 4 % 3;
    r.problemSet = lesson % 4;
    r.result = result;
    r.unit = "点";
    r.name = name;
    return r;
}

// `machines` files of `lessons` lessons each, lesson 4 mostly, over ten days.
std::string ClassFolder(int machines, int lessons, const std::string& longHost = {}) {
    const std::string folder = MakeTempFolder("kotopen-window");
    for (int m = 0; m < machines; ++m) {
        // Only the first machine takes the long name; the others are seat-101, seat-102 and so on.
        const std::string host = m == 0 && !longHost.empty() ? longHost : "seat-" + std::to_string(100 + m);
        HistoryWriter writer(folder + "/" + std::to_string(m) + ".sqlite3");
        for (int i = 0; i < lessons; ++i) {
            // Even machines leave every third lesson without a name and give the rest to たろう; odd
            // machines have はなこ alone. Six lessons on seat-100 are thus 2 without a name (i = 0
            // and 3) and 4 of たろう, numbers the picker's test counts on. Every fifth lesson is
            // lesson 0. The end times are ten minutes apart, with the machine's number added so
            // that no two machines share one.
            const char* name = m % 2 == 0 ? (i % 3 == 0 ? "" : "たろう") : "はなこ";
            // Mostly nothing, now and then a lot: the class's spread reaches below zero.
            writer.Write(Row(host, name, i % 5 == 0 ? 0 : 4, i % 10 == 1 ? 100 : 0, 1'797'000'000 + i * 600 + m), {});
        }
    }
    return folder;
}

// Runs the event loop while it waits, which is what lets results from background threads reach the
// window. Gives up after 20 seconds and returns false.
bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 20'000); }

// A window on a folder, with flags for its two loading signals. The slots are connected after
// show(), so this relies on neither signal being emitted before the event loop runs. The slots
// hold a pointer to this object, which therefore has to stay where it was made.
struct Shown {
    explicit Shown(const std::string& folder) : window(folder) {
        window.show();
        QObject::connect(&window, &KirokuWindow::Loaded, [this] { loaded = true; });
        QObject::connect(&window, &KirokuWindow::LessonsShown, [this] { lessons = true; });
    }
    // Waits for both signals, since the files being read and the table being filled are reported
    // separately. The flags are never cleared, so after another folder is opened this returns true
    // at once and can't be used to wait for it.
    bool Ready() {
        return WaitFor([this] { return loaded && lessons; });
    }
    KirokuWindow window;
    bool loaded = false;
    bool lessons = false;
};

// Finds the count by its ending " 回" and returns the first such label's text, or an empty string
// when there is none. Callers that poll it simply go on waiting in that case.
QString CountText(KirokuWindow& w) {
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->text().endsWith(U(" 回"))) return l->text();
    return {};
}

TEST(KirokuWindow, ShowsAtOnceWithItsProgressThenFillsInWithGroupedNumbers) {
    App();
    const std::string folder = ClassFolder(3, 400);
    Shown shown(folder);
    // Looked up and checked before the event loop is run again, so the bar has to be visible from
    // the start and not only once the first file is read.
    auto* bar = shown.window.findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());  // the window is there before a file is read
    EXPECT_TRUE(bar->format().startsWith(U("読みこみ中")));
    ASSERT_TRUE(shown.Ready());
    // The bar is hidden by now but keeps its last text, which shows that the count reached the
    // end.
    EXPECT_EQ(bar->format(), U("読みこみ中 3 / 3 ファイル"));  // as it read the last
    EXPECT_FALSE(bar->isVisible());
    // 3 machines of 400 lessons each, with the thousands grouped.
    EXPECT_EQ(CountText(shown.window), U("1,200 回"));
    EXPECT_TRUE(shown.window.statusBar()->currentMessage().contains(U("3 個のファイルから 1,200 回の授業を読みました")))
        << shown.window.statusBar()->currentMessage().toStdString();
    auto* table = shown.window.findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->rowCount(), 1200);
}

TEST(KirokuWindow, FolderThatDoesNotExistIsSaidToBeMissing) {
    App();
    const std::string missing = MakeTempFolder("kotopen-gone") + "/not-there";
    // The folder can be named by the argument or, when that is empty, by the environment variable.
    // Both ways must end in the same banner.
    for (const bool byVariable : {false, true}) {
        if (byVariable) setenv("KOTOPEN_HISTORY_DIR", missing.c_str(), 1);
        Shown shown(byVariable ? std::string() : missing);
        // Waits for Loaded alone, as this test makes no demand that a table of lessons be shown
        // for a missing folder.
        ASSERT_TRUE(WaitFor([&] { return shown.loaded; }));
        unsetenv("KOTOPEN_HISTORY_DIR");
        bool banner = false;
        // The label must be visible as well as carry the text, and must name the folder that was
        // looked for.
        for (QLabel* l : shown.window.findChildren<QLabel*>())
            banner |= l->isVisible() && l->text().contains(U("フォルダがありません")) &&
                      l->text().contains(QString::fromStdString(missing));
        EXPECT_TRUE(banner) << byVariable;
        // A missing folder must not pass for an empty one.
        EXPECT_FALSE(shown.window.statusBar()->currentMessage().contains(U("0 個のファイル"))) << byVariable;
    }
}

TEST(KirokuWindow, ClassTabListsEveryFileReadOrNotWithItsReason) {
    App();
    const std::string folder = ClassFolder(2, 5);
    // 3000 bytes without the SQLite header. The temporary stream is closed at the end of the
    // statement, so the file is complete before the window opens the folder.
    std::ofstream(folder + "/broken.sqlite3") << std::string(3000, 'x');
    Shown shown(folder);
    ASSERT_TRUE(shown.Ready());
    auto* sources = shown.window.findChild<kiroku::SourcesModel*>();
    ASSERT_NE(sources, nullptr);
    ASSERT_EQ(sources->rowCount(), 3);
    int unread = 0;
    for (int row = 0; row < 3; ++row) {
        const QString state = sources->index(row, kiroku::SourcesModel::kState).data().toString();
        const QString lessons = sources->index(row, kiroku::SourcesModel::kLessons).data().toString();
        // Rows are told apart by file name, so the test does not depend on the order of the list.
        if (!sources->index(row, kiroku::SourcesModel::kFile).data().toString().endsWith(U("broken.sqlite3"))) {
            EXPECT_EQ(lessons, U("5"));
            EXPECT_FALSE(sources->index(row, kiroku::SourcesModel::kLast).data().toString().isEmpty());
        } else {
            ++unread;
            EXPECT_EQ(state, U("読めません: SQLite のファイルではないか、こわれています"));
        }
    }
    // Shows that the broken file really had a row; without one its expectation above would never
    // have run.
    EXPECT_EQ(unread, 1);
    EXPECT_TRUE(shown.window.statusBar()->currentMessage().contains(U("読めないファイルが 1 個")));
}

TEST(KirokuWindow, LongHostNameIsCutShortAndWholeInItsTooltip) {
    App();
    const std::string longHost(200, 'w');
    Shown shown(ClassFolder(2, 3, longHost));
    ASSERT_TRUE(shown.Ready());
    // Every table in the window is measured, not only the lessons'. The last column is left out of
    // the sum, and the others together must leave some of the window's width to it.
    for (QTableView* view : shown.window.findChildren<QTableView*>()) {
        int widths = 0;
        for (int c = 0; c + 1 < view->model()->columnCount(); ++c) widths += view->columnWidth(c);
        EXPECT_LT(widths, shown.window.width()) << view->model()->metaObject()->className();
    }
    // The cell may cut the name, but its tooltip has to give all 200 characters.
    auto* sources = shown.window.findChild<kiroku::SourcesModel*>();
    bool whole = false;
    for (int row = 0; row < sources->rowCount(); ++row)
        whole |= sources->index(row, kiroku::SourcesModel::kHost).data(Qt::ToolTipRole).toString().toStdString() == longHost;
    EXPECT_TRUE(whole);
    // The picker shows the name cut, the whole of it as the choice's tooltip.
    auto pickers = shown.window.findChildren<QComboBox*>();
    // One and the same choice must meet all three conditions: the whole name as its data, fewer
    // than 40 characters shown, and the whole name again as its tooltip.
    bool cut = false;
    for (QComboBox* c : pickers)
        for (int i = 0; i < c->count(); ++i)
            cut |= c->itemData(i).toString().toStdString() == longHost && c->itemText(i).size() < 40 &&
                   c->itemData(i, Qt::ToolTipRole).toString().toStdString() == longHost;
    EXPECT_TRUE(cut);
}

// Recognises a picker by one of its choices. The tests look pickers up once and keep the pointers,
// because the choices change: はなこ is no longer offered once seat-100 is chosen.
QComboBox* PickerWith(KirokuWindow& w, const QString& text) {
    for (QComboBox* c : w.findChildren<QComboBox*>())
        if (c->findText(text) >= 0) return c;
    return nullptr;
}

std::vector<QString> Choices(QComboBox* c) {
    std::vector<QString> out;
    for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i));
    return out;
}

TEST(KirokuWindow, NamePickerFollowsTheComputerAndOffersLessonsWithoutAName) {
    App();
    Shown shown(ClassFolder(2, 6));  // seat-100: たろう and no name; seat-101: はなこ
    ASSERT_TRUE(shown.Ready());
    QComboBox* host = PickerWith(shown.window, U("seat-101"));
    QComboBox* name = PickerWith(shown.window, U("はなこ"));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(name, nullptr);
    // The order is part of the check: everything first, then the lessons without a name, then the
    // names.
    EXPECT_EQ(Choices(name), (std::vector<QString>{U("すべて"), U("なまえなし"), U("たろう"), U("はなこ")}));
    // A machine's names come a moment after it is first chosen; a name chosen that was
    // never typed there gives way to every name of the machine.
    const auto namesAre = [&](std::vector<QString> names) { return WaitFor([&] { return Choices(name) == names; }); };
    name->setCurrentIndex(name->findText(U("たろう")));
    // seat-100's lessons 1, 2, 4 and 5 are たろう's, and seat-101 has none of his.
    ASSERT_TRUE(WaitFor([&] { return CountText(shown.window) == U("4 回"); })) << CountText(shown.window).toStdString();
    host->setCurrentIndex(host->findText(U("seat-101")));
    ASSERT_TRUE(namesAre({U("すべて"), U("はなこ")})) << Choices(name).size();
    // たろう never typed on seat-101, so the choice falls back to everyone and the count below
    // becomes all 6 lessons of that machine.
    EXPECT_EQ(name->currentText(), U("すべて"));
    ASSERT_TRUE(WaitFor([&] { return CountText(shown.window) == U("6 回"); })) << CountText(shown.window).toStdString();
    host->setCurrentIndex(host->findText(U("seat-100")));
    ASSERT_TRUE(namesAre({U("すべて"), U("なまえなし"), U("たろう")})) << Choices(name).size();
    name->setCurrentIndex(name->findText(U("なまえなし")));
    ASSERT_TRUE(WaitFor([&] { return CountText(shown.window) == U("2 回"); })) << CountText(shown.window).toStdString();
    // Learnt once, a machine's names are there at once when it is chosen again.
    host->setCurrentIndex(host->findText(U("seat-101")));
    // Checked without waiting, and no event has been processed since the choice. Names fetched
    // again in the background would not be there yet.
    EXPECT_EQ(Choices(name), (std::vector<QString>{U("すべて"), U("はなこ")}));
    // なまえなし does not exist on seat-101 either, so the name has fallen back once more and all 6
    // lessons count.
    ASSERT_TRUE(WaitFor([&] { return CountText(shown.window) == U("6 回"); })) << CountText(shown.window).toStdString();
}

TEST(KirokuWindow, LessonPickersOfferOnlyTheLessonsPupilsCanTakeEachByANameOfItsOwn) {
    App();
    Shown shown(ClassFolder(1, 3));
    ASSERT_TRUE(shown.Ready());
    int offered = 0;
    // The expected number comes from the catalogue, so the test keeps holding when lessons are
    // added or withdrawn.
    for (const Lesson& l : Lessons()) offered += l.offered ? 1 : 0;
    int pickers = 0;
    for (QComboBox* c : shown.window.findChildren<QComboBox*>()) {
        // A lesson picker is known by having a choice whose data is lesson number 0.
        if (c->findData(0) < 0) continue;  // not a lesson picker
        ++pickers;
        std::set<QString> names;
        int lessons = 0;
        for (int i = 0; i < c->count(); ++i) {
            if (!c->itemData(i).isValid()) continue;  // "すべて"
            const Lesson* l = LessonNumbered(c->itemData(i).toInt());
            ASSERT_NE(l, nullptr);
            EXPECT_TRUE(l->offered) << l->number;
            names.insert(c->itemText(i));
            ++lessons;
        }
        EXPECT_EQ(lessons, offered);
        // A set drops duplicates, so equal sizes mean that no two lessons share a label.
        EXPECT_EQ(names.size(), static_cast<size_t>(lessons));  // no two alike
    }
    // Also makes sure that the loop above examined something, since every other picker is skipped.
    EXPECT_EQ(pickers, 2);  // the filter's and the progress chart's
}

TEST(KirokuWindow, LessonsSortByEveryColumnBothWays) {
    App();
    Shown shown(ClassFolder(3, 30));
    ASSERT_TRUE(shown.Ready());
    auto* model = shown.window.findChild<kiroku::LessonsModel*>();
    ASSERT_NE(model, nullptr);
    struct Case {
        int column;
        Qt::SortOrder order;
        std::function<bool(const LessonRow&, const LessonRow&)> inOrder;
    };
    // The comparisons allow equality because ties are plentiful: the results are all 0 or 100, and
    // there are only three hosts.
    const Case cases[] = {
        {kiroku::LessonsModel::kResult, Qt::AscendingOrder, [](auto& a, auto& b) { return a.result <= b.result; }},
        {kiroku::LessonsModel::kResult, Qt::DescendingOrder, [](auto& a, auto& b) { return a.result >= b.result; }},
        {kiroku::LessonsModel::kHost, Qt::AscendingOrder, [](auto& a, auto& b) { return a.host <= b.host; }},
        {kiroku::LessonsModel::kEnded, Qt::DescendingOrder, [](auto& a, auto& b) { return a.endedUtc >= b.endedUtc; }},
    };
    for (const Case& c : cases) {
        bool shownAgain = false;
        // Connected before sorting, so the signal is caught whether it comes during the call or
        // later from the event loop.
        const auto connection = QObject::connect(model, &kiroku::LessonsModel::PageShown, [&] { shownAgain = true; });
        model->sort(c.column, c.order);
        ASSERT_TRUE(WaitFor([&] { return shownAgain; })) << c.column;
        // The slot writes to a variable of this pass of the loop, so it must be gone before the
        // pass ends.
        QObject::disconnect(connection);
        ASSERT_EQ(model->rowCount(), 90);
        // Comparing each row with the one before it is enough to show that all 90 are in order.
        for (int row = 1; row < model->rowCount(); ++row) {
            const LessonRow* a = model->RowAt(row - 1);
            const LessonRow* b = model->RowAt(row);
            ASSERT_TRUE(a != nullptr && b != nullptr) << row;
            EXPECT_TRUE(c.inOrder(*a, *b)) << c.column << " " << c.order << " row " << row;
        }
    }
}

// The progress tab of a window shown, opened and drawn once; `drawn` is set again at
// each later drawing (clear it before a change, then wait for it).
struct ProgressShown {
    // Connects before switching to the tab, since opening it is what causes the first drawing.
    // Without a chart `opened` stays false, so a test that asserts it never goes on to use a null
    // pointer. The Shown passed in owns the chart and has to outlive this object.
    explicit ProgressShown(Shown& shown) : chart(shown.window.findChild<kiroku::ProgressChart*>()) {
        if (chart == nullptr) return;
        QObject::connect(chart, &kiroku::ProgressChart::Drawn, [this] { drawn = true; });
        shown.window.Tabs()->setCurrentWidget(chart);
        opened = WaitFor([this] { return drawn; });
    }
    kiroku::ProgressChart* chart;
    bool drawn = false;
    bool opened = false;
};

TEST(KirokuWindow, ProgressDrawsTheClassAndOnlyThePickedLinesAndCountsTheRest) {
    App();
    Shown shown(ClassFolder(30, 8));
    ASSERT_TRUE(shown.Ready());
    ProgressShown progress(shown);
    ASSERT_TRUE(progress.opened);
    kiroku::ProgressChart* chart = progress.chart;
    bool& drawn = progress.drawn;
    // With nothing picked, the class's own average and spread do not count as lines.
    EXPECT_EQ(chart->LinesDrawn(), 0);
    EXPECT_EQ(chart->LinesNotDrawn(), 30);  // every machine is in the list to pick from
    QListView* list = nullptr;
    // Found by its accessible name, because the popups of combo boxes are list views too.
    for (QListView* l : chart->findChildren<QListView*>())
        if (l->accessibleName() == U("線にするもの")) list = l;
    ASSERT_NE(list, nullptr);
    auto* picks = qobject_cast<QStandardItemModel*>(list->model());
    ASSERT_NE(picks, nullptr);
    ASSERT_EQ(picks->rowCount(), 30);
    for (const int row : {3, 17}) {
        // Cleared before the change; otherwise the flag left by an earlier drawing would end the
        // wait at once.
        drawn = false;
        picks->item(row)->setCheckState(Qt::Checked);
        ASSERT_TRUE(WaitFor([&] { return drawn; }));
    }
    EXPECT_EQ(chart->LinesDrawn(), 2);
    // 30 machines less the 2 picked.
    EXPECT_EQ(chart->LinesNotDrawn(), 28);
    QStringList names;
    for (QAbstractSeries* s : chart->View()->chart()->series()) names << s->name();
    EXPECT_TRUE(names.contains(U("クラスの平均")));
    EXPECT_TRUE(names.contains(U("クラスのばらつき")));
    // A series carries the name kept in the item's user data, which is compared here instead of
    // the text the list displays.
    EXPECT_TRUE(names.contains(picks->item(3)->data(Qt::UserRole).toString()));
    EXPECT_TRUE(names.contains(picks->item(17)->data(Qt::UserRole).toString()));
}

// The names a progress chart's legend shows as they are painted: the chart's own legend's
// texts, or those of the legend under it when all its rows are in view.
QStringList LegendShown(kiroku::ProgressChart& progress) {
    // Gathers from both kinds of legend, so if the two were shown together each name would come
    // twice and the caller's comparison of sizes would fail. The legend under the chart counts
    // only when it is at least as high as its width requires; when rows are cut off its names are
    // left out, and the same comparison fails.
    QStringList texts;
    QChart* chart = progress.View()->chart();
    if (chart->legend()->isVisible())
        for (QGraphicsItem* item : chart->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text != nullptr && chart->legend()->isAncestorOf(text))
                texts << text->toPlainText();
    for (auto* legend : progress.findChildren<kiroku::ChartLegend*>())
        if (legend->isVisible() && legend->height() >= legend->heightForWidth(legend->width())) texts << legend->Names();
    return texts;
}

TEST(KirokuWindow, ProgressLegendNamesEveryLineWhole) {
    App();
    Shown shown(ClassFolder(12, 8));
    ASSERT_TRUE(shown.Ready());
    ProgressShown progress(shown);
    ASSERT_TRUE(progress.opened);
    kiroku::ProgressChart* chart = progress.chart;
    bool& drawn = progress.drawn;
    QStandardItemModel* picks = nullptr;
    for (QListView* l : chart->findChildren<QListView*>())
        if (l->accessibleName() == U("線にするもの")) picks = qobject_cast<QStandardItemModel*>(l->model());
    ASSERT_NE(picks, nullptr);
    // From none picked to many: every name in the legend is there whole.
    for (const int picked : {0, 1, 3, 8}) {
        for (int row = 0; row < picked; ++row) {
            // Picks are kept from one round to the next. Checking an item that is already checked
            // changes nothing, so no drawing would follow and the wait would run out.
            if (picks->item(row)->checkState() == Qt::Checked) continue;
            drawn = false;
            picks->item(row)->setCheckState(Qt::Checked);
            ASSERT_TRUE(WaitFor([&] { return drawn; }));
        }
        // Pending layout is settled first and then the chart is painted into a pixmap, so the
        // legend is read in the state in which it would be seen.
        QCoreApplication::processEvents();
        chart->View()->grab();
        const QStringList shownNames = LegendShown(*chart);
        QStringList names;
        for (QAbstractSeries* s : chart->View()->chart()->series()) names << s->name();
        // The size catches a name that is extra or shown twice; the search below catches one that
        // is missing or shortened. With nothing picked this still covers the class's average and
        // spread.
        EXPECT_EQ(shownNames.size(), names.size()) << picked;
        for (const QString& name : names) EXPECT_TRUE(shownNames.contains(name)) << picked << " " << name.toStdString() << " in " << shownNames.join(" | ").toStdString();
    }
}

TEST(KirokuWindow, ChartIsTitledAsThePickerNamesItsLesson) {
    App();
    Shown shown(ClassFolder(3, 8));
    ASSERT_TRUE(shown.Ready());
    ProgressShown progress(shown);
    ASSERT_TRUE(progress.opened);
    kiroku::ProgressChart* chart = progress.chart;
    bool& drawn = progress.drawn;
    QComboBox* lessons = nullptr;
    for (QComboBox* c : chart->findChildren<QComboBox*>())
        if (c->accessibleName() == U("レッスン")) lessons = c;
    ASSERT_NE(lessons, nullptr);
    // Every lesson offered, the hard practice's word set among them, whose ranking label
    // is that of its contracted sounds.
    for (int i = 0; i < lessons->count(); ++i) {
        drawn = false;
        // Setting the index in code does not emit activated, the signal of a user's choice, so it
        // is sent by hand. That also brings a drawing for a lesson that is already the current
        // one.
        lessons->setCurrentIndex(i);
        emit lessons->activated(i);
        ASSERT_TRUE(WaitFor([&] { return drawn; }));
        EXPECT_EQ(chart->View()->chart()->title().toStdString(), lessons->itemText(i).toStdString());
    }
}

TEST(KirokuWindow, ChartTicksAreWholeAndNegativeResultsAreInRange) {
    App();
    Shown shown(ClassFolder(2, 40));
    ASSERT_TRUE(shown.Ready());
    ProgressShown progress(shown);
    ASSERT_TRUE(progress.opened);
    kiroku::ProgressChart* chart = progress.chart;
    auto axes = chart->View()->chart()->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 1);
    auto* y = qobject_cast<QValueAxis*>(axes[0]);
    ASSERT_NE(y, nullptr);
    // Results are whole numbers. An interval below 1 with whole-number labels would print the same
    // label on several ticks.
    EXPECT_EQ(y->labelFormat(), "%d");
    EXPECT_EQ(y->tickType(), QValueAxis::TicksDynamic);
    EXPECT_GE(y->tickInterval(), 1.0);
    EXPECT_EQ(y->tickInterval(), std::floor(y->tickInterval()));
    // Of each machine's 32 results for lesson 4, 4 are 100 and the rest 0: the average is 12.5 and
    // the standard deviation about 33, so the spread reaches below zero.
    EXPECT_LT(y->min(), 0.0);
    // Every point drawn is within the range, the class's spread below zero too.
    for (QAbstractSeries* s : chart->View()->chart()->series()) {
        auto* line = qobject_cast<QLineSeries*>(s);
        // An area series is not a line series, so its lower edge is taken out and checked as one.
        // For every other kind of series both pointers are null and it is passed over.
        auto* area = qobject_cast<QAreaSeries*>(s);
        for (QLineSeries* l : {line, area != nullptr ? area->lowerSeries() : nullptr}) {
            if (l == nullptr) continue;
            for (const QPointF& p : l->points()) {
                EXPECT_GE(p.y(), y->min()) << s->name().toStdString();
                EXPECT_LE(p.y(), y->max()) << s->name().toStdString();
            }
        }
    }
}

// Answers the next file dialog with `path`, as the teacher would.
void AnswerFileDialog(const std::string& path) {
    // To be called before the click that opens the dialog: a modal dialog runs its own event loop,
    // and the click returns only after it closes. The timer fires inside that loop and keeps
    // looking until a file dialog is the active modal widget. It then deletes itself, so each call
    // answers one dialog.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        poll->deleteLater();
        dialog->selectFile(QString::fromStdString(path));
        // accept() is protected in QFileDialog but public in QDialog. The call through the base
        // class still reaches the file dialog's own version, as it is virtual.
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
    });
    poll->start(10);
}

TEST(KirokuWindow, ExportGoesOnToItsEndWhenAnotherFolderIsOpened) {
    App();
    // 1200 lessons against 5, so the numbers reported and written tell which folder was exported.
    const std::string first = ClassFolder(3, 400), second = ClassFolder(1, 5);
    Shown shown(first);
    ASSERT_TRUE(shown.Ready());
    auto* tab = shown.window.findChild<kiroku::ExportTab*>();
    ASSERT_NE(tab, nullptr);
    shown.window.Tabs()->setCurrentWidget(tab);
    QPushButton* button = nullptr;
    for (QPushButton* b : tab->findChildren<QPushButton*>())
        if (b->text() == U("CSV に書き出す…")) button = b;
    ASSERT_NE(button, nullptr);
    const std::string csv = MakeTempFolder("kotopen-csv") + "/lessons.csv";
    AnswerFileDialog(csv);
    button->click();
    // The export must still be running here. If it had already ended, opening the other folder
    // would prove nothing and the wait below would pass at once.
    ASSERT_FALSE(button->isEnabled());  // writing
    // Another folder, opened before the export's end can reach the window.
    shown.window.OpenFolder(second);
    ASSERT_TRUE(WaitFor([&] { return button->isEnabled(); }));
    bool told = false;
    for (QLabel* l : tab->findChildren<QLabel*>()) told |= l->text().startsWith(U("1,200 回分を書き出しました"));
    EXPECT_TRUE(told);
    std::ifstream written(csv, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    // One line of titles and 1200 lessons. Counting line ends works because none of these fields
    // contains one.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1201);  // the titles and the first folder's lessons
    // The button works on the folder opened since.
    ASSERT_TRUE(WaitFor([&] { return !shown.window.Loading(); }));
    // A new file name, so the dialog finds no existing file there to ask about.
    AnswerFileDialog(csv + ".again.csv");
    button->click();
    ASSERT_TRUE(WaitFor([&] { return button->isEnabled(); }));
    // Cleared, so that the first export's message can't stand for the second's.
    told = false;
    for (QLabel* l : tab->findChildren<QLabel*>()) told |= l->text().startsWith(U("5 回分を書き出しました"));
    EXPECT_TRUE(told);
}

// A colour in CIE L*a*b*, optionally as seen with deuteranopia (Machado et al.'s matrix).
std::array<double, 3> Lab(const QColor& c, bool deuteranopia) {
    // Undoes the sRGB curve. The matrices below work on linear light, so this has to come before
    // them.
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    double r = linear(c.redF()), g = linear(c.greenF()), b = linear(c.blueF());
    if (deuteranopia) {
        const double r2 = 0.367322 * r + 0.860646 * g - 0.227968 * b;
        const double g2 = 0.280085 * r + 0.672501 * g + 0.047413 * b;
        const double b2 = -0.011820 * r + 0.042940 * g + 0.968881 * b;
        // The matrix can leave the range of a colour: for yellow, with red and green both 1, the
        // new red is about 1.228 and is brought back to 1.
        r = std::clamp(r2, 0.0, 1.0), g = std::clamp(g2, 0.0, 1.0), b = std::clamp(b2, 0.0, 1.0);
    }
    // Dividing by 0.95047 and 1.08883, the D65 white point, brings white to about 1 on all three
    // axes and so its a* and b* to about 0.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // Near zero the cube root is too steep, so a straight line takes its place. Black gives
    // 16/116, which makes L* come to 116 * 16/116 - 16 = 0.
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

TEST(ProgressChart, PaletteColoursStayApartAlsoForColourBlindEyes) {
    const auto& palette = kiroku::ProgressChart::Palette();
    ASSERT_GE(palette.size(), 6u);
    // The smallest difference (CIE76) between two of the colours, as seen by most eyes and with deuteranopia.
    for (const auto& [deuteranopia, least] : {std::pair{false, 20.0}, std::pair{true, 12.0}}) {
        for (size_t i = 0; i < palette.size(); ++i) {
            // Starting at i + 1 takes each pair once and never compares a colour with itself; six
            // colours make 15 pairs.
            for (size_t j = i + 1; j < palette.size(); ++j) {
                const auto a = Lab(palette[i], deuteranopia), b = Lab(palette[j], deuteranopia);
                // CIE76 is the plain straight-line distance in L*a*b*.
                const double distance = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
                EXPECT_GT(distance, least) << i << " " << j << (deuteranopia ? " deuteranopia" : "");
            }
            // And apart from the class's black line.
            const auto a = Lab(palette[i], deuteranopia), black = Lab(Qt::black, deuteranopia);
            // Black lies at the origin, with or without the matrix, so this distance is the length
            // of the colour's own vector. A very dark colour would fail here even if it were far
            // from the rest of the palette.
            EXPECT_GT(std::hypot(a[0] - black[0], a[1] - black[1], a[2] - black[2]), least) << i;
        }
    }
}

}  // namespace
}  // namespace kotopen::test
