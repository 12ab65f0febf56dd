// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/background.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>

namespace kotopen::kiroku {

Background::Background(QObject* parent) : QObject(parent) {
    // A few at once: each question already shares its files among threads of its own.
    m_pool.setMaxThreadCount(3);
}

Background::~Background() {
    CancelEach(m_running);
    CancelEach(m_lasting);
    m_pool.waitForDone();
}

void Background::CancelAll() { CancelEach(m_running); }

void Background::CancelEach(Flags& flags) {
    for (const auto& weak : flags)
        if (const auto cancel = weak.lock()) *cancel = true;
    flags.clear();
}

void Background::YieldToTheWindow() {
    static thread_local bool lowered = false;
    if (lowered) return;
    lowered = true;
    // Linux keeps a nice value per thread; threads made later inherit it. A little
    // lower only: on a machine busy with other programs, more would starve the work.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 2);
}

void Background::ReturnMemory() { malloc_trim(0); }

namespace {

struct Threads {
    std::mutex mutex;
    std::condition_variable ended;
    std::multiset<std::string> saving;
    int saves = 0;
    bool watched = false;
    bool gone = false;  // the application has ended
};

Threads& Own() {
    static Threads* threads = new Threads;  // never destroyed: a thread may end after exit
    return *threads;
}

void ApplicationEnds() {
    // A save just written is let to end; one the folder holds is abandoned, and its
    // file stays as it was (written whole or not at all).
    OwnThreads::WaitForSaves(kFolderAnswers);
    Threads& own = Own();
    const std::lock_guard lock(own.mutex);
    own.gone = true;
}

}  // namespace

void OwnThreads::Watch() {
    Threads& own = Own();
    const std::lock_guard lock(own.mutex);
    if (own.watched || QCoreApplication::instance() == nullptr) return;
    own.watched = true;
    qAddPostRoutine(ApplicationEnds);
}

bool OwnThreads::Claim(const std::vector<std::string>& files) {
    Threads& own = Own();
    const std::lock_guard lock(own.mutex);
    for (const std::string& f : files)
        if (own.saving.count(f) != 0) return false;
    own.saving.insert(files.begin(), files.end());
    ++own.saves;
    return true;
}

void OwnThreads::Ended(const std::vector<std::string>& files, bool save,
                       const std::function<void(QCoreApplication*)>& post) {
    Threads& own = Own();
    const std::lock_guard lock(own.mutex);
    for (const std::string& f : files) own.saving.erase(own.saving.find(f));
    if (save) --own.saves;
    if (!own.gone)
        if (QCoreApplication* app = QCoreApplication::instance()) post(app);
    own.ended.notify_all();
}

bool OwnThreads::WaitForSaves(std::chrono::milliseconds most) {
    Threads& own = Own();
    std::unique_lock lock(own.mutex);
    return own.ended.wait_for(lock, most, [&] { return own.saves == 0; });
}

void Background::Keep(const std::shared_ptr<query::Cancel>& cancel, Flags& flags) {
    std::erase_if(flags, [](const std::weak_ptr<query::Cancel>& w) { return w.expired(); });
    flags.push_back(cancel);
}

}  // namespace kotopen::kiroku
