// SPDX-License-Identifier: GPL-3.0-or-later
// The profile's grammar: code page 932 characters, lines, sections, keys and quotes, as
// read from and written to bytes in memory. The file on disk: profile_disk.cpp.

#include "platform/core/profile_file.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/core/encoding.h"

namespace kotopen {
namespace {

constexpr size_t npos = std::string_view::npos;

// ---- Code page 932 characters -------------------------------------------------------

bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Bytes of the character that starts at s[i]. A lead byte whose next byte cannot follow
// it is a character of its own, so a broken pair never swallows a line end or an '='.
size_t CharLength(std::string_view s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    return IsLeadByte(b) && i + 1 < s.size() && IsTrailByte(static_cast<unsigned char>(s[i + 1])) ? 2 : 1;
}

// First or last position where the ASCII character c stands as a character of its own,
// not as the second byte of a pair (ソ is 83 5C, ゼ 83 5B, ゾ 83 5D).
size_t FindChar(std::string_view s, char c) {
    for (size_t i = 0; i < s.size(); i += CharLength(s, i))
        if (s[i] == c) return i;
    return npos;
}

size_t FindLastChar(std::string_view s, char c) {
    size_t found = npos;
    for (size_t i = 0; i < s.size(); i += CharLength(s, i))
        if (s[i] == c) found = i;
    return found;
}

// True when the last byte is a lead byte standing alone: any byte written after it
// that can be a second byte would join it.
bool EndsWithLoneLeadByte(std::string_view s) {
    size_t last = npos;
    for (size_t i = 0; i < s.size(); i += CharLength(s, i)) last = i;
    return last != npos && last + 1 == s.size() && IsLeadByte(static_cast<unsigned char>(s[last]));
}

// The form in which names are compared: single-byte capitals made small, two-byte
// characters untouched (ア is 83 41 and ヂ 83 61: they must stay different).
std::string Folded(std::string_view name) {
    std::string out(name);
    for (size_t i = 0; i < out.size();) {
        const size_t n = CharLength(out, i);
        if (n == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
        i += n;
    }
    return out;
}

// ---- Line syntax --------------------------------------------------------------------
// Blanks, quotes, '=', ';', CR and LF are below 0x40, so they are never the second byte
// of a pair and may be matched at either end of a text byte by byte.

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// The value as written: quoted when the reading rules would otherwise trim blanks or
// take away quotes at its ends; nothing else is escaped.
std::string Encoded(std::string_view value) {
    if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || IsQuote(value.front()) ||
                           IsQuote(value.back())))
        return '"' + std::string(value) + '"';
    return std::string(value);
}

bool HasLineEnd(std::string_view s) { return s.find_first_of("\r\n") != npos; }

// Blanks at either end of a section name are not read back: `[ a ]` is section "a".
bool IsWritableSection(std::string_view name) {
    return !HasLineEnd(name) && !EndsWithLoneLeadByte(name) && TrimBlanks(name).size() == name.size();
}

bool IsWritableKey(std::string_view key) {
    if (HasLineEnd(key) || key.find('=') != npos) return false;
    if (key.empty()) return true;
    return !IsBlank(key.front()) && !IsBlank(key.back()) && key.front() != ';' && key.front() != '[';
}

CString WithoutLineEnds(const CString& value) {
    std::string bytes = value.Bytes();
    bytes.erase(std::remove_if(bytes.begin(), bytes.end(), IsLineEnd), bytes.end());
    return CString::FromBytes(bytes);
}

// ---- Other encodings of the same text ----------------------------------------------

constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeSignature = "\xFF\xFE";
constexpr std::string_view kUtf16BeSignature = "\xFE\xFF";

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, nothing
// past U+10FFFF.
bool IsUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        unsigned lo = 0x80, hi = 0xBF;
        if (b < 0x80) n = 0;
        else if (b >= 0xC2 && b <= 0xDF) n = 1;
        else if (b >= 0xE0 && b <= 0xEF) n = 2, lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        else if (b >= 0xF0 && b <= 0xF4) n = 3, lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
        else return false;
        if (i + n >= s.size() && n > 0) return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return false;
        }
        i += n + 1;
    }
    return true;
}

bool HasNonAscii(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The text of a UTF-8 file (or a UTF-16 one, made UTF-8) in code page 932, line by line:
// a line with a character code page 932 cannot hold (U+FFFD for a unit that did not
// decode among them) is left out, and `lost` set.
std::string Cp932OfUtf8(std::string_view utf8, bool& lost) {
    std::string out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t end = utf8.find_first_of("\r\n", pos);
        if (end == npos) end = utf8.size();
        const std::optional<CString> line = TryFromUtf8(utf8.substr(pos, end - pos));
        if (line) out += line->Bytes();
        else lost = true;
        size_t next = utf8.find_first_not_of("\r\n", end);
        if (next == npos) next = utf8.size();
        out += utf8.substr(end, next - end);
        pos = next;
    }
    return out;
}

}  // namespace

// ---- Reading and writing text --------------------------------------------------------

void ProfileFile::Parse(std::string_view bytes) {
    m_tookInEverything = true;
    m_cut = false;
    m_blocks.assign(1, Block{});
    m_entries.clear();
    m_sections.clear();
    m_bySection.clear();
    size_t current = kNoEntry;  // index of the section the lines belong to
    // Line ends at the very start belong to the first block as a line of their own.
    size_t pos = bytes.find_first_not_of("\r\n");
    if (pos != 0 && !bytes.empty()) m_blocks[0].lines.push_back(Line{std::string(bytes.substr(0, std::min(pos, bytes.size())))});
    while (pos != npos) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == npos) end = bytes.size();
        const size_t next = bytes.find_first_not_of("\r\n", end);
        const size_t rawEnd = next == npos ? bytes.size() : next;
        AddLine(bytes.substr(pos, rawEnd - pos), bytes.substr(pos, end - pos), current);
        pos = next;
    }
}

void ProfileFile::AddLine(std::string_view raw, std::string_view text, size_t& current) {
    const std::string_view line = TrimBlanks(text);
    Line kept{std::string(raw)};
    if (!line.empty() && line.front() == '[') {
        const size_t close = FindLastChar(line, ']');
        if (close != npos) {
            const CString name = CString::FromBytes(TrimBlanks(line.substr(1, close - 1)));
            const auto [it, added] = m_bySection.try_emplace(Folded(name.View()), m_sections.size());
            if (added) m_sections.push_back(Section{name, m_blocks.size(), {}});
            current = it->second;
            m_blocks.push_back(Block{current, {std::move(kept)}});
            return;
        }
    }
    const size_t eq = line.empty() || line.front() == ';' || current == kNoEntry ? npos : FindChar(line, '=');
    if (eq != npos) {
        const CString key = CString::FromBytes(TrimBlanks(line.substr(0, eq)));
        const auto [it, added] = m_sections[current].byKey.try_emplace(Folded(key.View()), m_entries.size());
        if (added) {
            m_entries.push_back(Entry{key, CString::FromBytes(Unquoted(TrimBlanks(line.substr(eq + 1)))), false});
            kept.entry = it->second;
        }
        // A later duplicate counts for nothing and stays as it was.
    }
    m_blocks.back().lines.push_back(std::move(kept));
}

std::string ProfileFile::Serialize() const {
    std::string out;
    for (const Block& block : m_blocks) {
        for (const Line& line : block.lines) {
            const bool changed = line.entry != kNoEntry && m_entries[line.entry].changed;
            // A line made afresh behind a last line without its line end starts a line.
            if ((changed || line.made) && !out.empty() && !IsLineEnd(out.back())) out += "\r\n";
            if (!changed) {
                out += line.raw;
                continue;
            }
            // A changed line keeps the line ends the old one had.
            const Entry& entry = m_entries[line.entry];
            out += entry.key.Bytes();
            out += '=';
            out += Encoded(entry.value.View());
            const size_t ends = line.raw.find_last_not_of("\r\n");
            const std::string_view lineEnds =
                line.raw.empty() ? std::string_view("\r\n") : std::string_view(line.raw).substr(ends == npos ? 0 : ends + 1);
            out += lineEnds;
        }
    }
    return out;
}

const ProfileFile::Entry* ProfileFile::Find(const CString& section, const CString& key) const {
    const auto s = m_bySection.find(Folded(section.View()));
    if (s == m_bySection.end()) return nullptr;
    const Section& found = m_sections[s->second];
    const auto k = found.byKey.find(Folded(key.View()));
    return k == found.byKey.end() ? nullptr : &m_entries[k->second];
}

size_t ProfileFile::SectionIndex(const CString& name) {
    const auto [it, added] = m_bySection.try_emplace(Folded(name.View()), m_sections.size());
    if (added) {
        if (m_blocks.empty()) m_blocks.emplace_back();
        m_sections.push_back(Section{name, m_blocks.size(), {}});
        m_blocks.push_back(Block{it->second, {Line{"[" + name.Bytes() + "]\r\n", kNoEntry, true}}});
    }
    return it->second;
}

CString ProfileFile::GetString(const CString& section, const CString& key, const CString& defaultValue) const {
    const Entry* entry = Find(section, key);
    return entry != nullptr ? entry->value : defaultValue;
}

int ProfileFile::GetInt(const CString& section, const CString& key, int defaultValue) const {
    const Entry* entry = Find(section, key);
    return entry != nullptr ? ProfileInt(entry->value.View(), defaultValue) : defaultValue;
}

bool ProfileFile::WriteString(const CString& section, const CString& key, const CString& value) {
    if (!IsWritableSection(section.View()) || !IsWritableKey(key.View())) return false;
    const CString stored = WithoutLineEnds(value);
    Section& found = m_sections[SectionIndex(section)];
    const auto [it, added] = found.byKey.try_emplace(Folded(key.View()), m_entries.size());
    if (added) {
        m_entries.push_back(Entry{key, stored, true, true});
        // Behind the last key of the section's first block, before any comment that
        // may belong to what follows.
        std::vector<Line>& lines = m_blocks[found.firstBlock].lines;
        size_t at = lines.size();
        while (at > 1 && lines[at - 1].entry == kNoEntry) --at;
        // Blank lines behind the line before stay behind the new one.
        std::string& before = lines[at - 1].raw;
        const size_t text = before.find_last_not_of("\r\n");
        size_t ends = text == npos ? 0 : text + 1;
        ends += before.compare(ends, 2, "\r\n") == 0 ? 2 : ends < before.size() ? 1 : 0;
        std::string after = ends < before.size() ? "\r\n" + before.substr(ends) : std::string();
        before.resize(ends);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(after), it->second});
        return true;
    }
    Entry& entry = m_entries[it->second];
    entry.written = true;
    if (entry.value.Bytes() != stored.Bytes()) {
        entry.value = stored;
        entry.changed = true;
    }
    return true;
}

ProfileFile ProfileFile::WrittenOnly() const {
    ProfileFile out;
    for (const Block& block : m_blocks) {
        if (block.section == kNoEntry) continue;
        for (const Line& line : block.lines) {
            if (line.entry == kNoEntry || !m_entries[line.entry].written) continue;
            const Entry& entry = m_entries[line.entry];
            out.WriteString(m_sections[block.section].name, entry.key, entry.value);
        }
    }
    return out;
}

bool ProfileFile::WriteInt(const CString& section, const CString& key, int value) {
    CString text;
    text.Format("%d", value);
    return WriteString(section, key, text);
}

int ProfileInt(std::string_view text, int defaultValue) {
    if (text.empty()) return defaultValue;
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return static_cast<int>(negative ? 0u - value : value);
}

// ---- Bytes of a file -------------------------------------------------------------------

void ProfileFile::ParseFile(std::string_view bytes) {
    bool lost = false;
    // UTF-16 is recognised by its signature only; FF and FE begin no code-page-932 text.
    const bool little16 = bytes.substr(0, 2) == kUtf16LeSignature;
    if (little16 || bytes.substr(0, 2) == kUtf16BeSignature) {
        Parse(Cp932OfUtf8(Utf16ToUtf8(bytes.substr(2), !little16), lost));
        m_tookInEverything = !lost;
        return;
    }
    const bool signed8 = bytes.substr(0, kUtf8Signature.size()) == kUtf8Signature;
    if (signed8) bytes.remove_prefix(kUtf8Signature.size());
    // Code page 932 text of the program is never well-formed UTF-8 (its section names
    // alone are not), so a file that is, and is not plain ASCII, was saved as UTF-8.
    if ((signed8 || HasNonAscii(bytes)) && IsUtf8(bytes)) Parse(Cp932OfUtf8(bytes, lost));
    else Parse(bytes);
    m_tookInEverything = !lost;
}

}  // namespace kotopen
