// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file's lessons in the order of their result, kept with its summary in the teacher's
// cache (summary_cache.h), so that the lessons table sorted by result need not open the
// file: each lesson's result, end and row id as the table's order takes them, and the
// summary's group (day, machine, name and lesson) it is in, so that a filter the summary
// settles chooses among them. About 8 bytes a lesson in the cache.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kotopen::query {

struct SummaryHead;
struct SummaryGroups;

struct ResultOrder {
    struct Lesson {
        std::int32_t result;
        std::uint32_t id;
        std::int64_t ended;
        std::uint32_t group;  // index in the summary's groups
    };
    // The lessons a page can show (row ids 1 to 2^32 - 1), rows left out left out, in
    // the order of (result, end, id), each as SQL casts it for the order.
    std::vector<Lesson> lessons;
    std::uint32_t groups = 0;  // how many groups the summary has
};

// Reads the order of a file being summed up, on its connection, once `head` and
// `groups` are made of the same rows; `leftOut` as for the summary. False when a
// statement failed or a lesson is in no group.
bool ReadResultOrder(sqlite3* db, const std::string& leftOut, const SummaryHead& head, const SummaryGroups& groups,
                     ResultOrder* order);

std::string EncodeResultOrder(const ResultOrder& order);
// Checks everything (the cache is outside input): the lessons strictly in order, no more
// than `mostLessons`, each in one of the groups; false otherwise.
bool DecodeResultOrder(std::string_view bytes, std::int64_t mostLessons, ResultOrder* order);

}  // namespace kotopen::query
