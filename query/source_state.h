#pragma once
// What the teacher's view tells of each source of lessons (a history file): read or not,
// why not, how many lessons and the last one.

#include <optional>
#include <string>

#include "history/lesson_row.h"

namespace kotopen::query {

struct SourceState {
    std::string path;
    bool read = false;
    bool reached = true;             // false: the reading was stopped before this file
    std::string note;                // Japanese: why it was not read, or what to know about it
    int version = 0;                 // the file's schema version
    std::int64_t lessons = 0;
    std::optional<LessonRow> last;   // the lesson that ended last
    std::optional<std::int64_t> firstDay, lastDay;  // the lessons' local dates (see Day)
};

}  // namespace kotopen::query
