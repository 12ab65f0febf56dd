// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pupils' program's side of the history: each finished lesson is written once, in
// one transaction, when its result is known; the name follows when the ranking dialog
// closes with one. The file is opened at the first write (never at start-up) and stays
// open until the writer goes.
//
// Nothing here may disturb a lesson. The file is written on a thread of the writer's own;
// a call waits for its first try only (at most a short time, so that a hanging network
// folder never holds the window). A file that is busy (another program holds its lock)
// loses nothing: the row is kept and tried again in the background, at the next call and
// when the writer goes. When the file cannot be written for another reason, the call
// returns 0 or false and the reason goes to standard error once per writer. A file that
// is not a database or is damaged is kept aside as "<file>.damaged-<time>" and a new one
// is started. In a school folder the writer makes its file itself and writes only a
// regular file of its own (see own_file.h), with a rollback journal flushed at every
// commit, since a write-ahead log does not work across machines on a network folder.

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "history/lesson_row.h"
#include "history/lesson_tally.h"

namespace kotopen {

class HistoryWriter {
public:
    // An empty path means HistoryPath() of the school folder (see UseSchoolFolder),
    // looked up at the first write.
    explicit HistoryWriter(std::string path = {});
    // Tries what is still kept for a while longer (the window has gone by then).
    ~HistoryWriter();
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    // The school folder the pupils' program found (empty: none), for a writer made with
    // no path; given before the first write. Without it, the environment's is used.
    void UseSchoolFolder(const std::string& folder);

    // Stores the lesson with its key counts. A number for SetName, or 0 when the row was
    // not stored and is not kept either.
    std::int64_t Write(const LessonRow& row, const LessonTally& tally);

    // Sets the name of the row that Write numbered `id`.
    bool SetName(std::int64_t id, const std::string& name);

    // Waits at most `ms` milliseconds for every kept row to be written; whether they were.
    bool Flush(int ms);

    // The file written, once the first call has looked it up (a name with a suffix when
    // the one asked for was planted by someone else).
    std::string Path() const;
    // The last reason a write failed, empty after a good one.
    std::string LastError() const;
    // Rows and names kept for a later try.
    size_t Kept() const;

private:
    struct Core;  // the queue and the file, shared with the writer's thread
    std::shared_ptr<Core> m_core;
    std::thread m_thread;
};

}  // namespace kotopen
