// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/text.h"

#include <algorithm>

#include "platform/core/encoding.h"

namespace kotopen {

// Converts text between code page 932 and Qt strings by way of UTF-8, and maps offsets by
// converting the prefix and measuring it.
QString ToQString(const CString& text) { return QString::fromStdString(ToUtf8(text)); }

std::optional<CString> AcceptableTypedText(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return std::nullopt;
    const std::string utf8 = text.toStdString();
    auto bytes = TryFromUtf8(utf8);
    if (!bytes || ToUtf8(*bytes) != utf8) return std::nullopt;
    return bytes;
}

int CharIndexOfByte(const CString& text, int byteOffset) {
    // For "aあ", byte offset 3 gives index 2; offsets out of range are clamped.
    return static_cast<int>(ToQString(text.Left(std::clamp(byteOffset, 0, text.GetLength()))).size());
}

int ByteOffsetOfChar(const QString& text, int charIndex) {
    // A prefix that cannot be converted gives offset 0.
    const auto bytes = TryFromUtf8(text.left(std::max(0, charIndex)).toStdString());
    return bytes ? bytes->GetLength() : 0;
}

}  // namespace kotopen
