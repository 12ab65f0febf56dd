// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the weak-key lesson needs from the start of the program on: the pupil's practice-1
// history, read on a thread of its own so that a slow school folder never holds a dialog.
// The window asks whether it is there yet and never waits for it.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "weak/practice_history.h"
#include "weak/weak_words.h"

namespace kotopen {

struct WeakKeyMaterial {
    weak::PracticeHistory history;
};

class WeakKeyRead {
public:
    // Starts reading `typist`'s history (the school's files of the login, else this machine's).
    void Start(const std::string& schoolFolder, const weak::Typist& typist);
    bool Started() const { return m_shared != nullptr; }
    // The material once it is read, else nothing; never waits.
    std::optional<WeakKeyMaterial> TryTake();
    // Waits up to `limit` for the read to end: for kotopen-sim and tests, whose runs must
    // not depend on how fast the files are read. The pupils' program never waits.
    void WaitFor(std::chrono::milliseconds limit);

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<WeakKeyMaterial> result;
        bool finished = false;
    };
    std::shared_ptr<Shared> m_shared;
};

}  // namespace kotopen
