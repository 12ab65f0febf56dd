// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/profile_file.h"

namespace kotopen {
namespace {

// Parses small profiles from memory and checks what the lookups return, mostly from tables with
// one case per row. Readable rows are converted to code page 932 first, while rows with broken or
// binary bytes go in unconverted. A lookup that finds nothing returns the default passed to it, so
// an unlikely text serves as default and keeps "not found" apart from "found but empty". Each case
// uses a new profile, so rows do not affect one another. Further tests cut a file at each byte and
// check the integer rules.
const CString kMissing("<missing>");

struct LookupCase {
    const char* what;
    const char* file;  // readable text, stored in code page 932
    const char* section;
    const char* key;
    // An empty text here means the key must be found with an empty value, which is a different
    // result from nullptr.
    const char* expected;  // nullptr: not found
};

// ソ is 83 5C, ゼ 83 5B, ゾ 83 5D: their second bytes are '\', '[' and ']'.
const LookupCase kLookups[] = {
    {"plain key", "[s]\r\nk=v\r\n", "s", "k", "v"},
    {"section name with ソ", "[ソ]\r\nk=v\r\n", "ソ", "k", "v"},
    {"section name ending in ゼ", "[ゼ]\r\nk=v\r\n", "ゼ", "k", "v"},
    {"ゾ after the closing bracket is no bracket", "[a]ゾ\r\nk=v\r\n", "a", "k", "v"},
    {"section name of the program", "[や,れ1,がぎ]\r\n1番=12\r\n", "や,れ1,がぎ", "1番", "12"},
    {"value with ソ, ゼ and ゾ", "[s]\r\nk=ソゼゾ\r\n", "s", "k", "ソゼゾ"},
    {"key with ソ", "[s]\r\nソ=1\r\n", "s", "ソ", "1"},
    {"header runs to the last bracket", "[a]b]\r\nk=v\r\n", "a]b", "k", "v"},
    {"text after the header is ignored", "[s] ; note\r\nk=v\r\n", "s", "k", "v"},
    {"blanks before the header", " \t[s]\r\nk=v\r\n", "s", "k", "v"},
    {"brackets inside a value", "[s]\r\nk=[x]\r\nj=2\r\n", "s", "k", "[x]"},
    {"a value in brackets opens no section", "[s]\r\nk=[x]\r\nj=2\r\n", "s", "j", "2"},
    {"value with = and ;", "[s]\r\nname1=a=b;c\r\n", "s", "name1", "a=b;c"},
    {"no inline comments", "[s]\r\nk=v ; not a comment\r\n", "s", "k", "v ; not a comment"},
    {"comment line", "[s]\r\n;k=1\r\nk=2\r\n", "s", "k", "2"},
    {"comment after blanks", "[s]\r\n \t;k=1\r\n", "s", ";k", nullptr},
    {"first duplicate key wins", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "1"},
    {"duplicate key in other case", "[s]\r\nKey=1\r\nkEY=2\r\n", "s", "key", "1"},
    {"section and key names ignore ASCII case", "[Sec]\r\nName1=v\r\n", "sEC", "nAME1", "v"},
    {"ア is not a capital ヂ", "[ア]\r\nk=v\r\n", "ヂ", "k", nullptr},
    {"ア key is not a capital ヂ key", "[s]\r\nア=v\r\n", "s", "ヂ", nullptr},
    {"full-width letters keep their case", "[Ａ]\r\nk=v\r\n", "ａ", "k", nullptr},
    {"repeated section adds its keys", "[s]\r\na=1\r\n[t]\r\nb=2\r\n[S]\r\na=3\r\nc=4\r\n", "s", "c", "4"},
    {"repeated section keeps the first key", "[s]\r\na=1\r\n[t]\r\nb=2\r\n[S]\r\na=3\r\nc=4\r\n", "s", "a", "1"},
    {"double quotes removed", "[s]\r\nk=\"v\"\r\n", "s", "k", "v"},
    {"single quotes removed", "[s]\r\nk='v'\r\n", "s", "k", "v"},
    {"quotes keep blanks", "[s]\r\nk=\"  v \"\r\n", "s", "k", "  v "},
    {"one pair only", "[s]\r\nk=\"\"v\"\"\r\n", "s", "k", "\"v\""},
    {"unmatched quotes stay", "[s]\r\nk=\"v'\r\n", "s", "k", "\"v'"},
    {"a lone quote stays", "[s]\r\nk=\"\r\n", "s", "k", "\""},
    {"empty quotes", "[s]\r\nk=\"\"\r\n", "s", "k", ""},
    {"blanks around key and value", "[s]\r\n \t k \t= \t v w \t\r\n", "s", "k", "v w"},
    {"full-width blank is not trimmed", "[s]\r\nk=　v　\r\n", "s", "k", "　v　"},
    {"present but empty", "[s]\r\nk=\r\n", "s", "k", ""},
    {"CR-only line ends", "[s]\rk=1\rj=2\r", "s", "j", "2"},
    {"LF-only line ends", "[s]\nk=1\nj=2\n", "s", "j", "2"},
    {"runs of mixed line ends", "[s]\r\r\n\n\rk=1\n\n\r\r", "s", "k", "1"},
    {"no line end at the end", "[s]\r\nk=v", "s", "k", "v"},
    {"line without = is ignored", "[s]\r\njunk\r\nk=v\r\n", "s", "junk", nullptr},
    {"line without = does not hide the next", "[s]\r\njunk\r\nk=v\r\n", "s", "k", "v"},
    {"keys before the first section count for nothing", "k=v\r\n[s]\r\n", "", "k", nullptr},
    {"empty section name", "[]\r\nk=v\r\n", "", "k", "v"},
    {"blanks inside the brackets are not part of the name", "[ \ts t ]\r\nk=v\r\n", "s t", "k", "v"},
    {"bracket without its pair is a key line", "[s]\r\n[x=1\r\n", "s", "[x", "1"},
    {"empty key", "[s]\r\n=v\r\n", "s", "", "v"},
    {"missing section", "[s]\r\nk=v\r\n", "t", "k", nullptr},
    {"missing key", "[s]\r\nk=v\r\n", "s", "j", nullptr},
    {"empty file", "", "s", "k", nullptr},
};

// Several rows fail if bytes are read instead of characters. In "[a]ゾ" the last 5D byte is the
// second half of ゾ, so a byte search for the last bracket would give a wrong name. ア is 83 41 and
// ヂ is 83 61, so folding A to a byte by byte would make them equal.
TEST(ProfileRead, FindsValuesByTheWindowsLineRules) {
    for (const LookupCase& c : kLookups) {
        ProfileFile profile;
        profile.Parse(Sjis(c.file).View());
        const CString got = profile.GetString(Sjis(c.section), Sjis(c.key), kMissing);
        // The text is turned back into UTF-8 for the failure message only; the comparison is made
        // in code page 932.
        EXPECT_EQ(got, c.expected != nullptr ? Sjis(c.expected) : kMissing) << c.what << ": " << ToUtf8(got);
    }
}

// Holds std::string instead of C strings because some rows contain NUL bytes, which would end a C
// string early.
struct BytesCase {
    const char* what;
    std::string file;
    std::string section;
    std::string key;
    // Without a value, the key must not be found.
    std::optional<std::string> expected;
};

std::string RandomBytes(size_t n) {
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 rng(932);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng() & 0xFF);
    return out;
}

using namespace std::string_literals;

// The s suffix keeps text behind a NUL. A lead byte forms a character only with a valid second
// byte: 83 5D is one, so "[a\x83]" has no closing bracket, is no header, and k stays in section s.
// The bytes of =, the double quote and the line ends are not valid second bytes, so there 83
// stands alone.
const BytesCase kBrokenBytes[] = {
    {"lone lead byte at the end", "[s]\r\nk=v\x83", "s", "k", "v\x83"},
    {"lead byte does not swallow the line end", "[s]\r\nk=\x83\r\nj=2\r\n", "s", "j", "2"},
    {"lead byte before a line end stays", "[s]\r\nk=\x83\r\nj=2\r\n", "s", "k", "\x83"},
    {"lead byte does not swallow =", "[s]\r\nk\x83=v\r\n", "s", "k\x83", "v"},
    {"lead byte and bracket are one character", "[s]\r\n[a\x83]\r\nk=v\r\n", "s", "k", "v"},
    {"lead byte and closing quote", "[s]\r\nk=\"\x83\"\r\n", "s", "k", "\x83"},
    {"NUL inside a value", "[s]\r\nk=a\0b\r\n"s, "s", "k", "a\0b"s},
    {"NUL inside a section name", "[s\0]\r\nk=v\r\n"s, "s\0"s, "k", "v"},
    {"bytes that are no code page 932", "[s]\r\nk=\x80\xA0\xFD\xFE\xFF\r\n", "s", "k", "\x80\xA0\xFD\xFE\xFF"},
    {"binary junk before the records", RandomBytes(4096) + "\r\n[s]\r\nk=v\r\n", "s", "k", "v"},
    {"binary junk after the records", "[s]\r\nk=v\r\n" + RandomBytes(4096), "s", "k", "v"},
    {"binary junk only", RandomBytes(65536), "s", "k", std::nullopt},
};

TEST(ProfileRead, TakesBrokenAndBinaryBytesAsPlainCharacters) {
    for (const BytesCase& c : kBrokenBytes) {
        ProfileFile profile;
        profile.Parse(c.file);
        // FromBytes is used for names and values alike, because these bytes have no readable text
        // to convert from.
        const CString got = profile.GetString(CString::FromBytes(c.section), CString::FromBytes(c.key), kMissing);
        EXPECT_EQ(got, c.expected ? CString::FromBytes(*c.expected) : kMissing) << c.what;
    }
}

// A file cut anywhere keeps every line whose text was whole before the cut.
TEST(ProfileRead, KeepsEveryWholeLineOfATruncatedFile) {
    struct Line {
        const char* text;
        const char* section;  // nullptr for a header
        const char* key;
        const char* value;
    };
    // Both sections use the same two keys with different values, so a key filed under the wrong
    // section gives a wrong answer instead of passing by chance.
    const Line lines[] = {
        {"[や,テ,あい]", nullptr, nullptr, nullptr},
        {"name1=ソゼゾ", "や,テ,あい", "name1", "ソゼゾ"},
        {"1番=42", "や,テ,あい", "1番", "42"},
        {"[む,れ2,漢字]", nullptr, nullptr, nullptr},
        {"name1=\"  \"", "む,れ2,漢字", "name1", "  "},
        {"1番=7", "む,れ2,漢字", "1番", "7"},
    };
    std::string file;
    std::vector<size_t> ends;
    for (const Line& line : lines) {
        file += Sjis(line.text).Bytes();
        // Taken before the line end is added: a line counts as whole once its text is complete,
        // even without its \r\n. The header is 12 bytes and its line end 2, so the next line's 12
        // bytes end at 26. From a cut at 26 its value must be found; at 25 the last character is
        // only half there.
        ends.push_back(file.size());
        file += "\r\n";
    }
    // The upper bound is included so that the uncut file is tested as well; a cut at 0 gives an
    // empty file.
    for (size_t cut = 0; cut <= file.size(); ++cut) {
        ProfileFile profile;
        profile.Parse(std::string_view(file).substr(0, cut));
        for (size_t i = 0; i < std::size(lines); ++i) {
            // Headers have no value to look up. For a line not yet complete nothing is claimed,
            // since a shortened value may be read from it.
            if (lines[i].section == nullptr || cut < ends[i]) continue;
            EXPECT_EQ(profile.GetString(Sjis(lines[i].section), Sjis(lines[i].key), kMissing), Sjis(lines[i].value))
                << "cut at " << cut << ": " << lines[i].text;
        }
    }
}

struct IntCase {
    const char* text;  // nullptr: no such key
    int expected;
};

// A key that is missing, or empty once blanks and quotes are removed, gives the default. Other
// text gives its leading number, or 0 if it does not start with one, so "B42" is 0 and not 999.
// Large numbers wrap at 32 bits: 4294967338 is 4294967296 + 42 and gives 42, and 2147483648
// becomes INT_MIN.
const IntCase kInts[] = {
    {"42", 42},
    {"42A", 42},
    {"B42", 0},
    {"", 999},
    {"\"\"", 999},
    {"  ", 999},
    {nullptr, 999},
    {"-17", -17},
    {"+5", 5},
    {"- 5", 0},
    {"--5", 0},
    {"-", 0},
    {"007", 7},
    {"0x1A", 0},
    {"1 2", 1},
    {"\"12\"", 12},
    {"\v12", 12},
    {"１２", 0},
    {"2147483647", INT_MAX},
    {"2147483648", INT_MIN},
    {"4294967295", -1},
    {"4294967338", 42},
    {"-4294967338", -42},
    {"99999999999999999999", 1661992959},
};

TEST(ProfileRead, IntegersFollowTheWindowsRule) {
    for (const IntCase& c : kInts) {
        ProfileFile profile;
        // For a missing key the section still exists with another key in it, so the default comes
        // from the key lookup and not from an absent section.
        profile.Parse(c.text == nullptr ? Sjis("[s]\r\nj=1\r\n").View() : Sjis(std::string("[s]\r\nk=") + c.text + "\r\n").View());
        EXPECT_EQ(profile.GetInt("s", "k", 999), c.expected) << (c.text != nullptr ? c.text : "(missing)");
    }
}

}  // namespace
}  // namespace kotopen
