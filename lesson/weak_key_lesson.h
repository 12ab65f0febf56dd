// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the weak-key lesson needs from the start of the program on: the pupil's practice-1
// history and the teacher's words, read together on a thread of their own so that a slow
// school folder never holds a dialog. The window asks whether they are there yet and
// never waits for them.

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

private:
    struct Shared {
        std::mutex mutex;
        std::optional<WeakKeyMaterial> result;
    };
    std::shared_ptr<Shared> m_shared;
};

}  // namespace kotopen
