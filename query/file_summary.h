// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the teacher's view asks most of one history file, summed up once: its state (as
// Open tells it), its lessons' totals by day, machine, name and lesson, its key counts
// (the whole file's and each day's), its latest lessons for the first page and its
// lessons in the order of their result (result_order.h). Kept in
// the teacher's own cache (summary_cache.h), so that a file unchanged since the last look
// need not be opened to answer them.
//
// Answers from a summary are those SQL gives on the file itself. A file with a value the
// SQL would treat differently from the summary (a text end time, a huge offset, a date
// before 1970) gets no summary and is always read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "query/lesson_query.h"
#include "query/result_order.h"
#include "query/source_state.h"

struct sqlite3;

namespace kotopen::query {

// A lesson of the lessons table's default order (latest first): its end and row id.
struct LatestLesson {
    std::int64_t ended = 0;
    std::uint32_t id = 0;
};

// The small part, held in memory for every file while the store is open.
struct SummaryHead {
    SourceState state;                   // as Open tells it (read)
    std::vector<std::string> hosts;      // every machine, name and lesson of the lessons
    std::vector<std::string> names;      // (sorted; a lesson without a name as "")
    std::vector<int> lessons;
    std::vector<LatestLesson> latest;    // the first kLatest of the default order
    static constexpr size_t kLatest = 200;
};

// Totals of one day, machine, name and lesson in the file.
struct SummaryGroup {
    std::int32_t day = 0;
    std::uint16_t host = 0;  // index in SummaryHead::hosts
    std::uint16_t name = 0;  // index in SummaryHead::names
    std::int32_t lesson = 0;
    std::uint16_t unit = 0;  // index in SummaryGroups::units
    std::int64_t lessons = 0;
    std::int64_t resultSum = 0;
    std::int64_t resultSquares = 0;
    std::int32_t resultMin = 0;
    std::int32_t resultMax = 0;
    std::int64_t firstEnded = 0;
    std::int64_t lastEnded = 0;
};

struct SummaryGroups {
    std::vector<std::string> units;
    std::vector<SummaryGroup> groups;
};

// The key counts: the whole file's as a question without a filter reads them (rows of
// lessons no longer there included), and each day's.
struct SummaryKeys {
    struct DayKey {
        std::int32_t day;
        char key;
        std::int64_t expected, missed;
    };
    struct DayMiss {
        std::int32_t day;
        char key, typed;
        std::int64_t count;
    };
    struct DayLessons {
        std::int32_t day;
        std::int64_t lessons;  // with key counts
    };
    KeyTotals all;
    std::vector<DayKey> keys;
    std::vector<DayMiss> misses;
    std::vector<DayLessons> lessons;
};

struct FileSummary {
    SummaryHead head;
    SummaryGroups groups;
    SummaryKeys keys;
    ResultOrder results;
};

// Sums the file up on its open connection, `state` being what Open read of it and
// `leftOut` the SQL that leaves rows of the lessons table `l` out (" AND ..."); false when
// the file has no summary (see above) or a statement failed.
bool SummarizeFile(sqlite3* db, const SourceState& state, const std::string& leftOut, FileSummary* summary);

// The summary's parts as bytes and back. Reading checks everything: a cache is outside
// input too; false for anything damaged, foreign or too large.
std::string EncodeHead(const SummaryHead& head);
std::string EncodeGroups(const SummaryGroups& groups);
std::string EncodeKeys(const SummaryKeys& keys);
bool DecodeHead(std::string_view bytes, SummaryHead* head);
bool DecodeGroups(std::string_view bytes, const SummaryHead& head, SummaryGroups* groups);
bool DecodeKeys(std::string_view bytes, SummaryKeys* keys);

// What a filter asks of one file, as its summary tells.
struct FileChoice {
    enum Kind {
        None,      // no lesson of the file is chosen
        All,       // every lesson is
        Some,      // those `within` chooses (only the parts the summary cannot settle)
        Unknown,   // the summary cannot tell: read the file
    } kind = Unknown;
    LessonFilter within;
};
FileChoice ChoiceOf(const LessonFilter& filter, const SummaryHead& head);

// Whether a group is chosen by a filter of only the parts ChoiceOf leaves.
bool GroupChosen(const SummaryGroup& g, const SummaryHead& head, const LessonFilter& within);

// Whether totals grouped by `by` can be made of the summary's groups.
bool GroupsAnswer(unsigned by);

}  // namespace kotopen::query
