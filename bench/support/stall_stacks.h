// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window's thread was doing while it did not answer: when the gap since the
// last timer tick passes a limit, a watching thread samples the window thread's stack
// (a signal, then backtrace() in it) every 2 ms until the next tick. The samples are
// written raw (module and offset) to a file for bench/support/stall_stacks.py to name.
// Only when KOTOPEN_STALL_STACKS names that file.

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace kotopen::bench {

class StallStacks {
public:
    static StallStacks& Instance() {
        static StallStacks* s = new StallStacks;  // never destroyed: its samples are written at exit
        return *s;
    }
    // The window's thread answered now.
    void Tick() { m_lastTick.store(Now(), std::memory_order_relaxed); }
    // Watched only while a figure is being measured.
    void Arm(bool on) {
        Tick();
        m_armed.store(on, std::memory_order_relaxed);
    }

    bool On() const { return m_out != nullptr; }

private:
    static constexpr int kDepth = 48;
    static constexpr int kMost = 20000;
    struct Sample {
        std::int64_t gapStart;  // the tick it followed, in microseconds
        std::int64_t at;
        int depth;
        void* frames[kDepth];
    };

    static std::int64_t Now() {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    StallStacks() {
        const char* path = std::getenv("KOTOPEN_STALL_STACKS");
        if (path == nullptr || *path == '\0') return;
        m_out = std::fopen(path, "w");
        if (m_out == nullptr) return;
        m_samples.resize(kMost);
        m_window = pthread_self();
        Tick();
        void* warm[4];
        backtrace(warm, 4);  // loads libgcc before a signal needs it
        struct sigaction action {};
        action.sa_handler = [](int) { Instance().Take(); };
        action.sa_flags = SA_RESTART;
        sigaction(SIGPROF, &action, nullptr);
        std::thread([this] { Watch(); }).detach();
        std::atexit([] { Instance().Write(); });
    }

    void Take() {
        const int i = m_count.load(std::memory_order_relaxed);
        if (i >= kMost) return;
        Sample& s = m_samples[static_cast<size_t>(i)];
        s.gapStart = m_lastTick.load(std::memory_order_relaxed);
        s.at = Now();
        s.depth = backtrace(s.frames, kDepth);
        m_count.store(i + 1, std::memory_order_release);
    }

    void Watch() {
        const std::int64_t limit = std::atoi(std::getenv("KOTOPEN_STALL_LIMIT_MS") ? std::getenv("KOTOPEN_STALL_LIMIT_MS") : "30") * 1000;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (m_armed.load(std::memory_order_relaxed) && Now() - m_lastTick.load(std::memory_order_relaxed) > limit) pthread_kill(m_window, SIGPROF);
        }
    }

    void Write() {
        m_armed = false;
        const int n = m_count.load(std::memory_order_acquire);
        for (int i = 0; i < n; ++i) {
            const Sample& s = m_samples[static_cast<size_t>(i)];
            std::fprintf(m_out, "sample %lld %lld\n", static_cast<long long>(s.gapStart), static_cast<long long>(s.at));
            char** names = backtrace_symbols(s.frames, s.depth);
            for (int f = 0; f < s.depth; ++f) std::fprintf(m_out, "  %s\n", names != nullptr ? names[f] : "?");
            std::free(names);
        }
        std::fclose(m_out);
    }

    std::FILE* m_out = nullptr;
    pthread_t m_window{};
    std::atomic<std::int64_t> m_lastTick{0};
    std::atomic<int> m_count{0};
    std::atomic<bool> m_armed{false};
    std::vector<Sample> m_samples;
};

}  // namespace kotopen::bench
