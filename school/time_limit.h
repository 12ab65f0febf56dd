// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work that may hang (a school folder on a network mount that stopped answering) run on
// a thread of its own and waited for until a deadline. A thread that outlives its
// deadline is left to finish on its own; its result is then dropped.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace kotopen::school {

template <typename Result>
class BackgroundWork {
public:
    using Clock = std::chrono::steady_clock;

    BackgroundWork() = default;
    explicit BackgroundWork(std::function<Result()> work) { Start(std::move(work)); }

    void Start(std::function<Result()> work) {
        m_shared = std::make_shared<Shared>();
        std::thread([shared = m_shared, work = std::move(work)] {
            Result result = work();
            std::lock_guard lock(shared->mutex);
            shared->result = std::move(result);
            shared->done.notify_all();
        }).detach();
    }

    bool Started() const { return m_shared != nullptr; }

    // The result, once; nullopt when the work did not finish by the deadline (or was
    // never started, or was taken already).
    std::optional<Result> TakeBy(Clock::time_point deadline) {
        if (!m_shared) return std::nullopt;
        const std::shared_ptr<Shared> shared = std::move(m_shared);
        std::unique_lock lock(shared->mutex);
        shared->done.wait_until(lock, deadline, [&] { return shared->result.has_value(); });
        return std::move(shared->result);
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Result> result;
    };
    std::shared_ptr<Shared> m_shared;
};

template <typename Work>
auto RunWithTimeLimit(Work work, std::chrono::milliseconds limit) -> std::optional<decltype(work())> {
    using Result = decltype(work());
    BackgroundWork<Result> background(std::function<Result()>(std::move(work)));
    return background.TakeBy(std::chrono::steady_clock::now() + limit);
}

}  // namespace kotopen::school
