// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/lesson_text.h"

#include <cstdio>
#include <ctime>

#include "catalogue/lesson_catalogue.h"

namespace kotopen::kiroku {
namespace {

// A row's number may lie outside the table. The negative test comes before the cast, which would
// turn -1 into a huge index; -1 and labels.size() both give "?".
template <typename Labels>
std::string Label(const Labels& labels, int i) {
    return i >= 0 && static_cast<size_t>(i) < labels.size() ? std::string(labels[static_cast<size_t>(i)]) : "?";
}

}  // namespace

std::string DifficultyText(const LessonRow& r) { return Label(DifficultyLabelText(), r.difficulty); }
std::string ModeText(const LessonRow& r) { return Label(ModeLabelText(), r.mode); }
std::string ProblemSetText(const LessonRow& r) {
    // A word list's lesson is called by the list's title as the pupil saw it.
    if (!r.wordList.empty()) return "先生の問題「" + (r.wordListTitle.empty() ? r.wordList : r.wordListTitle) + "」";
    const Lesson* numbered = LessonNumbered(r.lesson);
    // A lesson from outside the bank is labelled by its number alone. Bank lessons, and numbers
    // the catalogue lacks, go by the row's own difficulty and problem set.
    if (numbered != nullptr && numbered->source != LessonSource::Bank) return std::string(SetLabelOf(*numbered));
    const std::string_view label = ProblemSetLabel(r.difficulty, r.problemSet);
    return label.empty() ? "?" : std::string(label);
}

std::string LessonText(int lesson) {
    const Lesson* l = LessonNumbered(lesson);
    if (l == nullptr) return "? / ? / ?";
    if (l->source != LessonSource::Bank) return std::string(l->title);  // at either difficulty
    // Indexed directly, without Label's range test, as these values come from the catalogue entry
    // and not from a row.
    return std::string(DifficultyLabelText()[static_cast<size_t>(l->difficulty)]) + " / " +
           std::string(ModeLabelText()[static_cast<size_t>(l->mode)]) + " / " +
           std::string(SetLabelOf(*l));
}

std::string LessonText(const LessonRow& r) {
    // A word list's row never has its lesson number looked up; the list and the mode name it.
    if (r.wordList.empty()) return LessonText(r.lesson);
    return ProblemSetText(r) + " / " + ModeText(r);
}

std::string DamagedText() { return "（こわれた記録）"; }

std::string EndedText(const LessonRow& r) {
    using L = LessonRowLimits;
    // The reader has checked them, but a row may come from elsewhere: no value overflows.
    if (r.endedUtc < 0 || r.endedUtc > L::kLastEndedUtc) return DamagedText();
    const bool offsetKnown = r.utcOffsetMinutes >= -L::kMostOffsetMinutes && r.utcOffsetMinutes <= L::kMostOffsetMinutes;
    // With no offset to go by, the time is shown in UTC.
    const std::int64_t offset = offsetKnown ? std::int64_t{r.utcOffsetMinutes} * 60 : 0;
    // gmtime_r applies no time zone, so adding the offset first gives the pupil machine's clock
    // wherever this runs: endedUtc 0 with 540 minutes becomes 32400 seconds, "1970/01/01 09:00".
    const std::time_t local = static_cast<std::time_t>(r.endedUtc + offset);
    std::tm tm{};
    gmtime_r(&local, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M", &tm);
    return r.damaged || !offsetKnown ? std::string(text) + " " + DamagedText() : std::string(text);
}

std::string OffsetText(const LessonRow& r) {
    if (r.utcOffsetMinutes < -LessonRowLimits::kMostOffsetMinutes || r.utcOffsetMinutes > LessonRowLimits::kMostOffsetMinutes)
        return "?";
    // The sign is taken off first because / and % would each carry it into their part: -570
    // becomes 570, then 9 and 30, written "-09:30".
    const int m = r.utcOffsetMinutes < 0 ? -r.utcOffsetMinutes : r.utcOffsetMinutes;
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", r.utcOffsetMinutes < 0 ? '-' : '+', m / 60 % 100, m % 60);
    return text;
}

std::string PlaceText(const LessonRow& r) {
    // Zero, a negative or a place past the limit leaves the text empty, not "?".
    return r.place > 0 && r.place <= LessonRowLimits::kLastPlace ? std::to_string(r.place) + "番" : "";
}

std::string ResultText(const LessonRow& r) { return std::to_string(r.result) + r.unit; }

}  // namespace kotopen::kiroku
