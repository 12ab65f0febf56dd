// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of the history: the write of one finished lesson (opened, written in one
// flushed transaction and closed, as at the score dialog), the name added after the
// ranking dialog, and reading a generated history of 100,000 lessons read-only.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/bench_main.h"
#include "history/history_reader.h"
#include "history/history_writer.h"
#include "tests/support/generated_history.h"
#include "tests/support/temp_home.h"

namespace {

using namespace kotopen;

LessonTally PracticeOneTally() {
    LessonTally t;
    for (const char c : std::string("KAKIKUKEKOSASISUSESOTATITUTETO")) t.KeyChecked(c, c, true);
    for (const char c : std::string("KSTQ")) t.KeyChecked(c, 'x', false);
    return t;
}

LessonRow Row() {
    LessonRow r;
    r.endedUtc = 1'797'000'000;
    r.host = "seat-01";
    r.mode = 1;
    r.lesson = 4;
    r.result = 42;
    r.unit = "秒";
    r.answered = r.right = 10;
    r.place = 2;
    return r;
}

// state.range(0): lessons already in the file.
void BM_WriteFinishedLesson(benchmark::State& state) {
    const std::string path = test::MakeTempFolder("kotopen-bench-history") + "/history.sqlite3";
    if (state.range(0) > 0) test::GenerateHistory(path, static_cast<int>(state.range(0)), "seat-01");
    HistoryWriter writer(path);
    const LessonTally tally = PracticeOneTally();
    const LessonRow row = Row();
    for (auto _ : state) {
        if (writer.Write(row, tally) == 0) state.SkipWithError(writer.LastError().c_str());
    }
}
BENCHMARK(BM_WriteFinishedLesson)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

// The first write of a run also opens the file and checks its schema.
void BM_FirstWriteOfARun(benchmark::State& state) {
    static const std::string path = [] {
        const std::string p = test::MakeTempFolder("kotopen-bench-history") + "/history.sqlite3";
        test::GenerateHistory(p, 100000, "seat-01");
        return p;
    }();
    const LessonTally tally = PracticeOneTally();
    const LessonRow row = Row();
    for (auto _ : state) {
        auto writer = std::make_unique<HistoryWriter>(path);
        if (writer->Write(row, tally) == 0) state.SkipWithError(writer->LastError().c_str());
        state.PauseTiming();  // the close comes when the program ends
        writer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstWriteOfARun)->Unit(benchmark::kMillisecond);

void BM_NameAfterRanking(benchmark::State& state) {
    const std::string path = test::MakeTempFolder("kotopen-bench-history") + "/history.sqlite3";
    HistoryWriter writer(path);
    const std::int64_t id = writer.Write(Row(), PracticeOneTally());
    for (auto _ : state) writer.SetName(id, "たろう");
}
BENCHMARK(BM_NameAfterRanking)->Unit(benchmark::kMillisecond);

void BM_ReadHundredThousandLessons(benchmark::State& state) {
    static const std::string path = [] {
        const std::string p = test::MakeTempFolder("kotopen-bench-history") + "/seat.sqlite3";
        test::GenerateHistory(p, 100000, "seat-01");
        return p;
    }();
    for (auto _ : state) {
        HistoryReader reader;
        std::string why;
        reader.Load({path}, &why);
        benchmark::DoNotOptimize(reader.Lessons().size());
        if (state.range(0) != 0) benchmark::DoNotOptimize(reader.KeyTotals({}).size());
    }
}
BENCHMARK(BM_ReadHundredThousandLessons)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return kotopen::bench::RunBenchmarks(argc, argv);
}
