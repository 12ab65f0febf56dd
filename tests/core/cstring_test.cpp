// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/core/c_string.h"
#include "platform/core/encoding.h"

namespace kotopen {
namespace {

// Checks CString and the conversions between UTF-8 and code page 932. The source text here is
// UTF-8, so a test passes it through Sjis before it becomes a CString and through ToUtf8 before it
// is compared, while tests about exact bytes use FromBytes and Bytes. A row of this type is one
// Replace call with its text before and after.
struct ReplaceCase {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
};

// Matches start only at character boundaries: the second byte of ー (81 5B) is '[',
// of ～ (81 60) is '`', of ソ (83 5C) is '\'.
TEST(CStringReplace, MatchesOnlyAtCharacterBoundaries) {
    // Scanning goes from left to right and resumes after each match: in "aaa" the first two
    // letters become "b" and the single one left no longer matches, giving "ba".
    const ReplaceCase cases[] = {
        {"ー[", "[", "「", "ー「"},
        {"～｀", "`", "x", "～｀"},
        {"～`", "`", "｀", "～｀"},
        {"ソ\\", "\\", "￥", "ソ￥"},
        {"ゼ]]", "]", "」", "ゼ」」"},
        {"kakiku", "k", "K", "KaKiKu"},
        {"aaa", "aa", "b", "ba"},
        {"ab", "b", "ab", "aab"},  // what is written is not scanned again
        {"", "a", "b", ""},
        {"かきく", "き", "", "かく"},
    };
    for (const auto& c : cases) {
        CString s = Sjis(c.text);
        s.Replace(Sjis(c.from), Sjis(c.to));
        EXPECT_EQ(ToUtf8(s), c.expected) << c.text << " / " << c.from;
    }
}

TEST(CStringReplace, LoneLeadByteAtTheEndIsKept) {
    // 0x82 begins a two-byte character whose second byte is absent here. FromBytes takes such
    // bytes as they are.
    CString s = CString::FromBytes("a\x82");
    s.Replace("a", "b");
    EXPECT_EQ(s.Bytes(), "b\x82");
}

TEST(CString, LengthsAreBytes) {
    // Each kana takes two bytes in code page 932, so five of them count as 10.
    EXPECT_EQ(Sjis("かきくけこ").GetLength(), 10);
    EXPECT_EQ(Sjis("1 2").GetLength(), 3);
}

TEST(CString, TrimRemovesOnlyAsciiWhiteSpace) {
    // The full-width space is a two-byte character and not ASCII white space, so Trim stops at it
    // on both sides.
    CString s = Sjis(" \t\r\n\v\f　ねこ　\n");
    s.Trim();
    EXPECT_EQ(ToUtf8(s), "　ねこ　");
}

TEST(CString, FormatsNumbers) {
    CString s;
    s.Format("%d", -42);
    EXPECT_EQ(s.Bytes(), "-42");
}

TEST(Encoding, KnownCp932Codes) {
    EXPECT_EQ(Sjis("ー").Bytes(), "\x81\x5B");
    EXPECT_EQ(Sjis("〇").Bytes(), "\x81\x5A");
    EXPECT_EQ(Sjis("×").Bytes(), "\x81\x7E");
    // Written as two characters, う and the voiced mark, this has a form of four bytes; the single
    // character ゔ has none, as the next test shows.
    EXPECT_EQ(Sjis("う゛").Bytes(), "\x82\xA4\x81\x4A");
    EXPECT_EQ(Sjis("～").Bytes(), "\x81\x60");
    EXPECT_EQ(Sjis("￥").Bytes(), "\x81\x8F");
}

TEST(Encoding, TextWithoutCp932FormIsRefused) {
    EXPECT_FALSE(TryFromUtf8("ゔ").has_value());
    EXPECT_FALSE(TryFromUtf8("😀").has_value());
    EXPECT_FALSE(RoundTripsThroughCp932("¥"));  // becomes a backslash
    EXPECT_FALSE(RoundTripsThroughCp932("é"));
    EXPECT_TRUE(RoundTripsThroughCp932("たろう"));
}

TEST(Encoding, UndecodableBytesShowAsReplacementCharacter) {
    // EF BF BD is U+FFFD in UTF-8; the lone lead byte turns into one such character.
    EXPECT_EQ(ToUtf8(CString::FromBytes("a\x82")), "a\xEF\xBF\xBD");
}

TEST(CStringDeathTest, JapaneseLiteralWithoutConversionStopsTheProgram) {
    // EXPECT_DEATH runs the statement in a child process and looks for the given text in what it
    // writes to stderr.
    EXPECT_DEATH(CString("ねこ"), "Sjis");
    EXPECT_DEATH(Sjis("ゔ"), "code-page-932");
}

}  // namespace
}  // namespace kotopen
