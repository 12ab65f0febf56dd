// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's window paints on its own thread. Qt's raster painter shares a tall blend
// out among the threads of its global pool and waits for them, which on a busy machine
// held the window 40-80 ms for a tab switch. Each tab is shown and painted here while
// the pool's only thread is held: a paint that needs the pool goes on only when the hold
// gives up.

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>

#include <functional>
#include <memory>

#include "history/history_writer.h"
#include "kiroku/kiroku_window.h"
#include "kiroku/progress_chart.h"
#include "kiroku/weak_keys_tab.h"
#include "tests/kiroku/kiroku_app.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

// Qt's global pool cut to one thread, and that thread kept busy until Release (or, when
// a paint waits for the pool, until it gives up after a few seconds).
class PoolHeld {
public:
    PoolHeld() : m_pool(QThreadPool::globalInstance()), m_most(m_pool->maxThreadCount()) {
        m_pool->waitForDone();
        m_pool->setMaxThreadCount(1);
        auto state = m_state;
        m_pool->start([state] {
            state->holding.release();
            state->gaveUp = !state->released.tryAcquire(1, 3000);
        });
        m_state->holding.acquire();
    }
    ~PoolHeld() {
        Release();
        m_pool->setMaxThreadCount(m_most);
    }
    // True when something waited for the pool while it was held.
    bool Release() {
        m_state->released.release();
        m_pool->waitForDone();
        return m_state->gaveUp;
    }

private:
    struct State {
        QSemaphore holding;
        QSemaphore released;
        bool gaveUp = false;
    };
    QThreadPool* m_pool;
    int m_most;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Six machines' lessons over a few weeks, with their key counts.
std::string Folder() {
    const std::string folder = MakeTempFolder("kotopen-paint");
    for (int m = 0; m < 6; ++m) {
        HistoryWriter writer(folder + "/" + std::to_string(m) + ".sqlite3");
        for (int i = 0; i < 200; ++i) {
            LessonRow r;
            r.endedUtc = 1'797'000'000 + i * 9'000 + m;
            r.utcOffsetMinutes = 540;
            r.host = "seat-" + std::to_string(100 + m);
            r.name = i % 2 == 0 ? "たろう" : "はなこ";
            r.lesson = 4;
            r.difficulty = 0;
            r.mode = 1;
            r.problemSet = 0;
            r.result = 40 + i % 50;
            r.unit = "点";
            LessonTally tally;
            for (int k = 0; k < 20; ++k)
                for (const char key : {'R', 'T', 'N', 'A'}) tally.KeyChecked(key, 'Q', (k + i + key) % 7 != 0);
            writer.Write(r, tally);
        }
    }
    return folder;
}

bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 20'000); }

TEST(WindowPaint, EveryTabPaintsWithoutWaitingForQtsThreadPool) {
    KirokuApp();
    kiroku::KirokuWindow window(Folder());
    bool lessons = false;
    QObject::connect(&window, &kiroku::KirokuWindow::LessonsShown, [&] { lessons = true; });
    window.show();
    ASSERT_TRUE(WaitFor([&] { return lessons; }));
    auto* progress = window.findChild<kiroku::ProgressChart*>();
    auto* weakKeys = window.findChild<kiroku::WeakKeysTab*>();
    for (int tab = 0; tab < window.Tabs()->count(); ++tab) {
        bool ready = false;
        const auto c1 = QObject::connect(progress, &kiroku::ProgressChart::Drawn, [&] { ready = true; });
        const auto c2 = QObject::connect(weakKeys, &kiroku::WeakKeysTab::Shown, [&] { ready = true; });
        window.Tabs()->setCurrentIndex(tab);
        QWidget* current = window.Tabs()->currentWidget();
        if (current == progress || current == weakKeys) {
            ASSERT_TRUE(WaitFor([&] { return ready; })) << tab;
        }
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        QCoreApplication::processEvents();
        // Laid out and painted once as the window would, then painted again whole.
        window.repaint();
        PoolHeld held;
        window.repaint();
        EXPECT_FALSE(held.Release()) << window.Tabs()->tabText(tab).toStdString();
    }
}

}  // namespace
}  // namespace kotopen::test
