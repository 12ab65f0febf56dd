// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text between the program's code page 932 and Qt's strings, and the offsets that go with it.

#include <QString>
#include <optional>

#include "platform/core/c_string.h"

namespace kotopen {

QString ToQString(const CString& text);

// Text a user typed, pasted or committed, as the program can hold it: nullopt when a
// character would not come back unchanged from code page 932 (an emoji, "é", the yen
// sign U+00A5 that would turn into a backslash) or is a control character.
std::optional<CString> AcceptableTypedText(const QString& text);

// The position in Qt's string of a byte offset into the code page 932 text, and back.
int CharIndexOfByte(const CString& text, int byteOffset);
int ByteOffsetOfChar(const QString& text, int charIndex);

}  // namespace kotopen
