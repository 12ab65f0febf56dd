// SPDX-License-Identifier: GPL-3.0-or-later
// Practice 1's check of one key: against the hint's own letters (`spellings = shown`), and
// against every spelling the romaji rules make of the question (`spellings = any`), with
// the hint line rebuilt for the spelling in progress, as the lesson window does per key.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/bench_main.h"
#include "catalogue/lesson_modes.h"
#include "engine/hint.h"
#include "engine/spelling_matcher.h"
#include "catalogue/question_bank.h"
#include "platform/core/encoding.h"

namespace kotopen {
namespace {

using Clock = std::chrono::steady_clock;

struct Spelled {
    const char* question;
    const char* keys;  // empty: the hint's own letters
};

// Long questions of the practice sets, in the hint's letters and in other spellings.
const Spelled kSpelled[] = {
    {"りゅうぐうじょう", ""},
    {"りゅうぐうじょう", "rilyuuguujixyou"},
    {"きゅうきゅうしゃ", "kixyuukilyuushilya"},
    {"しゅっちょうしょ", "shucchoushixyo"},
    {"う゛ぁう゛ぃう゛う゛ぇう゛ぉ", ""},
    {"ふぁふぃふふぇふぉ", "huxafuxihufehwo"},
};

std::string Lower(std::string_view letters) {
    std::string lower(letters);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The practice question whose hint has the most letters.
const char* LongestPracticeQuestion() {
    const auto& bank = QuestionBankText();
    size_t longest = 0;
    const char* found = "";
    for (int slot = 0; slot < 160; ++slot) {
        if (slot >= 80 && slot < 120) continue;  // the word set of the real test
        const char* q = bank[static_cast<size_t>(slot)].data();
        const size_t letters = static_cast<size_t>(HintLetters(MakeHint(Sjis(q), kPractice1)).GetLength());
        if (letters > longest) longest = letters, found = q;
    }
    return found;
}

// One key per iteration, each in turn; the clock runs only over the key's check.
void KeyAgainstShown(benchmark::State& state, CString question) {
    const CString hint = MakeHint(question, kPractice1);
    const std::string keys = Lower(HintLetters(hint).View());
    size_t p = 0;
    int refused = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const CString letters = HintLetters(hint);
        const unsigned expected = static_cast<unsigned char>(letters[static_cast<int>(p)]);
        const unsigned c = static_cast<unsigned char>(keys[p]);
        const bool matches = c == (c >= 0x61 && c <= 0x7A ? expected + 0x20 : expected);
        benchmark::DoNotOptimize(matches);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        refused += matches ? 0 : 1;
        p = (p + 1) % keys.size();
    }
    if (refused != 0) state.SkipWithError("a key of the hint was refused");
}

void KeyAgainstEverySpelling(benchmark::State& state, CString question, std::string keys) {
    const CString hint = MakeHint(question, kPractice1);
    if (keys.empty()) keys = Lower(HintLetters(hint).View());
    std::optional<SpellingMatcher> matcher;
    CString shown;
    size_t p = 0;
    int refused = 0;
    for (auto _ : state) {
        if (p == 0) {
            matcher.emplace(question, hint);  // once per question, when its hint is built
            shown = matcher->Line();
        }
        const auto start = Clock::now();
        const bool taken = matcher->Take(keys[p]);
        if (matcher->Line() != shown) shown = matcher->Line();
        const CString letters = HintLetters(shown);
        benchmark::DoNotOptimize(letters);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        refused += taken ? 0 : 1;
        p = (p + 1) % keys.size();
    }
    if (refused != 0) state.SkipWithError("a key of the spelling was refused");
}

void BuildMatcher(benchmark::State& state, CString question) {
    const CString hint = MakeHint(question, kPractice1);
    for (auto _ : state) benchmark::DoNotOptimize(SpellingMatcher(question, hint));
}

void RegisterAll() {
    std::vector<Spelled> spelled(std::begin(kSpelled), std::end(kSpelled));
    static const std::string longest = LongestPracticeQuestion();
    spelled.push_back({longest.c_str(), ""});
    for (const Spelled& s : spelled) {
        const std::string name = std::string("/") + s.question + "/" + (*s.keys != '\0' ? s.keys : "hint");
        if (*s.keys == '\0')
            benchmark::RegisterBenchmark(("KeyAgainstShown" + name).c_str(), KeyAgainstShown, Sjis(s.question))
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("KeyAgainstEverySpelling" + name).c_str(), KeyAgainstEverySpelling,
                                     Sjis(s.question), std::string(s.keys))
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark(("BuildMatcher/" + longest).c_str(), BuildMatcher, Sjis(longest))
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace
}  // namespace kotopen

int main(int argc, char** argv) {
    kotopen::RegisterAll();
    return kotopen::bench::RunBenchmarks(argc, argv);
}
