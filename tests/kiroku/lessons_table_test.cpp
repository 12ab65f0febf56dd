// What the teacher's view shows of numbers and of work in the background: digits in
// groups of three and never an exponent; a piece of work replaced by the next of its
// kind never reaches the window.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <condition_variable>
#include <mutex>

#include "kiroku/background.h"
#include "kiroku/number_text.h"
#include "tests/kiroku/kiroku_app.h"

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

}  // namespace
}  // namespace kotopen::test
