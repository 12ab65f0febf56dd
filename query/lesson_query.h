// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the teacher's view asks of a store of lessons: which lessons (the filter), in what
// order, and the totals by pupil, machine, lesson or day. Plain values, so that any store
// (the SQLite files of a folder, a district's server) answers the same questions.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/history_reader.h"

namespace kotopen::query {

// Set by the one who asked when the answer is no longer wanted; the store then stops
// as soon as it can and what it returns is not used.
using Cancel = std::atomic<bool>;
// done of total (files read, rows written, ...), called from any thread.
using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

// A lesson's local date, as its row shows it: days since 1970-01-01 in the offset the
// pupil's machine had then.
using Day = std::int64_t;

// Who typed a lesson, as a store tells it from the lesson alone: its school year, its
// login (in a school's history, that of the file's owner), the machine for a lesson
// without a login, and the pupil chosen from the class list on a shared login. The
// teacher's side works the pupil out from it and the class lists (pupil_attribution.h),
// and hands the pupils it chose back to the store as these plain values.
struct PupilKey {
    int year = 0;           // 年度 of the lesson's local date: it begins in April
    std::string login;
    std::string host;       // only for a lesson without a login: the machine is then the pupil
    int grade = 0;          // the pupil chosen on the lesson; 0: none
    std::string classText;
    int number = 0;

    auto operator<=>(const PupilKey&) const = default;
};

struct LessonFilter {
    std::optional<Day> from;          // on or after
    std::optional<Day> to;            // on or before
    std::optional<std::string> host;  // the machine
    std::optional<std::string> name;  // the pupil's name; empty chooses the lessons without one
    std::optional<int> lesson;        // the lesson number
    // The lessons of these pupils (sorted); none: everyone's.
    std::optional<std::vector<PupilKey>> pupils = {};

    bool operator==(const LessonFilter&) const = default;
};

enum class SortColumn { Ended, Host, Name, Lesson, Result, Right, Refused, Answered, Place, Login };

struct LessonOrder {
    SortColumn column = SortColumn::Ended;
    bool descending = true;
    bool operator==(const LessonOrder&) const = default;
};

// What totals are grouped by: any combination of these.
enum GroupBy : unsigned { kByDay = 1, kByHost = 2, kByName = 4, kByLesson = 8, kByPupil = 16 };

// The totals of one group; the parts it is not grouped by are left empty.
struct GroupTotal {
    Day day = 0;
    std::string host;
    std::string name;
    int lesson = -1;
    PupilKey pupil = {};
    std::string fullName = {};   // by pupil: the account's full name, and the chosen pupil's
    std::string pupilName = {};  // name, as the group's lessons have them
    std::string unit;  // of the results: "点" or "秒"
    std::int64_t lessons = 0;
    std::int64_t resultSum = 0;
    double resultSquares = 0;  // sum of the squares, for the spread
    int resultMin = 0;
    int resultMax = 0;
    std::int64_t firstEnded = 0;  // UTC seconds
    std::int64_t lastEnded = 0;

    double Mean() const { return lessons > 0 ? double(resultSum) / double(lessons) : 0.0; }
    double Spread() const;  // the standard deviation of the results
};

// Practice 1's counts of one key, and of a key typed in its place, as the history has them.
using kotopen::KeyTotal;
using kotopen::MissTotal;

struct KeyTotals {
    std::vector<KeyTotal> keys;      // by key
    std::vector<MissTotal> misses;   // most often first
    std::int64_t lessons = 0;        // the chosen lessons that have key counts
};

}  // namespace kotopen::query
