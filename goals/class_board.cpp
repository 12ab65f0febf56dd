// SPDX-License-Identifier: GPL-3.0-or-later
#include "goals/class_board.h"

#include <algorithm>
#include <map>
#include <string>

namespace kotopen::goals {
namespace {

// Turns one class's tests into the rows, order and totals of its board, and finds the pupils who
// rose a level. MakeClassBoard folds the tests into one row per pupil, marks who is idle or below,
// and sums up each term. It sorts the rows last, because until then a row's position is its
// pupil's index. Speeds are in tenths while the goal and `below` are whole characters per minute,
// hence the factors of 10. NewLevels needs no board: it compares the levels of the tests before a
// span with those within it.
void KeepBest(std::optional<int>& best, int tenths) { best = std::max(best.value_or(tenths), tenths); }

// `best` selects the term's field, so one function serves both terms. Pupils without a test count
// neither in the mean nor at the goal. Adding half the count rounds the mean: 325 and 330 give
// (655 + 1) / 2 = 328.
TermSummary Summary(const std::vector<BoardRow>& rows, std::optional<int> BoardRow::*best, std::optional<int> goal) {
    TermSummary s;
    std::int64_t sum = 0;
    for (const BoardRow& r : rows) {
        if (!(r.*best)) continue;
        ++s.tested;
        sum += *(r.*best);
        if (goal && *(r.*best) >= *goal * 10) ++s.atGoal;
    }
    if (s.tested > 0) s.meanTenths = static_cast<int>((sum + s.tested / 2) / s.tested);
    return s;
}

}  // namespace

ClassBoard MakeClassBoard(const BoardInputs& in) {
    ClassBoard board;
    board.goal = in.goal;
    // Half the goal in tenths is goal * 5, which keeps the half of an odd goal: 45 gives 225, or
    // 22.5.
    if (in.goal) board.belowTenths = in.below ? *in.below * 10 : *in.goal * 5;
    std::vector<BoardRow> rows(in.pupils.size());
    std::vector<std::int64_t> latestEnd(in.pupils.size(), INT64_MIN);
    for (size_t p = 0; p < rows.size(); ++p) rows[p].pupil = p;
    for (const PupilTest& t : in.tests) {
        // A test whose index lies outside the class is dropped before it can index the rows.
        if (t.pupil >= rows.size()) continue;
        BoardRow& r = rows[t.pupil];
        if (in.thisTerm.Has(t.day)) KeepBest(r.bestThisTerm, t.tenths);
        if (in.lastTerm.Has(t.day)) KeepBest(r.bestLastTerm, t.tenths);
        if (t.day > in.thisTerm.last) continue;  // after the term shown
        // The tests come in any order, so the later day wins, and on one day the later end.
        if (!r.latestDay || std::pair{t.day, t.endedUtc} > std::pair{*r.latestDay, latestEnd[t.pupil]}) {
            r.latest = t.tenths;
            r.latestDay = t.day;
            latestEnd[t.pupil] = t.endedUtc;
        }
    }
    for (BoardRow& r : rows) {
        // The list may be shorter than the class; a pupil without an entry counts as having had no
        // lesson, and so as idle.
        const std::optional<std::int64_t> last =
            r.pupil < in.lastLesson.size() ? in.lastLesson[r.pupil] : std::optional<std::int64_t>();
        r.idle = !last || !in.idleSpan.Has(*last);
        // A best exactly at the threshold is not below it.
        if (board.belowTenths) r.below = !r.bestThisTerm || *r.bestThisTerm < *board.belowTenths;
    }
    board.thisTerm = Summary(rows, &BoardRow::bestThisTerm, in.goal);
    board.lastTerm = Summary(rows, &BoardRow::bestLastTerm, in.goal);
    // The index settles equal numbers, so the order does not depend on the input's sorting.
    auto number = [&](const BoardRow& r) { return std::pair{in.pupils[r.pupil].number, r.pupil}; };
    for (const BoardRow& r : rows)
        if (r.idle) board.idle.push_back(r.pupil);
    // This looks rows up by pupil index and so must run before the rows are sorted.
    std::sort(board.idle.begin(), board.idle.end(), [&](size_t a, size_t b) { return number(rows[a]) < number(rows[b]); });
    // The slowest first among those below; a pupil with no test this term before them,
    // since nothing is known of them yet.
    std::stable_sort(rows.begin(), rows.end(), [&](const BoardRow& a, const BoardRow& b) {
        if (a.below != b.below) return a.below;
        if (a.below) {
            const int sa = a.bestThisTerm.value_or(-1), sb = b.bestThisTerm.value_or(-1);
            if (sa != sb) return sa < sb;
        }
        return number(a) < number(b);
    });
    board.rows = std::move(rows);
    return board;
}

std::optional<int> BelowOf(const school::Settings& settings) {
    const std::string& set = settings.Text("below");
    if (set.empty()) return std::nullopt;
    return std::stoi(set);  // a number: the settings reader checked it
}

std::vector<NewLevel> NewLevels(const std::vector<PupilTest>& tests, const Ladder& ladder, DaySpan span) {
    std::map<size_t, int> before;  // the highest level before the span, by pupil
    std::map<size_t, NewLevel> within;
    std::vector<const PupilTest*> ordered;
    for (const PupilTest& t : tests) ordered.push_back(&t);
    // In order of time, the first test to reach a level is the one kept below: only a strictly
    // higher level replaces it.
    std::sort(ordered.begin(), ordered.end(), [](const PupilTest* a, const PupilTest* b) {
        return std::pair{a->day, a->endedUtc} < std::pair{b->day, b->endedUtc};
    });
    for (const PupilTest* t : ordered) {
        const int level = ladder.Reached(t->tenths);
        if (t->day < span.first) {
            // Levels of -1 are kept here too: a pupil tested before without reaching any level has
            // then newly reached even the first.
            auto [it, added] = before.try_emplace(t->pupil, level);
            if (!added) it->second = std::max(it->second, level);
        } else if (t->day <= span.last && level >= 0) {
            auto [it, added] = within.try_emplace(t->pupil, NewLevel{t->pupil, level, t->day, t->tenths});
            if (!added && level > it->second.level) it->second = {t->pupil, level, t->day, t->tenths};
        }
    }
    std::vector<NewLevel> out;
    // The map is ordered by pupil, which gives the result its order.
    for (const auto& [pupil, reached] : within) {
        const auto was = before.find(pupil);
        if (was == before.end() || reached.level > was->second) out.push_back(reached);
    }
    return out;
}

}  // namespace kotopen::goals
