// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lessons of a district's server as the teacher's view asks them: the same questions
// as a folder's files, answered by the server itself (counts, aggregates, a page of rows,
// the key counts, every row through a cursor), never the whole table here. What a role
// sees is the server's to decide: a school's teacher role sees its school with names, the
// board's role every school with each pupil as a number ("児童 123", as name and login)
// and no machine.
// Each source is a school. A school chosen (SetSchool) narrows every answer to it.

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "district/pg_connection.h"
#include "query/lesson_store.h"

namespace kotopen::district {

class ServerStore : public query::LessonStore {
public:
    explicit ServerStore(std::string service);
    ~ServerStore() override;

    // Connects and reads each school's figures; on failure one source, not read, with the
    // reason (and Failure() set).
    std::vector<query::SourceState> Open(const query::Progress& progress, const query::Cancel& cancel) override;
    std::int64_t Count(const query::LessonFilter& filter, const query::Cancel& cancel) override;
    std::vector<LessonRow> Page(const query::LessonFilter& filter, const query::LessonOrder& order, std::int64_t first,
                                int count, const query::Cancel& cancel) override;
    std::vector<query::GroupTotal> Totals(const query::LessonFilter& filter, unsigned by,
                                          const query::Cancel& cancel) override;
    query::KeyTotals Keys(const query::LessonFilter& filter, const query::Cancel& cancel) override;
    bool Stream(const query::LessonFilter& filter, const query::LessonOrder& order, const RowText& text,
                const std::function<bool(std::string_view)>& take, const query::Progress& progress,
                const query::Cancel& cancel, std::int64_t* rows, std::string* whyNot) override;
    // Asked of the server directly: the lessons' few columns, or a GROUP BY by pupil.
    std::vector<query::PupilLesson> PupilLessons(const query::LessonFilter& filter, const query::Cancel& cancel) override;
    std::vector<query::PupilActivity> Activity(const query::LessonFilter& filter, const query::Cancel& cancel) override;

    // The schools' codes and names the role may see, as Open found them.
    struct School {
        std::string code;
        std::string name;
    };
    const std::vector<School>& Schools() const { return m_schools; }
    // Every answer from now on for that school only (nullopt: all the role sees).
    void SetSchool(std::optional<std::string> code);
    // Whether the role sees names (a school's teacher) or numbers (the board).
    bool Pseudonymous() const { return m_pseudonymous; }
    // Why Open failed (Japanese), empty when it did not; a bad service sets refusedHere.
    const ConnectFailure& Failure() const { return m_failure; }

private:
    // A connection of the pool, for one call on one thread.
    class Lease;
    std::unique_ptr<PgConnection> Take();
    void Give(std::unique_ptr<PgConnection> db);

    // The filter as SQL on lessons "l" (and pupils "p"), its values appended to `values`.
    std::string Where(const query::LessonFilter& filter, std::vector<std::string>& values) const;
    std::string Select() const;  // the columns of a LessonRow, in LessonFrom's order
    // The lessons, with their pupils for a role that may read them (`who`: only when the
    // question needs them).
    std::string From(bool who = true) const;
    // Who typed a lesson, as PupilKey's parts (year, login, host, grade, class, number)
    // and the names, as SQL on "l" and "p".
    std::vector<std::string> WhoParts() const;
    LessonRow LessonFrom(const PgResult& r, int row) const;
    // The order's keys, each with its SQL type (for a key given as a parameter).
    struct OrderKey {
        std::string sql;
        std::string type;
    };
    std::vector<OrderKey> OrderKeys(const query::LessonOrder& order) const;
    std::string OrderBy(const query::LessonOrder& order) const;
    // The filter as SQL on the pupils' totals "t", when they can answer it: whole school
    // years, a lesson, a school, and no school of the answer still pending; else nullopt.
    // `byYear`: an answer by school year, from the rows of each year.
    std::optional<std::string> TotalsWhere(const query::LessonFilter& filter, std::vector<std::string>& values,
                                           bool byYear = false) const;
    // Who typed a lesson as the goals tell pupils apart (login, grade, class, number), as
    // SQL on "l" or "t" and "p".
    std::vector<std::string> LessonPupilParts(const char* table) const;

    std::string m_service;
    ConnectFailure m_failure;
    bool m_pseudonymous = false;
    std::vector<School> m_schools;
    std::map<std::string, std::int64_t> m_counted;  // each school's lessons, as Open counted them
    bool m_hasTotals = false;                 // the server keeps the pupils' totals
    std::vector<std::string> m_totalsPending;  // schools whose totals are not made yet
    mutable std::mutex m_mutex;  // guards the pool and m_school
    std::vector<std::unique_ptr<PgConnection>> m_pool;
    std::optional<std::string> m_school;
    // The last row of a page read: the question it answered, its place and its order's keys.
    struct PageEnd {
        std::string question;
        std::int64_t row = 0;
        std::vector<std::string> key;
    };
    std::deque<PageEnd> m_pageEnds;  // guarded by m_mutex
};

}  // namespace kotopen::district
