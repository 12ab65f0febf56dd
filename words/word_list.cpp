// SPDX-License-Identifier: GPL-3.0-or-later
// A teacher's word list: reading, checking, and the reasons a line is kept out.
#include "words/word_list.h"

#include <algorithm>
#include <optional>
#include <set>

#include "engine/hint.h"
#include "engine/kana_conversion.h"
#include "catalogue/question_bank.h"
#include "platform/core/encoding.h"

namespace kotopen {
namespace {

// Turns the bytes of a list file into questions and into faults tied to line numbers.
// ParseWordList first brings the bytes to UTF-8, then hands each line that is neither blank nor a
// comment to CheckLine until the question limit is reached. CheckLine settles the reading,
// converts both fields to code page 932, then tests width and typing, stopping at the first fault.
// Teacher's and bank questions are measured in the same cells, so the widest bank question sets
// the limit. Apart from that width, computed once, no state is kept between calls.
struct FaultText {
    WordLineFault fault;
    std::string_view text;
};

// A fault without a row here gets an empty text. The 500 is written out, so it must change
// together with kWordListMaxQuestions.
constexpr FaultText kFaultTexts[] = {
    {WordLineFault::NoReading, "よみがありません（問題のあとにタブとひらがなのよみを書いてください）"},
    {WordLineFault::EmptyQuestion, "問題がありません"},
    {WordLineFault::EmptyReading, "よみがありません"},
    {WordLineFault::ExtraField, "タブが二つ以上あります（問題とよみのあいだに一つだけ）"},
    {WordLineFault::NotCp932, "表示できない文字があります"},
    {WordLineFault::TooWide, "問題が長すぎて一行に入りません"},
    {WordLineFault::ReadingNotKana, "よみはひらがなで書いてください"},
    {WordLineFault::NoRoundTrip, "このよみはローマ字のヒントで打てません"},
    {WordLineFault::Duplicate, "同じ問題がまえにもあります"},
    {WordLineFault::TooMany, "問題が500をこえました"},
};

// One code point of `s` from `*at`, or -1 for a malformed sequence (which then moves one byte).
long NextCodePoint(std::string_view s, size_t* at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    // `*at` must be inside `s`: the lead byte is read before any length is checked.
    const unsigned char lead = byte(*at);
    int extra = 0;
    long cp = 0;
    if (lead < 0x80) {
        ++*at;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, cp = lead & 0x07;
    } else {
        ++*at;
        return -1;
    }
    // `*at + extra` is the index of the last byte needed: a three-byte lead at 0 needs index 2, so
    // with size 2 it is malformed and nothing past the end is read.
    if (*at + extra >= s.size()) {
        ++*at;
        return -1;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char next = byte(*at + i);
        if ((next & 0xC0) != 0x80) {
            ++*at;
            return -1;
        }
        // Each further byte adds six bits: E3 81 8B goes from 0x3 to 0xC1 to 0x304B, which is か.
        cp = (cp << 6) | (next & 0x3F);
    }
    static constexpr long kLeast[] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms, surrogates and values past Unicode's end are malformed too: E0 80 80 gives
    // 0, below the 0x800 that a three-byte form must reach.
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++*at;
        return -1;
    }
    *at += static_cast<size_t>(extra) + 1;
    return cp;
}

bool IsUtf8(std::string_view s) {
    for (size_t at = 0; at < s.size();) {
        if (NextCodePoint(s, &at) < 0) return false;
    }
    return true;
}

// `cp` must be a real code point: the -1 of NextCodePoint is below 0x80 and would be written as a
// single byte. KanaToHiragana refuses it before coming here.
void AppendUtf8(std::string* out, long cp) {
    if (cp < 0x80) {
        *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out += static_cast<char>(0xC0 | (cp >> 6));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out += static_cast<char>(0xE0 | (cp >> 12));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (cp >> 18));
        *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr bool IsHiragana(long cp) { return cp >= 0x3041 && cp <= 0x3096; }
constexpr bool IsKatakana(long cp) { return cp >= 0x30A1 && cp <= 0x30F6; }
constexpr bool IsKanaMark(long cp) { return cp == 0x30FC || cp == 0x309B || cp == 0x309C; }  // ー ゛ ゜

// The hiragana of an all-kana text, or nothing when some character is not kana.
bool KanaToHiragana(std::string_view utf8, std::string* hiragana) {
    hiragana->clear();
    for (size_t at = 0; at < utf8.size();) {
        long cp = NextCodePoint(utf8, &at);
        if (IsKatakana(cp)) {
            // The two ranges run in step, 0x60 apart: カ at 0x30AB becomes か at 0x304B.
            cp -= 0x60;
        } else if (!IsHiragana(cp) && !IsKanaMark(cp)) {
            return false;
        }
        AppendUtf8(hiragana, cp);
    }
    // An empty text passes the loop untested, so it is refused here.
    return !utf8.empty();
}

// Spaces, half- and full-width, around a field.
std::string_view Trimmed(std::string_view s) {
    static constexpr std::string_view kWide = "\xE3\x80\x80";
    // One character goes per turn, so mixed spaces come off in whatever order they stand. Tabs
    // stay: ParseWordList trims the whole line first, and a question with a bare tab after it must
    // still reach CheckLine as EmptyReading, not as a line without a tab.
    for (;;) {
        if (!s.empty() && (s.front() == ' ' || s.front() == '\r')) {
            s.remove_prefix(1);
        } else if (s.starts_with(kWide)) {
            s.remove_prefix(kWide.size());
        } else if (!s.empty() && (s.back() == ' ' || s.back() == '\r')) {
            s.remove_suffix(1);
        } else if (s.ends_with(kWide)) {
            s.remove_suffix(kWide.size());
        } else {
            return s;
        }
    }
}

// "# タイトル: …" or "# タイトル：…": the title, or nothing for another line.
bool TitleOf(std::string_view line, std::string* title) {
    static constexpr std::string_view kWord = "タイトル";
    if (!line.starts_with('#')) return false;
    std::string_view rest = Trimmed(line.substr(1));
    if (!rest.starts_with(kWord)) return false;
    rest = Trimmed(rest.substr(kWord.size()));
    if (rest.starts_with(":")) {
        rest.remove_prefix(1);
    } else if (rest.starts_with("：")) {
        rest.remove_prefix(std::string_view("：").size());
    } else {
        return false;
    }
    *title = std::string(Trimmed(rest));
    return true;
}

// Works byte by byte, and the second byte of a code page 932 character can lie in A to Z, so the
// text must be ASCII. ReadingRoundTrips makes sure of that before it calls.
CString Lower(const CString& s) {
    std::string bytes = s.Bytes();
    for (char& c : bytes) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    }
    return CString::FromBytes(bytes);
}

// Whether practice 1 can hint the reading and judge it: the hint's letters are keys and
// type back into exactly the reading.
bool ReadingRoundTrips(const CString& reading) {
    const CString letters = HintLetters(MakeHint(reading, 1));
    if (letters.IsEmpty()) return false;
    for (const char c : letters.View()) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned, they fail the second.
        if (c <= ' ' || c >= 0x7F) return false;
    }
    return ConvertToKana(Lower(letters)) == reading;
}

struct Checked {
    WordQuestion question;
    std::optional<WordLineFault> fault;
};

Checked CheckLine(std::string_view line, int number) {
    Checked out{{{}, {}, false, number}, std::nullopt};
    const size_t tab = line.find('\t');
    const std::string_view question = Trimmed(line.substr(0, tab));
    std::string reading;
    if (tab != std::string_view::npos) {
        const std::string_view rest = line.substr(tab + 1);
        // The comma sets the fault and then returns `out`. The order of the tests picks the reason
        // given: a line of two tabs is ExtraField, not EmptyQuestion.
        if (rest.find('\t') != std::string_view::npos) return out.fault = WordLineFault::ExtraField, out;
        if (question.empty()) return out.fault = WordLineFault::EmptyQuestion, out;
        const std::string_view given = Trimmed(rest);
        if (given.empty()) return out.fault = WordLineFault::EmptyReading, out;
        // A reading written in katakana is taken as its hiragana: the keys are the same.
        if (!KanaToHiragana(given, &reading)) return out.fault = WordLineFault::ReadingNotKana, out;
    }
    std::string questionKana;
    out.question.allKana = KanaToHiragana(question, &questionKana);
    if (tab == std::string_view::npos) {
        // Without a tab the question must be its own reading: カメ is kept as shown and read as かめ,
        // while 亀 alone is NoReading.
        if (!out.question.allKana) return out.fault = WordLineFault::NoReading, out;
        reading = questionKana;
    }
    const std::optional<CString> shown = TryFromUtf8(question);
    const std::optional<CString> typed = TryFromUtf8(reading);
    // Both conversions must have succeeded before the optionals are dereferenced below, where
    // width and typing are tested on the converted text.
    if (!shown || !typed || !RoundTripsThroughCp932(question) || !RoundTripsThroughCp932(reading)) {
        return out.fault = WordLineFault::NotCp932, out;
    }
    out.question.question = *shown;
    out.question.reading = *typed;
    if (QuestionCells(*shown) > QuestionRoomCells()) return out.fault = WordLineFault::TooWide, out;
    if (!ReadingRoundTrips(*typed)) return out.fault = WordLineFault::NoRoundTrip, out;
    return out;
}

}  // namespace

std::string_view WordLineFaultText(WordLineFault fault) {
    for (const FaultText& row : kFaultTexts) {
        if (row.fault == fault) return row.text;
    }
    return {};
}

bool IsWordListId(std::string_view id) {
    // all_of is true for an empty range, hence the separate test for empty.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

int QuestionCells(const CString& question) {
    int cells = 0;
    const std::string_view bytes = question.View();
    for (size_t i = 0; i < bytes.size();) {
        // A lead byte with nothing after it counts as one cell, so the loop never steps past the
        // end. 亀A is 2 + 1 = 3 cells.
        const bool wide = IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size();
        cells += wide ? 2 : 1;
        i += wide ? 2 : 1;
    }
    return cells;
}

int QuestionRoomCells() {
    // The bank is measured on the first call only; a static's initialisation is thread-safe, so
    // lists may be read on several threads.
    static const int room = [] {
        int widest = 0;
        for (const std::string_view question : QuestionBankText()) widest = std::max(widest, QuestionCells(Sjis(question)));
        return widest;
    }();
    return room;
}

std::string WordListText(std::string_view bytes) {
    static constexpr std::string_view kSignature = "\xEF\xBB\xBF";
    if (bytes.starts_with(kSignature)) return std::string(bytes.substr(kSignature.size()));
    // The strict check decides the encoding: one malformed sequence makes the whole file code page
    // 932. Plain ASCII passes and reads the same either way.
    if (IsUtf8(bytes)) return std::string(bytes);
    return ToUtf8(CString::FromBytes(bytes));
}

bool WordListTitleLine(std::string_view line, std::string* title) { return TitleOf(Trimmed(line), title); }

std::vector<std::string> WordListLines(std::string_view bytes) {
    const std::string text = WordListText(bytes);
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string& line = lines.emplace_back(text, start, end - start);
        // For a last line without a line feed this goes past the size and ends the loop. Empty
        // lines are kept, so index + 1 is the line number.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    return lines;
}

WordList ParseWordList(std::string id, std::string_view bytes) {
    WordList list;
    list.id = std::move(id);
    const std::string text = WordListText(bytes);
    std::set<CString> seen;
    int number = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = Trimmed(std::string_view(text).substr(start, end - start));
        // Counted before blank lines and comments are skipped, so the numbers match the teacher's
        // file.
        ++number;
        start = end + 1;
        if (line.empty()) continue;
        if (line.starts_with('#')) {
            if (number == 1) TitleOf(line, &list.title);
            continue;
        }
        // The limit counts accepted questions, not lines. Once 500 are in, further question lines
        // are TooMany without being checked.
        if (static_cast<int>(list.questions.size()) >= kWordListMaxQuestions) {
            list.problems.push_back({number, WordLineFault::TooMany});
            continue;
        }
        Checked checked = CheckLine(line, number);
        // Only a line without a fault enters `seen`, so a bad line does not turn its corrected
        // repeat into a Duplicate.
        if (!checked.fault && !seen.insert(checked.question.question).second) checked.fault = WordLineFault::Duplicate;
        if (checked.fault) {
            list.problems.push_back({number, *checked.fault});
        } else {
            list.questions.push_back(std::move(checked.question));
        }
    }
    // This also covers a title line with nothing after the colon.
    if (list.title.empty()) list.title = list.id;
    return list;
}

}  // namespace kotopen
