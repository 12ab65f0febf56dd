// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the best five of every lesson live in the profile file: one section per
// lesson, ten keys per section, in the order in which they are read and written.

#include <array>
#include <string_view>
#include <vector>

#include "catalogue/lesson_modes.h"
#include "platform/core/c_string.h"

namespace kotopen {

struct RecordSection {
    CString name;    // code page 932, e.g. "や,れ1,あい"
    int lesson;      // the catalogue's lesson number
    int emptyValue;  // value of a place nobody holds yet: 999 seconds or 0 points
    LessonKind kind;
};

// The sections of the catalogue's lessons that keep records (22), in lesson order.
const std::vector<RecordSection>& RecordSections();

// The sections of a word list's best five, one per lesson of a word list, named by the
// list's id (WordListSection); a Windows copy of the program passes them by.
std::vector<RecordSection> WordListRecordSections(std::string_view listId);

struct PlaceKeys {
    CString name;   // "name1" ... "name5"
    CString value;  // "1番" ... "5番"
};

// The keys of places 1 to 5 (index 0 to 4); of each place the name comes first.
const std::array<PlaceKeys, 5>& RecordKeys();

}  // namespace kotopen
