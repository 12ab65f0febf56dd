// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/lessons_offered.h"

#include <algorithm>

namespace kotopen {
namespace {

// Only a '*' at the very end is a wildcard, and a '*' alone matches every name; elsewhere it is
// compared as an ordinary character.
bool Matches(std::string_view pattern, std::string_view name) {
    if (pattern.ends_with('*')) return name.starts_with(pattern.substr(0, pattern.size() - 1));
    return pattern == name;
}

}  // namespace

// The flags are indexed by lesson number, not by catalogue position, so each number must be below
// kLessonNumbers. A number without a catalogue row stays false.
LessonsOffered::LessonsOffered() {
    for (const Lesson& lesson : Lessons()) m_offered[static_cast<size_t>(lesson.number)] = lesson.offered;
}

LessonsOffered::LessonsOffered(const std::vector<std::string>& names, std::vector<std::string>* unknown)
    : LessonsOffered() {
    // The delegated constructor has already offered the whole catalogue, so an empty list keeps
    // that.
    if (names.empty()) return;
    std::array<bool, kLessonNumbers> named{};
    for (const std::string& pattern : names) {
        bool any = false;
        for (const Lesson& lesson : Lessons()) {
            // Naming a lesson cannot bring back one the catalogue withholds; a pattern that
            // matches only such lessons counts as unknown.
            if (!lesson.offered || !Matches(pattern, lesson.name)) continue;
            named[static_cast<size_t>(lesson.number)] = true;
            any = true;
        }
        if (!any) unknown->push_back(pattern);
    }
    // The names replace the default only when at least one lesson matched.
    if (std::find(named.begin(), named.end(), true) != named.end()) m_offered = named;
}

bool LessonsOffered::Offers(int difficulty, int mode, int problemSet) const {
    const Lesson* lesson = FindLesson(difficulty, mode, problemSet);
    return lesson != nullptr && m_offered[static_cast<size_t>(lesson->number)];
}

void LessonsOffered::OfferRowsIn(int mode) {
    if (mode >= 0 && mode < static_cast<int>(m_rowsIn.size())) m_rowsIn[static_cast<size_t>(mode)] = true;
}

bool LessonsOffered::OffersMode(int difficulty, int mode) const {
    // Rows are flagged by mode alone, so this answers before the difficulty is looked at.
    if (mode >= 0 && mode < static_cast<int>(m_rowsIn.size()) && m_rowsIn[static_cast<size_t>(mode)]) return true;
    for (int set = 0; set < 4; ++set)
        if (Offers(difficulty, mode, set)) return true;
    return false;
}

bool LessonsOffered::OffersDifficulty(int difficulty) const {
    for (int mode = 0; mode < 3; ++mode)
        if (OffersMode(difficulty, mode)) return true;
    return false;
}

}  // namespace kotopen
