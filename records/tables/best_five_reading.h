// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading every lesson's best five from a profile, with the program's rules for damaged
// lines. The pupils' program reads through its application, the teacher's view from the
// file itself.

#include <functional>

#include "platform/core/c_string.h"
#include "records/tables/best_five_tables.h"
#include "records/tables/profile_sections.h"

namespace kotopen {

// A key's text in the profile, empty when it is missing.
using ProfileText = std::function<CString(const CString& section, const CString& key)>;

// Fills the tables of every lesson that has a section. A value or name that is present
// but cannot be taken reads as an empty place; the result is then false, and the save
// that replaces it should keep the file as it was beside it.
bool ReadBestFive(const ProfileText& text, BestFiveTables tables);
// The same for the lessons of these sections only (a word list's own).
bool ReadBestFive(const ProfileText& text, BestFiveTables tables, const std::vector<RecordSection>& sections);

}  // namespace kotopen
