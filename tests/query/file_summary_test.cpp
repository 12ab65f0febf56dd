// SPDX-License-Identifier: GPL-3.0-or-later
// A file's lessons grouped as they are stepped through: the same totals as SQL's GROUP BY
// over the same lessons, for every grouping the summaries answer, and no answer at all
// for lessons whose values SQL would compare otherwise.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "query/file_summary.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

using query::GroupTotal;

// Fills a small lessons table, changes at most one lesson of it, and groups the result twice: by
// stepping through a plain SELECT with query::GroupLessons and by a GROUP BY statement built here.
// Where stepping gives totals they must equal SQL's, with both sides sorted first so that order
// does not count. Where a value is odd, GroupLessons must return false over the whole table, and a
// filter that passes the odd lesson by may still be answered.
constexpr const char* kLessons =
    "CREATE TABLE lessons(id INTEGER PRIMARY KEY, ended_utc INTEGER NOT NULL, utc_offset_min INTEGER NOT NULL,"
    " host TEXT NOT NULL, lesson INTEGER NOT NULL, result INTEGER NOT NULL, unit TEXT, name TEXT);";

// Lessons over three days, two machines named alike but for case, names NULL and empty,
// units of both kinds in one group, a result at either end of what a summary holds.
constexpr const char* kRows =
    "INSERT INTO lessons(ended_utc, utc_offset_min, host, lesson, result, unit, name) VALUES"
    " (1797000000, 540, 'pc-a', 3, 120, '点', 'たろう'),"
    " (1797003600, 540, 'pc-a', 3, 80, '秒', 'たろう'),"
    " (1797040000, 540, 'PC-A', 3, -5, '点', NULL),"
    " (1797040100, -300, 'pc-a', 4, 1000000, '点', ''),"
    " (1797090000, 0, 'pc-a', 4, -1000000, NULL, ''),"
    " (1797090000, 0, 'ぱそこん', 3, 0, '秒', 'はなこ'),"
    " (1797170000, 540, 'pc-a', 2147483647, 7, '点', 'たろう');";

// Flattens the totals to tuples, which compare field by field, and puts them in one order, as the
// SQL here has no ORDER BY. The sums of squares can be compared as doubles without a tolerance:
// the rows' squares add up to little more than 2,000,000,000,000, which a double holds exactly.
std::vector<std::tuple<int, std::string, std::string, int, std::string, std::int64_t, std::int64_t, double, int, int,
                       std::int64_t, std::int64_t>>
Sorted(const std::vector<GroupTotal>& totals) {
    std::vector<std::tuple<int, std::string, std::string, int, std::string, std::int64_t, std::int64_t, double, int, int,
                           std::int64_t, std::int64_t>>
        out;
    for (const GroupTotal& t : totals)
        out.emplace_back(t.day, t.host, t.name, t.lesson, t.unit, t.lessons, t.resultSum, t.resultSquares, t.resultMin,
                         t.resultMax, t.firstEnded, t.lastEnded);
    std::sort(out.begin(), out.end());
    return out;
}

// The totals as SQL groups them, read as the store reads them.
std::vector<GroupTotal> GroupedBySql(sqlite3* db, unsigned by, const std::string& where) {
    std::string parts;
    int n = 0;
    // The day is the lesson's own local one: 1797040100 at -300 minutes is 1797022100, day 20798,
    // though in UTC it is day 20799. `n` counts the grouping columns for the GROUP BY below.
    if (by & query::kByDay) parts += "(ended_utc + 60 * utc_offset_min) / 86400, ", ++n;
    if (by & query::kByHost) parts += "host, ", ++n;
    if (by & query::kByName) parts += "coalesce(name, ''), ", ++n;
    if (by & query::kByLesson) parts += "lesson, ", ++n;
    std::string sql = "SELECT " + parts +
                      "count(*), sum(result), sum(result * result), min(result), max(result), min(ended_utc),"
                      " max(ended_utc), max(unit) FROM lessons WHERE " + where;
    // Groups by column position, so day and host give GROUP BY 1, 2. With nothing to group by the
    // clause is left out, and SQL then answers one row even when no lesson is chosen.
    for (int c = 1; c <= n; ++c) sql += (c == 1 ? " GROUP BY " : ", ") + std::to_string(c);
    std::vector<GroupTotal> out;
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
    auto text = [&](int c) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        return t != nullptr ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, c))) : std::string();
    };
    while (sqlite3_step(s) == SQLITE_ROW) {
        GroupTotal t;
        // `c` moves on only past columns the statement has, so these lines must keep the order in
        // which `parts` was built and then the order of the aggregates.
        int c = 0;
        if (by & query::kByDay) t.day = sqlite3_column_int64(s, c++);
        if (by & query::kByHost) t.host = text(c++);
        if (by & query::kByName) t.name = text(c++);
        if (by & query::kByLesson) t.lesson = sqlite3_column_int(s, c++);
        t.lessons = sqlite3_column_int64(s, c++);
        // The single row SQL gives for no lessons has a count of 0; dropping it gives an empty
        // answer, as is expected of stepping through nothing.
        if (t.lessons == 0) continue;
        t.resultSum = sqlite3_column_int64(s, c++);
        t.resultSquares = static_cast<double>(sqlite3_column_int64(s, c++));
        t.resultMin = sqlite3_column_int(s, c++);
        t.resultMax = sqlite3_column_int(s, c++);
        t.firstEnded = sqlite3_column_int64(s, c++);
        t.lastEnded = sqlite3_column_int64(s, c++);
        // max(unit) settles a group with mixed units: of '点' and '秒' the second has the higher
        // bytes and wins, and NULL is passed over.
        t.unit = text(c++);
        out.push_back(t);
    }
    sqlite3_finalize(s);
    return out;
}

bool GroupedAsStepped(sqlite3* db, unsigned by, const std::string& where, std::vector<GroupTotal>* totals) {
    sqlite3_stmt* s = nullptr;
    const std::string sql =
        "SELECT id, ended_utc, utc_offset_min, host, name, lesson, result, unit FROM lessons WHERE " + where;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK);
    const bool ok = query::GroupLessons(s, by, totals);
    sqlite3_finalize(s);
    return ok;
}

TEST(FileSummary, LessonsGroupedAsSteppedThroughAreAsSqlGroupsThem) {
    struct Case {
        const char* change;  // to the lessons above
        bool grouped;        // false: left to SQL
    };
    // SQLite keeps some odd values just as given: '1797000000x' stays text and .5 a real in an
    // INTEGER column, and a blob stays a blob in a TEXT one. Others lie one past an end, such as
    // result 1000001 and lesson 2147483648, or put the local time below zero: 100 - 60 * 60 =
    // -3500.
    const Case cases[] = {
        {"", true},
        {"UPDATE lessons SET ended_utc = '1797000000x' WHERE id = 2", false},
        {"UPDATE lessons SET ended_utc = 1797000000.5 WHERE id = 2", false},
        {"UPDATE lessons SET utc_offset_min = 2881 WHERE id = 2", false},
        {"UPDATE lessons SET ended_utc = 100, utc_offset_min = -60 WHERE id = 2", false},
        {"UPDATE lessons SET result = 1000001 WHERE id = 2", false},
        {"UPDATE lessons SET lesson = 2147483648 WHERE id = 2", false},
        {"UPDATE lessons SET host = x'70632d61' WHERE id = 2", false},
        {"UPDATE lessons SET name = x'e381af' WHERE id = 2", false},
        {"UPDATE lessons SET unit = replace(hex(zeroblob(2049)), '00', 'xx') WHERE id = 2", false},
    };
    const unsigned groupings[] = {0u,
                                  unsigned{query::kByDay},
                                  unsigned{query::kByLesson},
                                  query::kByHost | query::kByName,
                                  query::kByDay | query::kByHost,
                                  query::kByDay | query::kByHost | query::kByName | query::kByLesson};
    const std::string folder = MakeTempFolder("kotopen-grouped");
    for (const Case& c : cases) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder + "/lessons.sqlite3").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DROP TABLE IF EXISTS lessons", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, kLessons, nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, kRows, nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.change, nullptr, nullptr, nullptr), SQLITE_OK) << c.change;
        for (const unsigned by : groupings)
            for (const char* where : {"1", "lesson = 3", "host = 'pc-a'", "0"}) {
                // Whenever the lessons chosen are grouped here, as SQL groups them; all of
                // them are, unless one is odd.
                std::vector<GroupTotal> stepped;
                const bool grouped = GroupedAsStepped(db, by, where, &stepped);
                // Only the filter "1" is sure to take in the changed lesson. With lesson = 3, for
                // one, the lesson set to 2147483648 is not chosen, so grouping may go ahead.
                if (std::string(where) == "1") {
                    EXPECT_EQ(grouped, c.grouped) << c.change << " by " << by;
                }
                if (grouped) {
                    EXPECT_EQ(Sorted(stepped), Sorted(GroupedBySql(db, by, where)))
                        << c.change << " by " << by << " where " << where;
                }
            }
        std::vector<GroupTotal> stepped;
        EXPECT_FALSE(GroupedAsStepped(db, query::kByPupil, "1", &stepped)) << "by pupil";
        sqlite3_close(db);
    }
}

}  // namespace
}  // namespace kotopen::test
