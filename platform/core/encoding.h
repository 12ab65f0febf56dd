// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one place where text crosses between UTF-8 (source files, Qt, the terminal,
// input-method text) and code page 932 (everything the program holds).

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/c_string.h"

namespace kotopen {

// A readable UTF-8 literal as code page 932. A literal that code page 932 cannot hold
// is a programming error: it stops the program at once with a message.
CString Sjis(std::string_view utf8);

// Conversion of outside text; nullopt where a character has no code-page-932 form.
std::optional<CString> TryFromUtf8(std::string_view utf8);

// Code page 932 to UTF-8. Bytes that do not decode (a lone lead byte, an unused code)
// become U+FFFD, so whatever a file holds can still be shown.
std::string ToUtf8(const CString& text);

// UTF-16 (little- or big-endian, without its signature) to UTF-8, for files an editor
// saved as "Unicode". A unit that does not decode (a lone surrogate, an odd last byte)
// becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// True when the text converts to code page 932 and back to exactly itself.
bool RoundTripsThroughCp932(std::string_view utf8);

}  // namespace kotopen
