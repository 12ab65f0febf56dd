// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readings of the word set's questions (katakana and kanji words), as the pupil types
// them and the input method hands them to the converter.

namespace kotopen::bench {

inline constexpr const char* kWordReadings[] = {
    "てれび",       "らじかせ",   "ぱそこん",   "すとーぶ",   "らーめん",   "あめりか",   "けーき",
    "やまのうえ",   "かわのなか", "みなみ",     "きいろ",     "がっこう",   "さくぶん",   "のーと",
    "にほん",       "じゅうえん", "きたかぜ",   "おとしだま", "こくご",     "ずこう",     "こころ",
    "でる",         "いろ",       "ひかる",     "あさひ",     "ひろい",     "いく",       "はっぴゃくえん",
    "さんすう",     "ちゃいろ",   "しょうじょ", "ほんをよむ", "かんがえる", "こんしゅう", "げつようび",
    "ちょうしょく", "げんき",     "かいにいく", "ゆうじん",   "でんしゃ",   "おやこ",     "ひろいうみ",
    "いわやま",     "しゃかい",   "たのしい",   "じをかく",   "じかん",
};

}  // namespace kotopen::bench
