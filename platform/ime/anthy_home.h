// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Anthy as the program uses it: started once per process in a home of the program's own
// ($XDG_DATA_HOME/kotopen/anthy, by default ~/.local/share/kotopen/anthy), so that what it
// learns from the pupils and the words added here never change the desktop's input method.
//
// Words added here go into that home's private dictionary, so Anthy takes each reading
// as one word, and each stays the first candidate of its reading whatever Anthy learns.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/c_string.h"
#include "platform/core/input_method.h"

namespace kotopen {

struct AnthyLibrary;

// Null where Anthy is not installed or cannot start. Anthy is not thread-safe: call this
// and everything of Anthy on the user-interface thread only.
const AnthyLibrary* StartAnthy();

// The folder Anthy is told is its home; empty when no home folder is known.
std::string AnthyHomeFolder();

// Adds words with their readings (hiragana and ー only; a word without spaces or control
// characters). Before Anthy starts they wait for it; the private dictionary gets each
// pair it lacks. A later word for the same reading replaces an earlier one. Returns the
// pairs refused as unfit.
std::vector<WordReading> AddConverterWords(const std::vector<WordReading>& words);

// The word added for exactly this reading, if any.
std::optional<CString> AddedWordFor(const CString& reading);

}  // namespace kotopen
