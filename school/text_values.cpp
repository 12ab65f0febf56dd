// SPDX-License-Identifier: GPL-3.0-or-later
#include "school/text_values.h"

namespace kotopen::school {
namespace {

// Decodes UTF-8 text to code points, changes some of them and encodes the result, and builds
// trimming, list splitting and comparison forms on top. DecodeAt takes the sequence length from
// the lead byte without checking it, so text must be well-formed; IsUtf8 is the test for that and
// bounds each sequence before decoding it. GradeNumber and ClassKey trim first, then narrow, then
// cut the suffix.
constexpr std::string_view kIdeographicSpace = "\u3000";

// The code point at `i` of well-formed UTF-8 and its length in bytes.
char32_t DecodeAt(std::string_view s, size_t i, size_t* length) {
    // Unsigned, because where char is signed a lead byte such as 0xE3 would be negative and pass
    // as ASCII.
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        *length = 1;
        return b;
    }
    const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    char32_t c = b & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    // Each continuation byte adds six bits: E3 82 A1 gives 3, then 0xC2, then U+30A1. The size
    // check stops reads past the end.
    for (size_t k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    *length = n;
    return c;
}

void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One code point in, one out; a mapping that yields two needs its own loop, as in
// KatakanaToHiragana.
template <typename Map>
std::string MapCodePoints(std::string_view text, Map map) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        Encode(map(DecodeAt(text, i, &n)), out);
        i += n;
    }
    return out;
}

bool EndsWith(std::string_view text, std::string_view end) {
    // The size test comes first, since the subtraction would wrap for a shorter text.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::string Trim(std::string_view text) {
    // One space goes per pass, so ASCII and ideographic spaces may be mixed in any order;
    // all-blank text ends up empty.
    for (;;) {
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
        } else if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.remove_suffix(1);
        } else if (text.starts_with(kIdeographicSpace)) {
            text.remove_prefix(kIdeographicSpace.size());
        } else if (EndsWith(text, kIdeographicSpace)) {
            text.remove_suffix(kIdeographicSpace.size());
        } else {
            return std::string(text);
        }
    }
}

std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> items;
    std::string current;
    auto finish = [&] {
        std::string item = Trim(current);
        // Blank items are dropped after trimming, so "1, ,2、" gives "1" and "2".
        if (!item.empty()) items.push_back(std::move(item));
        current.clear();
    };
    for (size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        if (rest.front() == ',') {
            finish();
            i += 1;
        } else if (rest.starts_with("，") || rest.starts_with("、")) {
            finish();
            i += 3;
        } else {
            // Copying single bytes is enough: in UTF-8 a separator's lead byte cannot occur inside
            // another character.
            current += rest.front();
            i += 1;
        }
    }
    finish();
    return items;
}

bool IsUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        char32_t min = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            n = 2, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            n = 3, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            n = 4, min = 0x10000;
        } else {
            return false;
        }
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        size_t length = 0;
        const char32_t c = DecodeAt(s, i, &length);
        // The minimum rejects overlong forms: C0 AF decodes to 0x2F, below 0x80. Surrogates and
        // values past U+10FFFF are refused too.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

std::string NarrowAscii(std::string_view text) {
    // The whole block shifts by one offset, punctuation included: U+FF15 becomes 0x35, "5".
    return MapCodePoints(text, [](char32_t c) { return c >= 0xFF01 && c <= 0xFF5E ? c - 0xFEE0 : c; });
}

std::string KatakanaToHiragana(std::string_view text) {
    // ァ (U+30A1) to ヵ ヶ (U+30F5, U+30F6) lie 0x60 above their hiragana. Code page 932
    // has no ゔ, ゕ or ゖ: ヴ becomes う゛ as the input method writes it, ヵ and ヶ stay.
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        const char32_t c = DecodeAt(text, i, &n);
        if (c == 0x30F4) {
            Encode(0x3046, out);
            Encode(0x309B, out);
        } else {
            Encode(c >= 0x30A1 && c <= 0x30F3 ? c - 0x60 : c, out);
        }
        i += n;
    }
    return out;
}

int GradeNumber(std::string_view text) {
    std::string grade = NarrowAscii(Trim(text));
    for (std::string_view end : {"年生", "年"}) {
        if (EndsWith(grade, end)) grade.resize(grade.size() - end.size());
    }
    // At most two digits reach stoi, so it can neither throw nor overflow. A written "0" gives the
    // same result as malformed text.
    if (grade.empty() || grade.size() > 2 || grade.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(grade);
}

std::string ClassKey(std::string_view text) {
    std::string key = NarrowAscii(Trim(text));
    // A bare "組" is kept, so it does not become an empty key.
    if (EndsWith(key, "組") && key.size() > std::string_view("組").size()) key.resize(key.size() - 3);
    // Trimmed again for a space before the suffix: "２ 組" becomes "2 " and then "2".
    return Trim(key);
}

}  // namespace kotopen::school
