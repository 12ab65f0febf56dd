#pragma once
// One lesson of the history as the pupils' program hands it to the writer and the
// teacher's view reads it back: plain values, text in UTF-8.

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
    int source = 0;               // the teacher's view: which of the files read it came from
};

}  // namespace kotopen
