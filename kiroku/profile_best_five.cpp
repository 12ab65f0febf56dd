// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/profile_best_five.h"

#include <memory>

#include "catalogue/lesson_catalogue.h"
#include "platform/core/encoding.h"
#include "platform/core/profile_disk.h"
#include "platform/core/profile_file.h"
#include "records/tables/best_five_reading.h"
#include "records/tables/profile_sections.h"
#include "records/tables/result_kinds.h"

namespace kotopen::kiroku {

// Reads the profile into a store indexed by lesson number and place, then copies out one BestFive
// for each entry of RecordSections(), in that order. The labels and the unit are looked up from
// the lesson's catalogue entry, and the names are turned into UTF-8.
std::vector<BestFive> ReadBestFive() {
    // The pupils' program's own reading, with its rules for damaged lines, on the file
    // that program keeps; nothing is written back.
    ProfileFile profile;
    profile.Load(DefaultProfilePath());
    const auto store = std::make_unique<BestFiveStore>();
    // The namespace is spelled out because the bare name would find this function itself.
    kotopen::ReadBestFive(
        [&profile](const CString& section, const CString& key) { return profile.GetString(section, key, CString()); },
        store->Tables());
    std::vector<BestFive> all;
    for (const RecordSection& section : RecordSections()) {
        BestFive b;
        b.lesson = section.lesson;
        // Dereferenced at once, so each section's lesson has to be in the catalogue.
        const Lesson& lesson = *LessonNumbered(section.lesson);
        b.difficulty = DifficultyLabelText()[static_cast<size_t>(lesson.difficulty)];
        b.mode = ModeLabelText()[static_cast<size_t>(lesson.mode)];
        b.problemSet = SetLabelOf(lesson);
        b.unit = ResultKindOf(lesson.kind).unit;
        // BestFive has room for five places, so kPlaces must not be larger.
        for (int k = 0; k < kPlaces; ++k) {
            b.value[k] = store->value[section.lesson][k];
            b.name[k] = ToUtf8(store->name[section.lesson][k]);
        }
        all.push_back(std::move(b));
    }
    return all;
}

}  // namespace kotopen::kiroku
