// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/tables/best_five_reading.h"

#include <charconv>
#include <string_view>

#include "platform/core/encoding.h"
#include "records/tables/profile_sections.h"
#include "records/tables/result_kinds.h"

namespace kotopen {
namespace {

// A value the file holds as a decimal integer that fits and that a lesson can give;
// anything else (hand-edited junk, a line cut short, seconds below one) is the empty
// value, so a bad line can never hold a place that no real result could beat.
int ReadValue(const CString& text, const RecordSection& section, bool& allTaken) {
    std::string_view digits = text.View();
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    const bool readable = !digits.empty() && error == std::errc() && end == digits.data() + digits.size() &&
                          value >= ResultKindOf(section.kind).lowest;
    if (readable) return value;
    if (!text.IsEmpty()) allTaken = false;  // present but not taken
    return section.emptyValue;
}

// A name is what a name box could have shown: control characters or bytes that are no
// code-page-932 character mean a damaged line, which reads as no name.
bool IsShowableName(const CString& name) {
    for (const char c : name.View())
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return ToUtf8(name).find("\xEF\xBF\xBD") == std::string::npos;  // U+FFFD: did not decode
}

CString ReadName(const CString& name, bool& allTaken) {
    if (IsShowableName(name)) return name;
    allTaken = false;  // present but not taken, as a value above
    return CString();
}

}  // namespace

bool ReadBestFive(const ProfileText& text, BestFiveTables tables) { return ReadBestFive(text, tables, RecordSections()); }

bool ReadBestFive(const ProfileText& text, BestFiveTables tables, const std::vector<RecordSection>& sections) {
    bool allTaken = true;
    for (const RecordSection& section : sections) {
        for (int k = 0; k < kPlaces; ++k) {
            const PlaceKeys& keys = RecordKeys()[static_cast<size_t>(k)];
            tables.name[section.lesson][k] = ReadName(text(section.name, keys.name), allTaken);
            tables.value[section.lesson][k] = ReadValue(text(section.name, keys.value), section, allTaken);
        }
    }
    return allTaken;
}

}  // namespace kotopen
