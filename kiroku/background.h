// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work off the window's thread: each piece runs on a small pool and hands its result to
// the window's thread, unless it was cancelled first. A JobSlot holds one kind of work
// (the table's page, a tab's totals): starting the next cancels the one it replaces.
// Work the teacher asked for by name (an export to a file) runs to its end even when
// another folder is opened; only its own flag or the window's closing stops it.

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <thread>
#include <vector>

#include "query/lesson_query.h"

namespace kotopen::kiroku {

class Background : public QObject {
public:
    explicit Background(QObject* parent = nullptr);
    ~Background() override;  // cancels everything still running and waits for it

    // Runs work(cancel) on the pool and done(result) on this object's thread; returns the
    // flag that cancels it.
    template <typename Work, typename Done>
    std::shared_ptr<query::Cancel> Run(Work work, Done done) {
        return Start(std::move(work), std::move(done), m_running);
    }
    // The same, left running by CancelAll.
    template <typename Work, typename Done>
    std::shared_ptr<query::Cancel> RunToTheEnd(Work work, Done done) {
        return Start(std::move(work), std::move(done), m_lasting);
    }

    // Cancels every piece of work still running, except the work run to its end.
    void CancelAll();

private:
    using Flags = std::vector<std::weak_ptr<query::Cancel>>;
    template <typename Work, typename Done>
    std::shared_ptr<query::Cancel> Start(Work work, Done done, Flags& flags) {
        auto cancel = std::make_shared<query::Cancel>(false);
        Keep(cancel, flags);
        m_pool.start([this, cancel, work = std::move(work), done = std::move(done)]() mutable {
            if (*cancel) return;
            YieldToTheWindow();
            auto result = std::make_shared<decltype(work(*cancel))>(work(*cancel));
            ReturnMemory();
            QMetaObject::invokeMethod(
                this, [cancel, done, result] {
                    if (!*cancel) done(std::move(*result));
                },
                Qt::QueuedConnection);
        });
        return cancel;
    }
    static void Keep(const std::shared_ptr<query::Cancel>& cancel, Flags& flags);
    static void CancelEach(Flags& flags);
    // Lowers the calling thread's priority (and that of the threads it starts), so that
    // the window's thread gets the processor first on a busy machine.
    static void YieldToTheWindow();
    // Gives memory freed by the work's threads back to the system.
    static void ReturnMemory();

    QThreadPool m_pool;
    Flags m_running;
    Flags m_lasting;
};

// Work on the school folder, which a network share that stopped answering can hold for
// good: on a thread of its own, so that neither the window nor the pool above waits for
// it, and done(result) on the window's thread, unless `receiver` is gone by then.
template <typename Work, typename Done>
void RunOnAThreadOfItsOwn(QObject* receiver, Work work, Done done) {
    const QPointer<QObject> guard(receiver);
    std::thread([guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<decltype(work())>(work());
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [guard, done, result] {
                    if (guard != nullptr) done(std::move(*result));
                },
                Qt::QueuedConnection);
    }).detach();
}

class JobSlot {
public:
    ~JobSlot() { Cancel(); }
    void Replace(std::shared_ptr<query::Cancel> next) {
        Cancel();
        m_current = std::move(next);
    }
    void Cancel() {
        if (m_current) *m_current = true;
        m_current.reset();
    }

private:
    std::shared_ptr<query::Cancel> m_current;
};

}  // namespace kotopen::kiroku
