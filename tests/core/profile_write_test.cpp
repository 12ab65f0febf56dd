// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include <climits>
#include <string>

#include "platform/core/encoding.h"
#include "platform/core/profile_file.h"

namespace kotopen {
namespace {

// Changes profiles in memory and checks both the bytes they serialize to and what a second profile
// reads from those bytes. Comparing the two readings catches values that look right before a save
// but change on the way through the file. The tests also fix which names are refused, where new
// lines are placed and which old lines stay untouched. The text used as default keeps a lost key
// apart from an empty value.
const CString kMissing("<missing>");

// The profile as a Windows copy would find it after a save and a new start.
ProfileFile Reread(const ProfileFile& profile) {
    ProfileFile again;
    again.Parse(profile.Serialize());
    return again;
}

TEST(ProfileWrite, OddValuesReadBackExactly) {
    // Reading trims blanks and removes one pair of quotes, so such values need a pair of their own
    // in the file. Written bare, 'a' would come back as a, and a single blank as nothing.
    const char* const values[] = {
        "",     " ",     "   ",   "\t",    " a",        "a ",       "\ta\t",        "\"",
        "\"\"", "'",     "''",    "'a'",   "\"a'",      "a\"",      "'a",           "\" a \"",
        "a=b;c", ";a",   "[x]",   "[x",    "x]",        "ソ",       "ゼ]",          "[ゾ",
        "a\\b", "　",    "なまえ　", "　なまえ", "たろう", "=",        "==",           " ; ",
    };
    for (const char* value : values) {
        ProfileFile profile;
        ASSERT_TRUE(profile.WriteString(Sjis("や,テ,あい"), "name1", Sjis(value)));
        // A second key behind the odd value shows whether that value has spoiled the line after
        // it.
        ASSERT_TRUE(profile.WriteString(Sjis("や,テ,あい"), "name2", "next"));
        // The value must be exact before the save too, without the quotes that the file may need.
        EXPECT_EQ(profile.GetString(Sjis("や,テ,あい"), "name1", kMissing), Sjis(value)) << "[" << value << "]";
        const ProfileFile again = Reread(profile);
        EXPECT_EQ(again.GetString(Sjis("や,テ,あい"), "name1", kMissing), Sjis(value)) << "[" << value << "]";
        EXPECT_EQ(again.GetString(Sjis("や,テ,あい"), "name2", kMissing), CString("next")) << "[" << value << "]";
    }
}

TEST(ProfileWrite, OddSectionAndKeyNamesReadBackExactly) {
    struct Names {
        const char* section;
        const char* key;
    };
    // These look risky but can be read back. A header runs to its last bracket, so "a]b" and "[s]"
    // survive, and ";s" is no comment because its line starts with a bracket. Two empty names give
    // the lines "[]" and "=v".
    const Names names[] = {{"ソ", "ゼ"}, {"a]b", "ゾ"}, {"s t", "k k"}, {"", ""}, {"[s]", "a]"}, {";s", "k;"},
                           {"s=t", "\"k\""}, {"ア", "ア"}};
    for (const Names& n : names) {
        ProfileFile profile;
        ASSERT_TRUE(profile.WriteString(Sjis(n.section), Sjis(n.key), "v")) << n.section << " / " << n.key;
        EXPECT_EQ(Reread(profile).GetString(Sjis(n.section), Sjis(n.key), kMissing), CString("v"))
            << n.section << " / " << n.key;
    }
}

// A pupil's name never holds them, but a stray one must not break the file.
TEST(ProfileWrite, LineEndsInAValueAreDropped) {
    ProfileFile profile;
    ASSERT_TRUE(profile.WriteString("s", "k", "a\r\nb\rc\n"));
    ASSERT_TRUE(profile.WriteString("s", "j", "[t]"));
    // The line ends are already gone in memory, so the running program and the next start see the
    // same value.
    EXPECT_EQ(profile.GetString("s", "k", kMissing), CString("abc"));
    EXPECT_EQ(profile.Serialize(), "[s]\r\nk=abc\r\nj=[t]\r\n");
}

TEST(ProfileWrite, RefusesNamesTheFileCannotHoldAndChangesNothing) {
    struct Names {
        // Holds raw bytes, since a lone lead byte cannot be given as readable text.
        std::string section;
        std::string key;
    };
    // Written out, these would be read as something else. "a=b" would become the key a, ";k" a
    // comment, and "[k" with a value ending in a bracket a header. Line ends are refused in names,
    // although in values they are dropped.
    const Names refused[] = {
        {"a\nb", "k"}, {"a\r", "k"}, {"s\x83", "k"},  // a lone lead byte would join the ']'
        {" s", "k"},   {"s\t", "k"},  // blanks at its ends are not read back
        {"s", "a=b"},  {"s", " k"},  {"s", "k\t"},    {"s", ";k"}, {"s", "[k"}, {"s", "k\r\n"},
    };
    for (const Names& n : refused) {
        ProfileFile profile;
        // An existing key gives the refusal something to damage. The full comparison below also
        // shows a section added before its key was refused.
        profile.WriteString("s", "old", "1");
        EXPECT_FALSE(profile.WriteString(CString::FromBytes(n.section), CString::FromBytes(n.key), "v"))
            << n.section << " / " << n.key;
        EXPECT_EQ(profile.Serialize(), "[s]\r\nold=1\r\n") << n.section << " / " << n.key;
    }
}

TEST(ProfileWrite, KeepsTheOrderOfFirstReadOrWrite) {
    ProfileFile profile;
    profile.Parse("[a]\r\nx=1\r\ny=2\r\n[b]\r\nz=3\r\n");
    profile.WriteString("A", "X", "9");  // replaces in place, keeping the names as read
    profile.WriteString("a", "w", "4");  // joins its section, not the end of the file
    profile.WriteString("c", "v", "5");
    // An empty value does not delete the key: its line stays as "z=".
    profile.WriteString("b", "z", "");
    EXPECT_EQ(profile.Serialize(), "[a]\r\nx=9\r\ny=2\r\nw=4\r\n[b]\r\nz=\r\n[c]\r\nv=5\r\n");
}

TEST(ProfileWrite, RepeatedSectionsAddTheirKeysBehindTheFirst) {
    ProfileFile profile;
    // The first line comes before any header and belongs to no section. [A] is the same section as
    // [a], so its y is added, but its x comes second and loses to the first.
    profile.Parse("k=0\r\n[a]\r\n; note\r\nx=1\r\njunk\r\n[b]\r\n[A]\r\nx=2\r\ny=3\r\n");
    EXPECT_EQ(profile.GetString("a", "x", "-"), CString("1"));
    EXPECT_EQ(profile.GetString("a", "y", "-"), CString("3"));
    EXPECT_EQ(profile.GetString("a", "k", "-"), CString("-"));
}

// What the program does not write stays byte for byte; what it writes takes the place
// of the first line that holds the key, or joins the section behind its last key.
TEST(ProfileWrite, SavingKeepsEveryLineItDoesNotChange) {
    struct Write {
        const char* section;
        const char* key;
        const char* value;
    };
    struct Case {
        const char* what;
        const char* file;
        std::vector<Write> writes;
        const char* saved;
    };
    // A replaced line keeps its own line end, so "  x = 1 \n" becomes "x=5\n" even among \r\n
    // lines. With [a] given twice, y is replaced in the second block where it was read, while the
    // new v goes behind the last key of the first. A line added behind an unfinished last line
    // first completes that line with \r\n.
    const Case cases[] = {
        {"comments, blank lines, other keys and sections, bytes before the first section",
         "\xEF\xBB junk\n; top\r\n\r\n[a]\r\n ; c\r\n  x = 1 \n other=2\r\nno equals\r\n\r\n[z]\r\nq=\"9\"\r\n",
         {{"a", "x", "5"}},
         "\xEF\xBB junk\n; top\r\n\r\n[a]\r\n ; c\r\nx=5\n other=2\r\nno equals\r\n\r\n[z]\r\nq=\"9\"\r\n"},
        {"an unchanged value keeps its line as written", "[a]\r\n x = \"1\"\r\n", {{"a", "x", "1"}},
         "[a]\r\n x = \"1\"\r\n"},
        {"a new key goes behind the last key, before what follows it", "[a]\r\nx=1\r\n\r\n; about b\r\n[b]\r\n",
         {{"a", "y", "2"}, {"b", "z", "3"}}, "[a]\r\nx=1\r\ny=2\r\n\r\n; about b\r\n[b]\r\nz=3\r\n"},
        {"a header with blanks inside its brackets is the section", "[ a\t]\r\nx=1\r\n", {{"a", "x", "2"}, {"A", "w", "3"}},
         "[ a\t]\r\nx=2\r\nw=3\r\n"},
        {"a key of a repeated section is written where it was read", "[a]\r\nx=1\r\n[b]\r\n[a]\r\ny=2\r\ny=3\r\n",
         {{"a", "y", "4"}, {"a", "v", "5"}}, "[a]\r\nx=1\r\nv=5\r\n[b]\r\n[a]\r\ny=4\r\ny=3\r\n"},
        {"a last line without its line end", "; only\r\n[a]\r\nx=1", {{"a", "y", "2"}, {"c", "k", "3"}},
         "; only\r\n[a]\r\nx=1\r\ny=2\r\n[c]\r\nk=3\r\n"},
        {"a changed last line keeps having no line end", "[a]\r\nx=1", {{"a", "x", "2"}}, "[a]\r\nx=2"},
    };
    for (const Case& c : cases) {
        ProfileFile profile;
        profile.Parse(c.file);
        // Checked before the writes, so a later difference comes from a write and not from the
        // parsing.
        EXPECT_EQ(profile.Serialize(), c.file) << c.what << ": read and saved unchanged";
        // The order matters: a later write is placed behind keys added by an earlier one.
        for (const Write& w : c.writes) ASSERT_TRUE(profile.WriteString(w.section, w.key, w.value)) << c.what;
        EXPECT_EQ(profile.Serialize(), c.saved) << c.what;
    }
}

TEST(ProfileWrite, IntegersAreWrittenInDecimal) {
    // INT_MIN has no positive counterpart in an int, so writing it by negating first would
    // overflow.
    const int values[] = {0, 7, 999, -1, INT_MAX, INT_MIN};
    for (int value : values) {
        ProfileFile profile;
        ASSERT_TRUE(profile.WriteInt(Sjis("む,れ2,漢字"), Sjis("1番"), value));
        EXPECT_EQ(profile.GetString(Sjis("む,れ2,漢字"), Sjis("1番"), kMissing), CString(std::to_string(value).c_str()));
        // The default is none of the tested values, so a lost key cannot pass as a correct one.
        EXPECT_EQ(Reread(profile).GetInt(Sjis("む,れ2,漢字"), Sjis("1番"), 12345), value);
    }
}

}  // namespace
}  // namespace kotopen
