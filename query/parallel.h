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

// The threads a question's files are shared among: few, as the machine is shared too.
inline unsigned WorkThreads() { return std::clamp(std::thread::hardware_concurrency() / 2, 1u, 6u); }

// Calls work(i) for every i below n, on up to WorkThreads() threads, until cancelled.
template <typename Work>
void ForEachIndex(std::size_t n, const Cancel& cancel, Work work) {
    const std::size_t threads = std::min<std::size_t>(WorkThreads(), n);
    std::atomic<std::size_t> next{0};
    auto run = [&] {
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
