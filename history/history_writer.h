#pragma once
// The pupils' program's side of the history: each finished lesson is written once, in
// one transaction, when its result is known; the name follows when the ranking dialog
// closes with one. The file is opened at the first write (never at start-up) and stays
// open until the writer goes, which folds the write-ahead log back into the file.
//
// Nothing here may disturb a lesson: when the file cannot be opened or written, the
// call returns 0 or false and the reason goes to standard error once per writer. A file
// that is not a database or is damaged is kept aside as "<file>.damaged-<time>" and a
// new one is started.

#include <cstdint>
#include <string>

#include "history/lesson_row.h"
#include "history/lesson_tally.h"

struct sqlite3;

namespace kotopen {

class HistoryWriter {
public:
    // An empty path means HistoryPath(), looked up at the first write.
    explicit HistoryWriter(std::string path = {}) : m_path(std::move(path)) {}
    ~HistoryWriter();
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    // Stores the lesson with its key counts; the row's id, or 0 when it was not stored.
    std::int64_t Write(const LessonRow& row, const LessonTally& tally);

    // Sets the name of the row written as `id`.
    bool SetName(std::int64_t id, const std::string& name);

    const std::string& Path() const { return m_path; }
    // The last reason a write failed, empty after a good one.
    const std::string& LastError() const { return m_lastError; }

private:
    template <typename Work>
    bool WithDatabase(Work work);
    void Fail(const std::string& why);

    void Close();

    std::string m_path;
    sqlite3* m_db = nullptr;
    std::string m_lastError;
    bool m_told = false;
};

}  // namespace kotopen
