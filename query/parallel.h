// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work on many files at once: each file's SQL runs on its own connection, so files are
// shared out among a few threads.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "query/lesson_query.h"

namespace kotopen::query {

// The threads a question's files are shared among: most of the cores, not all, as the
// window and the machine's other programs need some too. Opening a file is mostly
// parsing its schema and the statements, which scales with the threads now that
// SQLite keeps no count of its memory under a lock.
inline unsigned WorkThreads() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp(cores - cores / 4, 1u, 12u);
}

// The flag of the work this thread does when nobody will take its result once the flag
// is set (the window that asked has closed, or asked for something else): the SQL on
// each file then stops at once, not at the file's end. Null: work whose every file
// counts, such as the files read until the teacher stops the reading.
inline thread_local const Cancel* t_dropped = nullptr;

// Sets t_dropped for the thread while it lives.
class DroppedWith {
public:
    explicit DroppedWith(const Cancel* flag) : m_before(t_dropped) { t_dropped = flag; }
    ~DroppedWith() { t_dropped = m_before; }
    DroppedWith(const DroppedWith&) = delete;
    DroppedWith& operator=(const DroppedWith&) = delete;

private:
    const Cancel* m_before;
};

// Calls work(i) for every i below n, on up to WorkThreads() threads (or `most`), until
// cancelled.
template <typename Work>
void ForEachIndex(std::size_t n, const Cancel& cancel, Work work, unsigned most = WorkThreads()) {
    const std::size_t threads = std::min<std::size_t>(std::min(WorkThreads(), most), n);
    std::atomic<std::size_t> next{0};
    const Cancel* const dropped = t_dropped;  // for the threads started here too
    auto run = [&] {
        const DroppedWith same(dropped);
        for (std::size_t i; !cancel.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < n;) work(i);
    };
    if (threads <= 1) {
        run();
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(run);
    run();
    for (std::thread& t : pool) t.join();
}

}  // namespace kotopen::query
