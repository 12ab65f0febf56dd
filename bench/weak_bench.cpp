// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing a pupil's weak keys and the words of the weak-key lesson from a history of
// 10,000 lessons, as the pupils' program does off the window's thread at start: the
// files found, the practice-1 rows read, the keys chosen, and a minute's questions drawn
// from the bank's practice words and a full teacher's list.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bench_main.h"
#include "history/history_location.h"
#include "catalogue/question_bank.h"
#include "platform/core/encoding.h"
#include "tests/support/generated_history.h"
#include "weak/practice_history.h"
#include "weak/weak_keys.h"
#include "weak/weak_words.h"

namespace kotopen {
namespace {

std::vector<weak::WeakWord> Candidates() {
    std::vector<weak::WeakWord> words;
    for (const int first : {40, 120})
        for (int slot = first; slot < first + 40; ++slot) {
            const CString q = Sjis(QuestionBankText()[static_cast<size_t>(slot)]);
            words.push_back({q, q});
        }
    // A teacher's list of 500: a kanji and two kana, read with the kana.
    const char* kana[] = {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "さ", "し", "す",
                          "せ", "そ", "た", "ち", "つ", "て", "と", "な", "に", "ぬ", "ね", "の"};
    for (int i = 0; i < 500; ++i) {
        const std::string tail = std::string(kana[i / 25]) + kana[i % 25];
        words.push_back({Sjis("山" + tail), Sjis("やま" + tail)});
    }
    return words;
}

void WeakKeyLessonFromHistory(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const std::string school = test::MakeTempFolder("kotopen-weak-bench");
    std::filesystem::create_directories(school + "/history");
    const std::string login = LoginName();
    for (int f = 0; f < files; ++f) {
        const std::string path = school + "/history/" + SafeHostFileName(login) + "@pc-" + std::to_string(f) + ".sqlite3";
        if (!test::GenerateHistory(path, 10'000 / files, "pc-" + std::to_string(f), static_cast<unsigned>(f + 1))) {
            state.SkipWithError("history not made");
            return;
        }
    }
    const std::vector<weak::WeakWord> candidates = Candidates();
    for (auto _ : state) {
        const weak::PracticeHistory history =
            weak::ReadPracticeHistory(weak::PracticeFiles(school, login), {login, std::nullopt});
        const std::vector<weak::KeyTally> keys = weak::ChooseWeakKeys(history);
        if (keys.empty()) state.SkipWithError("no weak keys found");
        std::string weakKeys;
        for (const weak::KeyTally& k : keys) weakKeys += k.key;
        weak::WeakWordDraw draw(candidates, weakKeys, 1);
        for (int i = 0; i < 40; ++i) benchmark::DoNotOptimize(draw.Next());
    }
    std::filesystem::remove_all(school);
}
BENCHMARK(WeakKeyLessonFromHistory)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kotopen

int main(int argc, char** argv) { return kotopen::bench::RunBenchmarks(argc, argv); }
