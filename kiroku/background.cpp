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
    CancelAll();
    m_pool.waitForDone();
}

void Background::CancelAll() {
    for (const auto& weak : m_running)
        if (const auto cancel = weak.lock()) *cancel = true;
    m_running.clear();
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

void Background::Keep(const std::shared_ptr<query::Cancel>& cancel) {
    std::erase_if(m_running, [](const std::weak_ptr<query::Cancel>& w) { return w.expired(); });
    m_running.push_back(cancel);
}

}  // namespace kotopen::kiroku
