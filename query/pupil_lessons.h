// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lessons as the goals ask them: who typed each (a login, or the pupil chosen from
// the class list on a shared login), when, and what its speed is made of; and, per pupil,
// how many lessons and the day of the last. Plain values that any store answers.

#include <cstdint>
#include <string>
#include <vector>

#include "history/lesson_row.h"
#include "query/lesson_query.h"

namespace kotopen::query {

// Who a lesson is of, as its row tells it.
struct LessonPupil {
    std::string login;      // the account it ran as; empty in a file of the first schema
    int grade = 0;          // the pupil chosen on a shared login; 0: none was
    std::string classText;
    int number = 0;
    auto operator<=>(const LessonPupil&) const = default;
};

struct PupilLesson {
    LessonPupil who;
    Day day = 0;                // local date
    std::int64_t endedUtc = 0;
    int lesson = 0;             // the catalogue's number
    int result = 0;             // points or seconds
    int rightChars = -1;        // -1: not known
    bool operator==(const PupilLesson&) const = default;
};

struct PupilActivity {
    LessonPupil who;
    std::int64_t lessons = 0;
    Day lastDay = 0;
    bool operator==(const PupilActivity&) const = default;
};

// A row's pupil, day and speed parts.
PupilLesson PupilLessonOf(const LessonRow& row);

}  // namespace kotopen::query
