// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One lesson of the history as the pupils' program hands it to the writer and the
// teacher's view reads it back: plain values, text in UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kotopen {

struct LessonRow {
    std::int64_t id = 0;          // the row's number in its file
    std::int64_t endedUtc = 0;    // seconds since 1970-01-01 UTC
    int utcOffsetMinutes = 0;     // the machine's local offset then, e.g. 540 for Japan
    std::string host;             // the machine's host name
    int difficulty = 0;           // 0 easy, 1 hard
    int mode = 0;                 // 0 real test, 1 practice 1, 2 practice 2
    int problemSet = 0;           // 0 to 3
    int lesson = 0;               // the lesson catalogue's number
    int result = 0;               // points or seconds, as the score dialog showed it
    std::string unit;             // "点" or "秒"
    int answered = 0;
    int right = 0;
    int refused = 0;              // questions marked ×
    int place = 0;                // 1 to 5 in the best five, 0 for none
    std::string name;             // the name typed for the record, empty until then
    std::string login;            // the user it ran as; empty in a row of schema version 1
    std::string fullName;         // that account's full name (GECOS up to its first comma)
    int rightChars = -1;          // characters of the right answers as shown; -1: not known
    // The pupil chosen from the class list on a shared login (grade 0: none).
    int pupilGrade = 0;
    std::string pupilClass;
    int pupilNumber = 0;
    std::string pupilName;
    // A lesson of a teacher's word list: the list's id (its file name) and its title then;
    // both empty for a lesson of the bank.
    std::string wordList;
    std::string wordListTitle;
    int source = 0;               // the teacher's view: which of the files read it came from
    bool damaged = false;         // read with a value no lesson can have (set to 0 or cut)
};

// The values a lesson can have, as the reader checks them. A file is hostile input: a
// row outside them is kept, marked damaged, with the bad values made harmless.
struct LessonRowLimits {
    static constexpr std::int64_t kLastEndedUtc = 253'402'300'799;  // 9999-12-31 23:59:59
    static constexpr int kMostOffsetMinutes = 24 * 60;
    static constexpr int kMostResult = 99'999'999;
    static constexpr int kMostQuestions = 1'000'000;
    static constexpr int kLastPlace = 5;
    static constexpr size_t kMostTextBytes = 256;  // a host or a name
    // What a damaged row holds in place of a bad end or offset.
    static constexpr std::int64_t kUnknownEnd = -1;
    static constexpr int kUnknownOffsetMinutes = kMostOffsetMinutes + 1;
};

}  // namespace kotopen
