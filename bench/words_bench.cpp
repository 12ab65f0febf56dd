// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a teacher's word list of the most questions a list may hold, each with a
// kanji question and its reading, from the file on disk as the pupils' program does.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/bench_main.h"
#include "words/word_folder.h"
#include "words/word_list.h"

namespace kotopen {
namespace {

// 500 different questions: a kanji and two kana with the kana's reading.
std::string FullList() {
    const std::vector<std::string> kana = {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "さ", "し", "す",
                                           "せ", "そ", "た", "ち", "つ", "て", "と", "な", "に", "ぬ", "ね", "の"};
    std::string text = "# タイトル: ためしの五百問\n";
    int count = 0;
    for (const std::string& a : kana) {
        for (const std::string& b : kana) {
            if (count++ == kWordListMaxQuestions) return text;
            text += "山" + a + b + "\tやま" + a + b + "\n";
        }
    }
    return text;
}

void WordListParse(benchmark::State& state) {
    const std::string text = FullList();
    for (auto _ : state) {
        WordList list = ParseWordList("bench", text);
        if (list.questions.size() != kWordListMaxQuestions) state.SkipWithError("questions kept out");
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(WordListParse)->Unit(benchmark::kMillisecond);

void WordFolderRead(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kotopen-words-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "bench.txt", std::ios::binary) << FullList();
    for (auto _ : state) {
        WordFolder folder = ReadWordFolder(dir.string(), {});
        if (folder.lists.size() != 1 || folder.lists[0].questions.size() != kWordListMaxQuestions) {
            state.SkipWithError("list not read whole");
        }
        benchmark::DoNotOptimize(folder);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(WordFolderRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kotopen

int main(int argc, char** argv) { return kotopen::bench::RunBenchmarks(argc, argv); }
