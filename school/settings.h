// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings in effect for one pupil: built-in default < the machine's kotopen.conf <
// the school's kotopen.conf < its [grade N] < its [class N 組]. In the sections, the
// school's file wins over the machine's.

#include <string>
#include <string_view>
#include <vector>

#include "school/settings_file.h"

namespace kotopen::school {

// A pupil's grade and class as the class list writes them; grade 0 for not known.
struct PupilClass {
    int grade = 0;
    std::string classKey;  // ClassKey() of the class's text
};

class Settings {
public:
    // Only the built-in defaults.
    Settings();
    // Either file may be missing (nullptr).
    Settings(const SettingsFile* machine, const SettingsFile* school, const PupilClass& pupil = {});

    // The value in effect; a key not in the table is a programming error.
    const std::string& Text(std::string_view key) const;
    bool YesNo(std::string_view key) const { return Text(key) == "yes"; }
    std::vector<std::string> List(std::string_view key) const;

    // Where the value in effect comes from: "default", "machine", "school", "grade" or "class".
    std::string_view SourceOf(std::string_view key) const;

private:
    struct Value {
        std::string text;
        std::string_view source;
    };
    const Value& Find(std::string_view key) const;

    std::vector<Value> m_values;  // in the order of SettingKeys()
};

}  // namespace kotopen::school
