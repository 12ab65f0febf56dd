// SPDX-License-Identifier: GPL-3.0-or-later
// The romanisation engine, fast forms against their reference definitions. ConvertToKana
// runs at every key in practice 1, MakeHint at every question.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_main.h"
#include "engine/hint.h"
#include "engine/kana_conversion.h"
#include "platform/core/encoding.h"

namespace kotopen {
namespace {

const char* const kTyped[] = {"kakikukeko", "tyotto",      "sennpuuki", "syakkuri",    "thissyu",
                              "tottsann",   "ryuuguuzyou", "fyururi-",  "shichitsuji", "12:30"};

// The longest questions of the practice modes.
const char* const kQuestions[] = {"りゅうぐうじょう", "きゅうきゅうしゃ", "う゛ぁう゛ぃう゛う゛ぇう゛ぉ", "ふぁふぃふふぇふぉ"};

// The converter is a template argument, so each instantiation names its function at compile time
// and both forms are timed through the same loop.
template <CString (*Convert)(CString)>
void ConvertBench(benchmark::State& state, CString typed) {
    // Convert takes its text by value, so a CString copy is part of every timing, equally for both
    // forms; DoNotOptimize keeps the unused result from being dropped.
    for (auto _ : state) benchmark::DoNotOptimize(Convert(typed));
}

template <CString (*Make)(const CString&, int)>
void HintBench(benchmark::State& state, CString question, int mode) {
    for (auto _ : state) benchmark::DoNotOptimize(Make(question, mode));
}

// Registers each fast form beside its reference under the same suffix, so the pairs can be
// compared: 10 inputs x 2 forms, then 4 questions x 2 modes x 2 forms, 36 in all.
void RegisterAll() {
    for (const char* typed : kTyped) {
        const std::string name = std::string("/") + typed;
        benchmark::RegisterBenchmark(("ConvertToKana" + name).c_str(), ConvertBench<ConvertToKana>, CString(typed));
        benchmark::RegisterBenchmark(("ReferenceConvertToKana" + name).c_str(), ConvertBench<ReferenceConvertToKana>,
                                     CString(typed));
    }
    for (const char* question : kQuestions) {
        for (const int mode : {1, 2}) {
            const std::string name = "/mode" + std::to_string(mode) + "/" + question;
            // Sjis runs here, once at registration, so the encoding change stays out of the timed
            // loop; the name keeps the unconverted text.
            benchmark::RegisterBenchmark(("MakeHint" + name).c_str(), HintBench<MakeHint>, Sjis(question), mode);
            benchmark::RegisterBenchmark(("ReferenceMakeHint" + name).c_str(), HintBench<ReferenceMakeHint>,
                                         Sjis(question), mode);
        }
    }
}

}  // namespace
}  // namespace kotopen

int main(int argc, char** argv) {
    // Must come before the run, which finds only benchmarks already registered.
    kotopen::RegisterAll();
    return kotopen::bench::RunBenchmarks(argc, argv);
}
