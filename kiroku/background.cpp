// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/background.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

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

void Background::Keep(const std::shared_ptr<query::Cancel>& cancel, Flags& flags) {
    std::erase_if(flags, [](const std::weak_ptr<query::Cancel>& w) { return w.expired(); });
    flags.push_back(cancel);
}

}  // namespace kotopen::kiroku
