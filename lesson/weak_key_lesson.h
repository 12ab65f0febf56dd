// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the weak-key lesson needs from the start of the program on: the pupil's practice-1
// history and the teacher's words, read together on a thread of their own so that a slow
// school folder never holds a dialog. The window asks whether they are there yet and
// never waits for them.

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
    std::vector<weak::WeakWord> teacherWords;  // the lists' hiragana questions
};

class WeakKeyRead {
public:
    // Starts reading `typist`'s history (the school's files of the login, else this
    // machine's) and the word lists `offered` of the word folder.
    void Start(const std::string& schoolFolder, const weak::Typist& typist, const std::vector<std::string>& offered);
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
