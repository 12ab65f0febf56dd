// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "engine/tables.h"

namespace kotopen {
namespace {

bool IsAscii(const CString& s) {
    for (const char c : s.View()) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool IsTwoByteOnly(const CString& s) {
    const std::string_view v = s.View();
    if (v.empty() || v.size() % 2 != 0) return false;
    for (size_t i = 0; i < v.size(); i += 2) {
        if (!IsLeadByte(static_cast<unsigned char>(v[i]))) return false;
    }
    return true;
}

int SpaceCount(const CString& s) {
    int n = 0;
    for (const char c : s.View()) n += c == ' ';
    return n;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    }
    return out;
}

TEST(ReplaceTables, HaveTheirNumberOfSteps) {
    EXPECT_EQ(HintTable().StepCount(), 222);
    EXPECT_EQ(AltHintTable().StepCount(), 35);
    EXPECT_EQ(InputTable().StepCount(), 236);
}

// Lookalikes (ー and －, ～ and 〜, ゛ and its combining form) differ only in their code,
// so the marks are checked byte by byte.
TEST(ReplaceTables, HintMarksHaveTheirCodePage932Codes) {
    struct Case {
        int step;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {5, "\x82\xA4\x81\x4A", "VU "},
        {189, "\x82\xC1", "LTU"},
        {200, " \x81\x5B", "-"},
        {201, "\x81\x41", ","},
        {202, "\x81\x42", "."},
        {203, "\x81\x45", "/"},
        {204, "\x81\x76", "]"},
        {205, "\x81\x97", "@"},
        {206, "\x81\x75", "["},
        {207, "\x81\x4F", "^"},
        {208, "\x81\x8F", "\\"},
        {209, "\x81\x47", ";"},
        {210, "\x81\x46", ":"},
        {211, "\x81\x81", "="},
        {212, "\x81\x60", "~"},
        {213, "\x81\x62", "|"},
        {214, "\x81\x4D", "`"},
        {215, "\x81\x6F", "{"},
        {216, "\x81\x70", "}"},
        {217, "\x81\x96", "*"},
        {218, "\x81\x7B", "+"},
        {219, "\x81\x83", "<"},
        {220, "\x81\x84", ">"},
        {221, "\x81\x48", "?"},
        {222, "\x81\x51", "_"},
    };
    for (const Case& c : cases) {
        const auto& step = HintTable().GetStep(c.step);
        EXPECT_EQ(step.from.Bytes(), c.from) << "step " << c.step;
        EXPECT_EQ(step.to.Bytes(), c.to) << "step " << c.step;
    }
}

// The typed marks are the hint's marks reversed, in the same order; "-" stands alone.
TEST(ReplaceTables, TypedMarksReverseTheHintMarks) {
    for (int k = 0; k <= 22; ++k) {
        const auto& hint = HintTable().GetStep(200 + k);
        const auto& input = InputTable().GetStep(214 + k);
        EXPECT_EQ(input.from, hint.to) << "input step " << 214 + k;
        const std::string_view kana = hint.from.View().substr(k == 0 ? 1 : 0);
        EXPECT_EQ(input.to.View(), kana) << "input step " << 214 + k;
    }
}

// A space ends every spelled syllable; っ, the long mark and the marks join their neighbours.
TEST(ReplaceTables, HintSyllablesEndInOneSpace) {
    for (int step = 1; step <= 222; ++step) {
        const CString& to = HintTable().GetStep(step).to;
        const bool syllable = step <= 172 || (step >= 190 && step <= 199);
        if (syllable) {
            EXPECT_TRUE(to.View().ends_with(' ') && SpaceCount(to) == 1) << "step " << step;
        } else {
            EXPECT_EQ(SpaceCount(to), 0) << "step " << step;
        }
        EXPECT_TRUE(IsAscii(to)) << "step " << step;
    }
}

TEST(ReplaceTables, SecondLineSpacesOnlyInItsLastTenSteps) {
    for (int step = 1; step <= 35; ++step) {
        const auto& s = AltHintTable().GetStep(step);
        EXPECT_EQ(SpaceCount(s.from), 0) << "step " << step;
        EXPECT_EQ(SpaceCount(s.to), step >= 26 ? 1 : 0) << "step " << step;
    }
}

TEST(ReplaceTables, TypedStepsTurnAsciiIntoTwoByteCharacters) {
    for (int step = 1; step <= 236; ++step) {
        const auto& s = InputTable().GetStep(step);
        EXPECT_TRUE(IsAscii(s.from) && !s.from.IsEmpty()) << "step " << step;
        if (step <= 16) {
            // A doubled consonant: っ and one of the two letters.
            ASSERT_EQ(s.from.GetLength(), 2) << "step " << step;
            EXPECT_EQ(s.from[0], s.from[1]) << "step " << step;
            EXPECT_EQ(s.to.Bytes(), "\x82\xC1" + std::string(1, s.from[0])) << "step " << step;
        } else {
            EXPECT_TRUE(IsTwoByteOnly(s.to)) << "step " << step;
        }
    }
}

// Every syllable the hint spells can be typed back: some typed step takes its letters in
// lower case to the same kana.
TEST(ReplaceTables, EverySpelledSyllableHasItsTypedForm) {
    for (int step = 1; step <= 199; ++step) {
        if (step >= 173 && step <= 189) continue;  // っ: by doubling, or "ltu"
        const auto& hint = HintTable().GetStep(step);
        std::string letters = Lower(hint.to.View());
        letters.pop_back();  // the syllable's space
        bool found = false;
        for (int k = 1; k <= 236 && !found; ++k) {
            const auto& input = InputTable().GetStep(k);
            found = input.from.View() == letters && input.to == hint.from;
        }
        EXPECT_TRUE(found) << "hint step " << step << ": " << letters;
    }
}

}  // namespace
}  // namespace kotopen
