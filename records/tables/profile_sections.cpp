// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/tables/profile_sections.h"

#include <string_view>

#include "catalogue/lesson_catalogue.h"
#include "platform/core/encoding.h"

namespace kotopen {
namespace {

constexpr int kNoSeconds = 999;  // an empty place of a timed lesson: beaten by any run
constexpr int kNoPoints = 0;     // an empty place of a points lesson: beaten by any point

constexpr std::string_view kPlaceKeyRows[5][2] = {
    // name     value
    {"name1",   "1番"},
    {"name2",   "2番"},
    {"name3",   "3番"},
    {"name4",   "4番"},
    {"name5",   "5番"},
};

}  // namespace

const std::vector<RecordSection>& RecordSections() {
    static const std::vector<RecordSection> sections = [] {
        std::vector<RecordSection> out;
        // The catalogue's lessons that keep records, in number order, as the file has them.
        for (const Lesson& lesson : Lessons()) {
            // A word list's lessons keep theirs in sections of each list's own.
            if (lesson.section.empty() || lesson.source == LessonSource::WordList) continue;
            out.push_back({Sjis(lesson.section), lesson.number,
                           lesson.kind == LessonKind::Timed ? kNoSeconds : kNoPoints, lesson.kind});
        }
        return out;
    }();
    return sections;
}

std::vector<RecordSection> WordListRecordSections(std::string_view listId) {
    std::vector<RecordSection> out;
    for (const Lesson& lesson : Lessons()) {
        if (lesson.source != LessonSource::WordList) continue;
        out.push_back({Sjis(WordListSection(lesson, listId)), lesson.number,
                       lesson.kind == LessonKind::Timed ? kNoSeconds : kNoPoints, lesson.kind});
    }
    return out;
}

const std::array<PlaceKeys, 5>& RecordKeys() {
    static const std::array<PlaceKeys, 5> keys = [] {
        std::array<PlaceKeys, 5> out;
        for (size_t k = 0; k < out.size(); ++k) out[k] = {Sjis(kPlaceKeyRows[k][0]), Sjis(kPlaceKeyRows[k][1])};
        return out;
    }();
    return keys;
}

}  // namespace kotopen
