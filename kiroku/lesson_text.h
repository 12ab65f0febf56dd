// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the teacher's view writes a lesson's values: the labels the pupils' program shows,
// the pupil machine's local time, the place.

#include <string>

#include "history/lesson_row.h"

namespace kotopen::kiroku {

std::string DifficultyText(const LessonRow& r);
std::string ModeText(const LessonRow& r);
std::string ProblemSetText(const LessonRow& r);
// "やさしい もんだい / れんしゅう 1 / あいうえお": a lesson of the catalogue, by its number,
// in the labels the ranking dialog shows.
std::string LessonText(int lesson);
// A row's lesson; a word list's by the list's title, e.g. 先生の問題「3年の漢字」 / れんしゅう 1.
std::string LessonText(const LessonRow& r);
// What a damaged row shows: "（こわれた記録）".
std::string DamagedText();
// The end of the lesson in the local time of its machine, "2026/12/20 13:05"; a damaged
// row says so after it, and a time that cannot be a lesson's is shown as damaged alone.
std::string EndedText(const LessonRow& r);
// "+09:00"
std::string OffsetText(const LessonRow& r);
// "2番" or empty
std::string PlaceText(const LessonRow& r);
// "42点"
std::string ResultText(const LessonRow& r);

}  // namespace kotopen::kiroku
