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
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "query/lesson_query.h"
#include "query/parallel.h"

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
            // Its result is dropped once cancelled: the SQL it runs stops then too.
            const query::DroppedWith dropped(cancel.get());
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

// How long the window waits for the school folder before it says that the folder does
// not answer and goes on; what the folder does is shown whenever it comes.
inline constexpr std::chrono::milliseconds kFolderAnswers{2000};

// The threads of their own below, as the application sees them: none hands a result to
// an application that is gone, and the application, as it ends, waits a while for the
// saves still being written. The files being saved are claimed, so that two saves of one
// file never run at once.
class OwnThreads {
public:
    // Before a thread starts.
    static void Watch();
    // False, claiming nothing, while one of the files is still being saved.
    static bool Claim(const std::vector<std::string>& files);
    // The thread's work has ended: the files are released and `post` hands the result
    // to the application, unless it is gone.
    static void Ended(const std::vector<std::string>& files, bool save,
                      const std::function<void(QCoreApplication*)>& post);
    // Waits until no save is being written, at most `most`; false when one still is.
    static bool WaitForSaves(std::chrono::milliseconds most);
};

// Work on the school folder, which a network share that stopped answering can hold for
// good: on a thread of its own, so that neither the window nor the pool above waits for
// it, and done(result) on the window's thread, unless `receiver` is gone by then.
template <typename Work, typename Done>
void RunOnAThreadOfItsOwn(QObject* receiver, Work work, Done done) {
    const QPointer<QObject> guard(receiver);
    OwnThreads::Watch();
    std::thread([guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<decltype(work())>(work());
        OwnThreads::Ended({}, false, [&](QCoreApplication* app) {
            QMetaObject::invokeMethod(
                app, [guard, done, result] {
                    if (guard != nullptr) done(std::move(*result));
                },
                Qt::QueuedConnection);
        });
    }).detach();
}

// A save into the school folder, the same way, of the files named (each written whole
// or not at all). False, starting nothing, while an earlier save of one of them has not
// ended, even one the folder holds for good. Once the folder has not answered for
// kFolderAnswers, late() runs on the window's thread (to say so); done(result) follows
// whenever the save ends.
template <typename Work, typename Done>
bool SaveOnAThreadOfItsOwn(QObject* receiver, std::vector<std::string> files, Work work, Done done,
                           std::function<void()> late) {
    OwnThreads::Watch();
    if (!OwnThreads::Claim(files)) return false;
    const QPointer<QObject> guard(receiver);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread([guard, ended, files, work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<decltype(work())>(work());
        *ended = true;
        OwnThreads::Ended(files, true, [&](QCoreApplication* app) {
            QMetaObject::invokeMethod(
                app,
                [guard, done, result] {
                    if (guard != nullptr) done(std::move(*result));
                },
                Qt::QueuedConnection);
        });
    }).detach();
    QTimer::singleShot(kFolderAnswers, receiver, [ended, late = std::move(late)] {
        if (!*ended && late) late();
    });
    return true;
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
