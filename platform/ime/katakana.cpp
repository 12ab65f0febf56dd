// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ime/katakana.h"

#include <string>

#include "platform/core/encoding.h"

namespace kotopen {

CString HiraganaToKatakana(const CString& text) {
    // Hiragana U+3041-U+3096 and ゝゞ (U+309D, U+309E) lie 0x60 below their katakana. In
    // UTF-8 they are E3 81 81 to E3 82 9E; adding 0x60 moves them into E3 82 A1 to E3 83 BE.
    std::string utf8 = ToUtf8(text);
    for (size_t i = 0; i + 2 < utf8.size(); ++i) {
        if (static_cast<unsigned char>(utf8[i]) != 0xE3) continue;
        const unsigned cp = 0x3000u | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
        if ((cp >= 0x3041 && cp <= 0x3096) || cp == 0x309D || cp == 0x309E) {
            const unsigned k = cp + 0x60;
            utf8[i + 1] = static_cast<char>(0x80 | ((k >> 6) & 0x3F));
            utf8[i + 2] = static_cast<char>(0x80 | (k & 0x3F));
        }
        i += 2;
    }
    // Every katakana made here has a code-page-932 form, as did its hiragana.
    return TryFromUtf8(utf8).value_or(text);
}

}  // namespace kotopen
