// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/lesson_tally.h"

namespace kotopen {

char LessonTally::KeyOf(unsigned char c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
}

void LessonTally::KeyChecked(unsigned char expected, unsigned char typed, bool accepted) {
    // Only keys of the keyboard: a hint byte of a two-byte character names none.
    if (expected >= 0x80 || (expected < 0x20 && expected != '\r')) return;
    KeyCount& count = m_keys[KeyOf(expected)];
    ++count.expected;
    if (accepted) return;
    ++count.missed;
    ++m_misses[{KeyOf(expected), KeyOf(typed)}];
}

}  // namespace kotopen
