// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lessons as the pupils' program writes them, for tests that fill a history.

#include <string>

#include "history/lesson_row.h"

namespace kotopen::test {

// An easy practice-1 lesson of ten right answers on machine `host`, timed at `result`
// seconds and ending that many seconds after 2026/12/11 14:40 UTC; with a `name`, the best
// five's first place under that name.
inline LessonRow SecondsLesson(const std::string& host, int result, const std::string& name = "") {
    LessonRow r;
    r.endedUtc = 1'797'000'000 + result;
    r.utcOffsetMinutes = 540;
    r.host = host;
    r.mode = 1;
    r.lesson = 4;
    r.result = result;
    r.unit = "秒";
    r.answered = r.right = 10;
    r.name = name;
    r.place = name.empty() ? 0 : 1;
    return r;
}

}  // namespace kotopen::test
