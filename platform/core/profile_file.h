// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The profile file: sections of key=value lines in code page 932, read and written by
// the rules of the Windows profile functions, so that a Windows copy of the program
// reads the same file.
//
// Reading, byte by byte as code page 932 characters (a second byte of 0x5B '[',
// 0x5C '\' or 0x5D ']' is part of its character, never syntax):
// - lines end at any run of CR and LF; blanks (space, tab) around keys and values are
//   trimmed; a line whose first non-blank character is ';' is a comment;
// - `[name]` starts a section; the name runs to the LAST ']' on the line, blanks at
//   either end inside the brackets not counted (`[ a ]` is section "a");
// - `key=value` splits at the first '='; one pair of matching double or single quotes
//   around the value is removed; there are no inline comments or escapes;
// - lines before the first section, and lines without '=', count for nothing;
// - names match without regard to ASCII case (a two-byte character matches only itself);
// - the first of duplicate keys wins; a section seen again adds its keys to the first
//   one with that name, behind the keys already there;
// - invalid code page 932, NULs and binary junk are read as bytes; a lead byte without
//   a valid second byte is a character of its own.
//
// Writing keeps every line as it was read (comments, blank lines, lines that count for
// nothing, bytes before the first section, line ends), except the line of a key whose
// value was changed, which becomes `key=value`. A new key is added behind the last key of
// the first section with its name, a new section at the end as `[section]\r\n`.
//
// A file on disk may also be UTF-8 (with or without its signature EF BB BF), code page
// 932 behind that signature, or UTF-16 little- or big-endian behind its signature (FF FE,
// FE FF: an editor's "Unicode"), as an editor saves it: it is read as the same text in
// code page 932, so the next save writes code page 932.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/c_string.h"

namespace kotopen {

// Load and Save, the file on disk, are defined in profile_disk.cpp; the grammar, on bytes
// in memory, in profile_file.cpp.
class ProfileFile {
public:
    enum class LoadStatus { Missing, Read, Unreadable };

    // A longer file is read as its first 4 MiB, less the line cut at that point: what it
    // holds there is kept rather than every record lost. The program's own file is a
    // few kilobytes.
    static constexpr size_t kMaxFileBytes = size_t{4} << 20;

    // Replaces the content with the file's. Never fails hard: a missing or unreadable
    // file leaves the profile empty, and the reason is given if asked for.
    LoadStatus Load(const std::string& path, std::string* whyNot = nullptr);

    // False when the last Load or ParseFile did not take in every byte of the file: a
    // file past the reading limit, or UTF-8 or UTF-16 lines with a character code page
    // 932 cannot hold or that do not decode. A save would then lose what was not taken in.
    bool TookInEverything() const { return m_tookInEverything && !m_cut; }
    // True when the last Load stopped at the reading limit.
    bool WasCut() const { return m_cut; }

    // A profile of only the keys written since the last Parse or Load, in the order of
    // their sections and lines: what is saved in place of a file cut at the reading
    // limit, which could otherwise grow past it and lose the records at its end.
    ProfileFile WrittenOnly() const;

    // Writes the whole profile atomically: a temporary file in the same folder, flushed
    // and renamed over the old one (the folder flushed too), so the file on disk is
    // always the old content or the new, whenever the process dies. The file is 0600;
    // missing folders are made 0700. Temporary files left by saves whose process is gone
    // are removed. Returns false with a reason for the error output; the old file is then
    // untouched, unless the reason begins "saved, but" (the folder could not be flushed).
    bool Save(const std::string& path, std::string* whyNot = nullptr) const;

    // The same reading and writing, on bytes in memory. ParseFile takes the bytes of a
    // file as Load does (UTF-8, UTF-16 and the signatures recognised); Parse takes code
    // page 932.
    void ParseFile(std::string_view bytes);
    void Parse(std::string_view bytes);
    std::string Serialize() const;

    // The stored text, or the default when the section or key is missing. A key that is
    // present with an empty value gives the empty text.
    CString GetString(const CString& section, const CString& key, const CString& defaultValue) const;
    // ProfileInt of the stored text; the default when missing or empty.
    int GetInt(const CString& section, const CString& key, int defaultValue) const;

    // Stores the value, adding the section and key if new. CR and LF bytes are dropped
    // from the value (they would end the line); every other value reads back exactly,
    // blanks and quotes at its ends included. Returns false, changing nothing, for a name
    // the file cannot hold: a section name with CR or LF or whose last byte would join
    // the ']', a key with CR, LF or '=', with blanks at either end, or beginning with
    // ';' or '['. A section name with blanks at either end is refused as well.
    bool WriteString(const CString& section, const CString& key, const CString& value);
    bool WriteInt(const CString& section, const CString& key, int value);

private:
    struct Entry {
        CString key;
        CString value;
        bool changed = false;  // written since read: its line is made afresh
        bool written = false;  // written since read, changed or not
    };
    static constexpr size_t kNoEntry = static_cast<size_t>(-1);
    // A line as read, with the line ends that follow it; or the line of an entry; or a
    // header made by a write.
    struct Line {
        std::string raw;
        size_t entry = kNoEntry;
        bool made = false;
    };
    // The lines from one header to the next (the first block: the lines before any header).
    struct Block {
        size_t section = kNoEntry;  // index in m_sections; kNoEntry before the first header
        std::vector<Line> lines;
    };
    struct Section {
        CString name;
        size_t firstBlock = 0;  // where keys written anew go
        std::unordered_map<std::string, size_t> byKey;  // folded key -> index in m_entries
    };

    const Entry* Find(const CString& section, const CString& key) const;
    // Adds the section (a header at the end) unless it is there already; returns its index.
    size_t SectionIndex(const CString& name);
    void AddLine(std::string_view raw, std::string_view text, size_t& current);

    std::vector<Block> m_blocks;
    std::vector<Entry> m_entries;
    std::vector<Section> m_sections;
    std::unordered_map<std::string, size_t> m_bySection;  // folded name -> index
    bool m_tookInEverything = true;
    bool m_cut = false;
};

// The Windows profile integer: leading bytes up to and including the space (blanks and
// control characters) skipped, one optional sign, decimal digits up to the first other
// character, the low 32 bits kept. "42A" is 42, "B42" is 0, "0x1A" is 0; the empty text
// gives the default.
int ProfileInt(std::string_view text, int defaultValue);

}  // namespace kotopen
