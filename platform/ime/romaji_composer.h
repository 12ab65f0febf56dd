// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns typed Latin letters into kana as they are typed, the way a Japanese input method
// composes: the composition is the kana made so far followed by the letters still pending.

#include <string>

#include "platform/core/c_string.h"
#include "platform/ime/romaji_table.h"

namespace kotopen {

class RomajiComposer {
public:
    explicit RomajiComposer(const RomajiTable& table = RomajiTable::Standard());

    // Takes one typed character; upper case counts as lower case. A character that no rule
    // takes stands in the composition as itself. Returns false (and changes nothing) for
    // anything but printable ASCII.
    bool Feed(char c);
    // Removes the last pending letter, or else the last character of the kana. Returns
    // false when the composition was already empty.
    bool Backspace();
    // The kana made so far followed by the pending letters, in code page 932.
    CString Text() const;
    // Ends the composition: pending letters become kana where a finishing rule says so
    // (a trailing "n" is ん) and otherwise stay as typed. Returns the finished text, which
    // Text() goes on showing until Clear().
    CString Finish();
    void Clear();
    bool IsEmpty() const { return m_kana.IsEmpty() && m_pending.empty(); }

private:
    void Compose();

    const RomajiTable* m_table;
    CString m_kana;
    std::string m_pending;  // always the beginning of some rule's input
};

}  // namespace kotopen
