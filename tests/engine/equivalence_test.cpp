// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/hint.h"
#include "engine/kana_conversion.h"
#include "engine/tables.h"
#include "platform/core/encoding.h"

namespace kotopen {
namespace {

// Pieces that random texts are made of, in code page 932: single characters of every kind
// the program meets, and every from- and to-text of the three tables, so that steps match
// often and next to each other.
std::vector<std::string> Pieces() {
    std::vector<std::string> pieces;
    for (int c = 0x20; c < 0x7F; ++c) pieces.emplace_back(1, static_cast<char>(c));
    auto addUtf8Range = [&](char32_t first, char32_t last) {
        for (char32_t cp = first; cp <= last; ++cp) {
            std::string utf8;
            if (cp < 0x800) {
                utf8 += static_cast<char>(0xC0 | (cp >> 6));
            } else {
                utf8 += static_cast<char>(0xE0 | (cp >> 12));
                utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            }
            utf8 += static_cast<char>(0x80 | (cp & 0x3F));
            if (auto s = TryFromUtf8(utf8)) pieces.push_back(s->Bytes());
        }
    };
    addUtf8Range(0x3041, 0x3093);  // hiragana, small kana and っ among them
    addUtf8Range(0x30A1, 0x30F6);  // katakana
    addUtf8Range(0xFF01, 0xFF5E);  // full-width marks, digits and letters
    for (const char* s : {"ー", "゛", "　", "、", "。", "・", "「", "」", "￥", "山", "〇"}) pieces.push_back(Sjis(s).Bytes());
    for (const ReplaceTable* table : {&HintTable(), &AltHintTable(), &InputTable()}) {
        for (int step = 1; step <= table->StepCount(); ++step) {
            pieces.push_back(table->GetStep(step).from.Bytes());
            pieces.push_back(table->GetStep(step).to.Bytes());
        }
    }
    return pieces;
}

std::string Hex(const CString& s) {
    std::string out;
    char buf[4];
    for (const char c : s.View()) {
        std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(c));
        out += buf;
    }
    return out;
}

CString RandomText(std::mt19937& rng, const std::vector<std::string>& pieces) {
    std::uniform_int_distribution<int> count(0, 16);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string text;
    for (int n = count(rng); n > 0; --n) {
        // Now and then any byte at all, so that stray lead bytes shift the characters.
        if (percent(rng) < 5) {
            text += static_cast<char>(byte(rng));
        } else {
            text += pieces[pick(rng)];
        }
    }
    if (percent(rng) < 15) text += '\x82';  // a lone lead byte at the end
    return CString::FromBytes(text);
}

TEST(FastForms, GiveTheReferenceBytesForRandomTexts) {
    const std::vector<std::string> pieces = Pieces();
    std::mt19937 rng(20240611);
    for (int i = 0; i < 20000; ++i) {
        const CString text = RandomText(rng, pieces);
        ASSERT_EQ(MakeHint(text, 1), ReferenceMakeHint(text, 1)) << Hex(text);
        ASSERT_EQ(MakeHint(text, 2), ReferenceMakeHint(text, 2)) << Hex(text);
        ASSERT_EQ(ConvertToKana(text), ReferenceConvertToKana(text)) << Hex(text);
    }
}

}  // namespace
}  // namespace kotopen
