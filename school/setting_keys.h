// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys of kotopen.conf: the one table every reader, the sample file and the manual
// follow. A feature that needs a setting adds its row here and nowhere else.

#include <span>
#include <string_view>

namespace kotopen::school {

enum class SettingType {
    Text,     // any UTF-8 text
    Folder,   // an absolute folder path
    YesNo,    // yes or no
    Choice,   // one of the words in `choices`
    Number,   // a whole number, 0 or more
    List,     // comma-separated items
};

struct SettingKey {
    std::string_view name;           // ASCII, as written in the file
    SettingType type;
    std::string_view defaultValue;   // the built-in value; empty where the meaning says what empty means
    std::string_view choices;        // for Choice: the allowed words, comma-separated
    std::string_view sampleValue;    // the value the sample file shows
    bool perClass;                   // may be set in [grade N] and [class N 組] sections
    std::string_view meaning;        // one line, English (the manual's and the sample's text)
    std::string_view meaningJa;      // one line, Japanese (the Japanese manual)
};

std::span<const SettingKey> SettingKeys();

// The row of a key, or nullptr for a key the program does not know.
const SettingKey* FindSettingKey(std::string_view name);

// Whether `value` is a well-formed value of `key` (a list: every item of it); the
// reason otherwise.
bool IsValidValue(const SettingKey& key, std::string_view value, std::string* whyNot);

std::string_view TypeName(SettingType type);

}  // namespace kotopen::school
