#pragma once
// The two kinds of result: what a value means, which way is better, its unit, its
// result line and the value that earns praise.

#include <string_view>

#include "catalogue/lesson_modes.h"

namespace kotopen {

// More points are better; fewer seconds are better.
constexpr bool Beats(LessonKind kind, int value, int than) {
    return kind == LessonKind::Points ? value > than : value < than;
}

struct ResultKind {
    LessonKind kind;
    std::string_view unit;        // UTF-8, after each value in the ranking dialog
    std::string_view resultLine;  // UTF-8 printf format of the value, in the score dialog
    int praiseFrom;               // praise only for a value that beats this one
    int lowest;                   // the least value a lesson can give
};

constexpr ResultKind kResultKinds[] = {
    // kind               unit    result line      praised when it beats   lowest
    {LessonKind::Points,  "点",   "%d点でした",    10,                     0},
    {LessonKind::Timed,   "秒",   "%d秒でした",    300,                    1},
};

constexpr const ResultKind& ResultKindOf(LessonKind kind) {
    return kind == LessonKind::Points ? kResultKinds[0] : kResultKinds[1];
}

}  // namespace kotopen
