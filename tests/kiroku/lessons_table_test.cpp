// SPDX-License-Identifier: GPL-3.0-or-later
// What the teacher's view shows of numbers and of work in the background: digits in
// groups of three and never an exponent; a piece of work replaced by the next of its
// kind never reaches the window; the lessons table reaches its whole count a step at a
// time and follows each new count.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <QHeaderView>
#include <QTableView>

#include "kiroku/background.h"
#include "kiroku/lessons_model.h"
#include "kiroku/number_text.h"
#include "query/folder_store.h"
#include "tests/kiroku/kiroku_app.h"
#include "tests/support/generated_history.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

TEST(NumberText, DigitsAreGroupedByThreeWithoutAnExponent) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {4'341'590, "4,341,590"},
        {-1'234'567, "-1,234,567"},
        {10'000'000'000, "10,000,000,000"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(kiroku::GroupedNumber(n), text) << n;
}

TEST(Background, WorkReplacedByTheNextOfItsKindNeverReachesTheWindow) {
    KirokuApp();
    kiroku::Background background;
    kiroku::JobSlot slot;
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    std::vector<int> arrived;
    bool firstRan = false, firstSawCancel = false;
    slot.Replace(background.Run(
        [&](const query::Cancel& cancel) {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return go; });
            firstRan = true;
            firstSawCancel = cancel.load();
            return 1;
        },
        [&](int n) { arrived.push_back(n); }));
    slot.Replace(background.Run([](const query::Cancel&) { return 2; }, [&](int n) { arrived.push_back(n); }));
    {
        const std::lock_guard lock(mutex);
        go = true;
    }
    released.notify_all();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrived.empty(); }, 10'000));
    QTest::qWait(50);
    EXPECT_EQ(arrived, std::vector<int>{2});
    EXPECT_TRUE(!firstRan || firstSawCancel);  // told to stop, if it started at all
}

TEST(Background, WorkCancelledStopsTheSqlOfTheFileItIsReadingAtOnce) {
    // The window cancels its work as it closes: the files' SQL must stop then, not at the
    // end of each file being read, or closing waits for it. The question below is given a
    // flag of its own that is never set, so only the work's cancel can stop it, and the
    // work is cancelled (as by the closing window) before it asks.
    KirokuApp();
    const std::string file = MakeTempFolder("kotopen-dropped") + "/pc-01.sqlite3";
    ASSERT_TRUE(GenerateHistory(file, 5000, "pc-01"));
    query::FolderStore store({file}, "");
    const query::Cancel never(false);
    ASSERT_EQ(store.Open({}, never).size(), 1u);
    struct Case {
        const char* what;
        bool cancelled;
        bool answered;  // the question came back with its groups
    };
    for (const Case c : {Case{"kept", false, true}, Case{"cancelled", true, false}}) {
        kiroku::Background background;
        auto flag = std::make_shared<std::shared_ptr<query::Cancel>>();
        std::mutex mutex;
        std::condition_variable set;
        std::atomic<int> groups{-1};
        auto started = background.Run(
            [&, flag](const query::Cancel&) {
                {
                    std::unique_lock lock(mutex);
                    set.wait(lock, [&] { return *flag != nullptr; });
                }
                if (c.cancelled) **flag = true;
                groups = static_cast<int>(store.Totals({}, query::kByHost | query::kByDay, never).size());
                return 0;
            },
            [](int) {});
        {
            const std::lock_guard lock(mutex);
            *flag = std::move(started);
        }
        set.notify_all();
        ASSERT_TRUE(QTest::qWaitFor([&] { return groups >= 0; }, 20'000)) << c.what;
        EXPECT_EQ(groups > 0, c.answered) << c.what << ": " << groups;
    }
}

TEST(LessonsModel, RowsReachTheWholeCountAStepAtATimeAndFollowEachNewCount) {
    KirokuApp();
    kiroku::Background background;
    kiroku::LessonsModel model(&background);
    QTableView view;
    view.setModel(&model);
    view.show();
    constexpr int step = kiroku::LessonsModel::kRowsAtOnce;
    const int ahead = kiroku::LessonsModel::kRowsAhead;
    static_assert(kiroku::LessonsModel::kRowsAhead > kiroku::LessonsModel::kRowsAtOnce + 3);
    // One filter after another: more than a step, fewer, none, more again, the same, all.
    const std::int64_t counts[] = {ahead - 3, 120, 0, step + 1, step + 1, ahead};
    std::int64_t before = 0;
    for (const std::int64_t count : counts) {
        model.Reset(nullptr, {}, count, {});
        EXPECT_LE(model.rowCount() - std::min(before, count), step) << count;  // never all at once
        before = count;
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == count; }, 10'000)) << count << " " << model.rowCount();
        EXPECT_EQ(view.verticalHeader()->count(), count);
        QTest::qWait(20);
        EXPECT_EQ(model.rowCount(), count);  // and no further
    }
    // Beyond those, the rows come as the teacher scrolls to the end of them.
    model.Reset(nullptr, {}, ahead + step + 5, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == ahead; }, 10'000)) << model.rowCount();
    QTest::qWait(20);
    EXPECT_EQ(model.rowCount(), ahead);
    for (int end = 0; end < 3 && model.rowCount() < ahead + step + 5; ++end) {
        view.scrollToBottom();
        QTest::qWait(20);
    }
    EXPECT_EQ(model.rowCount(), ahead + step + 5);
}

}  // namespace
}  // namespace kotopen::test
