// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in input method's costs: composing one typed key, one kana-kanji conversion
// once Anthy has done its first, and the first conversion of a run.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/hint.h"
#include "catalogue/question_bank.h"
#include "platform/core/encoding.h"
#include "platform/ime/kana_kanji_converter.h"
#include "platform/ime/romaji_composer.h"
#include "bench/support/bench_main.h"
#include "bench/support/word_readings.h"
#include "tests/support/temp_home.h"

namespace kotopen {
namespace {

// What pupils type: the hint letters of every practice question, in lower case.
std::vector<std::string> PracticeTyping() {
    std::vector<std::string> words;
    const auto& bank = QuestionBankText();
    for (int slot = 0; slot < 160; ++slot) {
        if (slot >= 80 && slot < 120) continue;
        std::string letters;
        for (const char c : HintLetters(MakeHint(Sjis(bank[static_cast<size_t>(slot)]), 1)).View())
            letters += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        words.push_back(letters);
    }
    return words;
}

// One key as the answer box handles it: fed, then the composition read for showing.
void BM_ComposerPerKey(benchmark::State& state) {
    const std::vector<std::string> words = PracticeTyping();
    RomajiComposer composer;
    size_t word = 0;
    size_t letter = 0;
    for (auto _ : state) {
        composer.Feed(words[word][letter]);
        benchmark::DoNotOptimize(composer.Text());
        if (++letter == words[word].size()) {
            composer.Clear();
            letter = 0;
            word = (word + 1) % words.size();
        }
    }
}
BENCHMARK(BM_ComposerPerKey);

// The pupil's first Space of a run: Anthy opened and started, then the first conversion.
// Each one runs in a new process of its own (its fork and exit included), as Anthy is
// started once per process (so it comes before the benchmarks that start it here).
void BM_FirstConversionOfARun(benchmark::State& state) {
    const CString reading = Sjis("はじめて");
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            KanaKanjiConverter converter;
            converter.Begin(reading);
            _exit(converter.HasDictionary() && converter.SegmentCount() > 0 ? 0 : 1);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("Anthy did not convert in a new process");
            return;
        }
    }
}
BENCHMARK(BM_FirstConversionOfARun)->Unit(benchmark::kMillisecond);

// Begin reads every segment's candidates, which is what Space costs the pupil.
void BM_AnthyConversion(benchmark::State& state) {
    std::vector<CString> readings;
    for (const char* r : bench::kWordReadings) readings.push_back(Sjis(r));
    KanaKanjiConverter converter;
    if (!converter.HasDictionary()) {
        state.SkipWithError("Anthy did not start");
        return;
    }
    converter.Begin(Sjis("はじめて"));  // the first conversion loads the dictionary pages
    converter.Cancel();
    size_t next = 0;
    for (auto _ : state) {
        converter.Begin(readings[next]);
        benchmark::DoNotOptimize(converter.Text());
        converter.Cancel();
        next = (next + 1) % readings.size();
    }
}
BENCHMARK(BM_AnthyConversion)->Unit(benchmark::kMillisecond);


}  // namespace
}  // namespace kotopen

int main(int argc, char** argv) {
    return kotopen::bench::RunBenchmarks(argc, argv);
}
