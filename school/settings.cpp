// SPDX-License-Identifier: GPL-3.0-or-later
#include "school/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "school/setting_keys.h"
#include "school/text_values.h"

namespace kotopen::school {
namespace {

// An entry counts only in the layer of its own kind, so it is applied at one level and not again
// at another. A pupil of unknown grade (0) gets the entries for everyone and no others. A class
// section needs both the grade, which may be one of several, and the same class key.
bool Applies(const SectionScope& scope, SectionScope::Kind kind, const PupilClass& pupil) {
    if (scope.kind != kind) return false;
    if (kind == SectionScope::Kind::Everyone) return true;
    if (pupil.grade == 0) return false;
    const bool inGrade = std::find(scope.grades.begin(), scope.grades.end(), pupil.grade) != scope.grades.end();
    return inGrade && (kind == SectionScope::Kind::Grade || scope.classKey == pupil.classKey);
}

}  // namespace

Settings::Settings() : Settings(nullptr, nullptr) {}

Settings::Settings(const SettingsFile* machine, const SettingsFile* school, const PupilClass& pupil) {
    // One value for each key, in the table's order; Find() and the loop below use the same index
    // for both.
    for (const SettingKey& key : SettingKeys()) m_values.push_back({std::string(key.defaultValue), "default"});
    struct Layer {
        const SettingsFile* file;
        SectionScope::Kind kind;
        std::string_view source;
    };
    // Later layers overwrite earlier ones. With goal 30 for everyone in the school's file and 40
    // under the machine's [grade 5], a fifth grader gets 40; a 50 under the school's own [grade 5]
    // would win over both.
    const Layer layers[] = {
        {machine, SectionScope::Kind::Everyone, "machine"}, {school, SectionScope::Kind::Everyone, "school"},
        {machine, SectionScope::Kind::Grade, "grade"},      {school, SectionScope::Kind::Grade, "grade"},
        {machine, SectionScope::Kind::Class, "class"},      {school, SectionScope::Kind::Class, "class"},
    };
    const auto keys = SettingKeys();
    for (const Layer& layer : layers) {
        if (layer.file == nullptr) continue;
        // Entries come in file order, so of two lines for one key in the same layer the later
        // wins.
        for (const SettingsFile::Entry& entry : layer.file->Entries()) {
            if (!Applies(entry.scope, layer.kind, pupil)) continue;
            // The school folder is the machine's to name: a school's own file cannot move it.
            if (entry.key == "school-folder" && layer.file != machine) continue;
            const auto at = std::find_if(keys.begin(), keys.end(), [&](const SettingKey& k) { return k.name == entry.key; });
            // The search always finds a row, because Analyse makes entries only of keys in the
            // table.
            m_values[static_cast<size_t>(at - keys.begin())] = {entry.value, layer.source};
        }
    }
}

const Settings::Value& Settings::Find(std::string_view key) const {
    const auto keys = SettingKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].name == key) return m_values[i];
    }
    // The key need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "kotopen: no setting is called %.*s\n", static_cast<int>(key.size()), key.data());
    std::abort();
}

const std::string& Settings::Text(std::string_view key) const { return Find(key).text; }

std::vector<std::string> Settings::List(std::string_view key) const { return SplitList(Text(key)); }

std::string_view Settings::SourceOf(std::string_view key) const { return Find(key).source; }

}  // namespace kotopen::school
