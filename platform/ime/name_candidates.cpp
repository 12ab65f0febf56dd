// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ime/name_candidates.h"

#include <anthy/anthy.h>

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "platform/core/encoding.h"
#include "platform/ime/katakana.h"
#include "platform/ime/name_table.h"
#include "platform/ime/unfit_name_words.h"

namespace kotopen {
namespace {

using NameMap = std::map<CString, std::vector<CString>>;

// The parts of text between the separators, empty ones left out.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    // The parts are views into text, which must outlive them. Without a further separator, substr
    // takes all that is left, and the loop ends.
    std::vector<std::string_view> parts;
    while (!text.empty()) {
        const size_t at = text.find(separator);
        if (at != 0) parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return parts;
}

void AddTable(NameMap& names, std::string_view table) {
    for (const std::string_view line : Split(table, '\n')) {
        const std::vector<std::string_view> words = Split(line, ' ');
        // Split drops empty lines, but a line must also hold at least one word for front(). A
        // reading found in both tables shares one entry, and its later spellings go after the
        // earlier ones.
        std::vector<CString>& spellings = names[Sjis(words.front())];
        for (size_t i = 1; i < words.size(); ++i) {
            const CString spelling = Sjis(words[i]);
            if (std::find(spellings.begin(), spellings.end(), spelling) == spellings.end())
                spellings.push_back(spelling);
        }
    }
}

const NameMap& Names() {
    static const NameMap names = [] {
        NameMap m;
        // The given names go in first, so their spellings precede the family names' for a shared
        // reading.
        AddTable(m, GivenNameTable());
        AddTable(m, FamilyNameTable());
        return m;
    }();
    return names;
}

// Every word of the table, whatever its reading: such a word is unfit in any name.
const std::set<CString>& UnfitWords() {
    static const std::set<CString> words = [] {
        std::set<CString> w;
        for (const std::string_view line : Split(UnfitNameWordTable(), '\n')) {
            const std::vector<std::string_view> parts = Split(line, ' ');
            // Starts at 1 to pass over the reading at the head of the line.
            for (size_t i = 1; i < parts.size(); ++i) w.insert(Sjis(parts[i]));
        }
        return w;
    }();
    return words;
}

// The bytes between the two ranges, 0xA0 to 0xDF, do not start a two-byte character; half-width
// katakana are among them.
bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Byte offsets of the character boundaries of code-page-932 text, its end included.
std::vector<int> Boundaries(const CString& text) {
    std::vector<int> at{0};
    for (int i = 0; i < text.GetLength();) {
        // A lead byte at the very end counts as one character, so the offset cannot pass the end.
        // Two double-byte characters give 0, 2, 4: one entry more than there are characters.
        i += IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.GetLength() ? 2 : 1;
        at.push_back(i);
    }
    return at;
}

bool IsName(const CString& reading) { return !NameSpellings(reading).empty(); }

constexpr int kFirstCandidate = 0;

}  // namespace

const std::vector<CString>& NameSpellings(const CString& reading) {
    static const std::vector<CString> none;
    const auto found = Names().find(reading);
    return found != Names().end() ? found->second : none;
}

bool IsUnfitInName(const CString& word) { return UnfitWords().count(word) != 0; }

// A reading that is itself a name stays whole, even if it could be split. Otherwise five
// characters are tried as 4 and 1, then 3 and 2, and so on. Both parts are looked up in the same
// joined table.
std::vector<int> NameParts(const CString& reading) {
    const std::vector<int> at = Boundaries(reading);
    const int characters = static_cast<int>(at.size()) - 1;
    if (characters == 0) return {};
    if (IsName(reading)) return {characters};
    // The longest family name that leaves a name after it.
    for (int first = characters - 1; first > 0; --first) {
        // Left and Mid count bytes, while the result counts characters: after three double-byte
        // characters the cut is at 6.
        const int cut = at[static_cast<size_t>(first)];
        if (IsName(reading.Left(cut)) && IsName(reading.Mid(cut))) return {first, characters - first};
    }
    return {};
}

// The first addition of a text fixes its place, and later ones are skipped. With spellings Y, Z
// and a dictionary of X (0), Y (1), the order is Y (1), Z (0), the reading, its katakana, X (0).
std::vector<ConversionCandidate> InNameOrder(const CString& reading,
                                             const std::vector<ConversionCandidate>& dictionary) {
    std::vector<ConversionCandidate> ordered;
    const auto numberOf = [&](const CString& text, int otherwise) {
        for (const ConversionCandidate& c : dictionary)
            if (c.text == text) return c.number;
        return otherwise;
    };
    const auto add = [&](const CString& text, int number) {
        const bool known =
            std::any_of(ordered.begin(), ordered.end(), [&](const ConversionCandidate& c) { return c.text == text; });
        // The unfit words are held back here, so the test covers table spellings and kana as well
        // as dictionary words.
        if (!known && !text.IsEmpty() && !IsUnfitInName(text)) ordered.push_back({text, number});
    };
    for (const CString& spelling : NameSpellings(reading)) add(spelling, numberOf(spelling, kFirstCandidate));
    add(reading, numberOf(reading, NTH_HIRAGANA_CANDIDATE));
    const CString katakana = HiraganaToKatakana(reading);
    add(katakana, numberOf(katakana, NTH_KATAKANA_CANDIDATE));
    // Can run over the whole dictionary, since add drops what already has a place.
    for (const ConversionCandidate& c : dictionary) add(c.text, c.number);
    return ordered;
}

}  // namespace kotopen
